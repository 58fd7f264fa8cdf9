#include "tests/support/EngineFixture.h"

#include "books/KeptFigures.h"
#include "platform/dao/Schema.h"

#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QProcess>

namespace testing_engine {

void leaveDeadLock(const QString& path)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray content;
    {
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + content.mid(content.indexOf('\n')));
}

QString makeDatabaseFromSchema(const QString& schemaFile, const QString& target)
{
    static QTemporaryDir cache;
    static QHash<QString, QString> built;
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
    ASSERT_TRUE(db.execute(sql, params)) << sql.toStdString() << ": " << db.lastError().toStdString();
}

} // namespace testing_engine
