#include "shell/mdlVeritabani.h"

#include "books/KeptFigures.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Integrity.h"
#include "platform/dao/Schema.h"
#include "platform/errors/Failure.h"
#include "platform/files/SafeFiles.h"
#include "platform/zip/Zip.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

CompanyFiles::CompanyFiles(const QString& path) : dbPath(path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QDir dir = file.absoluteDir();
    code = file.completeBaseName();
    folder = QDir::toNativeSeparators(dir.path()) + QDir::separator();
    dbName = file.fileName();
    iniPath = dir.filePath(code + QStringLiteral(".ini"));
    tempDbPath = dir.filePath(code + QStringLiteral(".Temp.mdb"));
    yedekPath = dir.filePath(QStringLiteral("Yedek") + code);
    snapshotPath = dir.filePath(code + QStringLiteral(".Arsiv.mdb"));
}

CompanyFiles CompanyFiles::of(const QString& code, const QString& folder)
{
    if (code.isEmpty() && folder.isEmpty())
        return {};
    QString dir = QDir::toNativeSeparators(folder);
    if (!dir.isEmpty() && !dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    CompanyFiles f(dir + code + QStringLiteral(".mdb"));
    f.code = code;
    f.folder = dir;
    f.dbPath = dir + f.dbName;
    f.tempDbPath = dir + code + QStringLiteral(".Temp.mdb");
    f.iniPath = dir + code + QStringLiteral(".ini");
    f.yedekPath = dir + QStringLiteral("Yedek") + code;
    f.snapshotPath = dir + code + QStringLiteral(".Arsiv.mdb");
    return f;
}

QString CompanyFiles::rollingCopyPath() const
{
    return yedekPath.isEmpty() ? QString() : QDir(yedekPath).filePath(dbName);
}

QString CompanyFiles::listsFolderTemplate() const
{
    return code.isEmpty() ? QString() : folder + code + QStringLiteral(".Liste-XXXXXX");
}

namespace {

// The table that marks a file as a company database.
const QString kMarkerTable = QStringLiteral("TBLCARIDEFTER2");

void report(const MaintenanceProgress& progress, MaintenanceStep step)
{
    if (progress)
        progress(step);
}

enum class CheckDepth { Full, Quick };

// Full: the whole integrity check. Quick: the structure of each table and index, without matching
// indexes to rows; enough for a file just written from a database that passed the full check.
failure::Result<> checkFile(const QString& path, CheckDepth depth, const std::function<bool()>& stopped = {})
{
    dao::OpenError e;
    dao::Database db = dao::Database::open(path, &e, dao::Database::NoCheck);
    if (!db.isOpen())
        return failure::Failed{e.message};
    const QStringList tables = db.tableNames();
    const bool marked = std::any_of(tables.cbegin(), tables.cend(), [](const QString& t) {
        return t.compare(kMarkerTable, Qt::CaseInsensitive) == 0;
    });
    const QString result = depth == CheckDepth::Full ? dao::integrityCheck(path, 500000, stopped) : dao::quickCheck(path, stopped);
    if (result != QLatin1String("ok"))
        return failure::Failed{result.isEmpty() ? db.lastError()
                                                : failure::damagedDatabase(QStringLiteral("%1: %2").arg(path, result))};
    if (!marked)
        return failure::Failed{QStringLiteral("%1 bir firma veritabanı değil.").arg(path)};
    return {};
}

// What tells the file at path from one that took its name since: device, inode, size and
// modification time; empty when there is no file.
QByteArray identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(st.st_dev).arg(st.st_ino).arg(st.st_size).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec)
        .toLatin1();
}

// Puts source in target's place only while it is still the file this program wrote there (its
// identity written); a file that took source's name since is refused and left alone.
failure::Result<> replaceWithOwn(const QString& source, const QByteArray& written, const QString& target)
{
    if (written.isEmpty() || identityOf(source) != written)
        return failure::Failed{QStringLiteral("%1 başka bir işlem tarafından değiştirildi; %2 yerinde bırakıldı.")
                                   .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target))};
    failure::Result<> placed = files::replaceFile(source, target);
    if (placed.ok())
        dao::dropEmptyLog(target);
    return placed;
}

// SQLite applies a leftover journal or log to the file that has the database's name: a file may only
// be renamed over a database that has none.
bool hasJournal(const QString& dbPath)
{
    return dao::hasLeftoverLog(dbPath);
}

// Removes the scratch file with the journal and log that its writing left (the company's lock held).
void removeScratch(const CompanyFiles& f)
{
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        files::removeFile(f.tempDbPath + suffix);
}

// Checks the closed database and compacts it into its scratch file at the same time (both only read it).
// The compacted file gets its own check as soon as it is written, while the database's check may
// still go on; besideItsCheck (optional) runs at the same time, on a thread of its own. True when
// the database passed its check and the scratch file holds its checked compaction. stopped
// (optional) ends the check and the compaction at once, the database as it was and no scratch file.
failure::Result<QByteArray> checkAndCompact(const CompanyFiles& f, const MaintenanceProgress& progress, bool* checked,
                                            const std::function<void()>& besideItsCheck = {},
                                            const std::function<bool()>& stopped = {})
{
    if (checked)
        *checked = false;
    report(progress, MaintenanceStep::Repairing);
    // Held open, so that the lock file keeps other programs out until the replacement is done.
    dao::OpenError e;
    dao::Database held = dao::Database::open(f.dbPath, &e, dao::Database::NoCheck);
    removeScratch(f);
    if (!held.isOpen())
        return failure::Failed{e.message};
    // A file of a later release is not rewritten by this one.
    if (held.scalar(QStringLiteral("PRAGMA user_version")).asLong() > CompanySchemaVersion)
        return failure::Failed{QStringLiteral("Firma dosyası programın daha yeni bir sürümüne ait.")};
    // With the company locked, a lock file of the scratch file is a leftover.
    files::removeFile(QFileInfo(f.tempDbPath).absoluteDir().filePath(QFileInfo(f.tempDbPath).completeBaseName() + QStringLiteral(".ldb")));

    failure::Result<> compacted;
    QByteArray written; // the compaction as it was written
    std::thread compaction([&] {
        compacted = dao::compactDatabase(f.dbPath, f.tempDbPath, stopped);
        if (!compacted.ok())
            return;
        std::thread beside;
        if (besideItsCheck)
            beside = std::thread(besideItsCheck);
        compacted = checkFile(f.tempDbPath, CheckDepth::Quick, stopped);
        if (beside.joinable())
            beside.join();
        written = identityOf(f.tempDbPath);
    });
    const failure::Result<> sound = checkFile(f.dbPath, CheckDepth::Full, stopped);
    if (checked)
        *checked = sound.ok();
    report(progress, MaintenanceStep::Checked);
    compaction.join();
    if (stopped && stopped()) {
        removeScratch(f);
        return failure::Failed{QStringLiteral("Denetim ve küçültme durduruldu.")};
    }
    if (!sound.ok()) {
        removeScratch(f);
        return failure::Failed{sound.error()};
    }
    report(progress, MaintenanceStep::Compacting);
    if (!compacted.ok()) {
        removeScratch(f);
        return failure::Failed{compacted.error()};
    }
    report(progress, MaintenanceStep::Compacted);
    return written;
}

