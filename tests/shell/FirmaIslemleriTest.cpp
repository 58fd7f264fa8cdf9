/*
 * Drives the new-company screen through its own controls against real files and a real registry
 * database. A test chooses a file, fills the boxes and clicks button 0 to save, then reads back
 * the company file, the registry row and the last message shown. Answers to message boxes are
 * scripted, so they have to be queued before the click that raises the box. The cases cover
 * creating, adopting and replacing a company file, and the refusals that must leave files and
 * registry untouched.
 */
#include "tests/shell/ShellFixture.h"

#include "platform/secrets/PasswordHash.h"
#include "platform/ui/KeyCodes.h"
#include "shell/frmFirmaIslemleri.h"
#include "shell/frmFirmaSec.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_ui;

namespace {

class FirmaIslemleriTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        folder = programFile("Firmalar") + "/";
        QDir().mkpath(folder);
        screen = Screens::get<frmFirmaIslemleri>();
        screen->Show();
        // Stands in for the real restart. The lock file is looked for inside the handler because
        // the registry must already be closed when the restart is requested; a check made after
        // the save returned could not show that.
        SetRestartProgramHandler([this] {
            ++restarts;
            registryFreed = !QFile::exists(programFile("Firma.ldb"));
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is cleared before the fixture goes away.
        SetRestartProgramHandler({});
        ShellTest::TearDown();
    }
    // Chooses the file through the dialog, then answers the boxes that follow.
    void choose(const QString& path, std::initializer_list<Answer> answers = {})
    {
        // Path and answers are queued first, in the order the boxes appear, because the click runs
        // the dialog and its questions before it returns.
        queuePath(path);
        for (Answer a : answers)
            queueAnswer(a);
        screen->cmbButtons_Click(3);
    }
    // Box 0, the code, is left out because it is filled from the chosen file name. The defaults
    // also clear passwords left by an earlier call.
    void fill(const QString& name, const QString& pass = {}, const QString& again = {})
    {
        screen->txtFields[1]->setText(name);
        screen->txtFields[2]->setText(pass);
        screen->txtFields[3]->setText(again);
    }
    // A company database holding one account, to tell it from the empty template.
    QString companyFile(const QString& name)
    {
        const QString path = folder + name;
        makeDatabaseFromSchema("company.sql", path);
        dao::Database db = dao::Database::open(path);
        EXPECT_TRUE(db.execute("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ')"));
        return path;
    }
    // The account codes a company file holds: a copy of the template holds its cash sale account "1".
    static QStringList accounts(const QString& path)
    {
        // Codes sort as text, so "1" comes before "C1" in the expected lists.
        QStringList codes;
        dao::Query q = dao::Database::open(path).query("SELECT CariID FROM tblCari ORDER BY CariID");
        while (q.next())
            codes << q.value(0).asString();
        return codes;
    }
    // Gives an empty string when no row has the code, which the refusal tests rely on.
    QString rowPath(const QString& code)
    {
        return dao::Database::open(RegistryPath()).scalar("SELECT Path FROM tblFirma WHERE FirmaID = ?", {code}).asString();
    }

    QString folder;
    frmFirmaIslemleri* screen = nullptr;
    int restarts = 0;
    bool registryFreed = false; // no lock file of Firma.mdb when the program restarted
};

TEST_F(FirmaIslemleriTest, NewCompanyIsCopiedFromTheTemplateAndRegistered)
{
    // The file does not exist yet, so no question follows and no answer is queued. The code is the
    // file name without its extension: ABC.mdb gives "ABC".
    choose(folder + "ABC.mdb");
    EXPECT_EQ(screen->txtFields[0]->text(), "ABC");
    EXPECT_TRUE(screen->txtFields[0]->isReadOnly());
    // The box and the column are opposites: cleared here, it is read back below as Gizli = true.
    screen->chkGizli->setChecked(false);
    fill("ABC TARIM");
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);

