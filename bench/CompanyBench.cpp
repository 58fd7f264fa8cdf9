#include "LargeCompany.h"

#include "platform/dao/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Generation of the whole large company, once.
static void BM_GenerateLargeCompany(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const failure::Result<> made =
            bench::generateLargeCompany(VELMORA_SCHEMA_DIR "/company.sql", dir.filePath("G.mdb"), bench::CompanySize{});
        if (!made.ok())
            state.SkipWithError(qPrintable(made.error()));
    }
}
BENCHMARK(BM_GenerateLargeCompany)->Iterations(1)->Unit(benchmark::kSecond);

// One account's balance from its movement rows, against a full scan of the same table.
static void BM_AccountBalance(benchmark::State& state)
{
    dao::Database db = dao::Database::open(bench::largeCompanyPath());
    qint64 rows = 0;
    for (auto _ : state) {
        const dao::Value v = db.scalar("SELECT SUM(IIf(Cikis, Miktar, -Miktar)) FROM tblCariHareket WHERE CariID = ?", {QStringLiteral("C00042")});
        benchmark::DoNotOptimize(v.asCurrency());
        ++rows;
    }
    QElapsedTimer t;
    t.start();
    db.scalar("SELECT SUM(IIf(Cikis, Miktar, -Miktar)) FROM tblCariHareket");
    state.counters["full_scan_ms"] = double(t.nsecsElapsed()) / 1e6;
}
BENCHMARK(BM_AccountBalance)->Unit(benchmark::kMicrosecond);

// Stock on hand of one item in one warehouse, summed over goods lines.
static void BM_StockOnHand(benchmark::State& state)
{
    dao::Database db = dao::Database::open(bench::largeCompanyPath());
    for (auto _ : state) {
        const dao::Value v = db.scalar(
            "SELECT SUM(IIf(u.Cikis, -a.Adet, a.Adet)) FROM tblMalHareketAlt a JOIN tblMalHareketUst u ON u.HareketID = a.HareketID "
            "WHERE a.StokID = ? AND u.DepoID = ?", {QStringLiteral("8690000001234"), 1});
        benchmark::DoNotOptimize(v.asDouble());
    }
}
BENCHMARK(BM_StockOnHand)->Unit(benchmark::kMicrosecond);