// Puts the compaction written (its identity) in the database's place.
failure::Result<> installCompaction(const CompanyFiles& f, const QByteArray& written, const MaintenanceProgress& progress)
{
    if (hasJournal(f.dbPath)) {
        removeScratch(f);
        return failure::Failed{QStringLiteral("%1-journal").arg(f.dbPath)};
    }
    report(progress, MaintenanceStep::Replacing);
    failure::Result<> placed = replaceWithOwn(f.tempDbPath, written, f.dbPath);
    if (!placed.ok() && identityOf(f.tempDbPath) == written)
        removeScratch(f);
    return placed;
}

// Writes a copy of source beside the rolling copy; gives its path.
failure::Result<QString> stageRollingCopy(const CompanyFiles& f, const QString& source)
{
    if (!files::ownWorkFolder(f.yedekPath))
        return failure::Failed{QStringLiteral("%1 oluşturulamıyor.").arg(f.yedekPath)};
    const QString staged = f.rollingCopyPath() + QStringLiteral(".tmp");
    files::removeFile(staged);
    // The closed file's log, when a killed program left one, goes into it first.
    if (hasJournal(source))
        dao::Database::open(source, nullptr, dao::Database::NoCheck).close();
    if (const failure::Result<> copied = files::copyFile(source, staged); !copied.ok())
        return failure::Failed{copied.error()};
    if (QFileInfo(staged).size() != QFileInfo(source).size() || dao::checkDatabaseFile(staged).kind != dao::OpenError::None) {
        files::removeFile(staged);
        return failure::Failed{QStringLiteral("%1 eksik kopyalandı.").arg(staged)};
    }
    return staged;
}

// Gives the database file a second name beside the rolling copy (a copy where the file system
// cannot); gives that name.
failure::Result<QString> nameRollingCopy(const CompanyFiles& f)
{
    if (!files::ownWorkFolder(f.yedekPath))
        return failure::Failed{QStringLiteral("%1 oluşturulamıyor.").arg(f.yedekPath)};
    const QString staged = f.rollingCopyPath() + QStringLiteral(".tmp");
    files::removeFile(staged);
    if (const failure::Result<> named = files::linkOrCopy(f.dbPath, staged); !named.ok()) {
        files::removeFile(staged);
        return failure::Failed{named.error()};
    }
    return staged;
}

failure::Result<> installRollingCopy(const CompanyFiles& f, const QString& staged)
{
    failure::Result<> placed = files::replaceFile(staged, f.rollingCopyPath());
    if (!placed.ok())
        files::removeFile(staged);
    return placed;
}

} // namespace

failure::Result<> CheckCompanyDatabase(const QString& path)
{
    return checkFile(path, CheckDepth::Full);
}

failure::Result<> CompactCompanyDatabase(dao::Database& db, const MaintenanceProgress& progress, bool* checked,
                                         const std::function<bool()>& stopped)
{
    const CompanyFiles f(db.path());
    const failure::Result<QByteArray> compacted = checkAndCompact(f, progress, checked, {}, stopped);
    if (!compacted.ok())
        return failure::Failed{compacted.error()};
    if (failure::Result<> installed = installCompaction(f, compacted.value(), progress); !installed.ok())
        return installed;
    dao::noteChecked(f.dbPath);
    return {};
}

failure::Result<> RefreshRollingCopy(dao::Database& db)
{
    const CompanyFiles f(db.path());
    // An open file is copied as its connections see it, log and all.
    if (db.isOpen()) {
        if (!files::ownWorkFolder(f.yedekPath))
            return failure::Failed{QStringLiteral("%1 oluşturulamıyor.").arg(f.yedekPath)};
        const QString staged = f.rollingCopyPath() + QStringLiteral(".tmp");
        files::removeFile(staged);
        if (const failure::Result<> copied = db.copyTo(staged); !copied.ok())
            return copied;
        return installRollingCopy(f, staged);
    }
    const failure::Result<QString> staged = stageRollingCopy(f, f.dbPath);
    if (!staged.ok())
        return failure::Failed{staged.error()};
    return installRollingCopy(f, staged.value());
}

failure::Result<> RollingCopyIsWhole(const QString& dbPath)
{
    const QString copy = CompanyFiles(dbPath).rollingCopyPath();
    if (copy.isEmpty() || !QFileInfo(copy).isFile())
        return failure::Failed{QStringLiteral("%1 bulunamadı.").arg(copy)};
    return checkFile(copy, CheckDepth::Quick);
}

