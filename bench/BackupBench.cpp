/*
 * Measures the backup of the large company in two passes per iteration: a complete one, snapshot
 * and archive, which makes up the benchmark's own time, and a second, outside that time, which is
 * stopped half-way. Snapshot and stop times are summed and published as means per iteration. The
 * global company context points to a temporary folder meanwhile and is cleared at the end.
 */
#include "LargeCompany.h"

#include "shell/Globals.h"
#include "shell/mdlVeritabani.h"
#include "platform/dao/WorkState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <thread>

// The backup's archive of the large company: its snapshot, then the packing with the snapshot's
// full check beside it; and the time from a stop, asked half-way through the packing, to its end.
static void BM_BackupArchive(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("BIG"));
    QDir().mkpath(folder);
    // Must come before the copy, whose target path is read from this context.
    SetFirmaContext(QStringLiteral("BIG"), folder);
    if (!QFile::copy(bench::largeCompanyPath(), aktifFirma.files().dbPath)) {
        state.SkipWithError("cannot copy the large company");
        return;
    }
    dao::Database db = dao::Database::open(aktifFirma.files().dbPath, nullptr, dao::Database::NoCheck);
    const QString archive = dir.filePath(QStringLiteral("TALNIXBIG.zip"));
    double snapshotMs = 0, stopMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!MakeBackupSnapshot(db).ok()) {
            state.SkipWithError("no snapshot");
            break;
        }
        snapshotMs += double(t.nsecsElapsed()) / 1e6;
        const failure::Result<ArchiveResult> written = WriteBackupArchive(db, archive);
        if (!written.ok() || written.value().code != 0) {
            state.SkipWithError("no archive");
            break;
        }

        state.PauseTiming();
        static_cast<void>(MakeBackupSnapshot(db));
        dao::WorkState work;
        QElapsedTimer stopped;
        // With a total of 100, the first report of 50 or more starts the timer and stops the work;
        // the stopped() test keeps later reports from restarting the timer.
        SetArchiveWatch([&](const QString&, qint64 done, qint64 total) {
            if (done * 2 >= total && !work.stopped()) {
                stopped.start();
                work.stop();
            }
        });
        std::thread packing([&] { static_cast<void>(WriteBackupArchive(db, archive, &work)); });
        // Joined before the timer is read, so the figure includes the packing's whole way out.
        packing.join();
        stopMs += double(stopped.nsecsElapsed()) / 1e6;
        // The watch refers to work and stopped, so it is removed before they go out of scope.
        SetArchiveWatch({});
        state.ResumeTiming();
    }
    state.counters["database_mb"] = double(QFileInfo(aktifFirma.files().dbPath).size()) / (1 << 20);
    state.counters["archive_mb"] = double(QFileInfo(archive).size()) / (1 << 20);
    state.counters["snapshot_ms"] = snapshotMs / double(state.iterations());
    state.counters["stop_to_end_ms"] = stopMs / double(state.iterations());
    db.close();
    SetFirmaContext(QString(), QString());
}
BENCHMARK(BM_BackupArchive)->Iterations(3)->Unit(benchmark::kMillisecond);
