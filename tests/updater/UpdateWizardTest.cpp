/*
 * Drives the update wizard through its buttons against a local server and checks what the user
 * sees, what the server was asked and what is left in the program folder. The fixture gives each
 * test a fresh program folder with the public key, a stored password and a window that is built on
 * first use. A test starts the server, puts packages on it, writes talnix.ini and then presses the
 * first button, once to list the packages and again to install them. The server must come before
 * talnix.ini, which holds its ports, and answers to message boxes must be queued before the press
 * that opens them. Ending the program only sets a flag, so the test process goes on.
 */
#include "tests/updater/UpdateServer.h"

#include "platform/data/Work.h"
#include "platform/ini/IniFile.h"
#include "platform/winapi/Processes.h"
#include "tests/backup/RawArchive.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/UiHelpers.h"
#include "updater/frmUpdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace std::chrono_literals;
using namespace testing_update;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Stands before the text of failed downloads and failed patches. A package refused for its
// signature or for an entry's name is reported without it.
const QString BoxPrefix = QStringLiteral("Beklenmeyen bir durum oluştu. Durum tanımı : \r\n");

// Makes an empty file, which is enough where a package is only listed and never fetched.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class UpdateWizardTest : public testing_ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // With a password already stored the wizard does not ask for one; a test of the question
        // itself has to clear the store first.
        store.values.insert(update::PasswordKey, QStringLiteral("12345678"));
        newProgramFolder();
    }

    void TearDown() override
    {
        // The window goes while the fixture it points back to through endProgram is still whole,
        // and before the base class cleans up.
        w.reset();
        UiTest::TearDown();
    }

    void newProgramFolder()
    {
        // The window works in the old folder, so it goes before that folder is deleted by the
        // assignment below. The next call of wizard() builds one for the new folder.
        w.reset();
        program = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(QFile::copy(publicKey(), file(update::PublicKeyFile)));
    }

    // Replacing peer also stops the server before it and drops its packages and logs. The ports
    // are new each time, so talnix.ini has to be written again afterwards.
    void startServer(const QStringList& options = {}) { peer = std::make_unique<UpdatePeer>(options); }

    // talnix.ini as the main program leaves it, pointing at the local server; a null revision
    // leaves the key out.
    void writeIni(const QString& revision, const QString& ftpHost = {})
    {
        // Starting from no file keeps keys of an earlier round out; otherwise a null revision
        // would still find the Revision written before.
        QFile::remove(file("talnix.ini"));
        const QString ini = file("talnix.ini");
        // Null and empty differ here: QString() leaves the key out, while QString("") writes it
        // with an empty value.
        if (!revision.isNull()) {
            ASSERT_TRUE(ini::write(ini, "Parametre", "Revision", revision).ok());
        }
        // A given ftpHost replaces only the FTP address, so a test can break the listing while the
        // web address stays that of the running server.
        ASSERT_TRUE(ini::write(ini, "Update", "FtpHost", ftpHost.isEmpty() ? peer->ftpHost() : ftpHost).ok());
        ASSERT_TRUE(ini::write(ini, "Update", "WebHost", peer->webHost()).ok());
    }

    // Builds the window on the first call and returns the same one until w is reset. Settings
    // changed on it, such as a size limit, are therefore lost with w.reset().
    frmUpdate& wizard()
    {
        if (!w) {
            // Cleared only together with a new window, so a true value always comes from the
            // window now in use.
            ended = false;
            w = std::make_unique<frmUpdate>(program->path());
            w->endProgram = [this] { ended = true; };
            w->mainProgram = mainName;
            w->closeGrace = 2s;
            w->timings = {200ms, 0ms, 0ms, 20ms, 60s};
            w->show();
        }
        return *w;
    }

    // Clicks the button and waits for the work it started to end.
    void press(int index)
    {
        // A click returns while the work is still going on, so results may be checked only after
        // the wait. If the wait fails, the ASSERT leaves press alone and the test continues.
        wizard().cmdButtons[index]->click();
        ASSERT_TRUE(testing_ui::waitForWorkEnd(60000));
    }

    QStringList column(int c) { return testing_ui::columnTexts(wizard().lwWiev, c); }

    // Reads the picture number of each row from the top down, so a package's state can be compared
    // without looking at icons.
    QList<int> pictures()
    {
        QList<int> out;
        for (int i = 0; i < wizard().lwWiev->topLevelItemCount(); ++i)
            out << wizard().lwWiev->topLevelItem(i)->data(0, frmUpdate::PictureRole).toInt();
        return out;
    }

    QString file(const QString& name) const { return QDir(program->path()).filePath(name); }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }

    // Files of the program folder other than those a run leaves by design.
    QStringList leftovers() const
    {
        // The list is sorted by name as text, so expected lists must be too: "installed-100.txt"
        // comes before "installed-99.txt". Folders count as well, so a package folder left behind
        // shows up here.
        QStringList names = QDir(program->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("talnix.ini"));
        names.removeAll(QLatin1String(update::PublicKeyFile));
        return names;
    }

    testing_engine::FakeSecretStore store;
    // The order of these fields matters: they are destroyed from the last to the first, so the
    // window goes before the server and the server before the program folder.
    std::unique_ptr<QTemporaryDir> program;
    std::unique_ptr<UpdatePeer> peer;
    std::unique_ptr<frmUpdate> w;
    bool ended = false;
    // Never the real program's name: a dealer's running copy must not be closed by a test.
    const QString mainName = QStringLiteral("Fendra_%1").arg(QCoreApplication::applicationPid());
};

} // namespace