namespace {

// A free name beside the database for a damaged file set aside: <code>_hasarli.mdb, then -2, -3, ...
QString setAsidePath(const CompanyFiles& f)
{
    const QFileInfo db(f.dbPath);
    const QString base = db.completeBaseName() + QStringLiteral("_hasarli");
    const QDir folder = db.absoluteDir();
    QString path = folder.filePath(base + QStringLiteral(".mdb"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-journal"))
                    || QFileInfo::exists(path + QStringLiteral("-wal"));
         ++n)
        path = folder.filePath(QStringLiteral("%1-%2.mdb").arg(base).arg(n));
    return path;
}

} // namespace

failure::Result<QString> RestoreRollingCopy(const QString& dbPath)
{
    const CompanyFiles f(dbPath);
    if (const failure::Result<> whole = RollingCopyIsWhole(dbPath); !whole.ok())
        return failure::Failed{whole.error()};
    if (dao::lockHeld(dbPath))
        return failure::Failed{QStringLiteral("%1 başka bir program tarafından kullanılıyor.").arg(dbPath)};
    const QString incoming = dbPath + QStringLiteral(".tmp");
    files::removeFile(incoming);
    if (const failure::Result<> copied = files::copyFile(f.rollingCopyPath(), incoming); !copied.ok())
        return failure::Failed{copied.error()};
    const QByteArray written = identityOf(incoming);
    // The damaged file keeps its name until the copy takes it; its journal or log goes with it, so that
    // it is never applied to the copy.
    const QString journal = dbPath + QStringLiteral("-journal");
    const QString wal = dbPath + QStringLiteral("-wal");
    QString keptAs;
    if (QFileInfo::exists(dbPath) || QFileInfo::exists(journal) || QFileInfo::exists(wal)) {
        const QString aside = setAsidePath(f);
        failure::Result<> setAside;
        if (QFileInfo::exists(dbPath))
            setAside = files::linkOrCopy(dbPath, aside);
        if (setAside.ok() && QFileInfo::exists(journal))
            setAside = files::replaceFile(journal, aside + QStringLiteral("-journal"));
        if (setAside.ok() && QFileInfo::exists(wal))
            setAside = files::replaceFile(wal, aside + QStringLiteral("-wal"));
        // The log's index is made again from the log by whoever opens the file next.
        files::removeFile(dbPath + QStringLiteral("-shm"));
        if (!setAside.ok()) {
            files::removeFile(incoming);
            return failure::Failed{setAside.error()};
        }
        keptAs = aside;
    }
    if (const failure::Result<> placed = replaceWithOwn(incoming, written, dbPath); !placed.ok()) {
        files::removeFile(incoming);
        return failure::Failed{placed.error()};
    }
    return keptAs;
}

QStringList RemoveCompanyLeftovers(const QString& dbPath)
{
    const CompanyFiles f(dbPath);
    QStringList removed;
    if (dbPath.isEmpty())
        return removed;
    const auto remove = [&removed](const QString& path) {
        if (QFileInfo::exists(path) && files::removeFile(path))
            removed << QFileInfo(path).fileName();
    };
    const QString tempJournal = f.tempDbPath + QStringLiteral("-journal");
    if (!dao::lockHeld(f.tempDbPath) && QFileInfo::exists(f.tempDbPath)
        && (QFileInfo::exists(tempJournal) || dao::checkDatabaseFile(f.tempDbPath).kind != dao::OpenError::None))
        remove(f.tempDbPath);
    // A log is only ever removed with its file, and never while the file is open.
    if (!QFileInfo::exists(f.tempDbPath) && !dao::lockHeld(f.tempDbPath))
        for (const QString& log : {tempJournal, f.tempDbPath + QStringLiteral("-wal"), f.tempDbPath + QStringLiteral("-shm")})
            remove(log);
    remove(dbPath + QStringLiteral(".tmp"));
    // A backup's snapshot is the program's own, for as long as its backup runs.
    if (!dao::lockHeld(f.snapshotPath))
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral(".part"), QStringLiteral(".part-journal")})
            remove(f.snapshotPath + suffix);
    // A journal that SQLite never applies (cut off before its header was written) only confuses.
    if (QFile journal(dbPath + QStringLiteral("-journal")); journal.open(QIODevice::ReadOnly)
        && journal.read(8) != QByteArray::fromHex("d9d505f920a163d7")) {
        journal.close();
        remove(journal.fileName());
    }
    // A list folder of a screen that was killed (never a link's target: a link is removed as a link).
    const QDir companyFolder(f.folder);
    for (const QString& name : companyFolder.entryList({f.code + QStringLiteral(".Liste-??????")},
                                                       QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive))
        if (files::removeFolder(companyFolder.filePath(name)))
            removed << name;
    // A backup folder that is a link is not the program's: nothing is removed through it.
    if (f.yedekPath.isEmpty() || files::isLink(f.yedekPath))
        return removed;
    remove(f.rollingCopyPath() + QStringLiteral(".tmp"));
    const QDir backups(f.yedekPath);
    if (backups.exists())
        for (const QString& name : backups.entryList({QStringLiteral("*.mdb.part"), QStringLiteral("*.mdb.part-journal"),
                                                      QStringLiteral("*.mdb.part-wal"), QStringLiteral("*.mdb.part-shm")},
                                                     QDir::Files | QDir::Hidden | QDir::CaseSensitive))
            remove(backups.filePath(name));
    return removed;
}

dao::Database HoldCompanyLock(dao::Database& db)
{
    // Only the lock: a connection of its own would keep the file's log open past the closing of
    // the others, beside a file that takes the database's name meanwhile.
    return db.isOpen() ? dao::Database::holdLock(db.path()) : dao::Database();
}

bool ReopenCompanyDatabase(dao::Database& db, bool checked)
{
    if (!db.reopen(nullptr, checked ? dao::Database::NoCheck : dao::Database::NoOptions))
        return false;
    db.readAndWriteSideBySide();
    return true;
}

bool GatherStatistics(dao::Database& db)
{
    return db.execute(QStringLiteral("PRAGMA analysis_limit = 1000")) && db.execute(QStringLiteral("ANALYZE"));
}

failure::Result<> ExitMaintenance(dao::Database& db, bool loginCompleted, const MaintenanceProgress& progress,
                                  const ClosedWork& run)
{
    const CompanyFiles f(db.path());
    QString notCopied; // why the rolling copy that was due is not there
    const dao::Database lock = HoldCompanyLock(db);
    if (db.isOpen()) {
        db.execute(QStringLiteral("DELETE FROM tblCariDefter"));
        GatherStatistics(db);
    }
    db.close();
    const auto onTheClosedFile = [&] {
        bool checked = false;
        QString staged; // the new rolling copy, beside the previous one
        QString checkError;
        bool compacted = false;
        QByteArray written;
        if (!f.dbPath.isEmpty()) {
            // The compacted file is flushed to the disk while it is checked.
            const failure::Result<QByteArray> done =
                checkAndCompact(f, progress, &checked, [&] { files::syncFile(f.tempDbPath); });
            compacted = done.ok();
            checkError = done.error();
            written = done.value();
        }
        if (compacted) {
            // The database that passed its check, whose compaction is about to take its place, becomes
            // the rolling copy: a second name for the file, kept once its first name goes to the
            // compaction, so that no copy of it is written.
            if (loginCompleted) {
                const failure::Result<QString> named = nameRollingCopy(f);
                staged = named.value();
                notCopied = named.error();
            }
            if (!installCompaction(f, written, progress).ok() && !staged.isEmpty()) {
                // Still the database's own file: the rolling copy is copied from it below.
                files::removeFile(staged);
                staged.clear();
            }
        }
        // Checked in place, or replaced by its checked compaction: the next opening need not read it whole.
        if (checked)
            dao::noteChecked(f.dbPath);
        report(progress, MaintenanceStep::BackingUp);
        if (!f.yedekPath.isEmpty())
            files::ownWorkFolder(f.yedekPath);
        if (loginCompleted && checked) {
            if (staged.isEmpty()) {
                const failure::Result<QString> written = stageRollingCopy(f, f.dbPath);
                staged = written.value();
                if (!written.ok())
                    notCopied = written.error();
            }
            if (!staged.isEmpty()) {
                const failure::Result<> installed = installRollingCopy(f, staged);
                notCopied = installed.error();
            }
        } else if (loginCompleted) {
            notCopied = checkError.isEmpty() ? f.dbPath : checkError;
        }
        report(progress, MaintenanceStep::BackedUp);
        report(progress, MaintenanceStep::Finished);
    };
    if (run)
        run(onTheClosedFile);
    else
        onTheClosedFile();
    if (!notCopied.isEmpty())
        return failure::Failed{notCopied};
    return {};
}

