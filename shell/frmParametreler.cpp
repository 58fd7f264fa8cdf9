/*
 * Shows seven switches and one line of text from the company's settings file on two tabbed panels
 * and writes them back on F5. The table kOptions ties a check box to its section, key and caption;
 * the constructor, LoadParameters and SaveParameters walk it, so a new switch begins there. Saving
 * writes the file first and then refreshes the program-wide variables, partly from the file and
 * partly from the controls. Escape closes the screen without saving.
 */
#include "shell/frmParametreler.h"

#include "platform/ui/Controls.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

namespace P = FirmaIni::Parametre;
namespace M = FirmaIni::MalHareket;
namespace S = FirmaIni::StokBul;

// One box of the screen: the key it edits.
struct Option {
    // Place in chkOptions, not the position in this table; 0 to 6 are used once each. The number
    // also picks the panel and marks the special cases 0 and 3, so renumbering touches the code
    // below.
    int index;
    const char* section;
    const char* key;
    const char* caption;
};

// In their order on the panels: the first five on "ALIŞ/SATIŞ" around the text box, the last two
// on "STOK ARAMA".
const Option kOptions[] = {
    {0, M::Section, M::AyniUrunleriGrupla, "&BENZER ÜRÜNLERİ GRUPLA"},
    {3, P::Section, P::Kusurat, "3 HANELİ KÜSÜRAT KULLAN"},
    {4, P::Section, P::SadeSatisFisi, "MAL TESLİM FİŞİNDE FİRMA BİLGİLERİM GÖRÜNMESİN"},
    {5, P::Section, P::BilesikFaiz, "FAİZ HESABINDA BİLEŞİK FAİZ KULLAN"},
    {6, M::Section, M::FaturaHatirla, "SON SATIŞ FATURASI NUMARASINI HATIRLA"},
    {1, S::Section, S::CokluMalSecme, "&BİRDEN FAZLA STOK SEÇEMEME İZİN VER"},
    {2, P::Section, P::AlislariGizle, "&ALIŞ FİYATLARINI GÖSTERME"},
};

// The exact spelling matters: readSwitch and LoadParameters compare with "True" letter for letter.
QString trueFalse(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// What the file now holds for a switch.
bool readSwitch(const char* section, const char* key)
{
    // Anything but the exact text "True" counts as off, an empty text included.
    return ReadFirmaIni(section, key) == QLatin1String("True");
}

} // namespace

frmParametreler::frmParametreler() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral("PROGRAM PARAMETRELERİ"));
    pctHeader = ui::makeControl<QWidget>(this, QStringLiteral("pctHeader"));
    auto headerLayout = new QVBoxLayout(pctHeader);
    headerLayout->addWidget(Label31);
    Label31->setText(QStringLiteral("PROGRAM PARAMETRELERİ"));
    ToolBar = CreateScreenToolbar(this);

    tsTabs = ui::makeControl<QTabBar>(this, QStringLiteral("tsTabs"));
    tsTabs->addTab(QStringLiteral("&ALIŞ/SATIŞ"));
    tsTabs->setTabToolTip(0, QStringLiteral("MAL ALIŞ/SATIŞ PENCERESİNDEKİ KULLANICI TANIMARINI AYARLARSINIZ"));
    tsTabs->addTab(QStringLiteral("STOK ARAMA"));
    tsTabs->setTabToolTip(1, QStringLiteral("STOK ARAMA LİSTESİNDEKİ KULLANICI TANIMARINI AYARLARSINIZ"));

    ui::makeControls(frPencere, this, QStringLiteral("frPencere"));
    ui::makeControls(chkOptions, this, QStringLiteral("chkOptions"));
    std::array<QVBoxLayout*, 2> panels;
    for (int i = 0; i < 2; ++i) {
        frPencere[i]->setFrameShape(QFrame::StyledPanel);
        panels[i] = new QVBoxLayout(frPencere[i]);
    }
    auto label1 = ui::makeControl<QLabel>(frPencere[0], QStringLiteral("Label1"));
    label1->setText(QStringLiteral("MAL TESLİM FİŞİ AÇIKLAMASI"));
    txtAciklama = ui::makeControl<QLineEdit>(frPencere[0], QStringLiteral("txtAciklama"));
    for (const Option& o : kOptions) {
        QCheckBox* box = chkOptions[o.index];
        box->setText(QString::fromUtf8(o.caption));
        // Boxes 1 and 2 go to the second panel, the rest to the first. The new parent moves the
        // box from the screen into the frame, so it hides with its tab.
        const int panel = o.index == 1 || o.index == 2 ? 1 : 0;
        box->setParent(frPencere[panel]);
        panels[panel]->addWidget(box);
        if (o.index == 0) { // the text box follows the first box
            panels[0]->addWidget(label1);
            panels[0]->addWidget(txtAciklama);
        }
    }
    for (QVBoxLayout* l : panels)
        l->addStretch();

    auto pages = new QStackedLayout();
    // With StackAll the layout does not pick one visible page; tsTabs_Click hides and shows them.
    pages->setStackingMode(QStackedLayout::StackAll);
    for (QFrame* f : frPencere)
        pages->addWidget(f);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(pctHeader);
    layout->addWidget(ToolBar);
    layout->addWidget(tsTabs);
    layout->addLayout(pages, 1);

    connect(tsTabs, &QTabBar::currentChanged, this, [this] { tsTabs_Click(); });
    // The first tab became current before the signal was connected, so the panels are set once by
    // hand.
    tsTabs_Click();
}

