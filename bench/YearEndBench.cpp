#include "LargeCompany.h"

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Schema.h"
#include "platform/files/SafeFiles.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "yearend/mdlDevirListeleri.h"
#include "yearend/mdlYilSonu.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The process's peak resident memory starts again from what it holds now, so that the next
// bench::peakRssMb() tells the peak of what runs from here on.
void restartPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

// The year-end transfer of the large company as the screen runs it: both lists filled into their
// work tables at once, each on a thread of its own, and their first pages read (every account's
// balance with interest in one pass, every batch on hand from the kept figures), then
// the new year's database made with every option on and every row chosen, and registered. Against
// it, the single-account engine run per account, timed on a sample and counted for all accounts.
static void yearEndTransfer(benchmark::State& state, const QString& company)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("BUYUK.mdb");
    const QString registry = dir.filePath("Firma.mdb");
    if (!QFile::copy(company, source)
        || !dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/registry.sql"), registry).ok()) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database db = dao::Database::open(source);
    const QDate gun = QDate::currentDate();
    double listsMs = 0, runMs = 0, accountsMs = 0, fileRatio = 0, fileMb = 0, runPeakMb = 0;
    std::size_t accounts = 0, stockRows = 0;
    int run = 0;
    for (auto _ : state) {
        // The lists as the screen fills them: the work tables, then the first page of each read.
        restartPeakRss();
        QElapsedTimer t;
        t.start();
        QString error;
        {
            // The scratch files, made empty as the screen makes them.
            for (const QString& file : {QStringLiteral("cari.db"), QStringLiteral("ilac.db")}) {
                files::removeFile(dir.filePath(file));
                if (error.isEmpty())
                    error = files::createPrivateFile(dir.filePath(file)).error();
            }
            dao::WorkState state;
            const std::array<QString, 2> errors =
                DevirListeleriniDoldur(state, db.path(), dir.filePath(QStringLiteral("cari.db")), dir.filePath(QStringLiteral("ilac.db")), false, gun);
            for (const QString& e : errors)
                if (error.isEmpty())
                    error = e;
        }
        for (const auto& [table, file] : {std::pair{kDevirCariTablosu, QStringLiteral("cari.db")}, std::pair{kDevirIlacTablosu, QStringLiteral("ilac.db")}})
            if (error.isEmpty())
                error = DevirListesiBagla(db, table, dir.filePath(file)).error();
        for (const QString& table : {kDevirCariTablosu, kDevirIlacTablosu}) {
            const dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY Sira").arg(table), dao::Database::Snapshot,
                                                       {}, dao::Database::OnDemandOrdered);
            if (!rs.isOpen())
                error = rs.lastError();
        }
        listsMs = msSince(t);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        DevirIstegi istek;
        istek.hedefYol = dir.filePath(QStringLiteral("YIL%1.mdb").arg(++run));
        istek.kaydet = true;
        istek.kayitDefteri = registry;
        istek.gun = gun;
        istek.sirketAdi = QStringLiteral("BÜYÜK FİRMA");
        istek.secenekler = {true, true, true, true, true, true, true, true, true, true, true, true, true, true};
        QElapsedTimer r;
        r.start();
        error = DevirSatirlariniOku(db, true, istek.cariler, istek.ilaclar).error();
        const DevirSonucu sonuc = error.isEmpty() ? YilSonuDevri(db, istek) : DevirSonucu{};
        runMs = msSince(r);
        runPeakMb = std::max(runPeakMb, bench::peakRssMb());
        if (sonuc.kind != DevirSonucu::Aktarildi) {
            state.SkipWithError(qPrintable(error.isEmpty() ? sonuc.message : error));
            return;
        }
        accounts = istek.cariler.size();
        stockRows = istek.ilaclar.size();
        state.PauseTiming();
        // The new year's file against a compacted copy of its data.
        const QString compact = sonuc.hedefYol + QStringLiteral(".vacuum");
        if (dao::compactDatabase(sonuc.hedefYol, compact).ok()) {
            fileMb = double(QFileInfo(sonuc.hedefYol).size()) / (1024.0 * 1024.0);
            fileRatio = double(QFileInfo(sonuc.hedefYol).size()) / double(QFileInfo(compact).size());
        }
        QFile::remove(compact);
        QFile::remove(sonuc.hedefYol);
        state.ResumeTiming();
    }
    // The account balances alone, as the account list sums them.
    {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(CalcAllCariBalances(db, kAcikBaslangic, gun.addDays(-1), true, false, gun).ok());
        accountsMs = msSince(t);
    }
    // The single-account run on a sample of accounts, counted for all of them.
    constexpr int kSample = 100;
    QElapsedTimer s;
    s.start();
    dao::Query q = db.query(QStringLiteral("SELECT CariID FROM tblCari ORDER BY CariID LIMIT %1").arg(kSample));
    int sampled = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(CalcCariBalance(db, q.value(0).asString(), kAcikBaslangic, kAcikBitis, true, false, gun).value().Bakiye);
        ++sampled;
    }
    const double perAccountMs = sampled ? msSince(s) / sampled : 0;
    state.counters["accounts"] = double(accounts);
    state.counters["stock_rows"] = double(stockRows);
    state.counters["account_balances_ms"] = accountsMs;
    state.counters["lists_ms"] = listsMs;
    state.counters["transfer_ms"] = runMs;
    state.counters["total_s"] = (listsMs + runMs) / 1000;
    state.counters["new_file_mb"] = fileMb;
    state.counters["peak_rss_mb"] = bench::peakRssMb();
    // The lists and the run alone, from what the process held before them.
    state.counters["run_peak_rss_mb"] = runPeakMb;
    state.counters["new_file_to_compact"] = fileRatio;
    state.counters["per_account_runs_all_ms"] = perAccountMs * double(accounts);
    state.counters["ratio_per_account_to_set_based"] = accountsMs > 0 ? perAccountMs * double(accounts) / accountsMs : 0;
}
static void BM_YearEndTransfer(benchmark::State& state)
{
    yearEndTransfer(state, bench::largeCompanyPath());
}
BENCHMARK(BM_YearEndTransfer)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same on a decade of a big dealer: ten times the lines.
static void BM_YearEndTransfer_TenTimesTheLines(benchmark::State& state)
{
    yearEndTransfer(state, bench::largeCompanyPath(bench::Scale::TenTimesTheLines));
}
BENCHMARK(BM_YearEndTransfer_TenTimesTheLines)->Unit(benchmark::kMillisecond)->Iterations(1);