// Neither a server nor talnix.ini exists here, so the first page has to open without them.
TEST_F(UpdateWizardTest, OpensOnTheInstalledPartsAndIgnoresHelp)
{
    EXPECT_EQ(wizard().windowTitle(), "TALNIX Otomatik Güncelleme");
    EXPECT_EQ(column(0), QStringList({"Velmora çalışabilir dosyası", "Velmora veritabanı", "Velmora rapor tanımları",
                                      "Sorgu ve Tablolar", "Grafik nesneleri", "Yardım ve listeleri"}));
    EXPECT_EQ(pictures(), QList<int>(6, frmUpdate::InstalledPart));
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "İl&eri >");
    EXPECT_FALSE(wizard().frProgress->isVisible());

    // The third button and Escape must both do nothing: no box, no end of the program, and the
    // same page with its six rows.
    press(2);
    testing_ui::pressQtKey(&wizard(), Qt::Key_Escape);
    EXPECT_TRUE(testing_ui::shownTexts().isEmpty());
    EXPECT_FALSE(ended);
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "İl&eri >");
    EXPECT_EQ(wizard().lwWiev->topLevelItemCount(), 6);
}

TEST_F(UpdateWizardTest, WithoutAnInstalledRevisionEndsBeforeContactingTheServer)
{
    startServer();
    // Four ways to have no usable revision: the key missing, empty, zero and not a number. Each
    // must lead to the same warning.
    for (const QString& revision : {QString(), QString(""), QString("0"), QString("abc")}) {
        SCOPED_TRACE(revision.isNull() ? "missing" : revision.toStdString());
        // The log of shown boxes is emptied so that the count of one below belongs to this round
        // alone.
        ui::script::reset();
        // The previous round ended the program, so this one needs a new window, which also clears
        // ended.
        w.reset();
        writeIni(revision);
        testing_ui::queueAnswer(ui::Answer::OK);
        press(0);
        ASSERT_EQ(ui::script::log().size(), 1);
        const ui::script::Shown& box = ui::script::log().first();
        EXPECT_EQ(box.title, "TALNIX Update Uyarı");
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        EXPECT_EQ(box.text, "TALNIX Update programının çalışabilmesi için önce programınızı en az 1 defa çalıştırmanız "
                            "gerekmektedir. Aksi taktirde talnix update programı çalışmayacaktır.");
        EXPECT_TRUE(ended);
    }
    // Checked after all four rounds: the revision is tested before any connection is made, by FTP
    // or by HTTP.
    EXPECT_TRUE(peer->ftpLog().isEmpty());
    EXPECT_TRUE(peer->httpLog().isEmpty());
}

