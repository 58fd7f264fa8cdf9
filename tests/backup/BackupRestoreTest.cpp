#include "tests/backup/BackupFixture.h"

#include "shell/frmBackUpDatabase.h"
#include "shell/frmSirketim.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/ui/KeyCodes.h"
#include "platform/zip/Zip.h"
#include "platform/dao/Schema.h"
#include "shell/mdlVeritabani.h"
#include "shell/MdlFirmaAc.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FullDisk.h"

#include <QLockFile>
#include <QTest>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <iostream>

#include <sys/stat.h>

namespace testing_ui {
namespace {

const QString kPreparationFailed = QStringLiteral(
    "Firma dosyalarınız başka bir kullanıcı tarafından kullanıldığı için kapatılamıyor. Bu yüzeden program sonlanacak. "
    "Eğer verilerinizi güvenli bir şekilde saklamak istiyorsanız tüm programları kapatıp, TALNIX Drenovanı tekrar başlatınız..");
const QString kWriteProtected = QStringLiteral(
    "Yedek alacağınız disket yazmaya karşı korumalı veya disket sürücüsünde disket yok. Bu yüzden bilgilerinizi yedekleyemiyorum.");
const QString kDamagedArchive = QStringLiteral(
    "Yedek aldığınız disket hasar görmüş veya diskette yedekli bulunan dosyalarınız bozulmuş. Bu yüzden bilgilerinizi geri yükleyemiyorum.");
const QString kNoBackupDisk = QStringLiteral(
    "Disket sürücüsüne yedek disketi takılmamış veyada takılan disket yedek disketi değil. Bu yüzden bilgilerinizi geri yükleyemiyorum.");
const QString kRestoreQuestion = QStringLiteral(
    "Bu işlem daha önce yedeklenmiş olan veri dosyanızı yine aynı klasörden geri programınıza yüklemenizi sağlar.\n"
    "Ancak bilgisayarınızda şuan var olan bilgileriniz silinecek, son yüklenen yüklenen bilgiler geçerli olacaktır. Devam etmek istiyormusunuz ?");

class BackupRestoreTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        addStockRows(db(), 0, 500);
    }

    // Runs the backup screen into folder with the Enter key; gives the screen.
    frmBackUpDatabase* backUp(const QString& folder, bool answersAMessage = false)
    {
        auto* screen = Screens::get<frmBackUpDatabase>();
        screen->Show();
        EXPECT_FALSE(screen->lvbButtons[0]->isEnabled());
        queuePath(folder);
        if (answersAMessage)
            queueAnswer(Answer::OK);
        screen->cmdBul->click();
        EXPECT_EQ(screen->txtPath->text(), folder);
        pressKey(screen, KeyEnter);
        // The screens' thread goes on while the backup runs.
        EXPECT_TRUE(data::Work::running());
        EXPECT_TRUE(waitForWorkEnd(60000));
        return screen;
    }

    void restore(const QString& archive)
    {
        queueAnswer(Answer::Yes);
        queuePath(archive);
        queueAnswer(Answer::OK); // the closing message
        RestoreDatabase();
        EXPECT_TRUE(data::Work::running());
        EXPECT_TRUE(waitForWorkEnd(60000));
    }

    // The company database is open and holds every row; the rolling copy is as it was.
    void expectNothingLost(int rows)
    {
        ASSERT_TRUE(dbAktifFirma.isOpen());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), rows);
        EXPECT_EQ(db().scalar("PRAGMA integrity_check").asString(), "ok");
        expectSoundDatabase(rollingCopyPath(), 500);
    }

    // An archive of a company file of the first release holding one item (S1, ESKİ).
    QString firstReleaseArchive()
    {
        const QString old = target.filePath("TEST.mdb");
        const failure::Result<> made = dao::createDatabaseFromSqlFile(FIRST_RELEASE_SCHEMA, old);
        EXPECT_TRUE(made.ok()) << made.error().toStdString();
        {
            dao::Database file = dao::Database::open(old);
            EXPECT_TRUE(file.execute("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'ESKİ')"));
        }
        archive::ZipCompressor zip;
        zip.ArchiveFile = target.filePath("ESKI.zip");
        EXPECT_EQ(zip.AddFile(old), archive::ZipOk);
        EXPECT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
        return zip.ArchiveFile;
    }

    QTemporaryDir target;
};

