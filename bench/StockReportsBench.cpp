#include "LargeCompany.h"

#include "platform/data/RecordSource.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/mdlAktarim.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool openCompany(QTemporaryDir& dir)
{
    if (!QFile::copy(bench::largeCompanyPath(), dir.filePath("BIG.mdb")))
        return false;
    dbAktifFirma = dao::Database::open(dir.filePath("BIG.mdb"));
    return dbAktifFirma.isOpen();
}

} // namespace

// The stock movement ledger opened with no criteria: every goods line of the large company in the
// grid with the three totals (the screen's load, list and totals together).
static void BM_StokDefteriAllLines(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!openCompany(dir)) {
        state.SkipWithError("no large company");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        auto ledger = Screens::get<frmStokDefteri>();
        ledger->Load();
        rows = ledger->datDefter->recordCount();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        Screens::destroyAll();
        state.ResumeTiming();
    }
    // The parts: the totals statement, and the list statement read to its last row.
    QElapsedTimer t;
    t.start();
    QString error;
    benchmark::DoNotOptimize(StokDefteriToplamlari(dbAktifFirma, {}, &error));
    state.counters["totals_ms"] = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    dao::Query q = dbAktifFirma.query(StokDefteriSql({}));
    int read = 0;
    while (q.next())
        ++read;
    state.counters["list_query_ms"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["rows"] = rows;
    state.counters["limit_ms"] = 2000;
    dbAktifFirma.close();
}
BENCHMARK(BM_StokDefteriAllLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The transfer file for one year of official documents of the large company.
static void BM_AktarimDosyasiOneYear(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!openCompany(dir)) {
        state.SkipWithError("no large company");
        return;
    }
    int documents = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const AktarimResult r = WriteAktarimDosyasi(dbAktifFirma, dir.path(), QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2026, 1, 1));
        if (r.kind != AktarimResult::Written) {
            state.SkipWithError(qPrintable(r.message));
            break;
        }
        documents = r.documents;
        bytes = QFile(r.path).size();
    }
    state.counters["documents"] = documents;
    state.counters["file_bytes"] = double(bytes);
    state.counters["limit_ms"] = 2000;
    dbAktifFirma.close();
}
BENCHMARK(BM_AktarimDosyasiOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);
