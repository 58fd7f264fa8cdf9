#include "tests/backup/BackupFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SlowRows.h"

#include "platform/data/Work.h"
#include "shell/FrmAnaMenu.h"
#include "shell/MdlFirmaAc.h"
#include "shell/frmLogOut.h"

#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <functional>
#include <iostream>

#include <sys/stat.h>

namespace testing_ui {
namespace {

class ExitMaintenanceTest : public MaintenanceTest {};

TEST_F(ExitMaintenanceTest, ExitCompactsEmptiesTheWorkTableGathersStatisticsAndRefreshesTheRollingCopy)
{
    addStockRows(db(), 0, 300);
    ASSERT_TRUE(db().execute("INSERT INTO tblCariDefter (mCariID) VALUES ('C1')"));
    db().execute("DELETE FROM tblStok WHERE StokID > 'S000199'");
    QFile::remove(aktifFirma.files().yedekPath);
    QFile leftover(aktifFirma.files().tempDbPath);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left over from an earlier run");
    leftover.close();
    // The file's size with every change written into it.
    ASSERT_TRUE(db().execute("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 before = QFileInfo(aktifFirma.files().dbPath).size();

    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));

    EXPECT_FALSE(dbAktifFirma.isOpen());
    EXPECT_FALSE(QFile::exists(aktifFirma.files().tempDbPath));
    expectSoundDatabase(aktifFirma.files().dbPath, 200);
    EXPECT_LT(QFileInfo(aktifFirma.files().dbPath).size(), before);
    expectSoundDatabase(rollingCopyPath(), 200);
    EXPECT_EQ(dao::Database::open(aktifFirma.files().dbPath).scalar("SELECT COUNT(*) FROM tblCariDefter").asInt(), 0);
    // The planner's statistics of the rows left, in the file and in its copy.
    for (const QString& file : {aktifFirma.files().dbPath, rollingCopyPath()})
        EXPECT_EQ(dao::Database::open(file).scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'ix_tblStok_Adi'").asString().section(' ', 0, 0),
                  "200")
            << file.toStdString();
}

// Two companies of one folder: one exits while the other restores from its archive, and the
// other's opening leaves a running exit's scratch file alone. Each keeps its own data.
TEST_F(ExitMaintenanceTest, TwoCompaniesOfOneFolderKeepTheirOwnData)
{
    addStockRows(db(), 0, 300);
    const QString smallPath = aktifFirma.files().folder + "KUCUK.mdb";
    makeDatabaseFromSchema("company.sql", smallPath);
    dao::Database small = dao::Database::open(smallPath);
    ASSERT_TRUE(small.isOpen());
    addStockRows(small, 0, 9);
    const QString archive = QDir(programFolder()).filePath("TALNIXKUCUK.zip");
    ASSERT_TRUE(MakeBackupSnapshot(small).ok());
    ASSERT_EQ(WriteBackupArchive(small, archive).value().code, 0);
    ASSERT_TRUE(small.execute("DELETE FROM tblStok WHERE StokID > 'S000004'"));

    // The small company opens while the big one's exit is writing its compaction.
    const QString bigScratch = aktifFirma.files().tempDbPath;
    ASSERT_TRUE(QFile(bigScratch).open(QIODevice::WriteOnly));
    EXPECT_EQ(RemoveCompanyLeftovers(smallPath), QStringList());
    EXPECT_TRUE(QFile::exists(bigScratch));

    // The small company restores between the big one's compaction and its taking the database's place.
    failure::Result<RestoreResult> restored = failure::Failed{QStringLiteral("not run")};
    static_cast<void>(ExitMaintenance(dbAktifFirma, true, [&](MaintenanceStep step) {
        if (step == MaintenanceStep::Compacted)
            restored = RestoreDatabase(small, archive, QDir(programFolder()).filePath("Extract"));
    }));
    ASSERT_TRUE(restored.ok()) << restored.error().toStdString();
    EXPECT_EQ(restored.value().kind, RestoreResult::Restored);
    small.close();
    expectSoundDatabase(aktifFirma.files().dbPath, 300);
    expectSoundDatabase(rollingCopyPath(), 300);
    expectSoundDatabase(smallPath, 9);
    expectSoundDatabase(aktifFirma.files().folder + "KUCUK.Temp.mdb", 5); // its previous database
    EXPECT_FALSE(QFile::exists(bigScratch));

    // What the small company's restore unpacks is its own: the big company's opening leaves it.
    const QString unpacked = QDir(programFolder()).filePath("Extract/KUCUK/KUCUK.mdb");
    EXPECT_FALSE(QFile::exists(unpacked));
    ASSERT_TRUE(QFile::copy(smallPath, unpacked));
    ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
    RemoveInterruptedLeftovers();
    EXPECT_TRUE(QFile::exists(unpacked));
}

TEST_F(ExitMaintenanceTest, WithoutACompletedLoginTheRollingCopyIsLeftAlone)
{
    addStockRows(db(), 0, 10);
    blnGirisYapildi = false;
    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));
    expectSoundDatabase(aktifFirma.files().dbPath, 10);
    EXPECT_TRUE(QFileInfo(aktifFirma.files().yedekPath).isDir());
    EXPECT_FALSE(QFile::exists(rollingCopyPath()));
}

