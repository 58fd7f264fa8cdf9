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
// large company, reported as the median of its runs' ratios to a plain file copy of the same
// database, with the median time of its parts: the full check (the compaction runs beside it), the
// wait for the compaction and its own check after that, the replacement and the rolling copy.
static void exitMaintenance(benchmark::State& state, const QString& company)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("BIG"));
    QDir().mkpath(folder);
    SetFirmaContext(QStringLiteral("BIG"), folder);
    if (!QFile::copy(company, aktifFirma.files().dbPath)) {
        state.SkipWithError("cannot copy the large company");
        return;
    }
    const QString plainCopy = dir.filePath(QStringLiteral("copy.mdb"));
    std::vector<double> ratios;
    double copyMs = 0;
    // The parts, by the step that ends each: milliseconds of every run.
    const std::vector<std::pair<MaintenanceStep, const char*>> parts{{MaintenanceStep::Checked, "check_ms"},
                                                                     {MaintenanceStep::Compacted, "compaction_wait_ms"},
                                                                     {MaintenanceStep::BackingUp, "replace_ms"},
                                                                     {MaintenanceStep::BackedUp, "rolling_copy_ms"}};
    std::vector<std::vector<double>> partMs(parts.size());
    for (auto _ : state) {
        state.PauseTiming();
        dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        static_cast<void>(ExitMaintenance(dbAktifFirma, true, [&](MaintenanceStep step) {
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (parts[i].first == step) {
                    partMs[i].push_back(double(t.nsecsElapsed() - last) / 1e6);
                    last = t.nsecsElapsed();
                }
        }));
        const qint64 maintenanceNs = t.nsecsElapsed();

        state.PauseTiming();
        QFile::remove(plainCopy);
        t.start();
        QFile::copy(aktifFirma.files().dbPath, plainCopy);
        const qint64 copyNs = t.nsecsElapsed();
        copyMs += double(copyNs) / 1e6;
        if (copyNs > 0)
            ratios.push_back(double(maintenanceNs) / double(copyNs));
        state.ResumeTiming();
    }
    state.counters["database_mb"] = double(QFileInfo(aktifFirma.files().dbPath).size()) / (1 << 20);
    state.counters["plain_copy_ms"] = copyMs / double(state.iterations());
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_to_copy"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::sort(partMs[i].begin(), partMs[i].end());
        state.counters[parts[i].second] = partMs[i].empty() ? 0 : partMs[i][partMs[i].size() / 2];
    }
    state.counters["peak_rss_mb"] = bench::peakRssMb();
    SetFirmaContext(QString(), QString());
}

static void BM_ExitMaintenance(benchmark::State& state)
{
    exitMaintenance(state, bench::largeCompanyPath());
}
BENCHMARK(BM_ExitMaintenance)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same on a decade of a big dealer: ten times the lines.
static void BM_ExitMaintenance_TenTimesTheLines(benchmark::State& state)
{
    exitMaintenance(state, bench::largeCompanyPath(bench::Scale::TenTimesTheLines));
}
BENCHMARK(BM_ExitMaintenance_TenTimesTheLines)->Iterations(3)->Unit(benchmark::kMillisecond);
