#pragma once

#include "tests/backup/RawArchive.h"
#include "tests/support/CompanyFixture.h"

#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/mdlVeritabani.h"
#include "platform/dao/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing_ui {

// Adds count stock cards numbered from first, in one transaction.
inline void addStockRows(dao::Database& db, int first, int count)
{
    dao::Transaction tx(db);
    dao::Statement insert = db.prepare("INSERT INTO tblStok (StokID, Adi) VALUES (?, ?)");
    for (int i = first; i < first + count; ++i)
        ASSERT_TRUE(insert.execute({QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("İLAÇ %1").arg(i)}));
    ASSERT_TRUE(tx.commit());
}

// The number of stock cards in a closed database file, -1 when it does not open.
inline int stockRows(const QString& path)
{
    dao::Database db = dao::Database::open(path);
    return db.isOpen() ? db.scalar("SELECT COUNT(*) FROM tblStok").asInt() : -1;
}

// The file opens, passes the full integrity check and holds rows stock cards.
inline void expectSoundDatabase(const QString& path, int rows)
{
    const failure::Result<> sound = CheckCompanyDatabase(path);
    EXPECT_TRUE(sound.ok()) << sound.error().toStdString();
    EXPECT_EQ(stockRows(path), rows) << path.toStdString();
}

// Overwrites the head of tblStok's root page in a closed database: the file still looks like a
// database, but fails the integrity check.
inline void damageStockTable(const QString& path)
{
    int root = 0, pageSize = 0;
    {
        dao::Database closed = dao::Database::open(path);
        ASSERT_TRUE(closed.isOpen());
        root = closed.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'tblStok'").asInt();
        pageSize = closed.scalar("PRAGMA page_size").asInt();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(root - 1) * pageSize);
    file.write(QByteArray(16, '\x5a'));
}

inline QString rollingCopyPath()
{
    return QDir(aktifFirma.files().yedekPath).filePath(aktifFirma.files().dbName);
}

// A folder nobody may change, not even root, for as long as the guard lives. Unsupported file
// systems make supported() false.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder) { m_ok = set(true); }
    ~ReadOnlyFolder()
    {
        if (m_ok)
            set(false);
    }
    bool supported() const { return m_ok; }

private:
    bool set(bool on)
    {
        if (::geteuid() != 0)
            return QFile::setPermissions(m_folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QString m_folder;
    bool m_ok = false;
};

// A company with rows stock cards, a completed login and a quit handler that only counts.
class MaintenanceTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        blnGirisYapildi = true;
        SetQuitProgramHandler([this] { ++quits; });
    }
    void TearDown() override
    {
        SetQuitProgramHandler({});
        blnGirisYapildi = false;
        CompanyTest::TearDown();
    }
    int quits = 0;
};

} // namespace testing_ui