// With 105 installed, 103 is older, 105 is the same and the text file is no package, so 106 and
// 110 remain. They were created out of order, so the ascending order is the wizard's own work.
TEST_F(UpdateWizardTest, ListsTheNewerPackagesInAscendingOrder)
{
    startServer({"--dot-entries"});
    for (const char* name : {"110.zip", "103.zip", "105.zip", "106.zip", "beni-oku.txt"})
        touch(peer->packageFile(name));
    writeIni("105");
    press(0);

    EXPECT_EQ(column(0), QStringList({"106 Nolu yazılım güncellemesi", "110 Nolu yazılım güncellemesi"}));
    EXPECT_EQ(column(1), QStringList({"106.zip", "110.zip"}));
    EXPECT_EQ(pictures(), QList<int>({frmUpdate::ServerPackage, frmUpdate::ServerPackage}));
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "&Yükle");
    EXPECT_TRUE(wizard().cmdButtons[0]->isEnabled());
    EXPECT_TRUE(wizard().frProgress->isVisible());
    EXPECT_EQ(wizard().lblTopLabel->text(),
              "Aşağıdaki TALNIX Yazılım ürün güncellemeleri " + peer->webHost() + " sitesinde bulunmuştur.");
    EXPECT_EQ(wizard().lblDownLabel->text(), "Güncellemeleri yüklemek için Yükle butonuna tıklayınız.");
    EXPECT_EQ(wizard().lblStatus->text(), "İstek başarıyla tamamlandı.");
    EXPECT_DOUBLE_EQ(wizard().bar(), 0.1);
    // Listing uses FTP alone; nothing is asked over HTTP until the user chooses to install.
    EXPECT_TRUE(peer->httpLog().isEmpty());
}

// The installed revision equals the highest on the server, and an equal one is not offered again.
// The wizard then skips installing and goes on to its last page.
TEST_F(UpdateWizardTest, NothingNewerLeadsToTheLastPage)
{
    startServer();
    for (const char* name : {"103.zip", "110.zip"})
        touch(peer->packageFile(name));
    writeIni("110");
    press(0);
    EXPECT_EQ(wizard().lwWiev->topLevelItemCount(), 0);
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "&Son");

    // Moving to the last page does not end the program; only the close button on it does.
    press(0);
    EXPECT_FALSE(wizard().cmdButtons[0]->isEnabled());
    EXPECT_EQ(wizard().cmdButtons[1]->text(), "&Kapat");
    EXPECT_FALSE(ended);
    press(1);
    EXPECT_TRUE(ended);
}

