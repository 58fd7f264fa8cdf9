/*
 * Collects the criteria for the goods movement report and prints it. F9 first has BuildHareketSQL
 * turn the boxes into a query kept in strHareketSQL, then has PrintHareketRaporu run that query
 * through the report layout chosen on the screen. The lists are filled once in Form_Load, from the
 * same table that labels them in the constructor.
 */
#include "accounts/frmCariHareketRaporu.h"

#include "accounts/mdlCariRaporlari.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct List {
    const char* label;
    const char* sql;
};
// The position here is the index in dbcListe, and BuildHareketSQL reads the boxes by that index:
// the first four go to Liste and the fifth is the item name. A new order here has to be followed
// there.
const List kLists[] = {
    {"HESAP GRUBU", "Select distinct(Grup) from tblCari Order by Grup"},
    {"HESAP 2. GRUBU", "Select distinct(Grup2) from tblCari Order by Grup2"},
    {"HESAP DÖNEMİ", "Select distinct(Donem) from tblCari Order by Donem"},
    {"SEMT", "Select distinct(Semt) from tblCari Order by Semt"},
    {"STOK ADI", "Select distinct(Adi) from tblStok Order by Adi"},
};

} // namespace

frmCariHareketRaporu::frmCariHareketRaporu() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("CARİ HAREKET RAPORU"));
    setWindowTitle(QStringLiteral("CARİ HAREKET RAPORU"));
    ui::setWindowButtons(this, ui::CloseOnly);
    resize(Twips(13095), Twips(4650));
    Toolbar = CreateScreenToolbar(this);

    auto frame = new QGroupBox(QStringLiteral("CARİ HESAP SÜZME KRİTERLERİ"), this);
    auto g = new QGridLayout(frame);
    for (int i = 0; i < 5; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(frame, ui::controlName(QStringLiteral("dbcListe"), i));
        g->addWidget(new QLabel(QString::fromUtf8(kLists[i].label), frame), i, 0);
        g->addWidget(dbcListe[i], i, 1);
    }
    cmbHesapTipi = ui::makeControl<QComboBox>(frame, QStringLiteral("cmbHesapTipi"));
    cmbHesapTipi->addItems({"MÜŞTERİ", "BAYİ", "PERSONEL"});
    cmbHesapTipi->setEditable(true);
    // With no entry chosen in an editable box, currentText is empty until the user picks or types
    // a type.
    cmbHesapTipi->setCurrentIndex(-1);
    g->addWidget(new QLabel(QStringLiteral("CARİ HESAP TİPİ"), frame), 0, 2);
    g->addWidget(cmbHesapTipi, 0, 3);
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(frame, ui::controlName(QStringLiteral("dtTarih"), i));
        g->addWidget(new QLabel(QString::fromUtf8(dateLabels[i]), frame), 1 + i, 2);
        g->addWidget(dtTarih[i], 1 + i, 3);
    }
    const char* const directions[] = {"&ALIŞLAR", "&SATIŞLAR", "&HEPSİ"};
    const char* const layouts[] = {"&GENEL RAPOR", "&TARİHLİ", "&KALEMLİ"};
    auto directionBox = new QGroupBox(frame);
    auto directionLayout = new QHBoxLayout(directionBox);
    auto layoutBox = new QGroupBox(frame);
    auto layoutLayout = new QHBoxLayout(layoutBox);
    // Radio buttons under one parent exclude each other, so the two sets need a box each; in a
    // common one, choosing a layout would clear the direction.
    for (int i = 0; i < 3; ++i) {
        optMizan[i] = ui::makeControl<QRadioButton>(directionBox, ui::controlName(QStringLiteral("optMizan"), i));
        optMizan[i]->setText(QString::fromUtf8(directions[i]));
        directionLayout->addWidget(optMizan[i]);
        optRapor[i] = ui::makeControl<QRadioButton>(layoutBox, ui::controlName(QStringLiteral("optRapor"), i));
        optRapor[i]->setText(QString::fromUtf8(layouts[i]));
        layoutLayout->addWidget(optRapor[i]);
    }
    optMizan[2]->setChecked(true);
    optRapor[0]->setChecked(true);
    g->addWidget(directionBox, 3, 2, 1, 2);
    g->addWidget(layoutBox, 4, 2, 1, 2);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(frame, 1);
}