TEST_F(BackupRestoreTest, ArchiveIsNamedAfterTheCompanyInTheChosenFolder)
{
    EXPECT_EQ(frmBackUpDatabase::BackupArchivePath("/yedek"), "/yedek/TALNIXTEST.zip");
    EXPECT_EQ(frmBackUpDatabase::BackupArchivePath("/yedek/"), "/yedek/TALNIXTEST.zip");
    EXPECT_EQ(frmBackUpDatabase::BackupArchivePath("/"), "/TALNIXTEST.zip");
}

TEST_F(BackupRestoreTest, BackupThenRestoreGivesBackTheSameRows)
{
    const QString ids = db().scalar("SELECT group_concat(StokID) FROM (SELECT StokID FROM tblStok ORDER BY StokID)").asString();
    QFile leftover(aktifFirma.files().tempDbPath);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    frmBackUpDatabase* screen = backUp(target.path());

    const QString archivePath = target.filePath("TALNIXTEST.zip");
    ASSERT_TRUE(QFile::exists(archivePath)) << shownTexts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(aktifFirma.files().tempDbPath));
    EXPECT_FALSE(screen->lvbButtons[0]->isEnabled());
    EXPECT_FALSE(screen->cmdBul->isEnabled());
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(quits, 0);

    db().execute("DELETE FROM tblStok WHERE StokID < 'S000200'");
    addStockRows(db(), 1000, 7);
    restore(archivePath);

    EXPECT_EQ(lastShownText(), "TEST.mdb kaynağından yedeklenmiş bilgileriniz başarıyla geri yüklendi.");
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT group_concat(StokID) FROM (SELECT StokID FROM tblStok ORDER BY StokID)").asString(), ids);
    expectSoundDatabase(aktifFirma.files().tempDbPath, 307);
    // What was unpacked is gone with the restore.
    EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath("Extract/TEST/TEST.mdb")));
}

// The restored file is checked on the restore's work, after an upgrade too: the screens' connection
// opens it again without reading it whole.
TEST_F(BackupRestoreTest, ARestoredFileIsCheckedOnTheRestoresWorkAlone)
{
    backUp(target.path());
    for (const QString& archive : {target.filePath("TALNIXTEST.zip"), firstReleaseArchive()}) {
        SCOPED_TRACE(archive.toStdString());
        const testing_engine::CheckCounter checks(aktifFirma.files().dbPath);
        restore(archive);
        EXPECT_EQ(lastShownText(), "TEST.mdb kaynağından yedeklenmiş bilgileriniz başarıyla geri yüklendi.");
        ASSERT_TRUE(dbAktifFirma.isOpen());
        EXPECT_EQ(checks.onScreensThread(), 0);
        EXPECT_GE(checks.elsewhereOnTheFile(), 1);
    }
}

// The archive, the rolling copy, the folders and the restored database are the user's alone,
// whatever the mask; the company database keeps its mode through a restore.
TEST_F(BackupRestoreTest, BackupsAndRestoresAreTheUsersAlone)
{
    const auto modeOf = [](const QString& path) { return int(QFileInfo(path).permissions()); };
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(QDir(aktifFirma.files().yedekPath).removeRecursively());
    ASSERT_TRUE(QFile::setPermissions(aktifFirma.files().dbPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                     | QFile::ReadUser | QFile::WriteUser));
    const int companyMode = modeOf(aktifFirma.files().dbPath);
    backUp(target.path());
    const QString archivePath = target.filePath("TALNIXTEST.zip");
    ASSERT_TRUE(QFile::exists(archivePath)) << shownTexts().join("|").toStdString();
    restore(archivePath);
    ASSERT_TRUE(RefreshRollingCopy(db()).ok());
    ::umask(previous);

    const int file = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const int folder = file | int(QFile::ExeOwner | QFile::ExeUser);
    EXPECT_EQ(modeOf(archivePath), file);
    EXPECT_EQ(modeOf(rollingCopyPath()), file);
    EXPECT_EQ(modeOf(aktifFirma.files().yedekPath), folder);
    EXPECT_EQ(modeOf(QDir(programFolder()).filePath("Extract")), folder);
    EXPECT_EQ(modeOf(aktifFirma.files().dbPath), companyMode);
}

