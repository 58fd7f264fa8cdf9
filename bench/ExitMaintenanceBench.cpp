#include "LargeCompany.h"

#include "shell/Globals.h"
#include "shell/mdlVeritabani.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The exit maintenance (check, compaction, checked replacement, rolling copy) on a copy of the
// large company, reported as the median of its runs' ratios to a plain file copy of the same database.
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
    std::vector<double> ratios;
    double copyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dbAktifFirma = dao::Database::open(strDbPath);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        static_cast<void>(ExitMaintenance(dbAktifFirma, true));
        const qint64 maintenanceNs = t.nsecsElapsed();

        state.PauseTiming();
        QFile::remove(plainCopy);
        t.start();
        QFile::copy(strDbPath, plainCopy);
        const qint64 copyNs = t.nsecsElapsed();
        copyMs += double(copyNs) / 1e6;
        if (copyNs > 0)
            ratios.push_back(double(maintenanceNs) / double(copyNs));
        state.ResumeTiming();
    }
    state.counters["database_mb"] = double(QFileInfo(strDbPath).size()) / (1 << 20);
    state.counters["plain_copy_ms"] = copyMs / double(state.iterations());
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_to_copy"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    SetFirmaContext(QString(), QString());
}
BENCHMARK(BM_ExitMaintenance)->Iterations(5)->Unit(benchmark::kMillisecond);
