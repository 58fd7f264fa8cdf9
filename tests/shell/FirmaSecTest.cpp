#include "tests/shell/ShellFixture.h"
#include "tests/backup/BackupFixture.h"
#include "tests/support/FullDisk.h"

#include "platform/data/Work.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "shell/MdlAcilis.h"
#include "shell/frmFirmaSec.h"
#include "shell/mdlGenel.h"
#include "shell/mdlMenu.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace testing_ui;

namespace {

class FirmaSecTest : public ShellTest {
protected:
    frmFirmaSec* open()
    {
        frmFirmaSec* f = Screens::get<frmFirmaSec>();
        f->Show();
        testing_ui::runEventLoopOnce();
        return f;
    }
    static QStringList listed(frmFirmaSec* f)
    {
        QStringList codes;
        for (int i = 0; i < f->lsFirma->count(); ++i)
            codes << f->lsFirma->item(i)->text();
        return codes;
    }
    static void select(frmFirmaSec* f, const QString& code)
    {
        const auto items = f->lsFirma->findItems(code, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        f->lsFirma->setCurrentItem(items.first());
    }
    void addCompany(const QString& code, const QString& folder, bool gizli = false)
    {
        registry("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, '', '', ?, ?)", {code, folder, gizli});
    }
    // The login, once shown, is answered with Enter on its password box.
    static void queueLoginWithEnter()
    {
        queueModal([](QWidget* w) {
            auto login = static_cast<frmLogin*>(w);
            login->txtPassword->setFocus();
            pressKey(login->txtPassword, KeyEnter);
        });
    }
    bool registered(const QString& code)
    {
        return dao::Database::open(RegistryPath())
                   .scalar("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?", {code})
                   .asLong()
            == 1;
    }
};

TEST_F(FirmaSecTest, InformationLineTellsWhetherTheCompanyCanBeUsed)
{
    const QString folder = programFile("Diger") + "/";
    QDir().mkpath(folder);
    QFile bad(folder + "BOZUK.mdb");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    addCompany("YOLSUZ", "");
    addCompany("EKSIK", folder);
    addCompany("BOZUK", folder);

    frmFirmaSec* f = open();
    ASSERT_EQ(listed(f), (QStringList{"TEST", "YOLSUZ", "EKSIK", "BOZUK"}));
    EXPECT_EQ(f->lblPath->text(), "TEST FİRMASI - " + aktifFirma.files().dbPath); // the first entry is selected at once

    const struct {
        const char* code;
        QString line;
    } cases[] = {
        {"YOLSUZ", "Bu firmanın veritabanı yolu belirtilmemiş"},
        {"EKSIK", "Gösterilen konumda veritabanı bulunamadı."},
        {"BOZUK", "Firma veritabanını geçersiz veya bozulmuş. Sağlam bir son yedeği de yok: veritabanının sağlam bir "
                  "kopyasını " + folder + "BOZUK.mdb olarak koyup firmayı yeniden seçiniz. (" + folder
                      + "BOZUK.mdb: file is not a database)"},
    };
    for (const auto& c : cases) {
        select(f, c.code);
        EXPECT_EQ(f->lblPath->text(), c.line) << c.code;
        EXPECT_TRUE(f->cmdCommands[1]->isEnabled());
    }
    // Browsing leaves the open company's files as they are.
    EXPECT_EQ(aktifFirma.files().code, FirmaID);

    // Only a valid entry goes on to the login.
    f->SendKey(KeyEnter);
    EXPECT_TRUE(ui::script::log().isEmpty());
    EXPECT_EQ(ends, 0);
}

// A name of thousands of letters without a blank in the registry is elided: the window keeps its
// width and stays on the screen.
TEST_F(FirmaSecTest, AnOverlongNameIsElidedAndTheWindowStaysOnTheScreen)
{
    registry("UPDATE tblFirma SET Adi = ? WHERE FirmaID = ?", {QString(8000, QChar(u'Ş')), FirmaID});
    frmFirmaSec* f = open();
    EXPECT_TRUE(f->lblPath->text().endsWith(QStringLiteral("… - ") + aktifFirma.files().dbPath)) << f->lblPath->text().size();
    EXPECT_LT(f->lblPath->text().size(), 200);
    EXPECT_LE(f->frameGeometry().width(), f->screen()->availableGeometry().width());
}

TEST_F(FirmaSecTest, CtrlGTogglesTheHiddenCompanies)
{
    frmFirmaSec* f = open();
    f->SendKey('G', CtrlMask | ShiftMask);
    EXPECT_EQ(listed(f), QStringList{"TEST"});

    f->SendKey('G', CtrlMask);
    EXPECT_TRUE(listed(f).isEmpty());
    EXPECT_TRUE(f->lblPath->text().isEmpty());
    EXPECT_FALSE(f->cmdCommands[1]->isEnabled());
    f->cmdCommands_Click(0); // the company chosen before is no longer valid
    f->cmdCommands_Click(1);
    EXPECT_TRUE(ui::script::log().isEmpty());

    addCompany("GIZLI", aktifFirma.files().folder, true);
    f->SendKey('G', CtrlMask);
    f->SendKey('G', CtrlMask);
    EXPECT_EQ(listed(f), QStringList{"GIZLI"});
    f->SendKey('G', CtrlMask);
    EXPECT_EQ(listed(f), QStringList{"TEST"});
}

TEST_F(FirmaSecTest, DeleteAsksTwiceThenAboutTheFileAndHonoursTheLockFile)
{
    frmFirmaSec* f = open();
    const QString file = aktifFirma.files().dbPath;

    queueAnswer(Answer::No); // first confirmation refused
    f->cmdCommands_Click(1);
    EXPECT_TRUE(registered("TEST"));

    // dbAktifFirma holds TEST open: its lock file exists, nothing is removed.
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommands_Click(1);
    EXPECT_TRUE(lastShownText().startsWith("Bu firmanın veritabanı kullanımda"));
    EXPECT_TRUE(registered("TEST"));
    EXPECT_TRUE(QFile::exists(file));

    dbAktifFirma.close();
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    f->cmdCommands_Click(1);
    EXPECT_FALSE(registered("TEST"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(listed(f).isEmpty());
}

TEST_F(FirmaSecTest, DeleteKeepsTheFileOnNoAndSkipsTheFileQuestionWhenItIsMissing)
{
    const QString folder = programFile("Diger") + "/";
    QDir().mkpath(folder);
    addCompany("EKSIK", folder);
    frmFirmaSec* f = open();

    select(f, "TEST");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::No);
    f->cmdCommands_Click(1);
    EXPECT_FALSE(registered("TEST"));
    EXPECT_TRUE(QFile::exists(programFile("TEST/TEST.mdb")));

    select(f, "EKSIK");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    f->cmdCommands_Click(1);
    EXPECT_FALSE(registered("EKSIK"));
    EXPECT_EQ(shownTexts().size(), 5);
}

// Enter on every question keeps the company and its file: each one defaults to Hayır.
TEST_F(FirmaSecTest, EnterThroughTheDeleteQuestionsDeletesNothing)
{
    dbAktifFirma.close();
    frmFirmaSec* f = open();
    const QString file = aktifFirma.files().dbPath;
    for (int round = 0; round < 3; ++round) {
        queueEnter();
        f->cmdCommands_Click(1);
    }
    const QList<ui::script::Shown> asked = ui::script::log();
    ASSERT_EQ(asked.size(), 3);
    for (const ui::script::Shown& question : asked) {
        EXPECT_EQ(question.text, "Bu Firmayı silmek istediğinize eminmisiniz?");
        EXPECT_EQ(question.defaultButton, 2);
        EXPECT_EQ(question.answer, Answer::No);
    }
    EXPECT_TRUE(registered("TEST"));
    EXPECT_TRUE(QFile::exists(file));

    // Past both confirmations, the file question defaults to Hayır as well: the file stays.
    ui::script::reset();
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueEnter();
    f->cmdCommands_Click(1);
    ASSERT_EQ(ui::script::log().size(), 3);
    for (const ui::script::Shown& question : ui::script::log())
        EXPECT_EQ(question.defaultButton, 2) << question.text.toStdString();
    EXPECT_FALSE(registered("TEST"));
    EXPECT_TRUE(QFile::exists(file));
}

// A damaged registry is told by the Turkish sentence, the check's finding after it in brackets.
TEST_F(FirmaSecTest, ADamagedRegistryIsToldInTurkish)
{
    const QString path = RegistryPath();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GE(f.size(), 8192);
        f.seek(4096); // the second page: the first table's tree
        f.write(QByteArray(64, '\xff'));
    }
    frmFirmaSec* f = open();
    const QString shown = f->lblPath->text();
    EXPECT_TRUE(shown.startsWith("Veritabanı dosyası bozuk. Veritabanını onarınız ya da yedekten geri yükleyiniz. (" + path + ": "))
        << shown.toStdString();
    EXPECT_TRUE(listed(f).isEmpty());
}

// A company open in another program is in use, not damaged; once it is free it opens without a restart.
// A company whose file is cut off or has a broken page, or is missing, comes back from a whole rolling
// copy: the question (Hayır by default) keeps everything; Evet puts the copy in place, keeps the
// damaged file under a name of its own, and the login follows.
TEST_F(FirmaSecTest, ADamagedCompanyComesBackFromItsRollingCopy)
{
    dbAktifFirma.close();
    const CompanyFiles test = aktifFirma.files(); // closing the company forgets them
    QDir().mkpath(aktifFirma.files().yedekPath);
    const QString copy = aktifFirma.files().yedekPath + "/" + aktifFirma.files().dbName;
    ASSERT_TRUE(QFile::copy(aktifFirma.files().dbPath, copy));
    const QByteArray whole = [] {
        QFile f(aktifFirma.files().dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GT(whole.size(), 4 * 4096);
    const int pageSize = (uchar(whole[16]) << 8) | uchar(whole[17]);
    QByteArray brokenPage = whole;
    brokenPage.replace(3 * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    const struct {
        const char* name;
        QByteArray content; // empty: no file
        const char* line;
        const char* question;
    } cases[] = {
        {"cut", whole.left(whole.size() / 2), "Firma veritabanını geçersiz veya bozulmuş.", "Veritabanınız hasar görmüş"},
        {"broken page", brokenPage, "Firma veritabanını geçersiz veya bozulmuş.", "Veritabanınız hasar görmüş"},
        {"missing", {}, "Gösterilen konumda veritabanı bulunamadı.", "Veritabanınız bulunamıyor."},
    };
    const QString hint = " Son yedeğini geri yüklemek için \"Firma Seç\" düğmesine basınız.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(test.dbPath);
        if (!c.content.isEmpty()) {
            QFile f(test.dbPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const qsizetype shown = ui::script::log().size();
        frmFirmaSec* f = open();
        select(f, "TEST");
        EXPECT_EQ(f->lblPath->text(), QString::fromUtf8(c.line) + hint);

        queueEnter(); // Hayır
        f->SendKey(KeyEnter);
        EXPECT_TRUE(lastShownText().startsWith(QString::fromUtf8(c.question))) << lastShownText().toStdString();
        EXPECT_EQ(ui::script::log().size(), shown + 1);
        EXPECT_EQ(QFileInfo(test.dbPath).size(), c.content.size());
        EXPECT_FALSE(blnGirisYapildi);

        queueAnswer(Answer::Yes);
        queueLoginWithEnter();
        f->SendKey(KeyEnter);
        EXPECT_TRUE(blnGirisYapildi);
        EXPECT_EQ(Screens::find<frmFirmaSec>(), nullptr);
        const QString kept = test.folder + "TEST_hasarli.mdb";
        if (c.content.isEmpty()) {
            EXPECT_FALSE(QFile::exists(kept));
        } else {
            QFile k(kept);
            ASSERT_TRUE(k.open(QIODevice::ReadOnly));
            EXPECT_EQ(k.readAll(), c.content);
            k.close();
            QFile::remove(kept);
        }
        // Closed as the company switch closes it: its screens first, so that none still waits to read it.
        ASSERT_TRUE(CloseActiveCompany());
        blnGirisYapildi = false;
    }
}

// Without a whole rolling copy the refusal stays, says what to do and gives the check's finding.
TEST_F(FirmaSecTest, ADamagedCompanyWithoutAWholeCopySaysWhatToDo)
{
    dbAktifFirma.close();
    QFile f(aktifFirma.files().dbPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2);
    f.close();
    for (bool copyThere : {false, true}) {
        if (copyThere) { // a rolling copy that is cut off too
            QDir().mkpath(aktifFirma.files().yedekPath);
            ASSERT_TRUE(QFile::copy(aktifFirma.files().dbPath, aktifFirma.files().yedekPath + "/" + aktifFirma.files().dbName));
        }
        frmFirmaSec* s = open();
        select(s, "TEST");
        EXPECT_EQ(s->lblPath->text(), "Firma veritabanını geçersiz veya bozulmuş. Sağlam bir son yedeği de yok: "
                                      "veritabanının sağlam bir kopyasını " + aktifFirma.files().dbPath
                                          + " olarak koyup firmayı yeniden seçiniz. (" + aktifFirma.files().dbPath + ": file is cut off)");
        s->SendKey(KeyEnter);
        EXPECT_TRUE(ui::script::log().isEmpty());
        EXPECT_FALSE(blnGirisYapildi);
    }
}

TEST_F(FirmaSecTest, ACompanyInUseSaysSoAndOpensOnceItIsFree)
{
    dbAktifFirma.close();
    QLockFile other(QFileInfo(aktifFirma.files().dbPath).absoluteDir().filePath("TEST.ldb"));
    ASSERT_TRUE(other.tryLock(0));
    frmFirmaSec* f = open();
    EXPECT_EQ(f->lblPath->text(), "Firma veritabanı başka bir program tarafından kullanılıyor.");
    f->SendKey(KeyEnter);
    EXPECT_TRUE(ui::script::log().isEmpty());
    EXPECT_FALSE(blnGirisYapildi);

    other.unlock();
    queueLoginWithEnter();
    f->SendKey(KeyEnter);
    EXPECT_TRUE(blnGirisYapildi);
    EXPECT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(Screens::find<frmFirmaSec>(), nullptr);
}

// A sound company that cannot be locked or read is not called damaged: it gets the program's own
// sentence, and the choice offers no copy and replaces nothing.
TEST_F(FirmaSecTest, ACompanyThatCannotBeLockedOrReadIsNotCalledDamaged)
{
    dbAktifFirma.close();
    testing_disk::FullDisk full("size=2m", false);
    const QString companies = aktifFirma.files().folder; // the context follows the selection
    const auto placeCompany = [source = aktifFirma.files().dbPath](const QString& code, const QString& folder) {
        QDir().mkpath(folder + "Yedek" + code);
        ASSERT_TRUE(QFile::copy(source, folder + code + ".mdb"));
        ASSERT_TRUE(QFile::copy(source, folder + "Yedek" + code + "/" + code + ".mdb"));
    };
    placeCompany("TEST2", companies);
    addCompany("TEST2", companies);
    if (full.mounted()) {
        placeCompany("DOLU", full.path() + "/");
        addCompany("DOLU", full.path() + "/");
        full.fill();
    }
    const struct {
        const char* name;
        const char* code;
        const char* line; // how the information line starts
    } cases[] = {
        {"another program's lock", "TEST2", "Veritabanı şu anda başka bir işlem tarafından kullanılıyor."},
        {"full disk", "DOLU", "Diskte yer kalmadığı için dosya yazılamadı."},
        {"read-only folder", "TEST2", "Klasöre ya da dosyaya yazma izni yok."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = c.code;
        if (code == "DOLU" && !full.mounted())
            continue;
        const QString folder = code == "DOLU" ? full.path() + "/" : companies;
        const QString path = folder + code + ".mdb";
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Another program's exclusive lock on the file, as SQLite takes it for a write.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        ASSERT_GE(fd, 0) << std::strerror(errno) << " " << path.toStdString();
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000;
        lock.l_len = 512;
        const bool locked = c.name == std::string("another program's lock");
        if (locked) {
            ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
        }
        std::optional<ReadOnlyFolder> readOnly;
        if (c.name == std::string("read-only folder")) {
            readOnly.emplace(folder);
            if (!readOnly->supported()) {
                ::close(fd);
                continue;
            }
        }
        frmFirmaSec* f = open();
        select(f, code);
        EXPECT_TRUE(f->lblPath->text().startsWith(QString::fromUtf8(c.line))) << f->lblPath->text().toStdString();
        f->SendKey(KeyEnter);
        EXPECT_TRUE(ui::script::log().isEmpty()) << lastShownText().toStdString();
        EXPECT_FALSE(blnGirisYapildi);
        readOnly.reset();
        ::close(fd);
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
        EXPECT_FALSE(QFile::exists(folder + code + "_hasarli.mdb"));
    }
}

TEST_F(FirmaSecTest, EscapeAndTheCloseBoxEndTheProgram)
{
    frmFirmaSec* f = open();
    f->SendKey(KeyEscape);
    EXPECT_EQ(ends, 1);
    f->close();
    EXPECT_EQ(ends, 2);
}

TEST_F(FirmaSecTest, ValidChoiceLogsInAndCloses)
{
    dbAktifFirma.close();
    frmFirmaSec* f = open();
    queueModal([](QWidget* w) {
        auto login = static_cast<frmLogin*>(w);
        EXPECT_EQ(login->Sifre, "");
        login->txtPassword->setFocus();
        pressKey(login->txtPassword, KeyEnter);
    });
    f->SendKey(KeyEnter);
    EXPECT_TRUE(blnGirisYapildi);
    EXPECT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(Screens::find<frmFirmaSec>(), nullptr);
    EXPECT_EQ(ends, 0);
}

TEST_F(FirmaSecTest, EnterChoosesTheCompanyAfterFirmaSilWasUsed)
{
    dbAktifFirma.close();
    frmFirmaSec* f = open();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    select(f, "TEST");
    queueAnswer(Answer::No);
    QTest::mouseClick(f->cmdCommands[1], Qt::LeftButton);
    ASSERT_TRUE(registered("TEST"));
    ASSERT_EQ(QApplication::focusWidget(), f->cmdCommands[1]);

    queueModal([](QWidget* w) {
        auto login = static_cast<frmLogin*>(w);
        login->txtPassword->setFocus();
        pressKey(login->txtPassword, KeyEnter);
    });
    pressKey(f->cmdCommands[1], KeyEnter);
    EXPECT_TRUE(blnGirisYapildi) << "Enter means Firma Seç";
    EXPECT_EQ(shownTexts().join('|'), "Bu Firmayı silmek istediğinize eminmisiniz?|frmLogin") << "one question, then the login";
}

TEST_F(FirmaSecTest, FailedOpeningLeadsBackToTheSelection)
{
    frmFirmaSec* f = open();
    dbAktifFirma.close();
    queueModal([](QWidget* w) {
        QFile::remove(aktifFirma.files().dbPath); // gone after it was chosen
        auto login = static_cast<frmLogin*>(w);
        login->txtPassword->setFocus();
        pressKey(login->txtPassword, KeyEnter);
    });
    queueAnswer(Answer::No); // no restore
    f->SendKey(KeyEnter);
    EXPECT_TRUE(lastShownText().startsWith("Veritabanınız bulunamıyor."));
    EXPECT_FALSE(blnGirisYapildi);
    EXPECT_FALSE(dbAktifFirma.isOpen());
    ASSERT_EQ(Screens::find<frmFirmaSec>(), f);
    EXPECT_FALSE(f->blnUnloadMode);
    EXPECT_EQ(f->lblPath->text(), "Gösterilen konumda veritabanı bulunamadı.");
    EXPECT_EQ(ends, 0);
}

} // namespace

namespace {

class ThreeCompaniesTest : public FirmaSecTest {
protected:
    void SetUp() override
    {
        FirmaSecTest::SetUp();
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
        const QDir reports(programFolder() + "/Reports");
        ASSERT_TRUE(reports.mkpath("."));
        QFile::copy(VELMORA_SOURCE_DIR "/assets/Reports/rptDepoGenel.rpt", reports.filePath("rptDepoGenel.rpt"));
        dbAktifFirma.close();
        // Each company a copy of the first, with a warehouse of its own name.
        for (const char* code : {"TARIM27", "BUYUK"}) {
            const QString folder = programFile(code) + "/";
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::copy(aktifFirma.files().dbPath, folder + code + ".mdb"));
            dao::Database db = dao::Database::open(folder + code + ".mdb");
            ASSERT_TRUE(db.execute("INSERT INTO tblDepo (Adi) VALUES (?)", {QStringLiteral("DEPO %1").arg(code)}));
            addCompany(code, folder);
        }
        first = aktifFirma.files();
    }
    void TearDown() override
    {
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
        FirmaSecTest::TearDown();
    }
    CompanyFiles first;
};

// The list of the selection moves (its refill puts it on its first row) while and after the third
// company is opened: the open company, its files, its settings and its reports stay the third's.
TEST_F(ThreeCompaniesTest, TheChosenCompanyIsTheOneEveryReportSettingAndCopyReads)
{
    const QString third = programFile("BUYUK") + "/BUYUK.mdb";
    frmFirmaSec* f = open();
    ASSERT_EQ(listed(f), (QStringList{"TEST", "TARIM27", "BUYUK"}));
    pressKey(f->lsFirma, KeyDown);
    pressKey(f->lsFirma, KeyDown);
    queueModal([f](QWidget* w) {
        f->lsFirma->setCurrentRow(0);
        auto login = static_cast<frmLogin*>(w);
        login->txtPassword->setFocus();
        pressKey(login->txtPassword, KeyEnter);
    });
    f->SendKey(KeyEnter);
    ASSERT_TRUE(blnGirisYapildi);
    EXPECT_EQ(QFileInfo(dbAktifFirma.path()).canonicalFilePath(), QFileInfo(third).canonicalFilePath());
    EXPECT_EQ(aktifFirma.files().code, "BUYUK");
    EXPECT_EQ(aktifFirma.files().dbPath, third);
    EXPECT_EQ(aktifFirma.files().iniPath, programFile("BUYUK") + "/BUYUK.ini");
    EXPECT_EQ(aktifFirma.files().yedekPath, programFile("BUYUK") + "/YedekBUYUK");
    EXPECT_EQ(aktifFirma.files().tempDbPath, programFile("BUYUK") + "/BUYUK.Temp.mdb");

    // A setting goes to the third's file; the first's is left as it was.
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray firstIni = contents(first.iniPath);
    WriteFirmaIni("Sayac", "SonTarih", "26.12.2026");
    EXPECT_EQ(ReadFirmaIni("Sayac", "SonTarih"), "26.12.2026");
    EXPECT_TRUE(contents(aktifFirma.files().iniPath).contains("26.12.2026"));
    EXPECT_EQ(contents(first.iniPath), firstIni);

    // A report reads the third's file.
    ASSERT_TRUE(RunReport("rptDepoGenel.rpt", {}, "SELECT * FROM tblDepo").value());
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    EXPECT_EQ(RptGenel().dataFile(), third);
    QStringList printed;
    const report::ReportDocument& doc = RptGenel().lastDocument();
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const report::PageText& t : doc.page(i).texts)
            printed << t.text;
    EXPECT_TRUE(printed.contains("DEPO BUYUK")) << printed.join('|').toStdString();
    EXPECT_FALSE(printed.contains("DEPO TARIM27"));

    // Closing the company forgets its files: nothing writes into it afterwards.
    ASSERT_TRUE(CloseActiveCompany());
    EXPECT_TRUE(aktifFirma.files().dbPath.isEmpty());
    EXPECT_TRUE(aktifFirma.files().iniPath.isEmpty());
    blnGirisYapildi = false;
}

// A company switch stops the company's work and waits for it; nobody hears its end.
TEST_F(FirmaSecTest, ClosingTheCompanyStopsItsWorkAndWaitsForIt)
{
    auto screen = std::make_unique<QWidget>();
    std::atomic<bool> ended = false;
    bool told = false;
    ASSERT_TRUE(data::Work::start<bool>(
        screen.get(), nullptr,
        [path = dbAktifFirma.path(), &ended](dao::WorkState& state) -> failure::Result<bool> {
            while (!state.stopped())
                std::this_thread::yield();
            ended = true;
            return true;
        },
        [&told](const failure::Result<bool>&) { told = true; }));
    ASSERT_TRUE(CloseActiveCompany());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(data::Work::running());
    EXPECT_FALSE(dbAktifFirma.isOpen());
    testing_ui::runEventLoopOnce();
    EXPECT_FALSE(told);
}

} // namespace

namespace {

// The selected company's file is checked off the screens' thread: with every read late, the row's
// line comes once the check has ended, and Enter pressed meanwhile goes on to the login then.
TEST_F(FirmaSecTest, TheSelectedFileIsCheckedApartAndEnterWaitsForIt)
{
    dbAktifFirma.close();
    const ReadMoment late(0);
    frmFirmaSec* f = open();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(f->lblPath->text(), "TEST FİRMASI - " + aktifFirma.files().dbPath);
    bool loginShown = false;
    queueModal([&loginShown](QWidget* w) {
        loginShown = true;
        static_cast<frmLogin*>(w)->txtPassword->setFocus();
        pressKey(static_cast<frmLogin*>(w)->txtPassword, KeyEnter);
    });
    f->SendKey(KeyEnter);
    ASSERT_TRUE(waitForWorkEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return blnGirisYapildi; }, 10000));
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(aktifFirma.files().code, FirmaID);
}

} // namespace