// A backup of the first release comes back with the current schema, its copy taken first.
TEST_F(BackupRestoreTest, ABackupOfTheFirstReleaseIsUpgradedOnItsRestore)
{
    restore(firstReleaseArchive());
    EXPECT_EQ(lastShownText(), "TEST.mdb kaynağından yedeklenmiş bilgileriniz başarıyla geri yüklendi.");
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("PRAGMA user_version").asInt(), CompanySchemaVersion);
    EXPECT_TRUE(db().fieldNames("tblMalHareketUst").contains("PesinatID"));
    EXPECT_EQ(db().scalar("SELECT Adi FROM tblStok WHERE StokID = 's1'").asString(), "ESKİ");
    EXPECT_TRUE(QFile::exists(aktifFirma.files().yedekPath + "/TEST_surum0.mdb"));
}

// The database is closed and opened again under open screens: what they hold keeps working.
TEST_F(BackupRestoreTest, AnOpenScreenSavesAfterABackupAndAfterARestore)
{
    const auto saveName = [this](const QString& name) {
        frmSirketim* screen = Screens::find<frmSirketim>();
        ASSERT_NE(screen, nullptr);
        screen->txtFields[0]->setText(name);
        pressKey(screen, KeyF5);
        EXPECT_EQ(Screens::find<frmSirketim>(), nullptr);
        EXPECT_EQ(db().scalar("SELECT SirketAdi FROM tblSirketim").asString(), name);
    };
    Screens::get<frmSirketim>()->Show();
    backUp(target.path());
    ASSERT_TRUE(QFile::exists(target.filePath("TALNIXTEST.zip")));
    saveName("YEDEKTEN SONRA");

    Screens::get<frmSirketim>()->Show();
    addStockRows(db(), 1000, 3);
    restore(target.filePath("TALNIXTEST.zip"));
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500); // the archive's rows
    saveName("GERİ YÜKLEMEDEN SONRA");
}

TEST_F(BackupRestoreTest, AFailedPreparationKeepsTheDatabaseAndEndsTheProgram)
{
    QDir().mkpath(QDir(aktifFirma.files().tempDbPath).filePath("sub"));
    backUp(target.path(), true);
    EXPECT_EQ(shownTexts().value(1), kPreparationFailed);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFile::exists(target.filePath("TALNIXTEST.zip")));
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
}

TEST_F(BackupRestoreTest, AnArchiveThatCannotBeWrittenIsReported)
{
    QFile plain(target.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    backUp(target.filePath("plain/sub"), true);
    EXPECT_TRUE(lastShownText().startsWith("\n")) << lastShownText().toStdString();
    EXPECT_GT(lastShownText().size(), 1);

    Screens::destroyAll();
    const QString readOnly = target.filePath("ro");
    QDir().mkpath(readOnly);
    ReadOnlyFolder guard(readOnly);
    if (!guard.supported()) {
        std::cout << "[ skipped ] read-only folders are not available here\n";
        return;
    }
    backUp(readOnly, true);
    EXPECT_TRUE(lastShownText().startsWith(kWriteProtected + "\n")) << lastShownText().toStdString();
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
}

// A full disk is told as such, the archive's target as the company folder where the database is
// compacted first; the company stays open and the program goes on.
TEST_F(BackupRestoreTest, AFullDiskIsToldAsSuch)
{
    const QString diskFull = QStringLiteral("Diskte yer kalmadığı için");
    {
        testing_disk::FullDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << "no right to mount a small file system here";
        backUp(disk.path(), true);
        EXPECT_TRUE(lastShownText().startsWith(diskFull)) << lastShownText().toStdString();
        EXPECT_TRUE(lastShownText().endsWith("TALNIXTEST.zip: Write error: No space left on device)"))
            << lastShownText().toStdString();
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"dolgu"});
    }
    // The company folder: the database is compacted beside itself before it is packed.
    Screens::destroyAll();
    const QString own = dbAktifFirma.path();
    {
        testing_disk::FullDisk folder("size=4m", false);
        const QString there = QDir(folder.path()).filePath("TEST.mdb");
        dbAktifFirma.close();
        ASSERT_TRUE(QFile::copy(own, there));
        ASSERT_TRUE(dbAktifFirma.reopen(there));
        folder.fill();
        backUp(target.path(), true);
        EXPECT_TRUE(lastShownText().startsWith(diskFull)) << lastShownText().toStdString();
        EXPECT_EQ(quits, 0);
        ASSERT_TRUE(dbAktifFirma.isOpen());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
        dbAktifFirma.close();
    }
    ASSERT_TRUE(dbAktifFirma.reopen(own));
    EXPECT_FALSE(QFile::exists(target.filePath("TALNIXTEST.zip")));
}