// Revisions must be ordered as numbers: as text "100.zip" comes before "99.zip", and the patches
// would run the wrong way round.
TEST_F(UpdateWizardTest, InstallsPackagesOneAfterTheOtherInRevisionOrder)
{
    startServer();
    // The server lists 100.zip before 99.zip.
    makePatchPackage(peer->packageFolder(), 99);
    makePatchPackage(peer->packageFolder(), 100);
    writeIni("98");
    // Remains of an earlier attempt: neither may take part in this one.
    ASSERT_TRUE(QDir(program->path()).mkpath("99"));
    QFile stalePatch(file("99/Patch"));
    ASSERT_TRUE(stalePatch.open(QIODevice::WriteOnly));
    // Were this old script run, it would add a "stale" line to patch.log and break the exact
    // comparison below.
    stalePatch.write("#!/bin/sh\necho stale >> \"$(dirname \"$0\")/../patch.log\"\n");
    stalePatch.close();
    QFile staleArchive(file("99.zip"));
    ASSERT_TRUE(staleArchive.open(QIODevice::WriteOnly));
    // Not a zip archive at all, so using it instead of a fresh download would fail the
    // installation.
    staleArchive.write("yarım kalmış");
    staleArchive.close();

    press(0);
    ASSERT_EQ(column(1), QStringList({"99.zip", "100.zip"}));
    // While a patch program runs, the wizard waits on a work: the window goes on meanwhile.
    int looks = 0;
    // The timer fires only while events are handled. A look counted while patch.log exists and a
    // work is running shows that the window was not blocked during a patch.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (exists("patch.log") && data::Work::running())
            ++looks;
    });
    watch.start(5);
    press(0);
    watch.stop();
    EXPECT_GT(looks, 0);

    EXPECT_EQ(QString::fromUtf8(contents(file("patch.log"))).split('\n', Qt::SkipEmptyParts),
              QStringList({"start 99", "end 99 kept", "start 100", "end 100 kept"}));
    EXPECT_EQ(contents(file("installed-99.txt")), "paket 99");
    EXPECT_EQ(contents(file("installed-100.txt")), "paket 100");
    EXPECT_EQ(ini::read(file("talnix.ini"), "Update", "Updating"), "False");
    // The archives, signatures and package folders are gone after a success, the old remains
    // included; only what the patches themselves wrote is left.
    EXPECT_EQ(leftovers(), QStringList({"installed-100.txt", "installed-99.txt", "patch.log"}));
    EXPECT_EQ(pictures(), QList<int>({frmUpdate::DownloadedPackage, frmUpdate::DownloadedPackage}));
    EXPECT_EQ(wizard().lblStatus->text(), "Bütün güncellemeler başarıyla yüklendi.");
    EXPECT_EQ(wizard().lblDownLabel->text(), "Bu işlem internet hızınıza göre birkaç dakika sürebilir..");
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "&Son");
    EXPECT_TRUE(wizard().cmdButtons[0]->isEnabled());
    EXPECT_DOUBLE_EQ(wizard().bar(), 0.1);
    // Both sizes are asked before the first package is fetched.
    const QString path = "/downloads/fendra/update/";
    // The log is compared as a whole, so it also fixes that each signature is fetched right after
    // its package and that nothing is fetched twice.
    EXPECT_EQ(peer->httpLog(), QStringList({"HEAD " + path + "99.zip", "HEAD " + path + "100.zip", "GET " + path + "99.zip",
                                            "GET " + path + "99.zip.sig", "GET " + path + "100.zip",
                                            "GET " + path + "100.zip.sig"}));
}