MaintenanceMeter::MaintenanceMeter(const QString& dbPath) : m_files(dbPath)
{
    // The compacted file holds the pages in use: all of them but the free ones (file header).
    QFile file(dbPath);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray header = file.read(100);
        if (header.size() == 100) {
            quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
            if (pageSize == 1)
                pageSize = 65536;
            const quint32 pages = qFromBigEndian<quint32>(header.constData() + 28);
            const quint32 free = qFromBigEndian<quint32>(header.constData() + 36);
            m_compactedBytes = qint64(pages > free ? pages - free : pages) * pageSize;
        }
    }
}

void MaintenanceMeter::reached(MaintenanceStep step)
{
    m_step = int(step);
}

MaintenanceStep MaintenanceMeter::step() const
{
    return MaintenanceStep(std::max(0, m_step.load()));
}

int MaintenanceMeter::permille() const
{
    const MaintenanceStep now = step();
    if (now >= MaintenanceStep::BackedUp)
        return 1000;
    if (now >= MaintenanceStep::BackingUp)
        return 900;
    if (now >= MaintenanceStep::Compacted)
        return 800;
    // The check and the compaction run side by side: the compaction's bytes tell how far.
    if (m_step.load() < 0 || m_compactedBytes <= 0)
        return 0;
    const qint64 written = QFileInfo(m_files.tempDbPath).size();
    return int(std::min<qint64>(written, m_compactedBytes) * 750 / m_compactedBytes);
}

failure::Result<> PrepareBackup(dao::Database& db, const MaintenanceProgress& progress, const std::function<bool()>& stopped)
{
    const dao::Database lock = HoldCompanyLock(db);
    db.close();
    files::removeFile(CompanyFiles(db.path()).snapshotPath);
    const failure::Result<> prepared = CompactCompanyDatabase(db, progress, nullptr, stopped);
    if (prepared.ok())
        report(progress, MaintenanceStep::Finished);
    // Stopped, the file is as it was when it was closed for the backup: not read whole again.
    const bool reopened = ReopenCompanyDatabase(db, stopped && stopped());
    if (!prepared.ok())
        return prepared;
    if (!reopened)
        return failure::Failed{failure::databaseClosed()};
    // Taken while the company is still closed to the screens: the compacted file as it was made.
    return MakeBackupSnapshot(db);
}

failure::Result<> MakeBackupSnapshot(dao::Database& db)
{
    const CompanyFiles f(db.path());
    files::removeFile(f.snapshotPath);
    // The backup interface copies every page on one read transaction.
    if (failure::Result<> copied = db.copyTo(f.snapshotPath); !copied.ok()) {
        files::removeFile(f.snapshotPath);
        return copied;
    }
    return {};
}

namespace {

std::mutex& archiveWatchMutex()
{
    static std::mutex m;
    return m;
}

ArchiveWatch& archiveWatch()
{
    static ArchiveWatch watch;
    return watch;
}

} // namespace

void SetArchiveWatch(ArchiveWatch watch)
{
    const std::lock_guard<std::mutex> guard(archiveWatchMutex());
    archiveWatch() = std::move(watch);
}

failure::Result<ArchiveResult> WriteBackupArchive(dao::Database& db, const QString& archivePath, dao::WorkState* state)
{
    const CompanyFiles f(db.path());
    RemoveBackupLeftovers(archivePath);
    ArchiveWatch watch;
    {
        const std::lock_guard<std::mutex> guard(archiveWatchMutex());
        watch = archiveWatch();
    }
    const auto stopped = [state] { return state && state->stopped(); };
    if (!QFileInfo(f.snapshotPath).isFile())
        return failure::Failed{QStringLiteral("%1 bulunamadı.").arg(QDir::toNativeSeparators(f.snapshotPath))};
    if (watch)
        watch(f.snapshotPath, 0, QFileInfo(f.snapshotPath).size());
    // The snapshot is checked while it is packed; both only read it.
    QString finding;
    std::thread check([&] { finding = dao::integrityCheck(f.snapshotPath, 500000, stopped); });
    bool checkJoined = false;
    const auto checkEnded = [&] {
        if (!checkJoined)
            check.join();
        checkJoined = true;
        return finding == QLatin1String("ok");
    };
    ArchiveResult result;
    {
        archive::ZipCompressor zip;
        zip.ArchiveFile = archivePath;
        zip.CompressOption = 0;
        zip.AddFile(f.snapshotPath, f.dbName);
        zip.Progress = [&](qint64 done, qint64 total) {
            if (watch)
                watch(f.snapshotPath, done, total);
            if (state)
                state->setProgress(done, total);
            if (stopped())
                return false;
            // Every byte read: the archive takes its name only once the check has passed.
            return done < total || checkEnded();
        };
        result.code = zip.Compress() & 0xff;
        result.errorText = zip.ErrorText();
    }
    checkEnded();
    files::removeFile(f.snapshotPath);
    if (stopped())
        return failure::Failed{QStringLiteral("Yedekleme durduruldu.")};
    if (finding != QLatin1String("ok"))
        return failure::Failed{failure::withDetail(
            QStringLiteral("Yedeklenen veritabanı denetimden geçmedi; yedek dosyası yazılmadı."), finding)};
    if (result.code == archive::ZipOk)
        files::removeFile(f.tempDbPath);
    return result;
}

void RemoveBackupLeftovers(const QString& archivePath)
{
    files::removeScratchFiles(archivePath);
}

namespace {

// The first database file the archive left directly in the extraction folder.
QString firstExtractedDatabase(const archive::ZipExtractor& zip, const QString& folder)
{
    const QString base = QDir(folder).absolutePath();
    for (const QString& file : zip.ExtractedFiles()) {
        const QFileInfo fi(file);
        if (fi.absolutePath() == base && fi.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    }
    return {};
}

bool clearDatabaseFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.mdb-journal"), QStringLiteral("*.mdb-wal"),
                                              QStringLiteral("*.mdb-shm")},
                                             QDir::Files | QDir::Hidden | QDir::System))
        if (!files::removeFile(dir.filePath(name)))
            return false;
    return dir.entryList({QStringLiteral("*.mdb")}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

// Puts the checked file source in the database's place; the replaced database stays as the scratch file
// (setAsideWritten tells it as it was written).
// Fails with why where a file operation tells it.
failure::Result<> installDatabase(const CompanyFiles& f, const QString& source, QByteArray& setAsideWritten)
{
    const QString incoming = f.dbPath + QStringLiteral(".tmp");
    files::removeFile(incoming);
    failure::Result<> copied = files::copyFile(source, incoming);
    const QByteArray written = identityOf(incoming);
    if (!copied.ok() || QFileInfo(incoming).size() != QFileInfo(source).size()
        || dao::checkDatabaseFile(incoming).kind != dao::OpenError::None || hasJournal(f.dbPath)) {
        files::removeFile(incoming);
        return failure::Failed{copied.error()};
    }
    if (QFileInfo::exists(f.dbPath)) {
        const failure::Result<> setAside =
            files::removeFile(f.tempDbPath) ? files::linkOrCopy(f.dbPath, f.tempDbPath)
                                            : failure::Failed{QStringLiteral("%1 silinemedi.").arg(QDir::toNativeSeparators(f.tempDbPath))};
        if (!setAside.ok()) {
            files::removeFile(incoming);
            return setAside;
        }
        setAsideWritten = identityOf(f.tempDbPath);
    }
    failure::Result<> placed = replaceWithOwn(incoming, written, f.dbPath);
    if (!placed.ok())
        files::removeFile(incoming);
    return placed;
}

// The database set aside as the scratch file takes its place again; the scratch file keeps it too.
// Only while the scratch file is the one set aside (setAsideWritten).
void putBackSetAside(const CompanyFiles& f, const QByteArray& setAsideWritten)
{
    const QString back = f.dbPath + QStringLiteral(".tmp");
    files::removeFile(back);
    if (setAsideWritten.isEmpty() || identityOf(f.tempDbPath) != setAsideWritten)
        return;
    if (files::linkOrCopy(f.tempDbPath, back).ok() && !files::replaceFile(back, f.dbPath).ok())
        files::removeFile(back);
}

} // namespace