// A restore into a full company folder says so and what to do; the company stays open as it was.
TEST_F(BackupRestoreTest, ARestoreIntoAFullCompanyFolderIsToldAsSuch)
{
    archive::ZipCompressor zip;
    zip.ArchiveFile = target.filePath("GERI.zip");
    dbAktifFirma.close();
    const QString own = aktifFirma.files().dbPath;
    ASSERT_EQ(zip.AddFile(own), archive::ZipOk);
    ASSERT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
    {
        testing_disk::FullDisk folder("size=4m", false);
        if (!folder.mounted())
            GTEST_SKIP() << "no right to mount a small file system here";
        const QString there = QDir(folder.path()).filePath("TEST.mdb");
        ASSERT_TRUE(QFile::copy(own, there));
        ASSERT_TRUE(dbAktifFirma.reopen(there));
        folder.fill();
        restore(zip.ArchiveFile);
        EXPECT_TRUE(lastShownText().startsWith("Diskte yer kalmadığı için dosya yazılamadı. Diskte yer açıp yeniden deneyiniz. ("))
            << lastShownText().toStdString();
        ASSERT_TRUE(dbAktifFirma.isOpen());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
        dbAktifFirma.close();
    }
    ASSERT_TRUE(dbAktifFirma.reopen(own));
}

