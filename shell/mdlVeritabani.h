#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Result.h"

#include <QString>

#include <atomic>
#include <functional>

// Upkeep of a company database file: the check, the compaction through its scratch file, the rolling
// backup copy, the exit maintenance, the backup archive, the restore from an archive and the
// tidy-up at login. Each procedure works on the database it is given (the screens pass
// dbAktifFirma), shows nothing and tells what happened; a database that is closed and opened
// again is opened on the same connection object, so that whoever refers to it keeps working.
//
// The database file is never removed or overwritten before its replacement is complete and has
// passed the check: a replacement is written beside it and renamed over it in one step.

// The files beside a company database <folder>/<code>.mdb.
struct CompanyFiles {
    CompanyFiles() = default;
    explicit CompanyFiles(const QString& dbPath);
    // A registered company's files, from its code and folder (a separator is added when missing).
    static CompanyFiles of(const QString& code, const QString& folder);
    QString code;       // <code>
    QString folder;     // <folder>, ending in a separator
    QString dbPath;     // the database
    QString dbName;     // <code>.mdb
    QString iniPath;    // <folder>/<code>.ini, the company's settings
    QString tempDbPath; // <folder>/<code>.Temp.mdb, the company's own scratch file (no company
                        // code holds a dot, so it is no other company's database)
    QString yedekPath;  // <folder>/Yedek<code>, the backup folder
    QString snapshotPath; // <folder>/<code>.Arsiv.mdb, the copy a backup archive is packed from
    QString rollingCopyPath() const;
    // <folder>/<code>.Liste-XXXXXX, the folders of the screens' scratch lists (XXXXXX for QTemporaryDir).
    QString listsFolderTemplate() const;
};

// The points the maintenance passes, in order, for the screen that shows its progress.
enum class MaintenanceStep {
    Repairing,   // the database is closed and about to be checked
    Checked,     // the check is done
    Compacting,  // the compaction starts
    Compacted,   // the compacted copy is written
    Replacing,   // the checked compacted copy is about to take the database's place
    BackingUp,   // the rolling copy is about to be refreshed
    BackedUp,    // the rolling copy is done
    Finished,
};
using MaintenanceProgress = std::function<void(MaintenanceStep)>;

// A company database: opens, passes the full integrity check and holds the table TBLCARIDEFTER2;
// fails with what is wrong with it.
failure::Result<> CheckCompanyDatabase(const QString& path);

// Checks the closed database db, compacts it into its scratch file beside it (a leftover one is
// removed first), checks the compacted file and renames it over the database. On any failure the
// database stays as it was and the procedure fails. Reports Repairing to Replacing.
// checked (optional) tells whether the database passed its check. stopped (optional) is asked as the
// check and the compaction go: true ends them at once, failing, the database as it was.
failure::Result<> CompactCompanyDatabase(dao::Database& db, const MaintenanceProgress& progress = {}, bool* checked = nullptr,
                                         const std::function<bool()>& stopped = {});

// Refreshes the rolling copy of the closed database db through a temporary file in the backup
// folder, which is created when missing. The previous copy stays on failure.
failure::Result<> RefreshRollingCopy(dao::Database& db);

// Whether the rolling copy of the company database at dbPath is whole: a company database whose
// structure passes the check; fails with what is wrong with it.
failure::Result<> RollingCopyIsWhole(const QString& dbPath);

// Puts a copy of the whole rolling copy in the place of the damaged or missing database at
// dbPath. A file found there is not overwritten: it stays beside it as <code>_hasarli.mdb (-2, -3,
// ... when that name is taken), with its journal. Gives its name, "" when there was none.
failure::Result<QString> RestoreRollingCopy(const QString& dbPath);