QString CompanyExtractFolder(const QString& extractRoot, const QString& dbPath)
{
    return QDir(extractRoot).filePath(QFileInfo(dbPath).completeBaseName());
}

failure::Result<RestoreResult> RestoreDatabase(dao::Database& db, const QString& archivePath, const QString& extractRoot,
                                               dao::WorkState* state)
{
    const auto stopped = [state] { return state && state->stopped(); };
    const QString stoppedText = QStringLiteral("Geri yükleme durduruldu.");
    const CompanyFiles f(db.path());
    if (f.dbPath.isEmpty())
        return failure::Failed{failure::databaseClosed()};
    // Each company unpacks into its own folder, so that another company's restore or login never
    // takes the file this one unpacked.
    const QString extractFolder = CompanyExtractFolder(extractRoot, f.dbPath);
    files::removeFile(f.tempDbPath);
    archive::ZipExtractor zip;
    const dao::Database lock = HoldCompanyLock(db);
    db.close();
    // Only the program's own folder is cleared and unpacked into, never one a link points to.
    if (!files::ownWorkFolder(extractRoot) || !files::ownWorkFolder(extractFolder) || !clearDatabaseFiles(extractFolder)) {
        ReopenCompanyDatabase(db);
        return failure::Failed{QStringLiteral("%1 klasörü hazırlanamadı.").arg(QDir::toNativeSeparators(extractFolder))};
    }
    // What was unpacked goes once the restore has ended, whichever way.
    struct Unpacked {
        QString folder;
        ~Unpacked() { clearDatabaseFiles(folder); }
    } const unpacked{extractFolder};
    zip.ArchiveFile = archivePath;
    zip.TargetFolder = extractFolder;
    zip.OverwriteFiles = true;
    zip.ExtractOption = 0;
    // The unpacking is the first half of the bar, the check most of the rest.
    zip.Progress = [&](qint64 done, qint64 total) {
        if (state)
            state->setProgress(done, 2 * total);
        return !stopped();
    };
    RestoreResult result;
    result.code = zip.ExtractAll(QString(), QString());
    result.errorText = zip.ErrorText();
    // Stopped, the company's own file is as it was when it was closed for the restore: opened again
    // without reading it whole.
    if (stopped()) {
        ReopenCompanyDatabase(db, true);
        return failure::Failed{stoppedText};
    }
    if (result.code < 0 || result.code > 255) {
        ReopenCompanyDatabase(db);
        return failure::Failed{failure::withDetail(QStringLiteral("Yedek dosyası açılamadı."), result.errorText)};
    }
    // Only a sound company database is taken: the archive is refused as damaged otherwise.
    const QString restored = result.code == archive::ZipOk ? firstExtractedDatabase(zip, extractFolder) : QString();
    if (result.code == archive::ZipOk && restored.isEmpty()) {
        result.code = archive::ZipDamagedArchive;
        result.errorText = QStringLiteral("%1 içinde firma veritabanı yok.").arg(archivePath);
    } else if (result.code == archive::ZipOk) {
        const failure::Result<> sound = checkFile(restored, CheckDepth::Full, stopped);
        if (stopped()) {
            ReopenCompanyDatabase(db, true);
            return failure::Failed{stoppedText};
        }
        if (!sound.ok()) {
            result.code = archive::ZipDamagedArchive;
            result.errorText = sound.error();
        }
        if (state)
            state->setProgress(9, 10);
    }
    if (result.code != archive::ZipOk) {
        ReopenCompanyDatabase(db);
        result.kind = RestoreResult::ExtractFailed;
        return result;
    }
    QByteArray setAside;
    const failure::Result<> installed = installDatabase(f, restored, setAside);
    if (installed.ok() && !ReopenCompanyDatabase(db))
        putBackSetAside(f, setAside);
    if (!installed.ok() || !db.isOpen()) {
        ReopenCompanyDatabase(db);
        return failure::Failed{installed.error()};
    }
    result.kind = RestoreResult::Restored;
    result.restoredFile = QFileInfo(restored).fileName();
    return result;
}