// A package's folder planted as a link to another folder: the link goes as a link, the package is
// unpacked and run in a folder of the program's own, and the other folder keeps its files.
TEST_F(UpdateWizardTest, APackageFolderLinkedElsewhereLeavesThatFolderAlone)
{
    startServer();
    makePatchPackage(peer->packageFolder(), 99);
    writeIni("98");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QFile kept(QDir(elsewhere.path()).filePath("belge.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("belge");
    kept.close();
    // The package 99 would be unpacked into "99" in the program folder, which now leads to the
    // other folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), file("99")));

    // The first press lists the package, the second installs it.
    press(0);
    press(0);
    EXPECT_EQ(wizard().lblStatus->text(), "Bütün güncellemeler başarıyla yüklendi.");
    EXPECT_EQ(contents(file("installed-99.txt")), "paket 99");
    // One comparison covers both mistakes: deleting through the link would lose belge.txt, and
    // unpacking through it would add Patch and payload.txt.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"belge.txt"});
    EXPECT_FALSE(QFileInfo(file("99")).isSymLink());
}

TEST_F(UpdateWizardTest, APackageThatFailsItsChecksIsNeverUnpackedOrRun)
{
    // One way for package 106 to go wrong. prepare runs once the server is up, because it needs
    // the server's package folder.
    struct Case {
        const char* name;
        QStringList serverOptions;
        std::function<void(UpdatePeer&)> prepare;
        QString message; // the whole box, or its beginning when it ends in "("
    };
    // A correct package: the start for cases that spoil it afterwards, and the whole preparation
    // where the server's options cause the failure.
    const auto signedPackage = [](UpdatePeer& peer) { makePatchPackage(peer.packageFolder(), 106); };
    const Case cases[] = {
        {"another package's signature", {},
         [&](UpdatePeer& peer) {
             signedPackage(peer);
             QTemporaryDir other;
             // 107.zip.sig is a genuine signature by the same key, but over other bytes. It must
             // not pass for 106.zip.
             makePatchPackage(other.path(), 107);
             // QFile::copy does not overwrite, so the right signature has to be removed first.
             QFile::remove(peer.packageFile("106.zip.sig"));
             QFile::copy(QDir(other.path()).filePath("107.zip.sig"), peer.packageFile("106.zip.sig"));
         },
         QStringLiteral("106.zip paketinin imzası geçersiz; paket reddedildi.")},
        {"package changed after signing", {},
         [&](UpdatePeer& peer) {
             signedPackage(peer);
             QFile archive(peer.packageFile("106.zip"));
             archive.open(QIODevice::Append);
             // One byte more after signing, with the signature left as it was. The file is closed
             // at the end of the lambda, before the wizard fetches it.
             archive.write("x");
         },
         QStringLiteral("106.zip paketinin imzası geçersiz; paket reddedildi.")},
        {"no signature on the server", {},
         [&](UpdatePeer& peer) {
             signedPackage(peer);
             QFile::remove(peer.packageFile("106.zip.sig"));
         },
         QStringLiteral("106.zip paketinin imzası bulunamadı; paket reddedildi.")},
        {"signed package with an entry outside its folder", {},
         [](UpdatePeer& peer) {
             testing_ui::writeArchive(peer.packageFile("106.zip"), {"Patch", "../kacak.txt"});
             // Signed after the archive is written, so the signature holds and it is the entry's
             // name that must stop the package.
             ASSERT_TRUE(sign(peer.packageFile("106.zip")));
         },
         QStringLiteral("106.zip açılamadı: güvensiz dosya adı \"../kacak.txt\"")},
        {"connection dropped during the download", {"--drop", "106.zip=300"}, signedPackage,
         BoxPrefix + "106.zip indirilemedi: Aktarım yarıda kesildi. ("},
        {"a body that goes on past the size announced", {"--endless", "106.zip"}, signedPackage,
         BoxPrefix + "106.zip indirilemedi: Sunucu beklenenden büyük bir dosya gönderdi; indirme durduruldu. ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::script::reset();
        // Each round gets its own folder, window and server, so nothing left by one case can hide
        // a failure in the next.
        newProgramFolder();
        startServer(c.serverOptions);
        c.prepare(*peer);
        // Written only now, since the server of this round has other ports than the last.
        writeIni("105");
        press(0);
        ASSERT_EQ(column(1), QStringList({"106.zip"}));
        // The box opens while the second press is being handled, so its answer has to be waiting
        // already.
        testing_ui::queueAnswer(ui::Answer::OK);
        press(0);

        ASSERT_EQ(testing_ui::shownTexts().size(), 1);
        if (c.message.endsWith('('))
            EXPECT_THAT(testing_ui::lastShownText().toStdString(), StartsWith(c.message.toStdString()));
        else
            EXPECT_EQ(testing_ui::lastShownText(), c.message);
        EXPECT_EQ(wizard().lblStatus->text(), "Hiçbir güncelleme yüklenemedi. Yüklenemeyen güncellemeler: 106.");
        // The row keeps the picture of a package on the server; it never becomes a downloaded one.
        EXPECT_EQ(pictures(), QList<int>({frmUpdate::ServerPackage}));
        EXPECT_EQ(wizard().cmdButtons[0]->text(), "&Son");
        // No archive, signature, partial file or package folder may remain. This also catches
        // kacak.txt if "../" was followed from the folder 106, which leads to the program folder.
        EXPECT_EQ(leftovers(), QStringList());
        // Catches the same entry if it was unpacked relative to the program folder, one level
        // further up.
        EXPECT_FALSE(QFileInfo::exists(QDir(program->path()).filePath("../kacak.txt")));
    }
}

// A package the server gives no size for is held to the set maximum.
TEST_F(UpdateWizardTest, AnUnsizedPackageIsHeldToTheMaximum)
{
    startServer({"--unsized", "106.zip"});
    makePatchPackage(peer->packageFolder(), 106);
    writeIni("105");
    // This call builds the window, so talnix.ini is already in place. Both presses use the same
    // window and so keep this limit.
    wizard().maxPackageBytes = 100000;
    press(0);
    ASSERT_EQ(column(1), QStringList({"106.zip"}));
    testing_ui::queueAnswer(ui::Answer::OK);
    press(0);
    ASSERT_EQ(testing_ui::shownTexts().size(), 1);
    EXPECT_EQ(testing_ui::lastShownText(), BoxPrefix + "106.zip indirilemedi: Sunucu beklenenden büyük bir dosya gönderdi; "
                                                       "indirme durduruldu. (en çok 100000 bayt)");
    // The bytes received before the limit was reached must not stay behind as a partial file.
    EXPECT_EQ(leftovers(), QStringList());
}

// "&İptal" while a package arrives: the window goes on during the download, and the program ends
// within a moment, once the partial file is gone.
TEST_F(UpdateWizardTest, CancelDuringADownloadLeavesNoPartialFile)
{
    startServer({"--stall", "106.zip"});
    makePatchPackage(peer->packageFolder(), 106);
    writeIni("105");
    press(0);
    // Starts with a text that no folder listing would give, so an empty list at the end can only
    // come from the callback.
    QStringList atEnd{"not ended"};
    // Looks into the folder at the very moment the program would end; a partial file removed later
    // would still be seen. It refers to the local atEnd, so it must not be called after the test
    // body.
    wizard().endProgram = [&] {
        ended = true;
        atEnd = leftovers();
    };
    // A plain click instead of press, which would wait for the end of a download that the server
    // is holding up.
    wizard().cmdButtons[0]->click();
    ASSERT_TRUE(data::Work::running()) << "the window waited for the download";
    // Cancelling only makes sense once the partial file exists; before that, an empty folder would
    // prove nothing. Waiting this way also keeps events going.
    ASSERT_TRUE(QTest::qWaitFor([&] { return exists("106.zip.part"); }, 20000));
    QElapsedTimer cancel;
    cancel.start();
    wizard().cmdButtons[1]->click();
    ASSERT_TRUE(testing_ui::waitForWorkEnd(5000));
    // The wait above allows 5 seconds so that a slow cancel is reported here with its time, not as
    // a work that never ended.
    EXPECT_LT(cancel.elapsed(), 1000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(atEnd, QStringList());
}

TEST_F(UpdateWizardTest, APatchThatFailsStopsThePackagesAfterIt)
{
    // The exit codes and clears110 go into the patch scripts; the other fields are what the user
    // and patch.log must then show.
    struct Case {
        const char* name;
        int exitCode106, exitCode110;
        bool clears110;
        const char* description;
        const char* status;
        QStringList patchLog;
    };
    const Case cases[] = {
        {"first patch fails", 3, 0, true, "106/Patch hata ile bitti (çıkış kodu 3).",
         "Hiçbir güncelleme yüklenemedi. Yüklenemeyen güncellemeler: 106, 110.", {"start 106", "end 106 kept"}},
        {"second patch fails", 0, 4, true, "110/Patch hata ile bitti (çıkış kodu 4).",
         "Yüklenen güncellemeler: 106. Yüklenemeyen güncellemeler: 110.",
         {"start 106", "end 106 kept", "start 110", "end 110 kept"}},
        {"second patch never clears Updating", 0, 0, false, "110/Patch verilen süre içinde bitmedi.",
         "Yüklenen güncellemeler: 106. Yüklenemeyen güncellemeler: 110.",
         {"start 106", "end 106 kept", "start 110", "end 110 kept"}},
    };
    // The third case ends both patches with code 0. It fails only because Updating stays "True"
    // until the time limit, so a good exit code alone is not taken as success.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::script::reset();
        newProgramFolder();
        startServer();
        makePatchPackage(peer->packageFolder(), 106, c.exitCode106);
        makePatchPackage(peer->packageFolder(), 110, c.exitCode110, c.clears110);
        writeIni("105");
        press(0);
        // Long enough for a patch that does finish, even on a busy machine.
        wizard().timings.patchLimit = c.clears110 ? 60s : 5s;
        testing_ui::queueAnswer(ui::Answer::OK);
        press(0);

        ASSERT_EQ(testing_ui::shownTexts().size(), 1);
        EXPECT_EQ(testing_ui::lastShownText(), BoxPrefix + c.description);
        EXPECT_EQ(wizard().lblStatus->text(), c.status);
        // The helper of a patch may still be writing its last line.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return QString::fromUtf8(contents(file("patch.log"))).split('\n', Qt::SkipEmptyParts) == c.patchLog;
        })) << contents(file("patch.log")).constData();
        // The failed package stays as it was for a look at what went wrong.
        const QString failed = c.exitCode106 != 0 ? "106" : "110";
        EXPECT_TRUE(exists(failed + "/Patch"));
        EXPECT_TRUE(exists(failed + ".zip"));
        // A package installed before the failure is cleaned up as usual; only the failed one is
        // kept.
        if (c.exitCode106 == 0) {
            EXPECT_FALSE(exists("106"));
        }
    }
}