    EXPECT_EQ(lastShownText(), "ABC TARIM firmanız başarıyla kaydedildi. Programınız yeniden başlatılacaktır.");
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(registryFreed);
    EXPECT_EQ(accounts(folder + "ABC.mdb"), QStringList{"1"});
    EXPECT_EQ(rowPath("ABC"), folder);
    EXPECT_EQ(storedPassword("ABC"), ""); // two empty password boxes: no password
    EXPECT_TRUE(dao::Database::open(RegistryPath()).scalar("SELECT Gizli FROM tblFirma WHERE FirmaID = 'ABC'").asBool());
}

// The code comes from the chosen file, so the screen starts on "..."; Esc closes it as "K&apat"
// does, back to the company selection.
TEST_F(FirmaIslemleriTest, StartsOnTheFileButtonAndEscGoesBackToTheSelection)
{
    // Focus is only reported for an active window, so the test stops here if activation fails.
    QApplication::setActiveWindow(screen->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
    EXPECT_EQ(QApplication::focusWidget(), screen->cmbButtons[3]);

    bool selectionShown = false;
    // The selection opens modally while Esc is being handled. The callback records its type and
    // hides it, otherwise pressKey would not return.
    queueModal([&](QWidget* w) {
        selectionShown = qobject_cast<frmFirmaSec*>(w) != nullptr;
        w->hide();
    });
    pressKey(QApplication::focusWidget(), KeyEscape);
    EXPECT_TRUE(selectionShown);
    EXPECT_EQ(Screens::find<frmFirmaIslemleri>(), nullptr);
}

TEST_F(FirmaIslemleriTest, ExistingCompanyFileIsAdoptedOrReplaced)
{
    // Yes keeps the file's content, so the marker account C1 survives beside "1". The No round
    // below replaces it with the template, which leaves "1" alone.
    const QString adopted = companyFile("ESKI.mdb");
    choose(adopted, {Answer::Yes});
    fill("ESKİ FİRMA", "Gizli1", "Gizli1");
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);
    EXPECT_EQ(accounts(adopted), (QStringList{"1", "C1"}));
    const QString stored = storedPassword("ESKI");
    EXPECT_EQ(secrets::storedForm(stored), secrets::StoredForm::Hash);
    EXPECT_TRUE(secrets::verifyPassword("Gizli1", stored));

    // The second round needs a fresh screen, and the old pointer must not be used once the screens
    // are destroyed.
    Screens::destroyAll();
    screen = Screens::get<frmFirmaIslemleri>();
    screen->Show();
    const QString replaced = companyFile("YENI.mdb");
    choose(replaced, {Answer::No});
    fill("YENİ FİRMA");
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);
    EXPECT_EQ(accounts(replaced), QStringList{"1"});
    EXPECT_EQ(rowPath("YENI"), folder);
}

TEST_F(FirmaIslemleriTest, RefusedChoicesLeaveNothingChosen)
{
    // Cancel at the question, a file without the marker table, a code unfit for file names.
    const QString company = companyFile("IPTAL.mdb");
    choose(company, {Answer::Cancel});
    EXPECT_TRUE(screen->lblPath->text().isEmpty());
    EXPECT_TRUE(screen->txtFields[0]->text().isEmpty());

    const QString foreign = folder + "BASKA.mdb";
    makeDatabaseFromSchema("caller.sql", foreign);
    // Taken before the choice and compared at the end, to prove that even answering No, which
    // means replace, does not touch a file that fails the check.
    const QByteArray before = [&] { QFile f(foreign); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    choose(foreign, {Answer::No, Answer::OK});
    EXPECT_EQ(lastShownText(), "Seçilen veritabanının versiyonu uyuşmuyor veyada uygun veritabanı değil.");
    EXPECT_TRUE(screen->chosenFolder().isEmpty());

    for (const char* name : {"a b.mdb", "x;y.mdb", "..mdb"}) {
        choose(folder + name, {Answer::OK});
        EXPECT_TRUE(lastShownText().startsWith("Firma kodu yalnızca harf")) << name;
        EXPECT_TRUE(screen->txtFields[0]->text().isEmpty()) << name;
    }

    // A name is given, so the missing code is what stops the save after all the refusals above.
    fill("FİRMA");
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);
    EXPECT_EQ(lastShownText(), "Firma kodunun girilmesi zorunludur.");
    QFile f(foreign);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(ends, 0);
}

