/*
 * Checks how settings are read from and written to two INI files, one for the company in use and
 * one for the program. The fixture names a company in a temporary folder, and the read and write
 * functions find their file through that global context, so no test passes them a path. Most
 * checks compare values read back as well as the raw bytes on disk, since line ends, key spelling
 * and untouched lines matter too. The failure tests queue an answer for each message box before
 * the write that raises it.
 */
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "tests/support/FullDisk.h"
#include "tests/support/UiHelpers.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace testing_ui;

namespace {

// Checks match this only as the beginning of the message, because the file's path and a reason
// follow it in parentheses.
const QString kWriteFailed = QStringLiteral("Beklenmeyen bir hata oluştu. İni dosyasına yazılamıyor.");

// A file that is missing or cannot be opened gives the same empty result as an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT leaves only this helper, and the calling test
// runs on. The data is flushed when `f` goes out of scope, so it can be read back after the
// return.
void setContents(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Gives each test company F01, whose settings file is F01.ini in the fixture's own folder.
class SettingsFileTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        SetFirmaContext("F01", folder.path());
    }
    void TearDown() override
    {
        // The context is global, so it is cleared while the folder still exists; otherwise it
        // would go on naming this test's folder after the test.
        SetFirmaContext(QString(), QString());
        UiTest::TearDown();
    }
    TempProgramFolder folder;
};

} // namespace

TEST_F(SettingsFileTest, MissingFileSectionKeyOrValueReadsEmpty)
{
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), ""); // no file yet
    setContents(aktifFirma.files().iniPath, "[Parametre]\nKusurat=\nMainPicture=/x/1.jpg\n");
    struct Case { const char* section; const char* key; };
    // An empty value, an absent key and an absent section, in that order, all read the same.
    for (const Case& c : {Case{"Parametre", "Kusurat"}, Case{"Parametre", "Yok"}, Case{"Sayac", "Sayac"}})
        EXPECT_EQ(ReadFirmaIni(c.section, c.key), "") << c.section << "/" << c.key;
    EXPECT_EQ(ReadFirmaIni("Parametre", "MainPicture"), "/x/1.jpg");

    // The file still holds MainPicture, so the empty result below comes from the cleared context.
    SetFirmaContext(QString(), QString()); // no company chosen yet
    EXPECT_EQ(ReadFirmaIni("Parametre", "MainPicture"), "");
}

TEST_F(SettingsFileTest, LongValueIsCutTo254Characters)
{
    // 300 characters but 599 bytes in UTF-8, as each ş takes two. The cut therefore has to count
    // characters: 254 bytes would give only 127 letters.
    const QString value = QString(299, u'ş') + "X";
    WriteFirmaIni("Parametre", "MakbuzAciklama", value);
    EXPECT_EQ(ReadFirmaIni("Parametre", "MakbuzAciklama"), value.left(254));
    EXPECT_TRUE(contents(aktifFirma.files().iniPath).contains(value.toUtf8())); // the file keeps it whole
}

TEST_F(SettingsFileTest, NamesMatchWithoutRegardToCase)
{
    WriteFirmaIni(FirmaIni::Sayac::Section, FirmaIni::Sayac::Baslama, "10:15:00");
    EXPECT_EQ(ReadFirmaIni("sayac", "baslama"), "10:15:00");

    WriteFirmaIni("SAYAC", "BASLAMA", "11:00:00"); // replaces, does not add a second key
    EXPECT_EQ(ReadFirmaIni("Sayac", "Baslama"), "11:00:00");
    // The spelling of the first write stays, although the second one used capitals.
    EXPECT_EQ(contents(aktifFirma.files().iniPath), "[Sayac]\nBaslama=11:00:00\n");
}

TEST_F(SettingsFileTest, EmptyValueKeepsTheKey)
{
    WriteFirmaIni("Parametre", "UserName", "ali");
    WriteFirmaIni("Parametre", "UserName", "");
    EXPECT_EQ(contents(aktifFirma.files().iniPath), "[Parametre]\nUserName=\n");
    EXPECT_EQ(ReadFirmaIni("Parametre", "UserName"), "");
}

TEST_F(SettingsFileTest, WriteAddsToTheRightSectionAndKeepsEveryOtherLine)
{
    // Windows line ends, a comment, and a value in the old 8-bit code page that must survive untouched.
    const QByteArray before = "; notlar\r\n[Parametre]\r\nKusurat=3\r\n\r\n[Sayac]\r\nSayac=7\r\nIlk Tarih=01.02.2024\r\n"
                              "[frmMalHareket]\r\nNot=\xde\xfe\r\n";
    setContents(aktifFirma.files().iniPath, before);

    // The three writes cover a new key in a section that exists, a key replaced in place, and a
    // section that is not there yet.
    WriteFirmaIni("Parametre", "BilesikFaiz", "True");
    WriteFirmaIni("Sayac", "Sayac", "8");
    WriteFirmaIni("SellPrintings", "PrintKind", "2");

    // BilesikFaiz lands after the section's last key and before the blank line, and the new
    // section goes to the end. Added lines take the file's \r\n, while a file started from nothing
    // gets \n. The bytes \xde\xfe are not valid UTF-8, so decoding and re-encoding the whole file
    // would change them.
    EXPECT_EQ(contents(aktifFirma.files().iniPath),
              "; notlar\r\n[Parametre]\r\nKusurat=3\r\nBilesikFaiz=True\r\n\r\n[Sayac]\r\nSayac=8\r\n"
              "Ilk Tarih=01.02.2024\r\n[frmMalHareket]\r\nNot=\xde\xfe\r\n[SellPrintings]\r\nPrintKind=2\r\n");
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), "3");
    EXPECT_EQ(ReadFirmaIni("Sayac", "Ilk Tarih"), "01.02.2024");
}