// A fault at one step: afterwards the database holds every row and the rolling copy is sound,
// either the previous one or a fresh one from the checked database.
TEST_F(ExitMaintenanceTest, AFailingStepLosesNothing)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ReadOnlyFolder>()> inject;
        bool rollingRefreshed;
    };
    const Case cases[] = {
        {"compaction fails", [] {
             QDir().mkpath(QDir(aktifFirma.files().tempDbPath).filePath("sub"));
             return nullptr;
         }, true},
        {"rolling copy fails", [] { return std::make_unique<ReadOnlyFolder>(aktifFirma.files().yedekPath); }, false},
        {"company folder read-only", [] { return std::make_unique<ReadOnlyFolder>(aktifFirma.files().folder); }, true},
    };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi)); // a good rolling copy to begin with
        const int previous = rows;
        ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
        addStockRows(db(), rows, 50);
        rows += 50;
        {
            const auto guard = c.inject();
            if (guard && !guard->supported()) {
                std::cout << "[ skipped ] read-only folders are not available here\n";
                continue;
            }
            static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));
        }
        QFile::remove(aktifFirma.files().folder + aktifFirma.files().code + ".ldb"); // could not be removed while read-only
        expectSoundDatabase(aktifFirma.files().dbPath, rows);
        expectSoundDatabase(rollingCopyPath(), c.rollingRefreshed ? rows : previous);
        // A file of its own, which the next day's work leaves as it is.
        struct stat database {}, copy {};
        ASSERT_EQ(::stat(QFile::encodeName(aktifFirma.files().dbPath).constData(), &database), 0);
        ASSERT_EQ(::stat(QFile::encodeName(rollingCopyPath()).constData(), &copy), 0);
        EXPECT_NE(database.st_ino, copy.st_ino);
        QDir(aktifFirma.files().tempDbPath).removeRecursively();
        ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
    }
}

// The compacted file changed by another program before it takes the database's place stays
// beside it; the rolling copy is then copied from the database, a file of its own.
TEST_F(ExitMaintenanceTest, ARefusedCompactionLeavesTheRollingCopyAFileOfItsOwn)
{
    addStockRows(db(), 0, 50);
    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi, [](MaintenanceStep step) {
        if (step != MaintenanceStep::Replacing)
            return;
        QFile temp(aktifFirma.files().tempDbPath);
        ASSERT_TRUE(temp.open(QIODevice::Append));
        temp.write("x");
    }));
    EXPECT_TRUE(QFile::exists(aktifFirma.files().tempDbPath));
    expectSoundDatabase(rollingCopyPath(), 50);
    ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
    addStockRows(db(), 50, 10);
    dbAktifFirma.close();
    expectSoundDatabase(aktifFirma.files().dbPath, 60);
    expectSoundDatabase(rollingCopyPath(), 50);
}

