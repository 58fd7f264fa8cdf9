#include "tests/dao/DaoFixture.h"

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

} // namespace
