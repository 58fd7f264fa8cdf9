/*
 * Dialog for the details of a payment made by cheque or note, or by card. The constructor builds a
 * group box for each kind, and Form_Load shows the one that Kart() selects, fills its bank list
 * and defaults, and lets LoadStored run last. For cards, Propose derives the settlement date and
 * the deduction from the chosen POS account. Fields are tidied when they lose the focus and
 * checked again by ReadVade and ReadPosFisi, which report the first bad field. Confirm closes the
 * screen once HareketKaydet returns true.
 */
#include "payments/BelgeKayitEkrani.h"

#include "platform/dao/Dates.h"
#include "platform/data/Convert.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <cmath>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QLineEdit* dateBox(QWidget* parent, int index)
{
    auto box = ui::makeControl<QLineEdit>(parent, ui::controlName(QStringLiteral("mskText"), index));
    // The mask admits digits but not just real dates: 31.02.2024 fits it, and an untouched box
    // reads as "..", not as empty text. The text therefore has to go through dao::parseDate.
    box->setInputMask(QStringLiteral("99.99.9999"));
    return box;
}

int decimals()
{
    // A format that ends in 000, such as 0.000, means three decimals; any other, such as 0.00,
    // means two.
    return strTutarFormat.endsWith(QStringLiteral("000")) ? 3 : 2;
}

} // namespace