// What a killed backup left in its folder goes at the next backup and at the next start; only files
// named as the zip component names its scratch files.
TEST_F(BackupRestoreTest, LeftoversOfAKilledBackupGoAtTheNextBackupAndStart)
{
    const QStringList leftovers = {"TALNIXTEST.zip.aB3xY9", "TALNIXTEST.zip.000000"};
    const QStringList kept = {"TALNIXTEST.zip.tmp", "TALNIXTEST.zip.aB3xY", "TALNIXTEST.zip.aB3xY90", "TALNIXOTHER.zip.aB3xY9",
                              "TALNIXTEST.zipaB3xY9", "notlar.txt"};
    const auto place = [this](const QStringList& names) {
        for (const QString& name : names) {
            QFile f(target.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PK");
        }
    };
    const auto files = [this] { return QDir(target.path()).entryList(QDir::Files, QDir::Name); };
    QStringList expected = kept;
    expected << "TALNIXTEST.zip";
    expected.sort();

    place(leftovers + kept);
    backUp(target.path());
    EXPECT_EQ(files(), expected);

    place(leftovers);
    // A settings write killed before its rename leaves its scratch file beside the settings file.
    const QString iniScratch = aktifFirma.files().iniPath + ".Qx7pLm", iniKept = aktifFirma.files().iniPath + ".yedek";
    for (const QString& path : {iniScratch, iniKept}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    dbAktifFirma.close();
    {
        // While another window has the company open (its backup and settings write running), a login
        // here leaves their files alone.
        QLockFile other(aktifFirma.files().folder + "TEST.ldb");
        ASSERT_TRUE(other.tryLock(0));
        queueAnswer(Answer::OK);
        EXPECT_FALSE(OpenActiveCompany());
        EXPECT_TRUE(lastShownText().contains("başka bir program tarafından kullanılıyor")) << lastShownText().toStdString();
        for (const QString& name : leftovers)
            EXPECT_TRUE(QFile::exists(target.filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFile::exists(iniScratch));
    }
    ASSERT_TRUE(OpenActiveCompany());
    EXPECT_EQ(files(), expected);
    EXPECT_FALSE(QFile::exists(iniScratch));
    EXPECT_TRUE(QFile::exists(iniKept));
}

// What a killed exit, restore or upgrade left goes at the next start; a whole scratch file (the database a
// restore set aside) and every other file stay.
TEST_F(BackupRestoreTest, LeftoversOfKilledMaintenanceGoAtTheNextStart)
{
    dbAktifFirma.close();
    QDir().mkpath(aktifFirma.files().yedekPath);
    const QString extract = QDir(AppPath()).filePath("Extract");
    QDir().mkpath(extract + "/TEST");
    QDir().mkpath(extract + "/KUCUK");
    const auto write = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    QFile db(aktifFirma.files().dbPath);
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray whole = db.readAll();
    db.close();
    const QStringList leftovers = {aktifFirma.files().folder + "TEST.mdb.tmp", aktifFirma.files().yedekPath + "/TEST.mdb.tmp",
                                   aktifFirma.files().yedekPath + "/TEST_surum5.mdb.part", aktifFirma.files().yedekPath + "/TEST_surum5.mdb.part-journal",
                                   extract + "/TEST/TEST.mdb", extract + "/TEST/TEST.mdb-journal"};
    // Another company's restore unpacks into its own folder, which this company's opening leaves alone.
    const QStringList kept = {aktifFirma.files().yedekPath + "/TEST_surum5.mdb", aktifFirma.files().yedekPath + "/TEST.mdb", aktifFirma.files().folder + "notlar.tmp",
                              extract + "/KUCUK/KUCUK.mdb", extract + "/KUCUK.mdb"};
    for (const QString& path : leftovers + kept)
        write(path, whole.left(whole.size() / 3));
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut scratch file" : "whole scratch file");
        write(aktifFirma.files().tempDbPath, cut ? whole.left(whole.size() / 2) : whole);
        write(aktifFirma.files().tempDbPath + "-journal", {});
        if (!cut)
            QFile::remove(aktifFirma.files().tempDbPath + "-journal");
        testing_engine::leaveDeadLock(aktifFirma.files().folder + "TEST.Temp.ldb");
        ASSERT_TRUE(OpenActiveCompany());
        dbAktifFirma.close();
        for (const QString& path : leftovers + QStringList{aktifFirma.files().tempDbPath + "-journal", aktifFirma.files().folder + "TEST.Temp.ldb"})
            EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
        for (const QString& path : kept)
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(QFile::exists(aktifFirma.files().tempDbPath), !cut);
    }
}

// An archive that does not hold a sound company database changes nothing.
TEST_F(BackupRestoreTest, OnlyASoundCompanyDatabaseIsRestored)
{
    dbAktifFirma.close();
    ASSERT_TRUE(RefreshRollingCopy(dbAktifFirma).ok());
    ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
    const auto zipOf = [this](const QString& name, const QString& file) {
        archive::ZipCompressor zip;
        zip.ArchiveFile = target.filePath(name);
        zip.AddFile(file);
        EXPECT_EQ(zip.Compress(), 0);
        return zip.ArchiveFile;
    };
    QDir(target.path()).mkpath("other");
    QDir(target.path()).mkpath("damaged");
    makeDatabaseFromSchema("caller.sql", target.filePath("other/TEST.mdb"));
    QFile::copy(rollingCopyPath(), target.filePath("damaged/TEST.mdb"));
    damageStockTable(target.filePath("damaged/TEST.mdb"));
    writeArchive(target.filePath("escape.zip"), {"TEST.mdb", "../TEST.mdb"});
    writeArchive(target.filePath("text.zip"), {"okuBeni.txt"});
    const QString good = zipOf("good.zip", rollingCopyPath());
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile cut(target.filePath("cut.zip"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(in.readAll().chopped(300));
    cut.close();

    const struct {
        QString archive;
        QString message;
    } cases[] = {
        {target.filePath("cut.zip"), kDamagedArchive},
        {target.filePath("escape.zip"), kDamagedArchive},
        {target.filePath("text.zip"), kDamagedArchive},
        {zipOf("other.zip", target.filePath("other/TEST.mdb")), kDamagedArchive},
        {zipOf("damaged.zip", target.filePath("damaged/TEST.mdb")), kDamagedArchive},
        {target.filePath("missing.zip"), kNoBackupDisk},
    };
    addStockRows(db(), 500, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        restore(c.archive);
        EXPECT_TRUE(lastShownText().startsWith(c.message + "\n")) << lastShownText().toStdString();
        expectNothingLost(520);
    }
    EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath("TEST.mdb")));
}

// Holds the packing of the archive once half of it is packed, until released; what the test does
// meanwhile (a save, Esc) meets a backup that is writing its archive.
class ArchiveHold {
public:
    explicit ArchiveHold(std::function<void(const QString& snapshot)> atHalf = {}) : m_atHalf(std::move(atHalf))
    {
        SetArchiveWatch([this](const QString& snapshot, qint64 done, qint64 total) {
            if (done * 2 < total || m_reached.exchange(true))
                return;
            if (m_atHalf)
                m_atHalf(snapshot);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_go.wait(lock, [this] { return m_released; });
        });
    }
    ~ArchiveHold()
    {
        release();
        SetArchiveWatch({});
    }
    bool reached() { return QTest::qWaitFor([this] { return m_reached.load(); }, 60000); }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_go.notify_all();
    }

private:
    std::function<void(const QString&)> m_atHalf;
    std::atomic<bool> m_reached{false};
    std::mutex m_mutex;
    std::condition_variable m_go;
    bool m_released = false;
};

// Starts the backup screen's backup into folder, not waiting for its end.
frmBackUpDatabase* startBackUp(const QString& folder)
{
    auto* screen = Screens::get<frmBackUpDatabase>();
    screen->Show();
    queuePath(folder);
    screen->cmdBul->click();
    pressKey(screen, KeyEnter);
    return screen;
}

// A save on the company file while half the archive is packed does not reach the archive: its
// database is the one the backup prepared, whole; the bar moves with the bytes meanwhile.
TEST_F(BackupRestoreTest, ASaveWhileTheArchiveIsWrittenLeavesASoundArchive)
{
    std::atomic<bool> saved{false};
    ArchiveHold hold([&saved](const QString&) {
        // The dealer's save, on a connection of its own: every row rewritten, many added.
        dao::Database other = dao::Database::open(aktifFirma.files().dbPath);
        saved = other.execute("UPDATE tblStok SET Adi = Adi || ' ' || hex(randomblob(150))")
            && other.execute("INSERT INTO tblStok (StokID, Adi) SELECT 'T' || StokID, hex(randomblob(200)) FROM tblStok");
    });
    frmBackUpDatabase* screen = startBackUp(target.path());
    ASSERT_TRUE(hold.reached());
    EXPECT_TRUE(QTest::qWaitFor([screen] {
        return screen->pbBar->value() > screen->pbBar->minimum() && screen->pbBar->value() < screen->pbBar->maximum();
    }, 5000)) << screen->pbBar->value() << " of " << screen->pbBar->maximum();
    hold.release();
    ASSERT_TRUE(waitForWorkEnd(60000));
    ASSERT_TRUE(saved);
    EXPECT_EQ(screen->lblStatus->text(), "TEST.mdb dosyası yedeklendi.") << shownTexts().join("|").toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 1000);
    EXPECT_FALSE(QFile::exists(CompanyFiles(aktifFirma.files().dbPath).snapshotPath));

    archive::ZipExtractor zip;
    zip.ArchiveFile = target.filePath("TALNIXTEST.zip");
    zip.TargetFolder = target.filePath("acilan");
    ASSERT_EQ(zip.ExtractAll(), archive::ZipOk) << zip.ErrorText().toStdString();
    EXPECT_EQ(zip.ExtractedFiles(), QStringList{target.filePath("acilan/TEST.mdb")});
    expectSoundDatabase(target.filePath("acilan/TEST.mdb"), 500);
}