// Removes what the program's own interrupted work on the company database at dbPath left: a
// scratch file cut off while it was written (a whole one, the database set aside by a restore, stays),
// its journal and lock; a backup's snapshot and its journal; the database staged beside it (<code>.mdb.tmp); in the backup folder the
// rolling copy being written and an upgrade copy being written (*.mdb.part and their journals),
// never through a backup folder that is a link; the screens' scratch list folders. To
// be run while the caller holds the company's lock, so that nobody else works on these files.
// Gives the names removed.
QStringList RemoveCompanyLeftovers(const QString& dbPath);

// The lock of the open database db, held without a connection of its own: while it lives, the
// database's lock file stays in place, also while db is closed and opened again, so a crash in
// between never leaves a half-written lock file behind. Holds nothing when db is not open.
dao::Database HoldCompanyLock(dao::Database& db);

// Opens db again on its file, in place; checked: the file passed the check of an opening since it
// was last written, and is not read whole again.
bool ReopenCompanyDatabase(dao::Database& db, bool checked = false);

// Gathers the planner's statistics of db's tables and indexes (sqlite_stat1) from a sample of each
// index, so that a large file takes milliseconds.
bool GatherStatistics(dao::Database& db);

// Runs the part of a maintenance that works on the closed database file, where the caller wants
// it run (a thread of its own); it touches no open connection of the program.
using ClosedWork = std::function<void(const std::function<void()>& work)>;

// The exit maintenance: empties tblCariDefter, gathers the statistics, closes db, checks and compacts the database and,
// when a login was completed and the database passed its check, refreshes the rolling copy. A
// failing step is skipped; db stays closed. What follows the closing goes through run when given.
// Succeeds when the rolling copy was refreshed or none was due, otherwise fails with why it was not.
failure::Result<> ExitMaintenance(dao::Database& db, bool loginCompleted, const MaintenanceProgress& progress = {},
                                  const ClosedWork& run = {});

// How far the exit maintenance of a database is, for a bar: the step it reached (noted from any
// thread) and the bytes of the compacted copy written so far against the pages the file uses.
class MaintenanceMeter {
public:
    explicit MaintenanceMeter(const QString& dbPath);
    void reached(MaintenanceStep step);
    // The last step reached; Repairing also before the first.
    MaintenanceStep step() const;
    int permille() const;

private:
    CompanyFiles m_files;
    qint64 m_compactedBytes = 0;
    std::atomic<int> m_step{-1};
};

// The backup's preparation: closes db, checks and compacts it (Repairing to Replacing, then
// Finished before it is opened again), reopens it and takes its snapshot (MakeBackupSnapshot) while
// nothing else has it open. Fails when it could not be prepared, with why where the compaction or
// the copy tells it; db is then opened again as it was, where that is possible. stopped (optional)
// ends the check and the compaction as in CompactCompanyDatabase.
failure::Result<> PrepareBackup(dao::Database& db, const MaintenanceProgress& progress = {},
                                const std::function<bool()>& stopped = {});

// Writes the snapshot of the open db that its archive is packed from (CompanyFiles::snapshotPath),
// through SQLite on one read transaction, as a file of the rollback journal; an earlier one goes first.
failure::Result<> MakeBackupSnapshot(dao::Database& db);

// What the zip component said.
struct ArchiveResult {
    int code = 0;      // 0 success, otherwise the component's result code (0 to 255)
    QString errorText; // the component's description of a failure
};

// Packs the snapshot of db (MakeBackupSnapshot) into archivePath under the database's own name,
// while the snapshot passes the full integrity check beside it: the archive takes its name only
// once the check has passed. state (optional) is told the bytes packed of all and stops it (the
// check too): nothing is written then. Fails when stopped or when the snapshot is missing or fails
// its check (the archive not written, an earlier one of that name left as it was); otherwise gives
// what the component said. On success the scratch file is removed; the snapshot goes in every case.
// The leftovers of an interrupted backup to the same archive go first.
failure::Result<ArchiveResult> WriteBackupArchive(dao::Database& db, const QString& archivePath, dao::WorkState* state = nullptr);

