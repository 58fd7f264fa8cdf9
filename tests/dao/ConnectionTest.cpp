#include "tests/dao/DaoFixture.h"

#include "platform/dao/StatementWatch.h"
#include "tests/support/ModesHold.h"

#include <memory>

using namespace dao;

namespace {

// Closing and reopening keeps one connection object: everything that refers to it works on the
// reopened file, and what was begun before the closing is over without touching the new one.
TEST_F(DaoFixture, ReopenedInPlaceEveryReferenceWorksAgain)
{
    Recordset rs = db.openRecordset("tblCari");
    ASSERT_TRUE(rs.isOpen());
    const Database copy = db;
    Statement before = db.prepare("INSERT INTO tblCari (Adi) VALUES (?)");
    auto pending = std::make_unique<Transaction>(db);
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('yarım')"));

    db.close();
    EXPECT_FALSE(copy.isOpen());
    ASSERT_TRUE(rs.edit());
    EXPECT_FALSE(rs.update());
    rs.cancelUpdate();

    ASSERT_TRUE(db.reopen());
    EXPECT_TRUE(copy.isOpen());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari WHERE Adi = 'yarım'").asInt(), 0); // rolled back by the closing
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(rs.setValue("Il", "ADANA"));
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    EXPECT_FALSE(before.execute({"eski"})); // prepared on the closed connection

    Transaction now(db);
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('yeni')"));
    pending.reset(); // the old transaction ends: the new one is not rolled back
    EXPECT_TRUE(now.commit());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari WHERE Adi IN ('yeni', 'eski')").asInt(), 1);
    EXPECT_EQ(db.scalar("SELECT Il FROM tblCari WHERE CariID = ?", {rs.value("CariID").asLong()}).asString(), "ADANA");
}

TEST_F(DaoFixture, ReopenOnAnotherFileKeepsItsNameWhenItFails)
{
    Database fresh;
    OpenError e;
    EXPECT_FALSE(fresh.reopen(dir.filePath("Yok.mdb"), &e));
    EXPECT_EQ(e.kind, OpenError::NotFound);
    EXPECT_EQ(fresh.path(), dir.filePath("Yok.mdb"));
    EXPECT_TRUE(fresh.reopen(path, &e)) << e.message.toStdString();
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM tblCari").asInt(), 4);
}

TEST_F(DaoFixture, ClosingAllDatabasesRemovesTheirLockFiles)
{
    const Database second = Database::open(path);
    ASSERT_TRUE(second.isOpen());
    closeAllDatabases();
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath("Test.ldb")));
}

// Another user's company file or lock file that cannot be read is told as such, with what to do:
// neither a missing right to write nor a program that uses the company.
TEST_F(DaoFixture, AFileThatCannotBeReadIsToldAsUnreadable)
{
    struct Case {
        const char* file;
        const char* told;
    };
    for (const Case& c : {Case{"Test.mdb", "Veritabanı dosyası okunamadı: dosyayı okuma izni yok."},
                          Case{"Test.ldb", "Veritabanının kilit dosyası okunamadığı için"}}) {
        SCOPED_TRACE(c.file);
        db.close();
        const QString file = dir.filePath(c.file);
        if (!QFile::exists(file)) {
            QFile lock(file);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("1\nFendra\nbaska\n");
        }
        ASSERT_TRUE(QFile::setPermissions(file, {}));
        OpenError e;
        {
            const testing_disk::ModesHold anotherUser;
            EXPECT_FALSE(Database::open(path, &e).isOpen());
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(e.message.startsWith(QString::fromUtf8(c.told))) << e.message.toStdString();
        QFile::remove(dir.filePath("Test.ldb"));
    }
}

} // namespace

// Statements tell their steps against an estimate: the count only grows, never reaches the bar's
// end before the work is over however far past the estimate it goes, and a new estimate of what
// is left takes over from the steps already done.
TEST_F(DaoFixture, StepProgressTellsStepsShortOfTheEstimateUntilDone)
{
    const QString work = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                        "SELECT SUM(i) FROM n");
    QList<std::pair<qint64, qint64>> told;
    dao::StepProgress progress(db, 10'000, [&](qint64 done, qint64 total) {
        told.append({done, total});
        return true;
    });
    ASSERT_FALSE(db.scalar(work).isNull());
    ASSERT_GE(told.size(), 3);
    EXPECT_EQ(told.first().second, 10'000);
    for (qsizetype i = 0; i < told.size(); ++i) {
        EXPECT_LT(told[i].first, told[i].second);
        if (i > 0) {
            EXPECT_GT(told[i].first, told[i - 1].first);
        }
    }
    const qint64 before = told.last().first;
    progress.reestimate(1'000'000'000);
    told.clear();
    ASSERT_FALSE(db.scalar(work).isNull());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_GT(told.first().first, before);
    EXPECT_EQ(told.first().second, before + 1'000'000'000);
}

// A table's row numbers are measured at its two ends: the measure reads no more of a large table
// than of a small one, and gives 0 for an empty one.
TEST_F(DaoFixture, ARowNumberSpanReadsTheTablesEndsAlone)
{
    ASSERT_TRUE(db.execute("CREATE TABLE tmpSpan (n INTEGER)"));
    EXPECT_EQ(dao::rowNumberSpan(db, "tmpSpan"), 0);
    ASSERT_TRUE(db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                           "INSERT INTO tmpSpan (rowid, n) SELECT i + 10, i FROM n"));
    dao::StatementWatch watch(db, [] { return true; });
    EXPECT_EQ(dao::rowNumberSpan(db, "tmpSpan"), 50'000);
    EXPECT_EQ(watch.steps(), 0) << "the whole table was read";
}