BelgeKayitEkrani::BelgeKayitEkrani() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("TAHSİLAT / ÖDEME BİLGİLERİ"));
    setWindowTitle(QStringLiteral("TAHSİLAT / ÖDEME BİLGİLERİ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    Toolbar = CreateScreenToolbar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));

    fraBelge[0] = ui::makeControl<QGroupBox>(this, ui::controlName(QStringLiteral("fraBelge"), 0));
    fraBelge[0]->setTitle(QStringLiteral("ÇEK/SENET BİLGİLERİ"));
    txtBelgeNo = ui::makeControl<QLineEdit>(fraBelge[0], ui::controlName(QStringLiteral("txtFields"), 0));
    txtBelgeNo->setMaxLength(30);
    mskText[0] = dateBox(fraBelge[0], 0);
    dbcBanka = ui::makeControl<data::DataCombo>(fraBelge[0], ui::controlName(QStringLiteral("dbcText"), 2));
    dbcBanka->setEditable(false);
    cmbDurum = ui::makeControl<QComboBox>(fraBelge[0], ui::controlName(QStringLiteral("cmbText"), 0));
    cmbDurum->addItems(EvrakDurumu::Secenekler());
    txtBelgeNot = ui::makeControl<QPlainTextEdit>(fraBelge[0], ui::controlName(QStringLiteral("txtFields"), 1));
    ui::setMaxLength(txtBelgeNot, 200);
    // Without this a Tab would be typed into the note instead of moving on to the next field.
    txtBelgeNot->setTabChangesFocus(true);
    auto cheque = new QFormLayout(fraBelge[0]);
    cheque->addRow(QStringLiteral("ÇEK / SENET NO"), txtBelgeNo);
    cheque->addRow(QStringLiteral("VADESİ"), mskText[0]);
    cheque->addRow(QStringLiteral("BANKA ADI"), dbcBanka);
    cheque->addRow(QStringLiteral("ÇEK / SENET DURUMU"), cmbDurum);
    cheque->addRow(QStringLiteral("AÇIKLAMA"), txtBelgeNot);

    fraBelge[1] = ui::makeControl<QGroupBox>(this, ui::controlName(QStringLiteral("fraBelge"), 1));
    fraBelge[1]->setTitle(QStringLiteral("POS CİHAZI SLİP BİLGİLERİ"));
    txtKartNo = ui::makeControl<QLineEdit>(fraBelge[1], ui::controlName(QStringLiteral("txtFields"), 3));
    txtKartNo->setMaxLength(30);
    mskText[1] = dateBox(fraBelge[1], 1);
    chkTaksit = ui::makeControl<QCheckBox>(fraBelge[1], QStringLiteral("chkTaksit"));
    chkTaksit->setText(QStringLiteral("TAKSİTLİ ( ADEDİ ) "));
    txtTaksit = ui::makeControl<QLineEdit>(fraBelge[1], ui::controlName(QStringLiteral("txtFields"), 5));
    // The box starts at 1 and disabled, so a payment without instalments still passes the count
    // check in ReadPosFisi.
    txtTaksit->setText(QStringLiteral("1"));
    txtTaksit->setEnabled(false);
    dbcPosBanka = ui::makeControl<data::DataCombo>(fraBelge[1], ui::controlName(QStringLiteral("dbcText"), 1));
    dbcPosBanka->setEditable(false);
    txtKesinti = ui::makeControl<QLineEdit>(fraBelge[1], ui::controlName(QStringLiteral("txtFields"), 4));
    txtKesinti->setMaxLength(30);
    ui::readNumbers(txtKesinti, ui::NumberKind::Amount);
    ui::readNumbers(txtTaksit, ui::NumberKind::Quantity);
    txtKartNot = ui::makeControl<QPlainTextEdit>(fraBelge[1], ui::controlName(QStringLiteral("txtFields"), 2));
    ui::setMaxLength(txtKartNot, 200);
    txtKartNot->setTabChangesFocus(true);
    auto card = new QFormLayout(fraBelge[1]);
    card->addRow(QStringLiteral("KART NO"), txtKartNo);
    card->addRow(QStringLiteral("HESABA GEÇİŞ TARİHİ"), mskText[1]);
    auto instalments = new QHBoxLayout;
    instalments->addWidget(chkTaksit);
    instalments->addWidget(txtTaksit);
    card->addRow(instalments);
    card->addRow(QStringLiteral("POS CİHAZI BANKASI"), dbcPosBanka);
    card->addRow(QStringLiteral("KESİNTİ TUTARI"), txtKesinti);
    card->addRow(QStringLiteral("AÇIKLAMA"), txtKartNot);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(fraBelge[0]);
    layout->addWidget(fraBelge[1]);
    // Both groups start hidden; Form_Load shows the one that applies.
    fraBelge[0]->hide();
    fraBelge[1]->hide();
    resize(480, 360);

    connect(chkTaksit, &QCheckBox::toggled, txtTaksit, &QLineEdit::setEnabled);
    connect(dbcPosBanka, &data::DataCombo::Click, this, &BelgeKayitEkrani::Propose);
    // currentIndexChanged stays silent when the same account is picked again, so Click is
    // connected too. Propose overwrites both of its fields, so a second run for one choice adds
    // nothing.
    connect(dbcPosBanka, &QComboBox::currentIndexChanged, this, &BelgeKayitEkrani::Propose);
}

void BelgeKayitEkrani::Form_Load()
{
    CenterForm(this, 2);
    if (!Kart()) {
        fraBelge[0]->show();
        mskText[0]->setText(dao::formatDate(QDate::currentDate()));
        cmbDurum->setCurrentIndex(0);
        if (!dbcBanka->setRowSource(dbAktifFirma, QStringLiteral("Select Adi from tblBankalar")))
            ShowError(dbcBanka->lastError());
        dbcBanka->setCurrentIndex(-1);
        if (TypeOfDocument == 2)
            SelectName(dbcBanka, QStringLiteral("İŞ BANKASI"));
    } else {
        fraBelge[1]->show();
        const failure::Result<std::vector<PosBankasi>> banks = PosBankalari(dbAktifFirma);
        if (!banks.ok())
            ShowError(banks.error());
        posBanks = banks.value();
        // Adding the first item to an empty combo box already changes its index. Blocked signals
        // keep Propose from running while the list is being filled; it is called once afterwards.
        const QSignalBlocker block(dbcPosBanka);
        dbcPosBanka->clear();
        int chosen = posBanks.empty() ? -1 : 0; // the first account when none is the default
        // The list entries must keep the order of posBanks, because Propose and ReadPosFisi use
        // the combo index to look up the account. If several accounts are marked as default, the
        // last one is chosen.
        for (std::size_t i = 0; i < posBanks.size(); ++i) {
            dbcPosBanka->addItem(posBanks[i].Adi);
            if (posBanks[i].DefaultPos)
                chosen = int(i);
        }
        dbcPosBanka->setCurrentIndex(chosen);
    }
    if (Kart())
        Propose();
    // Must come last, since the defaults and the proposal set above would otherwise overwrite what
    // it loads.
    LoadStored();
}

void BelgeKayitEkrani::Form_Activate()
{
    ShowLocalToolbar(this, Toolbar);
}

void BelgeKayitEkrani::Form_Unload()
{
    PrepareMainToolbar();
}

void BelgeKayitEkrani::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kaydet", "separator", "Kapat"};
}

void BelgeKayitEkrani::ShowError(const QString& description)
{
    failure::show(description);
}