// Esc while the archive is packed stops the backup: no archive and no part of one, an earlier
// archive of the name as it was, no snapshot; the company open as ever.
TEST_F(BackupRestoreTest, EscWhileTheArchiveIsWrittenLeavesNoArchive)
{
    const QString earlier = target.filePath("TALNIXTEST.zip");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ESKI YEDEK");
    }
    ArchiveHold hold;
    frmBackUpDatabase* screen = startBackUp(target.path());
    ASSERT_TRUE(hold.reached());
    pressKey(screen, KeyEscape);
    hold.release();
    ASSERT_TRUE(waitForWorkEnd(60000));
    EXPECT_EQ(Screens::find<frmBackUpDatabase>(), screen); // Esc went to the work, not to the screen
    EXPECT_NE(screen->lblStatus->text(), "TEST.mdb dosyası yedeklendi.");
    EXPECT_EQ(shownTexts(), QStringList{"Yedek almak istediğiniz directoy'i seçiniz.."}); // the folder's, no box
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TALNIXTEST.zip"});
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ESKI YEDEK");
    EXPECT_FALSE(QFile::exists(CompanyFiles(aktifFirma.files().dbPath).snapshotPath));
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
}

// Esc while the backup checks and compacts the database stops it there: the database file as it
// was (not replaced by its compaction), no scratch file, snapshot or archive, no box, the screen
// and the company open.
TEST_F(BackupRestoreTest, EscWhileTheDatabaseIsPreparedLeavesItAsItWas)
{
    const QString path = aktifFirma.files().dbPath;
    const auto inode = [&path] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
    };
    const qint64 before = inode();
    frmBackUpDatabase* screen = startBackUp(target.path());
    ASSERT_TRUE(data::Work::running());
    pressKey(screen, KeyEscape);
    ASSERT_TRUE(waitForWorkEnd(60000));
    EXPECT_EQ(Screens::find<frmBackUpDatabase>(), screen); // Esc went to the work, not to the screen
    EXPECT_EQ(inode(), before) << "the compaction took the database's place";
    EXPECT_FALSE(QFile::exists(aktifFirma.files().tempDbPath));
    EXPECT_FALSE(QFile::exists(CompanyFiles(path).snapshotPath));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(shownTexts(), QStringList{"Yedek almak istediğiniz directoy'i seçiniz.."});
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
}