namespace {

// The condition of the index over the lines that may need the clean-up, as the file defines it;
// "" when the file has no such index.
failure::Result<QString> linesToMend(dao::Database& db)
{
    const dao::ScalarRead read =
        db.scalarRead(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'ix_tblMalHareketAlt_Eksik'"));
    if (!read.ok())
        return failure::Failed{read.error};
    const QString sql = read.value.asString();
    const qsizetype where = sql.indexOf(QLatin1String(" WHERE "), 0, Qt::CaseInsensitive);
    return where < 0 ? QString() : sql.mid(where + 7);
}

QString quotedName(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The indexes of the lines whose definition names a column the clean-up mends: name and statement.
failure::Result<QList<std::pair<QString, QString>>> indexesOverMendedColumns(dao::Database& db)
{
    static const QRegularExpression mended(QStringLiteral("\\b(Zararli|ImalTarihi|Miadi|SarjNo|SeriNo)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> indexes;
    dao::Query q = db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                           "tbl_name = 'tblMalHareketAlt' COLLATE NOCASE AND sql IS NOT NULL"));
    while (q.next()) {
        const QString sql = q.value(1).asString();
        if (mended.match(sql).hasMatch())
            indexes.append({q.value(0).asString(), sql});
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return indexes;
}

} // namespace

failure::Result<> TidyCompanyDatabase(dao::Database& db, const TidyProgress& progress)
{
    // Each line gets all its defaults in one write; a value that is there stays.
    const QString mend = QStringLiteral(
        "UPDATE tblMalHareketAlt SET "
        "Zararli = CASE WHEN Zararli IS NULL OR Zararli = '' THEN 'BELİRTİLMEMİŞ' ELSE Zararli END, "
        "ImalTarihi = CASE WHEN ImalTarihi IS NULL OR IsDate(ImalTarihi) = 0 THEN :pBugun ELSE ImalTarihi END, "
        "Miadi = CASE WHEN Miadi IS NULL OR IsDate(Miadi) = 0 THEN :pMiat ELSE Miadi END, "
        "SarjNo = CASE WHEN SarjNo IS NULL OR SarjNo = '' THEN '0' ELSE SarjNo END, "
        "SeriNo = CASE WHEN SeriNo IS NULL OR SeriNo = '' THEN '0' ELSE SeriNo END "
        "WHERE %1(Zararli IS NULL OR Zararli = '' OR ImalTarihi IS NULL OR IsDate(ImalTarihi) = 0 "
        "OR Miadi IS NULL OR IsDate(Miadi) = 0 OR SarjNo IS NULL OR SarjNo = '' OR SeriNo IS NULL OR SeriNo = '')");
    dao::Params params;
    params.set(QStringLiteral("pBugun"), dao::formatDate(QDate::currentDate()))
        .set(QStringLiteral("pMiat"), dao::formatDate(QDate::currentDate().addYears(2)));
    // Only the lines that the index over them holds are read; those a mend needs leave it.
    const failure::Result<QString> mendable = linesToMend(db);
    if (!mendable.ok())
        return failure::Failed{mendable.error()};
    const QString& eksik = mendable.value();
    const QString indexed = QStringLiteral("FROM tblMalHareketAlt INDEXED BY ix_tblMalHareketAlt_Eksik WHERE %1").arg(eksik);
    dao::Transaction tx(db);
    std::vector<qint64> ids;
    if (!eksik.isEmpty()) {
        dao::Query q = db.query(QStringLiteral("SELECT HareketAltID ") + indexed);
        while (q.next())
            ids.push_back(q.integer(0));
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
    }
    if (eksik.isEmpty() || ids.size() <= size_t(TidyStepLines)) {
        const QString lines = eksik.isEmpty() ? QString() : QStringLiteral("HareketAltID IN (SELECT HareketAltID %1) AND ").arg(indexed);
        if (!db.execute(mend.arg(lines), params))
            return failure::Failed{db.lastError()};
    } else {
        // Many lines (a file never mended): the indexes over the mended columns would be rewritten
        // line by line; they are set aside and made again once the lines are mended, in the same
        // transaction. Each index made again counts as half the lines for the bar.
        const failure::Result<QList<std::pair<QString, QString>>> indexes = indexesOverMendedColumns(db);
        if (!indexes.ok())
            return failure::Failed{indexes.error()};
        const QList<std::pair<QString, QString>>& setAside = indexes.value();
        const qint64 lines = qint64(ids.size());
        const qint64 total = lines + lines / 2 * setAside.size();
        // Told before the indexes go, which takes a while of its own.
        if (progress)
            progress(0, total);
        for (const auto& [name, sql] : setAside)
            if (!db.execute(QStringLiteral("DROP INDEX %1").arg(quotedName(name))))
                return failure::Failed{db.lastError()};
        // Many batch numbers written anew move many lines' kept figures: the triggers rest and the
        // figures are made afresh once, in the same transaction.
        const qint64 sarjsiz = db.scalar(QStringLiteral("SELECT COUNT(*) %1 AND (SarjNo IS NULL OR SarjNo = '')").arg(indexed)).asLong();
        std::optional<QStringList> triggers;
        if (sarjsiz > TidyStepLines) {
            const failure::Result<QStringList> taken = SuspendKeptFigures(db);
            if (!taken.ok())
                return failure::Failed{taken.error()};
            triggers = taken.value();
        }
        // In steps over ranges of their numbers, each range read by its key, telling how far it is
        // between steps.
        std::sort(ids.begin(), ids.end());
        const QString range = QStringLiteral("HareketAltID BETWEEN :pIlk AND :pSon AND ");
        for (size_t first = 0; first < ids.size(); first += TidyStepLines) {
            const size_t last = std::min(ids.size(), first + TidyStepLines) - 1;
            params.set(QStringLiteral("pIlk"), ids[first]).set(QStringLiteral("pSon"), ids[last]);
            if (!db.execute(mend.arg(range), params))
                return failure::Failed{db.lastError()};
            if (progress)
                progress(qint64(last + 1), total);
        }
        qint64 done = lines;
        for (const auto& [name, sql] : setAside) {
            if (!db.execute(sql))
                return failure::Failed{db.lastError()};
            done += lines / 2;
            if (progress)
                progress(done, total);
        }
        if (triggers)
            if (const failure::Result<> restored = RestoreKeptFigures(db, *triggers); !restored.ok())
                return restored;
    }
    const char* const statements[] = {
        // A name that is missing, not an empty one; a card or account in use stays.
        "DELETE FROM tblCari WHERE Adi IS NULL AND Yetkili IS NULL"
        " AND NOT EXISTS (SELECT 1 FROM tblMalHareketUst AS x WHERE x.CariID = tblCari.CariID)"
        " AND NOT EXISTS (SELECT 1 FROM tblStoksuzHareketUst AS x WHERE x.CariID = tblCari.CariID)"
        " AND NOT EXISTS (SELECT 1 FROM tblCariHareket AS x WHERE x.CariID = tblCari.CariID)"
        " AND NOT EXISTS (SELECT 1 FROM tblPos AS x WHERE x.CariID = tblCari.CariID)"
        " AND NOT EXISTS (SELECT 1 FROM tblBankaHareket AS x WHERE x.CariID = tblCari.CariID)"
        " AND NOT EXISTS (SELECT 1 FROM tblPersonel AS x WHERE x.CariID = tblCari.CariID)",
        "DELETE FROM tblStok WHERE Adi IS NULL"
        " AND NOT EXISTS (SELECT 1 FROM tblMalHareketAlt AS x WHERE x.StokID = tblStok.StokID)"
        " AND NOT EXISTS (SELECT 1 FROM tblDepoIslem AS x WHERE x.StokID = tblStok.StokID)",
    };
    for (const char* sql : statements)
        if (!db.execute(QString::fromUtf8(sql)))
            return failure::Failed{db.lastError()};
    if (!tx.commit())
        return failure::Failed{db.lastError()};
    return {};
}

namespace {

bool isDataTable(const dao::SchemaEntry& e)
{
    return e.type == QLatin1String("table") && e.name.startsWith(QLatin1String("tbl"), Qt::CaseInsensitive);
}

const dao::SchemaEntry* findEntry(const QList<dao::SchemaEntry>& entries, const QString& type, const QString& name)
{
    for (const dao::SchemaEntry& e : entries)
        if (e.type == type && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The tables and indexes of the open database.
failure::Result<QList<dao::SchemaEntry>> fileEntries(dao::Database& db)
{
    QList<dao::SchemaEntry> entries;
    dao::Query q = db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', "
                                           "'index', 'trigger') AND sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next())
        entries.append({q.value(0).asString(), q.value(1).asString(), q.value(2).asString(), q.value(3).asString()});
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return entries;
}

// After a rebuild's copy failed on a unique key: the two codes of the old table that the rebuilt
// table's Turkish case folding makes one, named for the dealer.
std::optional<QString> caseDuplicateFailure(dao::Database& db, const QString& oldTable)
{
    // SQLite's own text, in the brackets after the sentence, names the one column of the key.
    static const QRegularExpression failedKey(QStringLiteral("\\((UNIQUE constraint failed: (\\w+)\\.(\\w+))\\)$"));
    const QRegularExpressionMatch key = failedKey.match(db.lastError());
    if (!key.hasMatch())
        return std::nullopt;
    dao::Query pair = db.query(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2 GROUP BY %1 COLLATE TURKISH "
                                              "HAVING COUNT(*) > 1 LIMIT 1")
                                   .arg(quotedName(key.captured(3)), oldTable));
    if (!pair.next())
        return std::nullopt;
    return failure::caseDuplicate(key.captured(2), pair.value(0).asString(), pair.value(1).asString(), key.captured(1));
}

// The columns of the file's table, in order; a list that cannot be read is a failure, never a table
// without columns.
failure::Result<QStringList> columnsOf(dao::Database& db, const QString& table)
{
    QStringList names;
    dao::Query q = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    if (!q.isValid())
        return failure::Failed{QStringLiteral("%1: %2").arg(table, q.lastError())};
    while (q.next())
        names << q.value(0).asString();
    if (!q.lastError().isEmpty())
        return failure::Failed{QStringLiteral("%1: %2").arg(table, q.lastError())};
    return names;
}

// Rebuilds table into the template's definition, keeping the rows of the columns both have and the
// highest automatic number ever given.
failure::Result<> rebuildTable(dao::Database& db, const dao::SchemaEntry& model, const QString& templatePath)
{
    const QString& table = model.name;
    const failure::Result<QStringList> read = columnsOf(db, table);
    if (!read.ok())
        return failure::Failed{read.error()};
    const QStringList& had = read.value();
    const QStringList wanted = dao::columnNames(templatePath, table);
    // A column this release does not know would be lost: such a file is not touched.
    for (const QString& column : had)
        if (!wanted.contains(column, Qt::CaseInsensitive))
            return failure::Failed{QStringLiteral("%1 tablosunda programın bu sürümünün tanımadığı %2 alanı var.").arg(table, column)};
    QStringList kept;
    for (const QString& column : wanted)
        if (had.contains(column, Qt::CaseInsensitive))
            kept << quotedName(column);
    const bool sequenced = db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).asLong() > 0;
    const qint64 lastNumber =
        sequenced ? db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table}).asLong() : 0;

    // The old table steps aside, so that the rebuilt one is made by the template's own statement.
    const QString old = quotedName(table + QStringLiteral("_eski"));
    QStringList statements = {QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(table), old), model.sql};
    if (!kept.isEmpty())
        statements << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                          .arg(quotedName(table), kept.join(QStringLiteral(", ")), old);
    statements << QStringLiteral("DROP TABLE %1").arg(old);
    for (const QString& sql : statements)
        if (!db.execute(sql))
            return failure::Failed{caseDuplicateFailure(db, old).value_or(QStringLiteral("%1: %2").arg(table, db.lastError()))};
    if (lastNumber > 0
        && !db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {lastNumber, table}))
        return failure::Failed{QStringLiteral("%1: %2").arg(table, db.lastError())};
    if (lastNumber > 0 && db.rowsAffected() == 0
        && !db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, lastNumber}))
        return failure::Failed{QStringLiteral("%1: %2").arg(table, db.lastError())};
    return {};
}

