#include "platform/dao/Connection.h"
#include "platform/files/SafeFiles.h"
#include "platform/dao/Database.h"
#include "platform/dao/Prepared.h"
#include "platform/errors/Failure.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <thread>

namespace dao {

// ---------------------------------------------------------------- lock files

namespace {

// The process-wide lists below live until the process ends (never destroyed, so that a database
// held by a static object can still close at exit). Databases may be opened and closed on worker
// threads: the mutex guards the lists.
QMutex& registryMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}

// One lock per database file in this process; further opens in the same process share it.
QMap<QString, std::weak_ptr<QLockFile>>& lockRegistry()
{
    static auto* registry = new QMap<QString, std::weak_ptr<QLockFile>>;
    return *registry;
}

// The connections that are open now.
QSet<Connection*>& openConnections()
{
    static auto* connections = new QSet<Connection*>;
    return *connections;
}

QString lockPathFor(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".ldb"));
}

// refused (optional) tells why no lock was taken: held by a running program (LockFailedError), or
// the lock file could not be written (a full disk, no permission).
std::shared_ptr<QLockFile> acquireLock(const QString& path, QLockFile::LockError* refused = nullptr)
{
    const QString key = QFileInfo(path).canonicalFilePath();
    const QMutexLocker guard(&registryMutex());
    auto& registry = lockRegistry();
    if (auto existing = registry.value(key).lock())
        return existing;
    // A program killed while writing its lock leaves an empty file that names no holder; once it is
    // older than any writer could take, nobody holds it.
    const QFileInfo existing(lockPathFor(path));
    if (existing.exists() && existing.size() == 0
        && existing.lastModified().msecsTo(QDateTime::currentDateTime()) > 5000)
        QFile::remove(existing.filePath());
    auto lock = std::shared_ptr<QLockFile>(new QLockFile(lockPathFor(path)));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (refused)
            *refused = lock->error();
        return nullptr;
    }
    // The lock file is made open to all less the file-creation mask; it is the owner's alone.
    files::makePrivate(lockPathFor(path));
    registry.insert(key, lock);
    return lock;
}

} // namespace

// ---------------------------------------------------------------- connection

void configureSqlite()
{
    // Only before the library is first used; a later call would be refused and change nothing.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(configured);
}

Connection::~Connection()
{
    close();
}

void Connection::close()
{
    if (db) {
        bool last = true;
        {
            const QMutexLocker guard(&registryMutex());
            openConnections().remove(this);
            for (const Connection* other : std::as_const(openConnections()))
                if (other->db && other->path == path)
                    last = false;
        }
        // Statements still held elsewhere would keep the closed connection, its locks and its
        // transaction alive; they end here, and their holders see the new generation.
        while (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr))
            sqlite3_finalize(st);
        cached.clear();
        watch = nullptr;
        stop = nullptr;
        // A file at rest is one file: the last connection of the program on it writes the log into
        // it and empties it, and SQLite's closing removes the log and its index. Not on a file that
        // another has taken the name of meanwhile (the log beside the name is that one's).
        int moved = 0;
        if (last && QFileInfo::exists(path + QStringLiteral("-wal"))
            && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && !moved) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "PRAGMA main.wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(db);
        db = nullptr;
        ++generation;
        txDepth = 0;
        rollbackOnly = false;
        beginError.clear();
    }
    const QMutexLocker guard(&registryMutex());
    openConnections().remove(this);
    lock.reset();
}

void closeAllDatabases()
{
    QSet<Connection*> open;
    {
        const QMutexLocker guard(&registryMutex());
        open = openConnections();
    }
    for (Connection* c : open)
        c->close();
}

namespace {

// Whether a connection of this program holds the lock of the database file at path.
bool heldHere(const QString& path)
{
    const QMutexLocker guard(&registryMutex());
    return bool(lockRegistry().value(QFileInfo(path).canonicalFilePath()).lock());
}

} // namespace

bool lockHeld(const QString& path)
{
    if (heldHere(path))
        return true;
    return acquireLock(path) == nullptr; // a lock taken here goes again at once
}

