#include "LargeCompany.h"

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Schema.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "yearend/mdlDevirListeleri.h"
#include "yearend/mdlYilSonu.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

// The year-end transfer of the large company as the screen runs it: both lists filled (every
// account's balance with interest in one pass, every batch on hand with its average price), then
// the new year's database made with every option on and every row chosen, and registered. Against
// it, the single-account engine run per account, timed on a sample and counted for all accounts.
static void BM_YearEndTransfer(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("BUYUK.mdb");
    const QString registry = dir.filePath("Firma.mdb");
    QString error;
    if (!QFile::copy(bench::largeCompanyPath(), source)
        || !dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/registry.sql"), registry, &error)) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database db = dao::Database::open(source);
    const QDate gun = QDate::currentDate();
    double listsMs = 0, runMs = 0, accountsMs = 0;
    std::size_t accounts = 0, stockRows = 0;
    int run = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const DevirCariListesi cariler = CariListesiOku(db, false, gun);
        accountsMs = msSince(t);
        const DevirIlacListesi ilaclar = IlacListesiOku(db, gun);
        listsMs = msSince(t);
        if (!cariler.error.isEmpty() || !ilaclar.error.isEmpty()) {
            state.SkipWithError("lists failed");
            return;
        }
        DevirIstegi istek;
        istek.hedefYol = dir.filePath(QStringLiteral("YIL%1.mdb").arg(++run));
        istek.kaydet = true;
        istek.kayitDefteri = registry;
        istek.gun = gun;
        istek.sirketAdi = QStringLiteral("BÜYÜK FİRMA");
        istek.secenekler = {true, true, true, true, true, true, true, true, true, true, true, true, true, true};
        for (const DevirCariBilgisi& s : cariler.satirlar) {
            const dao::Currency b = s.Bakiye + s.VadeFarki;
            istek.cariler.push_back({true, s.CariID, b < dao::Currency() ? -b : b, b > dao::Currency()});
        }
        for (const DevirIlacBilgisi& s : ilaclar.satirlar)
            istek.ilaclar.push_back({true, s.StokID, s.Fiyat, s.Miktar.value_or(0), s.SarjNo});
        QElapsedTimer r;
        r.start();
        const DevirSonucu sonuc = YilSonuDevri(db, istek);
        runMs = msSince(r);
        if (sonuc.kind != DevirSonucu::Aktarildi) {
            state.SkipWithError(qPrintable(sonuc.message));
            return;
        }
        accounts = cariler.satirlar.size();
        stockRows = ilaclar.satirlar.size();
        QFile::remove(sonuc.hedefYol);
    }
    // The single-account run on a sample of accounts, counted for all of them.
    constexpr int kSample = 100;
    QElapsedTimer s;
    s.start();
    dao::Query q = db.query(QStringLiteral("SELECT CariID FROM tblCari ORDER BY CariID LIMIT %1").arg(kSample));
    int sampled = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(CalcCariBalance(db, q.value(0).asString(), kAcikBaslangic, kAcikBitis, true, false, gun).Bakiye);
        ++sampled;
    }
    const double perAccountMs = sampled ? msSince(s) / sampled : 0;
    state.counters["accounts"] = double(accounts);
    state.counters["stock_rows"] = double(stockRows);
    state.counters["account_balances_ms"] = accountsMs;
    state.counters["lists_ms"] = listsMs;
    state.counters["transfer_ms"] = runMs;
    state.counters["total_s"] = (listsMs + runMs) / 1000;
    state.counters["per_account_runs_all_ms"] = perAccountMs * double(accounts);
    state.counters["ratio_per_account_to_set_based"] = accountsMs > 0 ? perAccountMs * double(accounts) / accountsMs : 0;
}
BENCHMARK(BM_YearEndTransfer)->Unit(benchmark::kMillisecond)->Iterations(2);
