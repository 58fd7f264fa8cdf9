#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"
#include "platform/errors/Failure.h"
#include "platform/files/SafeFiles.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dao {

OpenError checkDatabaseFile(const QString& path)
{
    OpenError e;
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        e.kind = OpenError::NotFound;
        e.message = QStringLiteral("%1 bulunamadı.").arg(path);
        return e;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        e.kind = OpenError::Other;
        const QString detail = QStringLiteral("%1: %2").arg(path, f.errorString());
        const int errnum = failure::errnoOfText(detail);
        // Not a matter of writing: the file cannot even be read, another user's most often.
        e.message = errnum == EACCES || errnum == EPERM
            ? failure::withDetail(QStringLiteral("Veritabanı dosyası okunamadı: dosyayı okuma izni yok. Dosya başka bir kullanıcıya "
                                                 "ait olabilir; dosyanın sahibini ve izinlerini denetleyiniz."),
                                  detail)
            : failure::fileText(detail, QStringLiteral("Veritabanı dosyası okunamadı."));
        return e;
    }
    const QByteArray header = f.read(100);
    const qint64 size = f.size();
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        e.kind = OpenError::Damaged;
        e.message = failure::database(SQLITE_NOTADB, QStringLiteral("%1: file is not a database").arg(path));
        return e;
    }
    // The page count of the header must fit into the file (a cut file is damaged).
    quint32 pageSize = qFromBigEndian<quint16>(header.constData() + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pageCount = qFromBigEndian<quint32>(header.constData() + 28);
    const quint32 changeCounter = qFromBigEndian<quint32>(header.constData() + 24);
    const quint32 validFor = qFromBigEndian<quint32>(header.constData() + 92);
    // A log with frames completes a file whose copying-in was cut off (SQLite takes it in).
    const bool logged = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    if (pageSize < 512 || size < pageSize || (size % pageSize != 0 && !logged)
        || (pageCount != 0 && changeCounter == validFor && qint64(pageCount) * pageSize > size && !logged)) {
        e.kind = OpenError::Damaged;
        e.message = failure::database(SQLITE_CORRUPT, QStringLiteral("%1: file is cut off").arg(path));
    }
    return e;
}

bool hasLeftoverLog(const QString& path)
{
    return QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

void dropEmptyLog(const QString& path)
{
    const QString wal = path + QStringLiteral("-wal");
    if (!QFileInfo::exists(wal) || QFileInfo(wal).size() > 0)
        return;
    QFile::remove(wal);
    QFile::remove(path + QStringLiteral("-shm"));
}

namespace {

QString checkedNotePath(const QString& path)
{
    return path + QStringLiteral("-denetim");
}

// What identifies the file's present content short of reading it; "" when it cannot be told.
QByteArray fileState(const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) || QFileInfo::exists(path + QStringLiteral("-wal")))
        return {};
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (st.st_ctim.tv_nsec == 0 && st.st_mtim.tv_nsec == 0) // whole seconds: two writes may look alike
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = f.read(100);
    if (header.size() < 100)
        return {};
    return QStringLiteral("%1 %2 %3 %4.%5 %6.%7 %8")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(QString::fromLatin1(header.mid(24, 4).toHex() + header.mid(92, 4).toHex()))
        .toLatin1();
}

} // namespace

void noteChecked(const QString& path)
{
    const QString note = checkedNotePath(path);
    files::removeFile(note);
    const QByteArray state = fileState(path);
    if (state.isEmpty())
        return;
    QFile f;
    if (files::openNewPrivateFile(f, note).ok() && (f.write(state) != state.size() || !f.flush())) {
        f.close();
        files::removeFile(note);
    }
}

