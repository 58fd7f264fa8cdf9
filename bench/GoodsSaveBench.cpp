#include "LargeCompany.h"

#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A 20-line open-account sale with a down payment, stored as a new document each time, printing
// left out: one transaction for the down payment, the header and the lines. With the argument 0
// the disk is not synced at the commit, which shows the save's own work apart from the disk's.
void BM_SaveTwentyLineSaleWithDownPayment(benchmark::State& state)
{
    const bool synced = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SAVE.mdb"));
    if (!QFile::copy(bench::largeCompanyPath(), path)) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database db = dao::Database::open(path);
    if (!synced)
        db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    GoodsDocumentInput d;
    d.CariID = QStringLiteral("C00001");
    d.odemeTipi = OdemeAcikHesap;
    d.Tarih = d.IrsaliyeTarihi = d.today = QDate(2026, 12, 14);
    d.Vade = QDate(2027, 1, 14);
    d.FaturaNo = d.IrsaliyeNo = QStringLiteral("100");
    d.Donum = QStringLiteral("20");
    d.Urun = QStringLiteral("PAMUK");
    d.Pesinat = dao::Currency::fromUnits(250);
    d.KasaAdi = QStringLiteral("MERKEZ KASA");
    d.DepoAdi = QStringLiteral("MERKEZ DEPO");
    d.IskontoOrani = 5;
    for (int i = 1; i <= 20; ++i) {
        GoodsLine l;
        l.StokID = QStringLiteral("869%1").arg(i * 997, 10, 10, QLatin1Char('0'));
        l.Adi = QStringLiteral("İLAÇ %1").arg(i);
        l.Adet = LineNumber::plain(1 + i % 4);
        l.FiyatNo = 1;
        l.Fiyat = LineAmount::plain(dao::Currency::fromRaw((10 + i) * dao::Currency::Scale + 5000));
        l.Kdv = LineNumber::plain(18);
        l.KDVDahil = true;
        l.SarjNo = QStringLiteral("S%1").arg(i);
        d.lines.push_back(l);
    }
    for (auto _ : state) {
        const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
        if (!r.ok()) {
            state.SkipWithError(qPrintable(r.error()));
            return;
        }
    }
}
BENCHMARK(BM_SaveTwentyLineSaleWithDownPayment)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace
