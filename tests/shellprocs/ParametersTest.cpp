/*
 * Drives the parameter screen through loading, editing and saving by F5 or the toolbar, and
 * compares the boxes with the company's ini file and the global switches. A table ties boxes to
 * their key and switch so that the tests can loop over them; the number of decimals and the
 * MakbuzAciklama text are checked separately. The globals outlive the screen, so a test that
 * changes them can reach into the next one. Two tests make the save fail, once by a missing folder
 * and once by a limit on the file size.
 */
#include "platform/ini/IniFile.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "shell/frmParametreler.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/FullDisk.h"

#include <algorithm>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

using namespace testing_ui;

namespace {

// Each box with the key it edits and the switch it refreshes (nullptr: none).
struct Switch {
    // Index into chkOptions. Box 3 has no row here: it stores Kusurat as "3" or "2" instead of
    // True or False, and changes strTutarFormat instead of a bool.
    int box;
    const char* section;
    const char* key;
    bool* flag;
};

const Switch kSwitches[] = {
    {0, "frmMalHareket", "AyniUrunleriGrupla", &blnAyniUrunleriGrupla},
    {6, "frmMalHareket", "FaturaHatirla", &blnFaturaHatirla},
    {1, "frmStokBul", "CokluMalSecme", nullptr},
    {2, "Parametre", "AlislariGizle", &blnAlislariGizle},
    {4, "Parametre", "SadeSatisFisi", &blnSadeSatisFisi},
    {5, "Parametre", "BilesikFaiz", &blnBilesikFaiz},
};

// Looks at the raw text of the file, since ReadFirmaIni gives an empty text for a missing key as
// well as for a key stored empty. A file that cannot be opened counts as not holding the line.
bool fileHolds(const char* line)
{
    QFile file(aktifFirma.files().iniPath);
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(line));
}

class ParametersTest : public CompanyTest {
protected:
    // The pointer is good only until the screen is closed by Esc or Unload(); after that, open()
    // has to be called again.
    frmParametreler* open()
    {
        auto f = Screens::get<frmParametreler>();
        f->Show();
        return f;
    }
    QCheckBox* box(frmParametreler* f, int i) { return f->chkOptions[std::size_t(i)]; }
    void TearDown() override
    {
        // A save with box 3 ticked leaves three decimals in this global, which would otherwise
        // carry over into later tests of the same process.
        strTutarFormat = "##,##0.00";
        CompanyTest::TearDown();
    }
};

TEST_F(ParametersTest, EmptyFileOpensClearAndSavingWritesEveryKey)
{
    auto f = open();
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(box(f, i)->isChecked()) << i;
    EXPECT_TRUE(f->txtAciklama->text().isEmpty());
    f->LocalToolBar();
    EXPECT_EQ(strToolBarKeys, QStringList({"separator", "Kaydet", "separator", "Kapat", "separator"}));

    pressKey(f, KeyF5);
    for (const Switch& s : kSwitches)
        EXPECT_EQ(ReadFirmaIni(s.section, s.key), "False") << s.key;
    // Box 3 is clear, so two decimals are stored; ticked, it would be 3.
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), "2");
    EXPECT_TRUE(fileHolds("MakbuzAciklama="));
    EXPECT_TRUE(f->isVisible()); // saving leaves the screen open
}

TEST_F(ParametersTest, RoundTripIntoFileAndSwitches)
{
    auto f = open();
    for (int i = 0; i < 7; ++i)
        box(f, i)->setChecked(true);
    f->txtAciklama->setText("İADE KABUL EDİLMEZ");
    pressKey(f, KeyF5);

    for (const Switch& s : kSwitches) {
        EXPECT_EQ(ReadFirmaIni(s.section, s.key), "True") << s.key;
        // CokluMalSecme has no switch to refresh, so for that row only the file is checked.
        if (s.flag) {
            EXPECT_TRUE(*s.flag) << s.key;
        }
    }
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), "3");
    EXPECT_EQ(strTutarFormat, "##,##0.000");
    EXPECT_EQ(ReadFirmaIni("Parametre", "MakbuzAciklama"), "İADE KABUL EDİLMEZ");
    EXPECT_EQ(strMakbuzAciklama, "İADE KABUL EDİLMEZ");

    // Reopened, the screen shows what was stored; clearing everything switches back.
    pressKey(f, KeyEscape);
    f = open();
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(box(f, i)->isChecked()) << i;
    EXPECT_EQ(f->txtAciklama->text(), "İADE KABUL EDİLMEZ");
    for (int i = 0; i < 7; ++i)
        box(f, i)->setChecked(false);
    f->txtAciklama->clear();
    pressKey(f, KeyF5);
    pressKey(f, KeyF5); // twice changes nothing further
    for (const Switch& s : kSwitches) {
        if (s.flag) {
            EXPECT_FALSE(*s.flag) << s.key;
        }
    }
    EXPECT_EQ(strTutarFormat, "##,##0.00");
    EXPECT_EQ(ReadFirmaIni("Parametre", "Kusurat"), "2");
    EXPECT_TRUE(strMakbuzAciklama.isEmpty());
    EXPECT_TRUE(fileHolds("MakbuzAciklama="));
}