void BelgeKayitEkrani::SelectName(QComboBox* box, const QString& name)
{
    int i = box->findText(name);
    // A name that the list lacks is appended so that it can still be shown. An empty name that is
    // not found gives -1, which clears the selection.
    if (i < 0 && !name.isEmpty()) {
        box->addItem(name);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// The POS account named in the list: settlement date and commission proposed afresh.
void BelgeKayitEkrani::Propose()
{
    const int i = dbcPosBanka->currentIndex();
    // With nothing selected the index is -1, and an entry appended to the list has no account in
    // posBanks. Either way the fields keep their contents.
    if (i < 0 || i >= int(posBanks.size()))
        return;
    // The proposal counts from today's date and replaces anything typed in the two fields.
    // decimals() passes on the number of places that the money format shows.
    const PosOnerisi p = ProposePos(posBanks[std::size_t(i)], ProposalAmount(), QDate::currentDate(), decimals());
    mskText[1]->setText(dao::formatDate(p.HesapTarihi));
    txtKesinti->setText(dao::formatAmount(p.Kesinti, strTutarFormat));
}

// Checks the fields one after the other. The first that fails shows its message, takes the focus
// and ends the reading with nullopt, so the caller must stop without a message of its own.
std::optional<PosFisi> BelgeKayitEkrani::ReadPosFisi()
{
    PosFisi f;
    f.KartNo = txtKartNo->text();
    f.HesapTarihi = dao::parseDate(mskText[1]->text());
    if (!f.HesapTarihi.isValid()) {
        ShowError(data::conversionError(QStringLiteral("HesapTarihi")));
        mskText[1]->setFocus();
        return std::nullopt;
    }
    // An empty deduction counts as 0, while text that cannot be read as an amount is refused.
    const std::optional<dao::Currency> kesinti =
        txtKesinti->text().trimmed().isEmpty() ? std::optional(dao::Currency()) : dao::parseAmount(txtKesinti->text());
    if (!kesinti) {
        ShowError(data::conversionError(QStringLiteral("KesintiMiktari")));
        txtKesinti->setFocus();
        return std::nullopt;
    }
    f.Kesinti = *kesinti;
    const std::optional<double> adet = dao::parseNumber(txtTaksit->text());
    // Accepts whole numbers from 1 up to kEnFazlaTaksit: 3 passes, 0 is too small, and 2.5 fails
    // because its floor is 2. The limit in the message is fixed text and has to be changed along
    // with the constant.
    if (!adet || *adet < 1 || *adet > kEnFazlaTaksit || *adet != std::floor(*adet)) {
        ShowError(QStringLiteral("Taksit adedi 1 ile 255 arasında olmalıdır."));
        // A disabled box cannot take the focus.
        if (txtTaksit->isEnabled())
            txtTaksit->setFocus();
        return std::nullopt;
    }
    f.TaksitAdedi = int(*adet);
    const int i = dbcPosBanka->currentIndex();
    // BankaID is 0 when no account from posBanks is selected.
    f.BankaID = i >= 0 && i < int(posBanks.size()) ? posBanks[std::size_t(i)].BankaID : 0;
    f.Aciklama = txtKartNot->toPlainText();
    return f;
}

// An invalid date as the result means that the message has already been shown; the caller has to
// test isValid() before using it.
QDate BelgeKayitEkrani::ReadVade()
{
    const QDate vade = dao::parseDate(mskText[0]->text());
    if (!vade.isValid()) {
        ShowError(data::conversionError(QStringLiteral("Vade")));
        mskText[0]->setFocus();
    }
    return vade;
}

void BelgeKayitEkrani::Confirm()
{
    ui::Hourglass();
    // When saving fails the screen stays open with its entries, so that they can be corrected. The
    // pointer is restored in both cases.
    const bool done = HareketKaydet();
    ui::NormalPointer();
    if (done)
        Unload();
}

// Setting KeyCode to 0 tells the caller that the key has been used. Enter acts as Tab, F5 saves,
// and Escape calls Cancelled before the screen is unloaded.
void BelgeKayitEkrani::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF5:
        KeyCode = 0;
        Confirm();
        break;
    case KeyEscape:
        KeyCode = 0;
        Cancelled();
        Unload();
        break;
    default:
        break;
    }
}

// Replaces an empty or impossible date with today's. F5 saves without moving the focus, so an
// untidied date can still reach ReadVade or ReadPosFisi, which is why they check it themselves.
void BelgeKayitEkrani::TidyDate(QLineEdit* box)
{
    if (!dao::parseDate(box->text()).isValid())
        box->setText(dao::formatDate(QDate::currentDate()));
}

void BelgeKayitEkrani::TidyKesinti()
{
    txtKesinti->setText(dao::formatAmount(dao::parseAmount(txtKesinti->text()).value_or(dao::Currency()), strTutarFormat));
}

void BelgeKayitEkrani::TidyTaksit()
{
    const std::optional<double> n = dao::parseNumber(txtTaksit->text());
    // Corrects just the lower end: 0 or unreadable text becomes 1, while 2.5 or too high a count
    // stays for ReadPosFisi to refuse.
    if (!n || *n < 1)
        txtTaksit->setText(QStringLiteral("1"));
}

bool BelgeKayitEkrani::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Selecting is put off until the current event is finished, because the mouse click that
        // gives the focus would otherwise set the cursor and drop the selection. With this as
        // context, the call is cancelled if the screen is destroyed first.
        QTimer::singleShot(0, this, [watched] {
            if (auto box = qobject_cast<QLineEdit*>(watched))
                box->selectAll();
            else if (auto note = qobject_cast<QPlainTextEdit*>(watched))
                note->selectAll();
        });
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu or switching to another window does not count as leaving the
        // field, so a half-typed date or amount is kept.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == mskText[0] || watched == mskText[1])
                TidyDate(static_cast<QLineEdit*>(watched));
            else if (watched == txtKesinti)
                TidyKesinti();
            else if (watched == txtTaksit)
                TidyTaksit();
        }
    }
    return handled;
}
