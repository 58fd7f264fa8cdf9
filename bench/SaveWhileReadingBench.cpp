#include "LargeCompany.h"

#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Database.h"
#include "platform/dao/WorkState.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A 20-line sale saved on the screens' connection while the stock ledger's preview reads every goods
// line on a work's connection (the ledger's statement, held open between its rows as a report's read
// is): how long the save holds the screens and whether it is stored ("stored": the share of saves
// stored). Scale 10: the company of ten times the lines.
void BM_SaveWhileALongReportReads(benchmark::State& state)
{
    const auto scale = state.range(0) == 10 ? bench::Scale::TenTimesTheLines : bench::Scale::Large;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("READ.mdb"));
    if (!QFile::copy(bench::largeCompanyPath(scale), path)) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database db = dao::Database::open(path);
    db.readAndWriteSideBySide();
    dao::WorkState work;
    dao::WorkConnection reader(work, path);
    GoodsDocumentInput d;
    d.CariID = QStringLiteral("C00001");
    d.odemeTipi = OdemeAcikHesap;
    d.Tarih = d.IrsaliyeTarihi = d.today = QDate(2026, 12, 14);
    d.Vade = QDate(2027, 1, 14);
    d.KasaAdi = QStringLiteral("MERKEZ KASA");
    d.DepoAdi = QStringLiteral("MERKEZ DEPO");
    for (int i = 1; i <= 20; ++i) {
        GoodsLine l;
        l.StokID = QStringLiteral("869%1").arg(i * 997, 10, 10, QLatin1Char('0'));
        l.Adi = QStringLiteral("İLAÇ %1").arg(i);
        l.Adet = LineNumber::plain(1);
        l.FiyatNo = 1;
        l.Fiyat = LineAmount::plain(dao::Currency::fromUnits(10 + i));
        l.Kdv = LineNumber::plain(18);
        l.KDVDahil = true;
        d.lines.push_back(l);
    }
    qint64 stored = 0, saves = 0;
    for (auto _ : state) {
        dao::Query read = reader.db().query(StokDefteriSql(QString()));
        for (int row = 0; row < 1000 && read.next(); ++row) {
        }
        QElapsedTimer held;
        held.start();
        const bool ok = SaveGoodsDocument(db, d).ok();
        state.SetIterationTime(double(held.nsecsElapsed()) / 1e9);
        ++saves;
        stored += ok ? 1 : 0;
    }
    state.counters["stored"] = saves ? double(stored) / double(saves) : 0;
}
BENCHMARK(BM_SaveWhileALongReportReads)->ArgName("scale")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace
