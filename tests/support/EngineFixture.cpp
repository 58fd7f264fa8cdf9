/*
 * Supplies tests with databases copied from schema templates, a check of the kept figures, a stale
 * lock file and a counter of whole-file SQLite checks. The templates are built on first use in a
 * process-wide cache. The counter hooks new SQLite connections through an auto extension, whose
 * trace callback adds to file-level counters that CheckCounter resets and reads.
 */
#include "tests/support/EngineFixture.h"

#include "books/KeptFigures.h"
#include "platform/dao/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <string>

#include <sqlite3.h>
#include <strings.h>

namespace testing_engine {

namespace {

// Shared by the callback on whichever thread runs a statement, so it is set before the extension
// is registered. The counts are atomic for the same reason.
std::string checkedPath;
std::atomic<int> checksOnScreensThread{0};
std::atomic<int> checksElsewhere{0};

int countCheck(unsigned, void*, void* statement, void*)
{
    auto* st = static_cast<sqlite3_stmt*>(statement);
    const char* sql = sqlite3_sql(st);
    if (!sql || (!strcasestr(sql, "quick_check") && !strcasestr(sql, "integrity_check")))
        return 0;
    // On the application's thread a check counts whatever file it reads; on another thread only
    // when the connection's main file is checkedPath. Both sides are canonical paths, so a symlink
    // or a relative path still matches.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++checksOnScreensThread;
    else if (QFileInfo(QString::fromUtf8(sqlite3_db_filename(sqlite3_db_handle(st), "main"))).canonicalFilePath().toStdString()
             == checkedPath)
        ++checksElsewhere;
    return 0;
}

int traceChecks(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &countCheck, nullptr);
    return SQLITE_OK;
}

} // namespace

CheckCounter::CheckCounter(const QString& path)
{
    checkedPath = QFileInfo(path).canonicalFilePath().toStdString();
    checksOnScreensThread = 0;
    checksElsewhere = 0;
    // SQLite runs this for connections opened from now on; those already open are not traced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceChecks));
}

CheckCounter::~CheckCounter()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceChecks));
}

int CheckCounter::onScreensThread() const { return checksOnScreensThread; }

int CheckCounter::elsewhereOnTheFile() const { return checksElsewhere; }

void leaveDeadLock(const QString& path)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the QProcess still holds it: after the process has finished, processId() gives 0.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray content;
    {
        // A real lock is taken to get the file's true layout. Leaving the block releases it and
        // removes the file, which is then written anew.
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Swaps the first line, the process id, and keeps the rest: "4321\nprog\nhost" becomes
    // "977\nprog\nhost" when the finished process was 977.
    f.write(QByteArray::number(pid) + content.mid(content.indexOf('\n')));
}

QString makeDatabaseFromSchema(const QString& schemaFile, const QString& target)
{
    static QTemporaryDir cache;
    static QHash<QString, QString> built;
    // An empty entry means not built yet. A failed build clears it again, so the next call
    // retries.
    QString& source = built[schemaFile];
    if (source.isEmpty()) {
        source = cache.filePath(schemaFile + QStringLiteral(".mdb"));
        if (const failure::Result<> made = dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/") + schemaFile, source);
            !made.ok()) {
            ADD_FAILURE() << made.error().toStdString();
            source.clear();
            return {};
        }
    }
    // QFile::copy refuses to overwrite an existing target.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "cannot copy template to " << target.toStdString();
        return {};
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

void CompanyDatabaseTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    const QString path = makeDatabaseFromSchema(QStringLiteral("company.sql"), dir.filePath(QStringLiteral("TEST.mdb")));
    ASSERT_FALSE(path.isEmpty());
    dao::OpenError e;
    db = dao::Database::open(path, &e);
    ASSERT_TRUE(db.isOpen()) << e.message.toStdString();
    exec(QStringLiteral("DELETE FROM tblCari"));
}

void expectKeptFiguresRight(dao::Database& db)
{
    // TearDown also runs after a SetUp that failed before the database was open.
    if (!db.isOpen())
        return;
    const failure::Result<QStringList> differ = KeptFiguresDiffer(db);
    if (differ.ok()) {
        EXPECT_TRUE(differ.value().isEmpty()) << differ.value().join(QLatin1Char('\n')).toStdString();
    }
}

void CompanyDatabaseTest::TearDown()
{
    expectKeptFiguresRight(db);
    db.close();
}

void CompanyDatabaseTest::exec(const QString& sql, const dao::Params& params)
{
    // The assertion leaves this function only; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(db.execute(sql, params)) << sql.toStdString() << ": " << db.lastError().toStdString();
}

} // namespace testing_engine