void frmCariHareketRaporu::Form_Load()
{
    CenterForm(this, 7);
    for (ui::DatePicker* date : dtTarih) {
        date->setDate(QDate::currentDate());
        // Unchecked after the date is set, so both dates start at today but switched off.
        date->setChecked(false);
    }
    // Filling stops at the first list that fails; the boxes before it keep their rows and the
    // later ones get none.
    for (int i = 0; i < 5; ++i)
        if (!dbcListe[i]->setRowSource(dbAktifFirma, QString::fromUtf8(kLists[i].sql))) {
            ui::NormalPointer();
            failure::show(dbcListe[i]->lastError());
            return;
        }
}

void frmCariHareketRaporu::Form_Activate()
{
    // The keys are set before the toolbar is prepared, so that it is made up for this screen and
    // not for the one active before.
    LocalToolBar();
    PrepareLocalToolbar(Toolbar);
    ui::NormalPointer();
}

void frmCariHareketRaporu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmCariHareketRaporu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

int frmCariHareketRaporu::Rapor() const
{
    // Gives 1 for dated, 2 for per item, and 0 for general, which also covers the case of no
    // button checked. The number becomes a HareketRaporu for both the query and the report file,
    // so the two have to be asked for under the same choice.
    return optRapor[1]->isChecked() ? 1 : optRapor[2]->isChecked() ? 2 : 0;
}

void frmCariHareketRaporu::BuildHareketSQL()
{
    HareketRaporKriteri k;
    for (int i = 0; i < 4; ++i)
        k.Liste[i] = dbcListe[i]->currentText();
    k.StokAdi = dbcListe[4]->currentText();
    k.HesapTipi = cmbHesapTipi->currentText();
    // 0 is purchases, 1 sales and 2 both; anything but the first two buttons counts as both.
    k.Yon = optMizan[0]->isChecked() ? 0 : optMizan[1]->isChecked() ? 1 : 2;
    k.Ilk = dtTarih[0]->value();
    k.Son = dtTarih[1]->value();
    k.Rapor = HareketRaporu(Rapor());
    // The leading :: reaches the free function; without it the name would find this method, which
    // takes no criteria, and the call would not compile.
    strHareketSQL = ::BuildHareketSQL(k);
}

// Prints whatever query strHareketSQL holds, so BuildHareketSQL must have run since the criteria
// last changed. Called alone, it would join the earlier query to the layout checked now.
void frmCariHareketRaporu::PrintHareketRaporu()
{
    ui::Hourglass();
    const failure::Result<bool> run = RunReport(HareketRaporDosyasi(HareketRaporu(Rapor())),
                                                {{QStringLiteral("Sirketim"), strSirketAdi},
                                                 {QStringLiteral("Adresim"), strSirketIlce + QStringLiteral(" / ") + strSirketIl + QStringLiteral(" - ") + strSirketTelefon}},
                                                strHareketSQL);
    if (!run.ok()) {
        failure::show(run.error());
        return;
    }
    ui::NormalPointer();
}

void frmCariHareketRaporu::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown treats Enter as a Tab, so its character is dropped here and does not reach the
    // control.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

// Setting KeyCode to zero tells the caller that the key is used up; keys not listed here go on
// unchanged.
void frmCariHareketRaporu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEscape:
        Unload();
        KeyCode = 0;
        break;
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF9:
        BuildHareketSQL();
        PrintHareketRaporu();
        KeyCode = 0;
        break;
    default:
        break;
    }
}