TEST_F(ParametersTest, OnlyTrueAndThreeTickBoxes)
{
    // Only the exact text "3" ticks box 3; "2", an empty value and "abc" all leave it clear. In
    // each round BilesikFaiz is "1", which does not tick box 5, while "True" ticks box 0.
    const std::pair<const char*, bool> kusurat[] = {{"3", true}, {"2", false}, {"", false}, {"abc", false}};
    for (const auto& [value, ticked] : kusurat) {
        WriteFirmaIni("Parametre", "Kusurat", value);
        WriteFirmaIni("Parametre", "BilesikFaiz", "1");
        WriteFirmaIni("frmMalHareket", "AyniUrunleriGrupla", "True");
        auto f = open();
        EXPECT_EQ(box(f, 3)->isChecked(), ticked) << value;
        EXPECT_FALSE(box(f, 5)->isChecked());
        EXPECT_TRUE(box(f, 0)->isChecked());
        // Closed so that the next round loads the newly written values instead of meeting a screen
        // that is already open.
        f->Unload();
    }
}

TEST_F(ParametersTest, UnwritableFileShowsOneMessageAndSwitchesFollowFile)
{
    auto f = open();
    box(f, 0)->setChecked(true);
    box(f, 3)->setChecked(true);
    box(f, 4)->setChecked(true);
    const CompanyFiles files = aktifFirma.files();
    // Only the save sees the missing folder: the real paths are kept in files and put back right
    // after the key press, before anything is checked.
    SetFirmaContext("TEST", programFolder() + "/SILINMIS"); // the company folder is gone
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    aktifFirma.setFiles(files);
    const QStringList shown = shownTexts();
    // Several values fail to be written, yet the user must see the message exactly once.
    EXPECT_EQ(std::count_if(shown.cbegin(), shown.cend(),
                            [](const QString& t) { return t.startsWith("Beklenmeyen bir hata oluştu. İni dosyasına yazılamıyor."); }),
              1);
    EXPECT_FALSE(blnAyniUrunleriGrupla); // read back: nothing there
    EXPECT_EQ(strTutarFormat, "##,##0.00");
    EXPECT_TRUE(blnSadeSatisFisi);       // taken from the box
}

TEST_F(ParametersTest, TabsEnterAndEscape)
{
    auto f = open();
    EXPECT_FALSE(f->frPencere[0]->isHidden());
    EXPECT_TRUE(f->frPencere[1]->isHidden());
    f->tsTabs->setCurrentIndex(1);
    EXPECT_TRUE(f->frPencere[0]->isHidden());
    EXPECT_FALSE(f->frPencere[1]->isHidden());
    f->tsTabs->setCurrentIndex(0);

    f->txtAciklama->setFocus();
    f->txtAciklama->setText("AÇIKLAMA");
    // Enter moves the focus on and must leave the text as it was.
    pressKey(f->txtAciklama, KeyEnter);
    EXPECT_EQ(f->txtAciklama->text(), "AÇIKLAMA");
    EXPECT_FALSE(f->txtAciklama->hasFocus());

    f->tsTabs->setCurrentIndex(1);
    pressKey(f, KeyEscape);
    EXPECT_EQ(Screens::find<frmParametreler>(), nullptr);
}

TEST_F(ParametersTest, ToolbarSaveButtonWritesTheFile)
{
    auto f = open();
    box(f, 2)->setChecked(true);
    clickToolbarButton(f, "Kaydet");
    EXPECT_EQ(ReadFirmaIni("Parametre", "AlislariGizle"), "True");
    EXPECT_TRUE(f->isVisible());
}

// A save cut off part way (the disk full after the first key's worth) stores no key: the file is
// written whole or not at all.
TEST_F(ParametersTest, ASaveCutOffStoresNoKey)
{
    auto f = open();
    for (int i = 0; i < 7; ++i)
        box(f, i)->setChecked(true);
    queueAnswer(Answer::OK);
    {
        // The limit lasts only for this block, so it cuts the save at 60 bytes and is gone again
        // before the file is read back.
        const testing_disk::FileSizeLimit limit(60);
        pressKey(f, KeyF5);
    }
    for (const Switch& s : kSwitches)
        EXPECT_TRUE(ReadFirmaIni(s.section, s.key).isEmpty()) << s.key;
    EXPECT_TRUE(ReadFirmaIni("Parametre", "Kusurat").isEmpty());
    EXPECT_TRUE(lastShownText().startsWith("Beklenmeyen bir hata oluştu. İni dosyasına yazılamıyor.")) << lastShownText().toStdString();
}

} // namespace