TEST_F(ExitMaintenanceTest, ADamagedDatabaseIsNeitherReplacedNorCopied)
{
    addStockRows(db(), 0, 2000);
    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));
    EXPECT_TRUE(dao::checkedSinceWritten(aktifFirma.files().dbPath)) << "the exit's check spares the next opening its own";
    damageStockTable(aktifFirma.files().dbPath);
    EXPECT_FALSE(dao::checkedSinceWritten(aktifFirma.files().dbPath));
    dao::OpenError opening;
    EXPECT_FALSE(dao::Database::open(aktifFirma.files().dbPath, &opening).isOpen()) << "a file changed since is checked at opening";
    EXPECT_EQ(opening.kind, dao::OpenError::Damaged);
    const QByteArray damaged = [] {
        QFile f(aktifFirma.files().dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // The check's English finding comes after the Turkish sentence, in brackets.
    const failure::Result<> check = CheckCompanyDatabase(aktifFirma.files().dbPath);
    const QString why = check.error();
    EXPECT_FALSE(check.ok());
    EXPECT_TRUE(why.startsWith("Veritabanı dosyası bozuk. Veritabanını onarınız ya da yedekten geri yükleyiniz. (" + aktifFirma.files().dbPath + ": "))
        << why.toStdString();

    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));

    QFile after(aktifFirma.files().dbPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), damaged);
    EXPECT_FALSE(dao::checkedSinceWritten(aktifFirma.files().dbPath));
    EXPECT_FALSE(QFile::exists(aktifFirma.files().tempDbPath));
    expectSoundDatabase(rollingCopyPath(), 2000);
}

// A figure of /proc/self/status in bytes, -1 when it cannot be read.
qint64 statusBytes(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Pages a connection maps stay resident with their neighbours: the check and the compaction of a
// file whose tables lie scattered must not hold it in memory more than once between them.
TEST_F(ExitMaintenanceTest, TheMaintenanceHoldsTheDatabaseInMemoryAtMostOnce)
{
    addStockRows(db(), 0, 150000);
    const qint64 fileBytes = QFileInfo(aktifFirma.files().dbPath).size();
    QFile clear("/proc/self/clear_refs");
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    clear.close();
    const qint64 before = statusBytes("VmRSS:");

    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));

    expectSoundDatabase(aktifFirma.files().dbPath, 150000);
    const qint64 grown = statusBytes("VmHWM:") - before;
    EXPECT_LT(grown, fileBytes * 3 / 2) << grown / 1024 << " KB grown for a file of " << fileBytes / 1024 << " KB";
}

TEST_F(ExitMaintenanceTest, TheClosingScreenRunsTheMaintenanceAndEndsTheProgram)
{
    addStockRows(db(), 0, 5);
    QStringList seen;
    int bar = -1;
    QPointer<frmLogOut> screen = Screens::get<frmLogOut>();
    SetQuitProgramHandler([&] {
        ++quits;
        seen << screen->LblDurum->text();
        bar = screen->Bar->value();
    });
    queueModal([&](QWidget* w) {
        seen << screen->LblDurum->text();
        // No window buttons: the window manager gives it no frame, the screen shows its caption.
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(screen->lblCaption->text(), "Program kapanırken lütfen bekleyiniz...");
        EXPECT_FALSE(w->close()); // the user cannot close it
        EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 20000));
    });
    ShowLogOut();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(bar, 10);
    EXPECT_EQ(seen, (QStringList{"GEREKSİZ DOSYALAR TARANIYOR . . .", "VERİTABANI DOSYASI YEDEKLENİYOR . . ."}));
    EXPECT_FALSE(dbAktifFirma.isOpen());
    expectSoundDatabase(rollingCopyPath(), 5);
}

// A backup folder that is a link to another folder: neither the exit nor the next login's clean-up
// writes or removes anything there.
TEST_F(ExitMaintenanceTest, ABackupFolderLinkedElsewhereLeavesThatFolderAsItWas)
{
    addStockRows(db(), 0, 5);
    const QString yedek = aktifFirma.files().yedekPath;
    const QString outside = aktifFirma.files().folder + "baska";
    const auto contents = [&] {
        QStringList seen;
        const QDir d(outside);
        for (const QString& name : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            QFile f(d.filePath(name));
            seen << name + "=" + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("?"))
                        + "@" + QString::number(int(QFileInfo(f).permissions()), 16);
        }
        return seen;
    };
    for (const bool beforeTheExit : {true, false}) {
        SCOPED_TRACE(beforeTheExit ? "linked before the exit" : "linked before the login");
        if (!dbAktifFirma.isOpen()) {
            ASSERT_TRUE(ReopenCompanyDatabase(dbAktifFirma));
        }
        QDir(yedek).removeRecursively();
        QFile::remove(yedek);
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(outside));
        for (const char* name : {"TEST.mdb", "TEST.mdb.tmp", "ESKI.mdb.part", "ESKI.mdb.part-journal"}) {
            QFile f(outside + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        const QStringList before = contents();
        if (beforeTheExit) {
            ASSERT_TRUE(QFile::link(outside, yedek));
        }
        static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));
        if (!beforeTheExit) {
            QDir(yedek).removeRecursively();
            ASSERT_TRUE(QFile::link(outside, yedek));
        }
        ASSERT_TRUE(OpenActiveCompany()); // the next login
        EXPECT_EQ(contents(), before);
        if (beforeTheExit) {
            EXPECT_FALSE(QFileInfo(yedek).isSymLink());
            expectSoundDatabase(rollingCopyPath(), 5);
        }
    }
    QFile::remove(yedek);
}