// Four processes may share one program name, so the name alone cannot decide which to close. The
// path and the user have to match as well.
TEST_F(UpdateWizardTest, OnlyThisFoldersMainProgramOfThisUserIsAskedToCloseThenEnded)
{
    startServer();
    writeIni("105");
    // Copies of the main program of this folder, and of the same name elsewhere.
    const QString exe = file(mainName);
    ASSERT_TRUE(QFile::copy(FAKE_MAIN_PROGRAM, exe));
    QTemporaryDir otherInstallation;
    const QString otherExe = QDir(otherInstallation.path()).filePath(mainName);
    ASSERT_TRUE(QFile::copy(FAKE_MAIN_PROGRAM, otherExe));
    const QString closedMarker = file("kapandi");
    const QString otherMarker = QDir(otherInstallation.path()).filePath("kapandi");
    QProcess polite, stubborn, elsewhere, otherUser;
    // The argument is the file this copy leaves when it is asked to close, which tells a request
    // apart from a forced end.
    polite.start(exe, {closedMarker});
    // This copy does not give way to the request, so the wizard has to wait out closeGrace, 2
    // seconds here, and then end it.
    stubborn.start(exe, {"--stubborn"});
    elsewhere.start(otherExe, {otherMarker});
    QList<QProcess*> copies = {&polite, &stubborn, &elsewhere};
    // Another user's copy of this very folder's program can be started only by the administrator.
    const bool asAnotherUser = ::geteuid() == 0;
    if (asAnotherUser) {
        otherUser.start(exe, {"--uid", "65534", "--stubborn"});
        copies << &otherUser;
    }
    for (QProcess* copy : copies)
        ASSERT_TRUE(copy->waitForReadyRead(20000)) << "a copy of the main program did not start";

    // Taken now because QProcess gives 0 as the number once it has noticed the end of its process.
    const qint64 politePid = polite.processId(), stubbornPid = stubborn.processId();

    press(0);

    // Checked directly with the system, before any further waiting: both copies must be gone by
    // the time the work has ended.
    EXPECT_TRUE(winapi::hasEnded(politePid));
    EXPECT_TRUE(winapi::hasEnded(stubbornPid));
    // QProcess learns of the end of its child through events, so its state may lag behind and is
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return polite.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stubborn.state() == QProcess::NotRunning; }));
    EXPECT_TRUE(QFileInfo::exists(closedMarker)) << "the polite copy was not asked to close";
    // The polite copy ended by itself; the stubborn one was ended by a signal, which QProcess
    // reports as a crash.
    EXPECT_EQ(polite.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stubborn.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(wizard().lblStatus->text(), "İstek başarıyla tamamlandı.");
    // Closing the copies is part of the same press, which then goes on to list the packages over a
    // single connection.
    EXPECT_EQ(peer->ftpLog().count("CONNECT"), 1);

    // The other installation's copy and the other user's were neither asked nor ended.
    EXPECT_EQ(elsewhere.state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(otherMarker));
    if (asAnotherUser) {
        EXPECT_EQ(otherUser.state(), QProcess::Running);
        otherUser.kill();
        otherUser.waitForFinished();
    }
    // This copy has outlived the update, as it should, so the test ends it itself before its
    // QProcess and its folder go.
    elsewhere.kill();
    elsewhere.waitForFinished();
}

