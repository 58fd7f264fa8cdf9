/*
 * Collects the filters of the report on due payments and collections (one account or all, four
 * kinds of item, direction, two dates) and runs it. The same controls are read twice: Criteria
 * turns them into the text passed to the report, PrintVadeliIslemler into the VadeliKriteri from
 * which VadeliRaporSql makes the query. Form_Load fills the account list and sets both dates to
 * today; F1 opens the account finder and F9 runs the report.
 */
#include "accounts/frmVadeliOdemeTahsilatlar.h"

#include "accounts/frmCariBul.h"
#include "accounts/mdlCariRaporlari.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "books/NameLookup.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Position carries the meaning: kChecks, kCheckTags, chkOptions and VadeliKriteri::Turler share
// one index, so a new order has to be made in all of them and in whatever reads Turler.
const char* const kChecks[] = {"&ÇEK VE SENETLERİ GÖSTER", "&VADELİ ALIŞ SATIŞLARI GÖSTER", "&POS CİHAZINDAN GELECEKLERİ GÖSTER",
                               "&TAKSİTLİ ALIŞ SATIŞLARI GÖSTER"};
const char* const kCheckTags[] = {"ÇEK,SENETLER", "VADELİ İŞLEMLER", "POS İŞLEMLERİ", "TAKSİTLİ İŞLEMLER"};
// The index of a label is also the Secim value passed on: 0, 1 or 2. Criteria strips the &, which
// marks the shortcut letter.
const char* const kOptions[] = {"&ÖDENCEKLER", "&ALINACAKLAR", "&HEPSİ"};

} // namespace

frmVadeliOdemeTahsilatlar::frmVadeliOdemeTahsilatlar() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("VADELİ ÖDEME VE TAHSİLATLAR RAPORU"));
    setWindowTitle(QStringLiteral("Rapor Parametreleri"));
    resize(Twips(6210), Twips(5325));
    Toolbar = CreateScreenToolbar(this);

    auto box = new QGroupBox(this);
    auto g = new QGridLayout(box);
    dbcListe = ui::makeControl<data::DataCombo>(box, QStringLiteral("dbcListe"));
    g->addWidget(new QLabel(QStringLiteral("CARİ HESAP ADI"), box), 0, 0);
    g->addWidget(dbcListe, 0, 1, 1, 3);
    for (int i = 0; i < 4; ++i) {
        chkOptions[i] = ui::makeControl<QCheckBox>(box, ui::controlName(QStringLiteral("chkOptions"), i));
        chkOptions[i]->setText(QString::fromUtf8(kChecks[i]));
        chkOptions[i]->setProperty("Tag", QString::fromUtf8(kCheckTags[i]));
        chkOptions[i]->setChecked(true);
        g->addWidget(chkOptions[i], 1 + i, 0, 1, 4);
    }
    // Checked above and then disabled, so the user cannot clear it: Criteria lists it and
    // Turler[3] goes out as true.
    chkOptions[3]->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        optOptions[i] = ui::makeControl<QRadioButton>(box, ui::controlName(QStringLiteral("optOptions"), i));
        optOptions[i]->setText(QString::fromUtf8(kOptions[i]));
        g->addWidget(optOptions[i], 5, i);
    }
    optOptions[2]->setChecked(true);
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<QDateEdit>(box, ui::controlName(QStringLiteral("dtTarih"), i));
        dtTarih[i]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        dtTarih[i]->setCalendarPopup(true);
        g->addWidget(new QLabel(QString::fromUtf8(dateLabels[i]), box), 6 + i, 0);
        g->addWidget(dtTarih[i], 6 + i, 1);
    }
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(box, 1);
}