// Step 1: the data tables and their indexes as the template has them.
failure::Result<> matchTemplate(dao::Database& db, const QString& templatePath)
{
    const failure::Result<QList<dao::SchemaEntry>> read = dao::schemaEntries(templatePath);
    const QList<dao::SchemaEntry>& model = read.value();
    if (model.isEmpty())
        return failure::Failed{QStringLiteral("%1 okunamadı. %2").arg(QFileInfo(templatePath).fileName(), read.error())};
    const failure::Result<QList<dao::SchemaEntry>> inFile = fileEntries(db);
    const QList<dao::SchemaEntry>& had = inFile.value();
    if (had.isEmpty())
        return failure::Failed{inFile.error()};
    for (const dao::SchemaEntry& table : model) {
        if (!isDataTable(table))
            continue;
        const dao::SchemaEntry* present = findEntry(had, table.type, table.name);
        if (!present) {
            if (!db.execute(table.sql))
                return failure::Failed{QStringLiteral("%1: %2").arg(table.name, db.lastError())};
        } else if (present->sql.simplified() != table.sql.simplified()) {
            if (failure::Result<> rebuilt = rebuildTable(db, table, templatePath); !rebuilt.ok())
                return rebuilt;
        }
    }
    // Indexes of the rebuilt tables went with them; every index of the template is made where missing
    // or defined otherwise.
    // A list that cannot be read is no list without indexes: nothing is made again on it.
    const failure::Result<QList<dao::SchemaEntry>> afterTables = fileEntries(db);
    if (!afterTables.ok())
        return failure::Failed{afterTables.error()};
    const QList<dao::SchemaEntry>& now = afterTables.value();
    // Then the template's triggers, once their tables are as the template has them.
    for (const char* kind : {"index", "trigger"}) {
        for (const dao::SchemaEntry& entry : model) {
            if (entry.type != QLatin1String(kind))
                continue;
            const dao::SchemaEntry* present = findEntry(now, entry.type, entry.name);
            if (present && present->sql.simplified() == entry.sql.simplified())
                continue;
            if ((present && !db.execute(QStringLiteral("DROP %1 %2").arg(QString::fromLatin1(kind).toUpper(), quotedName(entry.name))))
                || !db.execute(entry.sql))
                return failure::Failed{QStringLiteral("%1: %2").arg(entry.name, db.lastError())};
        }
    }
    return {};
}

// Step 3: stored statements of the program that were rewritten take the template's text.
failure::Result<> takeRewrittenQueryDefs(dao::Database& db, const QString& templatePath)
{
    for (const QString& name : QStringList{QStringLiteral("KasaDefteri")}) {
        const failure::Result<QVariant> read =
            dao::firstValue(templatePath, QStringLiteral("SELECT SQL FROM QueryDefs WHERE Name = '%1'").arg(name));
        const QVariant& sql = read.value();
        if (!sql.isValid() || sql.toString().isEmpty())
            return failure::Failed{QStringLiteral("%1: %2").arg(name, read.error())};
        if (!db.execute(QStringLiteral("INSERT OR REPLACE INTO QueryDefs (Name, SQL) VALUES (?, ?)"), {name, sql.toString()}))
            return failure::Failed{QStringLiteral("%1: %2").arg(name, db.lastError())};
    }
    return {};
}