TEST_F(UpdateWizardTest, TheFtpPasswordComesFromTheSecretStore)
{
    startServer();
    writeIni("105");

    // Nothing stored: asked once and kept in the store, never in a file.
    store.values.clear();
    testing_ui::queueText("12345678");
    press(0);
    // The question is the only thing shown: a password just typed is used at once, without a
    // second box.
    ASSERT_EQ(ui::script::log().size(), 1);
    EXPECT_EQ(ui::script::log().first().kind, ui::script::Kind::InputBox);
    EXPECT_EQ(ui::script::log().first().text, "Güncelleme sunucusunun FTP şifresini giriniz.");
    EXPECT_EQ(store.values.value(update::PasswordKey), "12345678");
    EXPECT_EQ(wizard().lblStatus->text(), "İstek başarıyla tamamlandı.");
    // talnix.ini lies open in the program folder, so the typed password must not turn up in it.
    EXPECT_FALSE(QString::fromUtf8(contents(file("talnix.ini"))).contains("12345678"));

    // The server knows another password: the stored one is forgotten, so that the next start asks again.
    ui::script::reset();
    w.reset();
    // The server still expects the first password, so this one is refused with FTP's reply 530.
    store.values.insert(update::PasswordKey, "87654321");
    press(0);
    EXPECT_THAT(wizard().lblStatus->text().toStdString(), StartsWith("Hata Oluştu, Hata Kodu : 530\r Hata Tanımı : Sunucu kullanıcı adını ya da "
                                                                "şifreyi kabul etmedi. ("));
    // A missing key reads as a null string, which equals "", so this holds whether the entry was
    // removed or emptied.
    EXPECT_EQ(store.values.value(update::PasswordKey), "");
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "&Son");

    // Asked and cancelled: the wizard stays where it was and calls nobody.
    ui::script::reset();
    w.reset();
    // The log keeps growing over the whole test, so the count is taken here and compared at the
    // end, after both attempts that must not connect.
    const qsizetype connections = peer->ftpLog().count("CONNECT");
    // The refused password was forgotten just before, so this press asks again, and the question
    // is cancelled.
    testing_ui::queueAnswer(ui::Answer::Cancel);
    press(0);
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "İl&eri >");
    EXPECT_FALSE(ended);

    // A keyring that cannot be reached is said so; there is no other place to look.
    ui::script::reset();
    // The window is not rebuilt: the cancelled question left it on its first page, where the same
    // button can be pressed again.
    store.reachable = false;
    testing_ui::queueAnswer(ui::Answer::OK);
    press(0);
    EXPECT_EQ(testing_ui::shownTexts(), QStringList({"FTP şifresi güvenli depodan okunamadı. no keyring service"}));
    EXPECT_EQ(wizard().cmdButtons[0]->text(), "İl&eri >");
    // Covers the cancelled question and the unreachable keyring together: neither reached the
    // server.
    EXPECT_EQ(peer->ftpLog().count("CONNECT"), connections);
}

TEST_F(UpdateWizardTest, AServerThatCannotBeReachedEndsTheProgram)
{
    startServer();
    // Only the FTP address leads to a port where nothing listens, so the connection is refused
    // straight away instead of running into a timeout.
    writeIni("105", QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    testing_ui::queueAnswer(ui::Answer::OK);
    press(0);
    ASSERT_EQ(testing_ui::shownTexts().size(), 1);
    // Only the beginning is compared, because what follows the bracket is detail that may differ
    // from one system to another.
    EXPECT_THAT(testing_ui::lastShownText().toStdString(),
                StartsWith("Bilgisayarınızdan bağlantı kurulmaya çalışıldı ancak başarılı olunamadı. lütfen internet "
                           "bağlantınızı kontrol edit tekrar deneyiniz. \r\nSunucu bağlantıyı kabul etmedi ya da sunucuya "
                           "ulaşılamadı. ("));
    // Without a connection the program ends after the box, unlike a refused password, which leaves
    // the window open with its "&Son" button.
    EXPECT_TRUE(ended);
}