void frmParametreler::Form_Load()
{
    resize(Twips(8805), Twips(6720));
    CenterForm(this, 7);
    LoadParameters();
}

void frmParametreler::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmParametreler::LocalToolBar()
{
    strToolBarKeys = {QStringLiteral("separator"), QStringLiteral("Kaydet"), QStringLiteral("separator"),
                      QStringLiteral("Kapat"), QStringLiteral("separator")};
}

void frmParametreler::tsTabs_Click()
{
    // All panels are hidden first, so the one matching the tab remains alone.
    for (QFrame* f : frPencere)
        f->hide();
    frPencere[std::size_t(tsTabs->currentIndex())]->show();
}

void frmParametreler::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        break;
    case KeyF5:
        SaveParameters();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmParametreler::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already moved the focus on Enter; its character is dropped here so that the
    // control does not react as well.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmParametreler::LoadParameters()
{
    for (const Option& o : kOptions) {
        const QString value = ReadFirmaIni(o.section, o.key);
        // Box 3 is no True/False entry: its key holds the number of decimals as "3" or "2". A
        // stored "2", like any other text, leaves the box clear.
        const bool kusurat = o.index == 3;
        chkOptions[o.index]->setChecked(value == (kusurat ? QLatin1String("3") : QLatin1String("True")));
    }
    txtAciklama->setText(ReadFirmaIni(P::Section, P::MakbuzAciklama));
}

void frmParametreler::SaveParameters()
{
    // Every switch in one write of the file: a save cut off leaves all the old values or all the new.
    QList<ini::Entry> entries;
    for (const Option& o : kOptions)
        entries << ini::Entry{QString::fromLatin1(o.section), QString::fromLatin1(o.key),
                              o.index == 3 ? (chkOptions[3]->isChecked() ? QStringLiteral("3") : QStringLiteral("2"))
                                           : trueFalse(chkOptions[o.index]->isChecked())};
    entries << ini::Entry{QString::fromLatin1(P::Section), QString::fromLatin1(P::MakbuzAciklama), txtAciklama->text()};
    WriteFirmaIni(entries);

    // Read back from the file, so these switches follow what is really stored there rather than
    // what the boxes show.
    blnAyniUrunleriGrupla = readSwitch(M::Section, M::AyniUrunleriGrupla);
    blnFaturaHatirla = readSwitch(M::Section, M::FaturaHatirla);
    blnAlislariGizle = readSwitch(P::Section, P::AlislariGizle);
    // A stored "3" gives three decimals, so the fraction of 1234.5 is written 500; anything else
    // gives two, written 50.
    strTutarFormat = ReadFirmaIni(P::Section, P::Kusurat) == QLatin1String("3") ? QStringLiteral("##,##0.000")
                                                                               : QStringLiteral("##,##0.00");
    // These three are taken from the controls as they stand, without another look at the file.
    blnSadeSatisFisi = chkOptions[4]->isChecked();
    blnBilesikFaiz = chkOptions[5]->isChecked();
    strMakbuzAciklama = txtAciklama->text();
}
