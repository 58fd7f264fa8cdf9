// Connections of one program on one file: a work reads while the screens write, a work waiting for a
// lock hears its stop, and a file that nobody has open is one file.
#include "tests/dao/DaoFixture.h"

#include "platform/dao/Connection.h"
#include "platform/dao/WorkState.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace dao;

namespace {

// The screens' connection opens the file as a company's opening does.
class SideBySideTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        ASSERT_TRUE(db.readAndWriteSideBySide());
    }
};

// A report's statement on a work's connection holds its read open between rows; a save on the
// screens' connection meanwhile is stored at once, and the read goes on with the rows as they were
// when it began.
TEST_F(SideBySideTest, ASaveIsStoredWhileAWorkReadsMidStatement)
{
    const qint64 before = db.scalar("SELECT COUNT(*) FROM tblCari").asLong();
    WorkState state;
    WorkConnection work(state, path);
    ASSERT_TRUE(work.isOpen()) << work.openError().toStdString();
    Query read = work.db().query("SELECT CariKodu FROM tblCari ORDER BY CariID");
    ASSERT_TRUE(read.next());
    qint64 seen = 1;

    {
        Transaction tx(db);
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariKodu, Adi) VALUES ('C5', 'Yeni')")) << db.lastError().toStdString();
        ASSERT_TRUE(tx.commit()) << db.lastError().toStdString();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before + 1);

    while (read.next())
        ++seen;
    EXPECT_EQ(read.lastError(), QString());
    EXPECT_EQ(seen, before);
}

// While the program has the file open its log lies beside it; once the last connection has closed
// the file is one file again, holding every change.
TEST_F(SideBySideTest, AFileClosedByItsLastConnectionIsOneFile)
{
    const QString wal = path + "-wal", shm = path + "-shm";
    Database second = Database::open(path, nullptr, Database::NoCheck);
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").asString(), "wal");
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariKodu) VALUES ('C9')"));
    EXPECT_TRUE(QFileInfo::exists(wal));
    EXPECT_EQ(QFileInfo(wal).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(QFileInfo(shm).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    db.close();
    EXPECT_TRUE(QFileInfo::exists(wal)) << "the other connection still reads it";
    second.close();
    EXPECT_FALSE(QFileInfo::exists(wal));
    EXPECT_FALSE(QFileInfo::exists(shm));

    // The file alone, copied as bytes, holds the change.
    const QString copy = dir.filePath("copy.mdb");
    ASSERT_TRUE(QFile::copy(path, copy));
    Database copied = Database::open(copy);
    ASSERT_TRUE(copied.isOpen());
    EXPECT_EQ(copied.scalar("SELECT COUNT(*) FROM tblCari WHERE CariKodu = 'C9'").asLong(), 1);
}

// A work whose write waits for another connection's transaction ends as soon as it is stopped,
// without waiting for the lock.
TEST_F(SideBySideTest, AWorkWaitingForALockEndsWhenStopped)
{
    Database holder = Database::open(path, nullptr, Database::NoCheck);
    ASSERT_TRUE(holder.isOpen());
    ASSERT_EQ(sqlite3_exec(holder.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    WorkState state;
    std::atomic<bool> writing{false}, ended{false}, stored{true};
    std::thread work([&] {
        WorkConnection conn(state, path);
        writing = true;
        stored = conn.db().execute("INSERT INTO tblCari (CariKodu) VALUES ('W1')");
        ended = true;
    });
    while (!writing)
        std::this_thread::yield();
    const auto stoppedAt = std::chrono::steady_clock::now();
    state.stop();
    work.join();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stoppedAt);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(stored);
    // The lock is held for 2 s and more: a wait that ignores the stop lasts all of it.
    EXPECT_LT(waited.count(), 1000);
    sqlite3_exec(holder.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// In a network folder (told by the file system's type) memory is not shared between machines: a
// file that comes there in write-ahead logging is turned back to the rollback journal at its
// opening, holding every change, and an opening side by side keeps it so.
TEST_F(SideBySideTest, ANetworkFolderKeepsTheRollbackJournal)
{
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariKodu) VALUES ('N1')"));
    db.close();
    ASSERT_EQ(Database::open(path, nullptr, Database::NoCheck).scalar("PRAGMA journal_mode").asString(), "wal");
    const QString folder = QFileInfo(path).absolutePath();
    setFileSystemTypeOf([folder](const QString& p) -> std::optional<quint32> {
        return QFileInfo(p).absolutePath() == folder ? std::optional<quint32>(0x6969u) : std::nullopt; // NFS
    });
    struct Back {
        ~Back() { setFileSystemTypeOf({}); }
    } back;

    Database opened = Database::open(path);
    ASSERT_TRUE(opened.isOpen());
    EXPECT_FALSE(opened.readAndWriteSideBySide());
    EXPECT_EQ(opened.scalar("PRAGMA journal_mode").asString(), "delete");
    ASSERT_TRUE(opened.execute("INSERT INTO tblCari (CariKodu) VALUES ('N2')"));
    EXPECT_EQ(opened.scalar("SELECT COUNT(*) FROM tblCari WHERE CariKodu IN ('N1', 'N2')").asLong(), 2);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
}

} // namespace
