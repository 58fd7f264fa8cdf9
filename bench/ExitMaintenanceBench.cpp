#include "LargeCompany.h"

#include "shell/Globals.h"
#include "shell/mdlVeritabani.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The exit maintenance (check, compaction, checked replacement, rolling copy) on a copy of the
// large company, reported as a ratio to a plain file copy of the same database.
static void BM_ExitMaintenance(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("BIG"));
    QDir().mkpath(folder);
    SetFirmaContext(QStringLiteral("BIG"), folder);
    if (!QFile::copy(bench::largeCompanyPath(), strDbPath)) {
        state.SkipWithError("cannot copy the large company");
        return;
    }
    const QString plainCopy = dir.filePath(QStringLiteral("copy.mdb"));
    qint64 maintenanceNs = 0;
    qint64 copyNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dbAktifFirma = dao::Database::open(strDbPath);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ExitMaintenance(dbAktifFirma, true);
        maintenanceNs += t.nsecsElapsed();

        state.PauseTiming();
        QFile::remove(plainCopy);
        t.start();
        QFile::copy(strDbPath, plainCopy);
        copyNs += t.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["database_mb"] = double(QFileInfo(strDbPath).size()) / (1 << 20);
    state.counters["plain_copy_ms"] = double(copyNs) / 1e6 / double(state.iterations());
    state.counters["ratio_to_copy"] = copyNs > 0 ? double(maintenanceNs) / double(copyNs) : 0;
    SetFirmaContext(QString(), QString());
}
BENCHMARK(BM_ExitMaintenance)->Iterations(3)->Unit(benchmark::kMillisecond);