void frmVadeliOdemeTahsilatlar::Form_Load()
{
    CenterForm(this, 7);
    // A NULL Silindi counts as not deleted, so such accounts are listed too.
    if (!dbcListe->setRowSource(dbAktifFirma, QStringLiteral("SELECT Adi FROM tblCari WHERE IFNULL(Silindi, 0) = 0 ORDER BY Adi"))) {
        ui::NormalPointer();
        failure::show(dbcListe->lastError());
    }
    // An empty name stands for all accounts, in Criteria and in PrintVadeliIslemler alike.
    dbcListe->setEditText(QString());
    for (QDateEdit* date : dtTarih)
        date->setDate(QDate::currentDate());
}

void frmVadeliOdemeTahsilatlar::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(Toolbar);
    ui::NormalPointer();
}

void frmVadeliOdemeTahsilatlar::Form_Unload()
{
    PrepareMainToolbar();
}

void frmVadeliOdemeTahsilatlar::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Rapor", "separator", "Kapat", "separator"};
}

// An empty account name or an unchecked box adds no part. With the first and last boxes checked
// and the second option chosen, the text is "ÇEK,SENETLER ; TAKSİTLİ İŞLEMLER ; Tipi : ALINACAKLAR
// ; TARİH : " followed by the two dates.
QString frmVadeliOdemeTahsilatlar::Criteria() const
{
    QString text;
    if (!dbcListe->currentText().isEmpty())
        text += QStringLiteral("HESAP ADI : ") + dbcListe->currentText() + QStringLiteral(" ; ");
    for (int i = 0; i < 4; ++i)
        if (chkOptions[i]->isChecked())
            text += QString::fromUtf8(kCheckTags[i]) + QStringLiteral(" ; ");
    for (int i = 0; i < 3; ++i)
        if (optOptions[i]->isChecked())
            text += QStringLiteral("Tipi : ") + QString::fromUtf8(kOptions[i]).remove(QLatin1Char('&')) + QStringLiteral(" ; ");
    text += QStringLiteral("TARİH : ") + dao::formatDate(dtTarih[0]->date()) + QStringLiteral(" - ") + dao::formatDate(dtTarih[1]->date())
        + QStringLiteral(" ;");
    return text;
}

void frmVadeliOdemeTahsilatlar::PrintVadeliIslemler()
{
    ui::Hourglass();
    VadeliKriteri k;
    k.HesapSecili = !dbcListe->currentText().isEmpty();
    if (k.HesapSecili) {
        // The list holds names while the movements carry a CariID, so the name is turned into its
        // code first; a failed look-up ends the method before a report is run.
        const failure::Result<QString> cari = GetCariID(dbAktifFirma, dbcListe->currentText());
        if (!cari.ok())
            return failure::show(cari.error());
        k.CariID = cari.value();
    }
    for (int i = 0; i < 4; ++i)
        k.Turler[i] = chkOptions[i]->isChecked();
    // The last case needs no test of its own: when neither of the first two is chosen, the value
    // is 2 (HEPSİ).
    k.Secim = optOptions[0]->isChecked() ? 0 : optOptions[1]->isChecked() ? 1 : 2;
    k.Ilk = dtTarih[0]->date();
    k.Son = dtTarih[1]->date();
    ui::NormalPointer();
    // The due items are read by the report's own work, straight from the movements.
    if (const failure::Result<bool> run =
            RunReport(QStringLiteral("rptVadeliOdemeveTahsilatlar.rpt"), {{QStringLiteral("Criteria"), Criteria()}}, VadeliRaporSql(k));
        !run.ok())
        failure::show(run.error());
}

void frmVadeliOdemeTahsilatlar::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF1: {
        ui::Hourglass();
        // Tells the finder which screen asked, so it is set before ShowModal, which holds this
        // handler until the finder closes. The chosen name arrives in dbcListe.
        strKaynakForm = QStringLiteral("frmVadeliOdemeTahsilatlar");
        Screens::get<frmCariBul>()->ShowModal();
        KeyCode = 0;
        break;
    }
    case KeyF9:
        PrintVadeliIslemler();
        KeyCode = 0;
        break;
    case KeyEscape:
        Unload();
        KeyCode = 0;
        break;
    default:
        break;
    }
}