bool lockLive(const QString& path)
{
    if (heldHere(path))
        return true;
    qint64 pid = 0;
    QString host, program;
    if (!QLockFile(lockPathFor(path)).getLockInfo(&pid, &host, &program) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true; // another machine's program: nothing here tells that it ended
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

namespace {

std::function<std::optional<quint32>(const QString&)>& fileSystemTypeOf()
{
    static std::function<std::optional<quint32>(const QString&)> typeOf;
    return typeOf;
}

} // namespace

void setFileSystemTypeOf(std::function<std::optional<quint32>(const QString& path)> typeOf)
{
    fileSystemTypeOf() = std::move(typeOf);
}

bool sharesMemory(const QString& path)
{
    std::optional<quint32> type = fileSystemTypeOf() ? fileSystemTypeOf()(path) : std::nullopt;
    if (!type) {
        struct statfs fs {};
        if (::statfs(QFile::encodeName(path).constData(), &fs) != 0)
            return false;
        type = static_cast<quint32>(fs.f_type);
    }
    switch (*type) {
    case 0x6969u: // NFS
    case 0x517Bu: // SMB
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB2
    case 0x564Cu: // NCP
    case 0x5346414Fu: // AFS
    case 0x6B414653u: // kAFS
    case 0x73757245u: // Coda
    case 0x01021997u: // 9P (a virtual machine's shared folder)
    case 0x00C36400u: // Ceph
    case 0x47504653u: // GPFS
    case 0x01161970u: // GFS2
    case 0x19830326u: // BeeGFS
        return false;
    default:
        return true;
    }
}

namespace {

// Waits for a lock in steps of 10 ms, looking at the work's stop between them: a stopped work gives
// up at once (its statement fails, and the work ends as stopped), and every wait ends after 2 s.
int waitForLock(void* data, int count)
{
    using namespace std::chrono;
    constexpr auto kStep = milliseconds(10);
    constexpr auto kLongest = milliseconds(2000);
    auto* conn = static_cast<Connection*>(data);
    const auto now = steady_clock::now();
    if (count == 0)
        conn->busySince = now;
    const auto stopped = [conn] { return conn->stop && conn->stop->load(); };
    if (stopped() || now - conn->busySince >= kLongest)
        return 0;
    std::this_thread::sleep_for(kStep);
    return stopped() ? 0 : 1;
}

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What the first row of sql gives as text ("" when nothing).
QString textOf(sqlite3* db, const char* sql)
{
    Stmt st;
    if (sqlite3_prepare_v2(db, sql, -1, &st.st, nullptr) != SQLITE_OK || sqlite3_step(st.st) != SQLITE_ROW)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0)));
}

// A file opened side by side is read and written so where its folder shares memory: readers see the
// file as it was when their statement began and a writer never waits for them (write-ahead log).
// The first connection of the program on a file in that mode takes in the log that a killed program
// left, before anyone copies the file. Elsewhere (a network folder) a file keeps the rollback
// journal, and one that comes there in the write-ahead mode is turned back, its log read without
// shared memory.
void chooseJournal(Connection* conn, bool first, bool sideBySide)
{
    sqlite3* db = conn->db;
    const QString wal = conn->path + QStringLiteral("-wal");
    if (!sharesMemory(conn->path)) {
        if (!first)
            return;
        // Read with the file's lock held alone, the log's index kept in this connection's memory.
        run(db, "PRAGMA main.locking_mode = EXCLUSIVE");
        if (!textOf(db, "SELECT count(*) FROM sqlite_master").isEmpty()
            && textOf(db, "PRAGMA main.journal_mode") == QLatin1String("wal"))
            run(db, "PRAGMA main.journal_mode = DELETE");
        run(db, "PRAGMA main.locking_mode = NORMAL");
        textOf(db, "SELECT count(*) FROM sqlite_master"); // gives the exclusive lock up
        return;
    }
    // The switch is written through the rollback journal; the log is made at the next read.
    if (sideBySide)
        textOf(db, "PRAGMA main.journal_mode = WAL");
    if (textOf(db, "SELECT count(*) FROM sqlite_master").isEmpty()
        || textOf(db, "PRAGMA main.journal_mode") != QLatin1String("wal"))
        return;
    if (first && QFileInfo(wal).size() > 0)
        run(db, "PRAGMA main.wal_checkpoint(TRUNCATE)");
    // Made with the database's own mode; the program's files are its user's alone.
    files::makePrivate(wal);
    files::makePrivate(conn->path + QStringLiteral("-shm"));
}