// A snapshot that fails its check is told, and called no backup: no archive is written.
TEST_F(BackupRestoreTest, AnArchiveWhoseDatabaseFailsItsCheckIsNoBackup)
{
    SetArchiveWatch([](const QString& snapshot, qint64 done, qint64) {
        if (done == 0)
            damageStockTable(snapshot);
    });
    frmBackUpDatabase* screen = backUp(target.path(), true);
    SetArchiveWatch({});
    EXPECT_TRUE(lastShownText().startsWith("Yedeklenen veritabanı denetimden geçmedi; yedek dosyası yazılmadı. ("))
        << lastShownText().toStdString();
    EXPECT_NE(screen->lblStatus->text(), "TEST.mdb dosyası yedeklendi.");
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_FALSE(QFile::exists(CompanyFiles(aktifFirma.files().dbPath).snapshotPath));
    ASSERT_TRUE(dbAktifFirma.isOpen());
    expectSoundDatabase(aktifFirma.files().dbPath, 500);
}

// A restore stopped while it unpacks leaves the company's database in place and open, without
// reading it whole again, and no unpacked file.
TEST_F(BackupRestoreTest, AStoppedRestoreLeavesTheDatabaseAsItWas)
{
    backUp(target.path());
    addStockRows(db(), 1000, 7);
    dao::WorkState state;
    state.stop();
    const QString extract = QDir(programFolder()).filePath("Extract");
    const testing_engine::CheckCounter checks(aktifFirma.files().dbPath);
    EXPECT_FALSE(RestoreDatabase(dbAktifFirma, target.filePath("TALNIXTEST.zip"), extract, &state).ok());
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(checks.onScreensThread(), 0) << "the file as it was is read whole again";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 507);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").asString(), "ok");
    EXPECT_EQ(QDir(extract + "/TEST").entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(BackupRestoreTest, NoOrCancelChangesNothing)
{
    queueEnter(); // Hayır by default
    RestoreDatabase();
    queueAnswer(Answer::Yes);
    queuePath("");
    RestoreDatabase();
    EXPECT_EQ(shownTexts(), (QStringList{kRestoreQuestion, kRestoreQuestion, "Veritabanı yedek dosyasını seçiniz..."}));
    ASSERT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok").asInt(), 500);
}

} // namespace
} // namespace testing_ui