// Step 5: the template's indexes and the rewritten stored statements, both.
failure::Result<> matchTemplateAndStatements(dao::Database& db, const QString& templatePath)
{
    if (failure::Result<> matched = matchTemplate(db, templatePath); !matched.ok())
        return matched;
    return takeRewrittenQueryDefs(db, templatePath);
}

// Step 9: the template, then the figures its triggers keep, filled from the lines.
failure::Result<> matchTemplateAndKeptFigures(dao::Database& db, const QString& templatePath)
{
    if (failure::Result<> matched = matchTemplate(db, templatePath); !matched.ok())
        return matched;
    return RebuildKeptFigures(db);
}

// A copy written by the database's copy holds the file's pages as they were; only the header's
// counters (change counter, schema cookie, the version that wrote it) differ.
bool sameDatabaseContent(const QString& file, const QString& copy)
{
    QFile a(file), b(copy);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size() || a.size() < 100)
        return false;
    QByteArray x(1 << 20, Qt::Uninitialized), y(1 << 20, Qt::Uninitialized);
    for (bool first = true;; first = false) {
        const qint64 n = a.read(x.data(), x.size());
        if (n < 0 || b.read(y.data(), n) != n)
            return false;
        if (n == 0)
            return true;
        if (first) {
            for (const auto& [at, length] : {std::pair{24, 4}, std::pair{40, 4}, std::pair{92, 8}}) {
                std::fill_n(x.data() + at, length, '\0');
                std::fill_n(y.data() + at, length, '\0');
            }
        }
        if (std::memcmp(x.constData(), y.constData(), size_t(n)) != 0)
            return false;
    }
}

// <code>_surum<version>.mdb in the backup folder; a name already taken gets -2, -3, ... so that no
// copy replaces an earlier one. A copy there that is whole and holds the file as it is now (an
// upgrade that was cut off after its copy) is the copy: existing tells so.
QString upgradeCopyPath(const CompanyFiles& f, int version, bool* existing)
{
    *existing = false;
    const QString base = QStringLiteral("%1_surum%2").arg(QFileInfo(f.dbPath).completeBaseName()).arg(version);
    const QDir folder(f.yedekPath);
    QString path = folder.filePath(base + QStringLiteral(".mdb"));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        if (dao::checkDatabaseFile(path).kind == dao::OpenError::None && !hasJournal(path)
            && sameDatabaseContent(f.dbPath, path)) {
            *existing = true;
            return path;
        }
        path = folder.filePath(QStringLiteral("%1-%2.mdb").arg(base).arg(n));
    }
    return path;
}

struct UpgradeStep {
    int version; // the version the step brings the file to
    failure::Result<> (*run)(dao::Database& db, const QString& templatePath);
};

const UpgradeStep kUpgradeSteps[] = {
    {1, matchTemplate},
    {2, matchTemplate},
    {3, takeRewrittenQueryDefs},
    {4, matchTemplate},
    {5, matchTemplateAndStatements},
    {6, matchTemplate},
    {7, matchTemplate},
    {8, matchTemplate},
    {9, matchTemplateAndKeptFigures},
    {10, matchTemplate},
    {11, matchTemplate},
};
static_assert(std::size(kUpgradeSteps) == CompanySchemaVersion, "one step for each version");

} // namespace

failure::Result<CompanyUpgrade> UpgradeCompanyDatabase(dao::Database& db, const QString& templatePath,
                                                       const UpgradeProgress& progress)
{
    CompanyUpgrade r;
    r.fromVersion = int(db.scalar(QStringLiteral("PRAGMA user_version")).asLong());
    if (r.fromVersion > CompanySchemaVersion)
        return failure::Failed{QStringLiteral("Firma dosyası programın daha yeni bir sürümüne ait (dosyanın sürümü %1, programın "
                                              "sürümü %2); dosya açılmadı ve olduğu gibi bırakıldı. Programın yeni sürümünü kurunuz.")
                                   .arg(r.fromVersion)
                                   .arg(CompanySchemaVersion)};
    if (r.fromVersion == CompanySchemaVersion)
        return r;
    const CompanyFiles f(db.path());
    bool copied = false;
    // The file compared by its bytes with a copy holds every change its log holds.
    db.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    r.copyPath = upgradeCopyPath(f, r.fromVersion, &copied);
    // For the bar the copy is half of the work; the steps and the statistics share the other half.
    const qint64 steps = CompanySchemaVersion - r.fromVersion + 1;
    qint64 copyPages = 0;
    const auto copying = [&](qint64 done, qint64 total) {
        copyPages = total;
        progress(done, 2 * total);
        return true;
    };
    const auto stepsDone = [&](qint64 done) {
        if (progress)
            progress(copyPages + copyPages * done / steps, 2 * copyPages);
    };
    if (copied && progress) {
        copyPages = std::max<qint64>(1, QFileInfo(f.dbPath).size());
        progress(copyPages, 2 * copyPages);
    }
    if (!copied) {
        const failure::Result<> copy =
            files::ownWorkFolder(f.yedekPath)
                ? db.copyTo(r.copyPath, progress ? std::function<bool(qint64, qint64)>(copying) : nullptr)
                : failure::Failed{QStringLiteral("%1 klasörü açılamadı.").arg(QDir::toNativeSeparators(f.yedekPath))};
        if (!copy.ok())
            return failure::Failed{QStringLiteral("Firma dosyası programın bu sürümüne uyarlanmadan önce kopyası alınamadı; "
                                                  "dosya olduğu gibi bırakıldı. %1")
                                       .arg(copy.error().isEmpty() ? f.yedekPath : copy.error())};
    }
    for (const UpgradeStep& step : kUpgradeSteps) {
        if (step.version <= r.fromVersion)
            continue;
        stepsDone(step.version - 1 - r.fromVersion);
        dao::Transaction tx(db);
        const failure::Result<> ran = step.run(db, templatePath);
        const bool done = ran.ok() && db.execute(QStringLiteral("PRAGMA user_version = %1").arg(step.version)) && tx.commit();
        if (!done)
            return failure::Failed{QStringLiteral("Firma dosyası programın bu sürümüne uyarlanamadı; dosya olduğu gibi bırakıldı. "
                                                  "Uyarlamadan önceki kopyası: %1\n%2")
                                       .arg(QDir::toNativeSeparators(r.copyPath), ran.error().isEmpty() ? db.lastError() : ran.error())};
    }
    stepsDone(steps - 1);
    GatherStatistics(db);
    stepsDone(steps);
    r.upgraded = true;
    return r;
}