bool checkedSinceWritten(const QString& path)
{
    QFile f(checkedNotePath(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray noted = f.read(512);
    return !noted.isEmpty() && noted == fileState(path);
}

failure::Result<> Database::copyTo(const QString& target, const std::function<bool(qint64, qint64)>& progress)
{
    constexpr int kPagesPerStep = 1024; // told after each
    if (!isOpen())
        return failure::Failed{failure::databaseClosed()};
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    sqlite3* out = nullptr;
    // The copy is its user's alone; over a file that exists it keeps that one's mode.
    if (failure::Result<> created = files::createPrivateFile(temp); !created.ok())
        return created;
    files::keepMode(temp, target);
    bool ok = sqlite3_open_v2(temp.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(out, "main", d->db, "main");
        int rc = b ? SQLITE_OK : SQLITE_ERROR;
        bool goOn = true;
        while (goOn && rc == SQLITE_OK) {
            rc = sqlite3_backup_step(b, progress ? kPagesPerStep : -1);
            if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE))
                goOn = progress(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b), sqlite3_backup_pagecount(b));
        }
        ok = goOn && rc == SQLITE_DONE;
        if (sqlite3_backup_finish(b) != SQLITE_OK)
            ok = false;
        // A copy of a file in write-ahead logging is marked so; a copy is one file, as a closed
        // company is, in the rollback journal.
        ok = ok && sqlite3_exec(out, "PRAGMA main.journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    QString error;
    if (!ok)
        error = sqliteError(out);
    sqlite3_close_v2(out);
    if (ok) {
        QFile::remove(target);
        ok = QFile::rename(temp, target);
        if (!ok)
            error = QStringLiteral("cannot write %1").arg(target);
    }
    if (!ok) {
        QFile::remove(temp);
        return failure::Failed{error};
    }
    return {};
}

failure::Result<> compactDatabase(const QString& source, const QString& target, const std::function<bool()>& stopped)
{
    OpenError e;
    // The compaction reads the tables in order and writes the new file from its start to its end.
    Database db = Database::open(source, &e, Database::NoCheck | Database::InOrder);
    if (!db.isOpen())
        return failure::Failed{e.message};
    if (QFile::exists(target))
        return failure::Failed{QStringLiteral("%1 already exists").arg(target)};
    // Read through the page cache, not a mapping: a mapping holds every page the copy touches and
    // their neighbours, free pages included, which on a file never compacted is the whole file.
    // The copy is not flushed here: whoever puts it in place flushes it first (files::replaceFile).
    // Meanwhile what is written goes on to the disk, so that the flush finds little left.
    db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    // The copy is its user's alone: an empty file made so takes the compacted database.
    if (failure::Result<> created = files::createPrivateFile(target); !created.ok())
        return created;
    std::mutex m;
    std::condition_variable stop;
    bool done = false;
    std::thread writeback([&] {
        std::unique_lock lock(m);
        while (!stop.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; }))
            files::startWriteback(target);
    });
    if (stopped)
        sqlite3_progress_handler(
            db.handle(), 4000, [](void* asked) { return (*static_cast<const std::function<bool()>*>(asked))() ? 1 : 0; },
            const_cast<std::function<bool()>*>(&stopped));
    const bool compacted = db.execute(QStringLiteral("VACUUM INTO ?"), {target});
    {
        const std::lock_guard lock(m);
        done = true;
    }
    stop.notify_one();
    writeback.join();
    if (!compacted) {
        const QString error = db.lastError();
        QFile::remove(target);
        return failure::Failed{error};
    }
    return {};
}

failure::Result<> repairDatabase(const QString& path)
{
    OpenError e;
    {
        Database db = Database::open(path, &e);
        if (db.isOpen())
            return {};
    }
    if (e.kind != OpenError::Damaged)
        return failure::Failed{e.message};
    // Rebuild what can still be read into a fresh file, then put it in place.
    const QString rebuilt = path + QStringLiteral(".repair");
    QFile::remove(rebuilt);
    if (failure::Result<> compacted = compactDatabase(path, rebuilt); !compacted.ok())
        return compacted;
    if (checkDatabaseFile(rebuilt).kind != OpenError::None || !Database::open(rebuilt, &e).isOpen()) {
        QFile::remove(rebuilt);
        return failure::Failed{e.message};
    }
    if (hasLeftoverLog(path)) {
        QFile::remove(rebuilt);
        return failure::Failed{QStringLiteral("%1-wal").arg(path)};
    }
    failure::Result<> placed = files::replaceFile(rebuilt, path);
    if (placed.ok())
        dropEmptyLog(path);
    return placed;
}

} // namespace dao
