/*
 * Changes the status of one cheque or bond, or endorses it to another account. The register hands
 * the entry over through SetDocument, the options choose the outcome, and F5 runs Kaydet, which
 * calls CiroEt for an endorsement and ChangeEvrakDurumu otherwise. A successful save refreshes the
 * register if it is open and closes the dialog. The options, their captions and the status table
 * in Kaydet share one index order.
 */
#include "payments/frmCekSenetSecenek.h"

#include "accounts/CariBildirimi.h"
#include "payments/frmCekSenetIslemleri.h"
#include "payments/mdlCekSenet.h"
#include "payments/mdlOdeme.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Index of the endorsement, the one option that needs an account and is not open to documents
// given out.
constexpr int kCiro = 3;
const char* const kCaptions[] = {"&TAHSİL EDİLDİ", "&VADEDE", "&BANKADA", "&CİRO EDİLDİ", "&KARŞILIKSIZ EVRAK"};

} // namespace

frmCekSenetSecenek::frmCekSenetSecenek() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmCekSenetSecenek"));
    Label31->setText(QStringLiteral("ÇEK SENET İŞLEMLERİ"));
    Label31->hide();
    setWindowTitle(QStringLiteral("ÇEK SENET İŞLEMLERİ"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    Toolbar = CreateScreenToolbar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    for (int i = 0; i < 5; ++i) {
        optEvrak[i] = ui::makeControl<QRadioButton>(this, ui::controlName(QStringLiteral("optEvrak"), i));
        optEvrak[i]->setText(QString::fromUtf8(kCaptions[i]));
        layout->addWidget(optEvrak[i]);
        connect(optEvrak[i], &QRadioButton::clicked, this, &frmCekSenetSecenek::ShowChoice);
        // clicked reports the user's choice only; toggled also reports the setChecked in
        // SetDocument, so the account box follows that change too.
        connect(optEvrak[i], &QRadioButton::toggled, this, &frmCekSenetSecenek::ShowChoice);
    }
    dbcListe = ui::makeControl<data::DataCombo>(this, ui::controlName(QStringLiteral("dbcListe"), 0));
    layout->addWidget(dbcListe);
    // Must come after dbcListe is created: checking the button emits toggled, and ShowChoice uses
    // the box.
    optEvrak[0]->setChecked(true);
    // The window of a fixed border is sized with room for the account box, which shows only for
    // an endorsement: showing it squeezes nothing.
    QSizePolicy keep = dbcListe->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    dbcListe->setSizePolicy(keep);
    dbcListe->hide();
}

void frmCekSenetSecenek::Form_Load()
{
    CenterForm(this, 3);
    if (!dbcListe->setRowSource(dbAktifFirma, QStringLiteral("Select Adi  from  tblCari order BY Adi")))
        failure::show(dbcListe->lastError());
    dbcListe->setEditText({});
}

void frmCekSenetSecenek::Form_Activate()
{
    ShowLocalToolbar(this, Toolbar);
}

void frmCekSenetSecenek::Form_Unload()
{
    PrepareMainToolbar();
}

void frmCekSenetSecenek::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kaydet", "separator", "Kapat"};
}

// Keeps its own copy of the id and number, so Kaydet does not depend on the register's current
// row.
void frmCekSenetSecenek::SetDocument(qint32 HareketID, const QString& BelgeNo, bool verilen)
{
    m_hareketID = HareketID;
    m_belgeNo = BelgeNo;
    optEvrak[kCiro]->setEnabled(!verilen);
    // Disabling a radio button leaves it checked, so an endorsement chosen for an earlier document
    // has to be moved to the first option.
    if (verilen && optEvrak[kCiro]->isChecked())
        optEvrak[0]->setChecked(true);
}

void frmCekSenetSecenek::ShowChoice()
{
    dbcListe->setVisible(optEvrak[kCiro]->isChecked());
}

void frmCekSenetSecenek::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEscape:
        KeyCode = 0;
        Unload();
        break;
    case KeyEnter:
        KeyCode = 0;
        SendTab();
        break;
    case KeyF5:
        KeyCode = 0;
        Kaydet();
        break;
    default:
        break;
    }
}

void frmCekSenetSecenek::Kaydet()
{
    const bool ciro = optEvrak[kCiro]->isChecked();
    if (ciro && dbcListe->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("Lütfen evrağı ciro ettiğiniz cari hesabı belirleyiniz!"), ui::Buttons::OK, ui::Icon::Critical);
        dbcListe->setFocus();
        return;
    }
    if (ui::MsgBox(m_belgeNo + QStringLiteral(" nolu evrak üzerinde yaptığınız işlemi kaydetmek istiyormusunuz?"),
                   ui::Buttons::YesNo, ui::Icon::Critical)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    DurumSonucu r;
    if (ciro) {
        r = CiroEt(dbAktifFirma, m_hareketID, dbcListe->currentText(), QDate::currentDate());
    } else {
        // Slot 3 is a placeholder that keeps the indexes in step with optEvrak; the endorsement
        // has already gone through the other branch. With BANKADA checked, chosen becomes 2 and
        // picks Bankada.
        static const QString statuses[] = {EvrakDurumu::TahsilEdildi, EvrakDurumu::Vadede, EvrakDurumu::Bankada, QString(),
                                           EvrakDurumu::Karsiliksiz};
        int chosen = 0;
        for (int i = 0; i < 5; ++i)
            if (optEvrak[i]->isChecked())
                chosen = i;
        r = ChangeEvrakDurumu(dbAktifFirma, m_hareketID, statuses[chosen], QDate::currentDate());
    }
    ui::NormalPointer();
    // A refused change leaves the dialog open with its choices, so the user can correct them and
    // press F5 again.
    if (!r.ok()) {
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Critical);
        if (ciro)
            dbcListe->setFocus();
        return;
    }
    CariBildirimi::HareketlerDegisti({QString()}); // the document's account, and the account endorsed to
    // The dialog does not block the register, which may have been closed meanwhile; find then
    // gives null and there is nothing to refresh.
    if (frmCekSenetIslemleri* registerScreen = Screens::find<frmCekSenetIslemleri>())
        registerScreen->PrepareSQL();
    Unload();
}