TEST_F(SettingsFileTest, LineBreakInValueCannotAddKeys)
{
    // Written as it stands, the second line would become a key of its own in [Parametre].
    WriteFirmaIni("Parametre", "MakbuzAciklama", "Teşekkürler\nTutarsizFis=1");
    EXPECT_EQ(ReadFirmaIni("Parametre", "MakbuzAciklama"), "Teşekkürler");
    EXPECT_EQ(ReadFirmaIni("Parametre", "TutarsizFis"), "");
}

TEST_F(SettingsFileTest, FailedWriteShowsTheMessageOncePerKeyAndCreatesNothing)
{
    // A company folder that no longer exists: its parent is a regular file.
    setContents(folder.file("dosya"), "x");
    SetFirmaContext("F01", folder.file("dosya"));
    // One answer for each of the two message boxes expected below.
    queueAnswer(Answer::OK);
    queueAnswer(Answer::OK);

    WriteFirmaIni("Parametre", "Kusurat", "2");
    WriteFirmaIni("Parametre", "BilesikFaiz", "True");

    ASSERT_EQ(ui::script::log().size(), 2);
    for (const ui::script::Shown& box : ui::script::log()) {
        EXPECT_TRUE(box.text.startsWith(kWriteFailed)) << box.text.toStdString();
        EXPECT_EQ(box.buttons, ui::Buttons::OK);
        EXPECT_EQ(box.icon, ui::Icon::None);
        EXPECT_EQ(box.title, "Velmora");
    }
    EXPECT_EQ(contents(folder.file("dosya")), "x");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"dosya"});
}

TEST_F(SettingsFileTest, WriteOverAFolderFailsAndLeavesItAlone)
{
    // A directory now holds the settings file's name, so the path exists but cannot be written as
    // a file.
    QDir(folder.path()).mkdir("F01.ini");
    queueAnswer(Answer::OK);
    WriteFirmaIni("Parametre", "Kusurat", "2");
    EXPECT_TRUE(lastShownText().startsWith(kWriteFailed + " (" + aktifFirma.files().iniPath)) << lastShownText().toStdString();
    EXPECT_TRUE(QFileInfo(aktifFirma.files().iniPath).isDir());
}

// A write that fails half-way leaves each settings file byte for byte as it was, leaves no scratch
// file beside it, and tells the dealer why.
TEST_F(SettingsFileTest, AFailedWriteLeavesEachSettingsFileAsItWas)
{
    const QByteArray old = "[Parametre]\r\nKusurat=3\r\n; el ile yazıldı\r\nMainPicture=/resim/1.jpg\r\n";
    const QString value(4000, u'x');
    // The write is kept as a function so that it runs later, once the size limit is in force, and
    // both files go through the same checks.
    struct File { const char* name; QString path; std::function<void()> write; };
    const File settings[] = {
        {"company", aktifFirma.files().iniPath, [&] { WriteFirmaIni("Parametre", "MakbuzAciklama", value); }},
        {"program", ProgramIniPath(), [&] { WriteProgramIni("Parametre", "Revision", value); }},
    };
    for (const File& file : settings) {
        setContents(file.path, old);
        queueAnswer(Answer::OK);
        {
            // `old` is 70 bytes, so the limit is 170: the old contents would fit, the
            // 4000-character value does not.
            const testing_disk::FileSizeLimit limit(rlim_t(old.size()) + 100);
            file.write();
        }
        EXPECT_EQ(contents(file.path), old) << file.name;
        EXPECT_TRUE(lastShownText().startsWith(kWriteFailed)) << lastShownText().toStdString();
        EXPECT_TRUE(lastShownText().contains("(" + file.path + ": ")) << lastShownText().toStdString();
    }
    // The pattern and the Hidden flag also catch scratch files named after a settings file, such
    // as one with a suffix after .ini.
    EXPECT_EQ(QDir(folder.path()).entryList({"*.ini*"}, QDir::Files | QDir::Hidden), (QStringList{"F01.ini", "talnix.ini"}));
    // Once there is room again, the write goes through.
    WriteFirmaIni("Parametre", "Kusurat", "2");
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), "2");
    EXPECT_EQ(ReadFirmaIni("Parametre", "MainPicture"), "/resim/1.jpg");
}

TEST_F(SettingsFileTest, ProgramFileLivesInTheProgramFolder)
{
    WriteProgramIni(ProgramIni::Parametre::Section, ProgramIni::Parametre::Revision, "42");
    EXPECT_EQ(ProgramIniPath(), folder.file("talnix.ini"));
    EXPECT_EQ(contents(folder.file("talnix.ini")), "[Parametre]\nRevision=42\n");
    EXPECT_EQ(ReadProgramIni("parametre", "revision"), "42");
    EXPECT_EQ(ReadProgramIni("Update", "Updating"), "");
}