// Called on the packing's thread as the archive's bytes are packed (done of total, the snapshot's
// path), before each block is handed on; for tests that act while an archive is written.
using ArchiveWatch = std::function<void(const QString& snapshot, qint64 done, qint64 total)>;
void SetArchiveWatch(ArchiveWatch watch);

// Removes what an interrupted zip backup left beside archivePath: the zip component's scratch
// files, named as it names them (the archive's name, a dot and six letters or digits). Every
// other file stays.
void RemoveBackupLeftovers(const QString& archivePath);

struct RestoreResult {
    enum Kind {
        Restored,      // restoredFile took the database's place; the previous one waits as the scratch file
        ExtractFailed, // the archive could not be unpacked or holds no sound company database
    };
    Kind kind = Restored;
    int code = 0;         // ExtractFailed: the unpacking's result code
    QString errorText;    // ExtractFailed: the component's text, or why the database was refused
    QString restoredFile; // Restored: the name of the database file taken from the archive
};

// The folder of extractRoot that belongs to the company whose database is at dbPath: "<root>/<code>".
QString CompanyExtractFolder(const QString& extractRoot, const QString& dbPath);

// Replaces the database of db with the first database file that the archive leaves directly in
// the company's own folder of extractRoot (its leftover database files removed first), once it has passed the check. db is
// open again afterwards, on the restored file or on the one it had. Anything else that goes wrong
// fails, with why where it is known; the database is then as it was. state (optional) is told how
// far the unpacking and the check are, and stops them: the restore then fails and the database
// stays as it was (once the restored file starts to take its place, it goes on to its end).
// What was unpacked is removed when the restore ends, whichever way.
failure::Result<RestoreResult> RestoreDatabase(dao::Database& db, const QString& archivePath, const QString& extractRoot,
                                               dao::WorkState* state = nullptr);

// The clean-up of incomplete rows at every login: a movement line without a pest, dates, batch or
// serial number gets its default; an account with neither name nor contact and a stock card
// without a name are removed, unless a movement, a line or a transfer refers to them. One
// transaction. Only the lines that the file's index of lines to mend holds are read.
// Where more lines than TidyStepLines need it (a file never mended), the lines are mended in steps
// and progress (optional) is told the lines done of all to mend after each step.
constexpr int TidyStepLines = 5000;
using TidyProgress = std::function<void(qint64 done, qint64 total)>;
failure::Result<> TidyCompanyDatabase(dao::Database& db, const TidyProgress& progress = {});

// Schema version of the company files this program writes (kept in the file as SQLite's
// user_version; Bos.mdb carries it). Files of the first releases have 0.
inline constexpr int CompanySchemaVersion = 11;

struct CompanyUpgrade {
    bool upgraded = false; // the file was brought from an earlier version
    int fromVersion = 0;
    QString copyPath;      // the copy taken before the first step
};

// Brings the open company database db to CompanySchemaVersion, with the template templatePath
// (Bos.mdb) as the current schema. A file that is current is left alone; one of a later version is
// refused, untouched. Otherwise a copy is taken into the backup folder as <code>_surum<version>.mdb
// first (<code>_surum<version>-2.mdb and on when that name is taken); then each step runs in one transaction
// and records its version in the file. Step 1: every "tbl" table whose definition differs from the
// template's (columns added since, text columns without the Turkish order) is rebuilt to it, rows
// and automatic numbers kept, and the template's missing tables and indexes are made. Step 2: the
// same, for the account indexes that cover the balance's columns and the stock criteria's indexes;
// an index defined otherwise than in the template is made again. A failed step
// leaves the file as the last finished step left it. An upgraded file's statistics are gathered.
// progress (optional) is told how far the upgrade is, done of total: the copy by its pages, then
// each step and the statistics. A failure tells why, for the message; the file is as it was.
using UpgradeProgress = std::function<void(qint64 done, qint64 total)>;
failure::Result<CompanyUpgrade> UpgradeCompanyDatabase(dao::Database& db, const QString& templatePath,
                                                       const UpgradeProgress& progress = {});