// An exit on a full disk makes no rolling copy and says so in one box, the settings it could not
// write included, and leaves nothing beside the company; the program still ends.
TEST_F(ExitMaintenanceTest, AnExitOnAFullDiskSaysOnceThatNoCopyWasMadeAndLeavesNothing)
{
    addStockRows(db(), 0, 5);
    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi)); // yesterday's copy
    const QString own = aktifFirma.files().dbPath;
    testing_disk::FullDisk disk("size=4m", false);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    ASSERT_TRUE(QFile::copy(own, disk.path() + "/TEST.mdb"));
    QDir().mkpath(disk.path() + "/YedekTEST");
    ASSERT_TRUE(QFile::copy(own, disk.path() + "/YedekTEST/TEST.mdb"));
    SetFirmaContext("TEST", disk.path() + "/");
    ASSERT_TRUE(dbAktifFirma.reopen(aktifFirma.files().dbPath));
    addStockRows(db(), 5, 5);
    disk.fill();
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    queueAnswer(Answer::Yes); // the exit's question
    queueModal([&](QWidget*) { EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 20000)); });
    queueAnswer(Answer::OK);
    main->close();
    FrmAnaMenu::destroy();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(shownTexts(), (QStringList{"Programdan çıkmak istediğinize eminmisiniz?", "frmLogOut",
                                         "Diskte yer kalmadığı için veritabanınızın yedek kopyası alınamadı; son yedek kopyası "
                                         "bir önceki çıkıştan kalmadır, diskte yer açınız."}));
    for (const char* leftover : {"TEST.Temp.mdb", "TEST.Temp.mdb-journal", "TEST.mdb-denetim", "TEST.mdb.tmp", "YedekTEST/TEST.mdb.tmp"})
        EXPECT_FALSE(QFileInfo::exists(disk.path() + "/" + leftover)) << leftover;
    expectSoundDatabase(aktifFirma.files().dbPath, 10);
    expectSoundDatabase(rollingCopyPath(), 5);
}

// A window manager may iconify the closing screen as soon as it is shown, which ends its modal
// wait before the first tick: the maintenance still runs to its end before the program ends.
TEST_F(ExitMaintenanceTest, TheMaintenanceRunsWhenTheClosingScreenIsHiddenBeforeItsTick)
{
    addStockRows(db(), 0, 5);
    queueModal([](QWidget* w) { w->hide(); });
    // Shown again, it waits for the maintenance's end.
    queueModal([&](QWidget*) { EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 20000)); });
    ShowLogOut();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(dbAktifFirma.isOpen());
    EXPECT_FALSE(QFile::exists(aktifFirma.files().folder + aktifFirma.files().code + ".ldb"));
    expectSoundDatabase(rollingCopyPath(), 5);
}

// The maintenance of a large company runs while the closing window goes on painting its bar.
TEST_F(ExitMaintenanceTest, TheClosingWindowGoesOnWhileTheMaintenanceRuns)
{
    addStockRows(db(), 0, 5);
    ASSERT_TRUE(db().execute("INSERT INTO tblCariDefter (mCariID) VALUES ('C1')"));
    ASSERT_TRUE(testing_engine::slowRows(db(), "tblCariDefter", "DELETE"));
    bool answered = false;
    queueModal([&](QWidget*) {
        answered = QTest::qWaitFor([] { return data::Work::running(); }, 10000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 20000));
    });
    ShowLogOut();
    EXPECT_TRUE(answered) << "the window waited for the maintenance";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(dao::Database::open(aktifFirma.files().dbPath).scalar("SELECT COUNT(*) FROM tblCariDefter").asInt(), 0);
    expectSoundDatabase(rollingCopyPath(), 5);
}

} // namespace
} // namespace testing_ui