TEST_F(FirmaIslemleriTest, SavingChecksInOrder)
{
    // TEST is already registered, but its file lies in another folder. The clash is therefore on
    // the code, not on the file.
    choose(folder + "TEST.mdb");
    // Each case passes the checks of the one before it: no name, then passwords differing only in
    // case ("Abc" and "abc"), then two equal empty passwords that let the save reach the check for
    // a used code.
    const struct {
        QString name, pass, again, message;
    } cases[] = {
        {"", "", "", "Firma adının girilmesi zorunludur."},
        {"F", "Abc", "abc", "Girdiğiniz şifreler tutarsız lütfen yeniden giriniz"},
        {"F", "", "", "Bu kodla oluşturulumuştur başka bir firma bulunmaktadır. Lütfen başka bir kod belirleyiniz."},
    };
    for (const auto& c : cases) {
        fill(c.name, c.pass, c.again);
        queueAnswer(Answer::OK);
        screen->cmbButtons_Click(0);
        EXPECT_EQ(lastShownText(), c.message);
    }
    EXPECT_TRUE(screen->txtFields[0]->text().isEmpty()); // a code in use is emptied
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);
    EXPECT_EQ(lastShownText(), "Firma kodunun girilmesi zorunludur.");
    EXPECT_FALSE(QFile::exists(folder + "TEST.mdb"));
}

TEST_F(FirmaIslemleriTest, FileRegisteredUnderAnotherCodeIsNeverOverwritten)
{
    // DIGER.mdb is another name of the registered TEST database.
    ASSERT_TRUE(QFile::link(aktifFirma.files().dbPath, folder + "DIGER.mdb"));
    // Marks the registered database: had the template been copied over it through the link, its
    // accounts would read "1" instead of "C1".
    ASSERT_TRUE(dbAktifFirma.execute("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ')"));
    // No asks for replacement, the destructive choice. The two paths differ as text, so the
    // refusal depends on recognising that both lead to the same file.
    choose(folder + "DIGER.mdb", {Answer::No});
    fill("DİĞER");
    queueAnswer(Answer::OK);
    screen->cmbButtons_Click(0);
    EXPECT_EQ(lastShownText(), "Bu dosya başka bir firma koduyla kayıtlıdır. Lütfen başka bir dosya seçiniz.");
    EXPECT_EQ(accounts(aktifFirma.files().dbPath), QStringList{"C1"});
    EXPECT_TRUE(rowPath("DIGER").isEmpty());
    EXPECT_EQ(ends, 0);
}

// The checks come first and the files change only with the registry row: a row that cannot be
// written leaves a new file uncreated and an existing one as it was.
TEST_F(FirmaIslemleriTest, ARegistryRowThatCannotBeWrittenChangesNoFile)
{
    // The trigger fails only the INSERT, so reads of the registry still work and the save gets as
    // far as writing its row.
    registry("CREATE TRIGGER refuse BEFORE INSERT ON tblFirma BEGIN SELECT RAISE(ABORT, 'kayıt yazılamadı'); END");
    const QString existing = companyFile("ESKI.mdb");
    const struct {
        QString path;
        bool exists;
    } cases[] = {{folder + "YENI.mdb", false}, {existing, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Only an existing file raises the question, so an answer is queued for that case alone.
        if (c.exists)
            choose(c.path, {Answer::No});
        else
            choose(c.path);
        fill("FİRMA");
        queueAnswer(Answer::OK);
        screen->cmbButtons_Click(0);
        EXPECT_TRUE(lastShownText().contains("kayıt yazılamadı")) << lastShownText().toStdString();
    }
    EXPECT_EQ(accounts(existing), (QStringList{"1", "C1"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"ESKI.mdb"}); // nothing new, nothing left over
    EXPECT_EQ(restarts + ends, 0);
}

} // namespace