// Opens path on conn, which is closed.
bool openConnection(Connection* conn, const QString& path, OpenError& e, int options)
{
    conn->path = QFileInfo(path).absoluteFilePath();
    conn->error.clear();
    e = checkDatabaseFile(path);
    if (e.kind != OpenError::None)
        return false;
    QLockFile::LockError refused = QLockFile::NoError;
    conn->lock = acquireLock(conn->path, &refused);
    if (!conn->lock && refused != QLockFile::LockFailedError) {
        // Nobody holds it: the lock file cannot be written there. A file written the same way tells why.
        const QByteArray probe = QFile::encodeName(lockPathFor(conn->path) + QStringLiteral(".probe"));
        int errnum = 0;
        if (const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); fd < 0) {
            errnum = errno;
        } else {
            errnum = ::write(fd, "0000000000\n", 11) == 11 && ::fsync(fd) == 0 ? 0 : errno;
            ::close(fd);
            ::unlink(probe.constData());
        }
        e.kind = OpenError::Other;
        const QString lockFile = lockPathFor(conn->path);
        e.message = failure::file(errnum, errnum ? QStringLiteral("%1: %2").arg(lockFile, QString::fromLocal8Bit(std::strerror(errnum))) : lockFile,
                                  QStringLiteral("Veritabanının kilit dosyası yazılamadı. Klasörde yer ve yazma izni olduğunu "
                                                 "denetleyip yeniden deneyiniz."));
        return false;
    }
    if (!conn->lock) {
        // A lock file that cannot be read names no holder: nothing tells that a program runs.
        if (QFile held(lockPathFor(conn->path)); !held.open(QIODevice::ReadOnly) && held.exists()) {
            e.kind = OpenError::Other;
            e.message = failure::withDetail(
                QStringLiteral("Veritabanının kilit dosyası okunamadığı için firmayı kullanan bir program olup olmadığı "
                               "anlaşılamıyor. Kilit dosyası başka bir kullanıcıya ait olabilir; firmayı kullanan bir program "
                               "yoksa kilit dosyasını siliniz ya da sahibini ve izinlerini denetleyiniz."),
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(held.fileName()), held.errorString()));
            return false;
        }
        e.kind = OpenError::Locked;
        e.message = QStringLiteral("%1 başka bir program tarafından kullanılıyor.").arg(path);
        return false;
    }
    // A connection is used by one thread at a time: no lock around every call into it.
    configureSqlite();
    if (sqlite3_open_v2(conn->path.toUtf8().constData(), &conn->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        (options & Database::InOrder) ? sequentialVfs() : nullptr)
        != SQLITE_OK) {
        e.kind = OpenError::Other;
        e.message = sqliteError(conn->db);
        conn->close();
        return false;
    }
    bool first = true;
    {
        const QMutexLocker guard(&registryMutex());
        for (const Connection* other : std::as_const(openConnections()))
            if (other->db && other->path == conn->path)
                first = false;
        openConnections().insert(conn);
    }
    sqlite3_busy_handler(conn->db, waitForLock, conn);
    sqlite3_extended_result_codes(conn->db, 1);
    registerSqlFunctions(conn->db);
    // A file that passed the check and was not written since is not read whole again.
    if (!(options & Database::NoCheck) && !checkedSinceWritten(conn->path)) {
        Stmt st;
        const QByteArray check = "PRAGMA quick_check";
        const int rc = sqlite3_prepare_v2(conn->db, check.constData(), -1, &st.st, nullptr);
        const int step = rc == SQLITE_OK ? sqlite3_step(st.st) : rc;
        const QString result = step == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.st, 0))) : QString();
        if (result != QLatin1String("ok")) {
            const int primary = step & 0xff;
            e.kind = (step == SQLITE_ROW || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
                ? OpenError::Damaged : OpenError::Other;
            e.message = result.isEmpty() ? sqliteError(conn->db)
                                         : failure::database(SQLITE_CORRUPT, QStringLiteral("%1: %2").arg(path, result));
            sqlite3_finalize(st.st);
            st.st = nullptr;
            conn->close();
            return false;
        }
    }
    // The compaction's reader takes the file as it finds it.
    if (!(options & Database::InOrder))
        chooseJournal(conn, first, false);
    return true;
}

} // namespace

Database Database::holdLock(const QString& path)
{
    auto conn = std::make_shared<Connection>();
    conn->path = QFileInfo(path).absoluteFilePath();
    conn->lock = acquireLock(conn->path);
    // Closed with the others at the end, so that its lock file goes.
    const QMutexLocker guard(&registryMutex());
    openConnections().insert(conn.get());
    return Database(conn);
}

Database Database::open(const QString& path, OpenError* error, int options)
{
    OpenError local;
    auto conn = std::make_shared<Connection>();
    if (!openConnection(conn.get(), path, error ? *error : local, options))
        return {};
    return Database(conn);
}

bool Database::reopen(OpenError* error, int options)
{
    return reopen(path(), error, options);
}

bool Database::reopen(const QString& path, OpenError* error, int options)
{
    OpenError local;
    if (!d)
        d = std::make_shared<Connection>();
    d->close();
    return openConnection(d.get(), path, error ? *error : local, options);
}

bool Database::isOpen() const { return d && d->db; }

bool Database::readAndWriteSideBySide()
{
    if (!isOpen())
        return false;
    chooseJournal(d.get(), false, true);
    return textOf(d->db, "PRAGMA main.journal_mode") == QLatin1String("wal");
}

void Database::close()
{
    if (d)
        d->close();
}

} // namespace dao
