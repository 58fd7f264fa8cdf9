/*
 * Takes in one new bank movement and hands it to the routines of mdlBanka. Form_Load calls
 * FormuHazirla, which fills the lists, proposes defaults and resets the fields; KindLayout then
 * opens the boxes the chosen kind needs. F5 runs BankaHareketiKaydet, which collects the fields,
 * has them checked, asks for confirmation, saves, and calls FormuHazirla again for the next
 * movement. The index of the kind list ties it together: it selects the layout and is passed on as
 * the movement's type.
 */
#include "cashbank/frmBankaYeniHareket.h"

#include "accounts/frmCariBul.h"
#include "cashbank/mdlBanka.h"
#include "platform/dao/Dates.h"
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

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Indexes into dbcListe. The constants below index txtFields, so equal numbers such as kBanka and
// kMasraf, both 1, belong to different arrays and must not be swapped.
constexpr int kKasa = 0;
constexpr int kBanka = 1;
constexpr int kCari = 2;
constexpr int kKaynak = 3;
// Indexes into txtFields; index 0 is the description, kept in txtAciklama because it is a
// multi-line box.
constexpr int kMasraf = 1;
constexpr int kYatan = 2;
constexpr int kCekilen = 3;
constexpr int kHesapNo = 4;

} // namespace

frmBankaYeniHareket::frmBankaYeniHareket() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("YENİ BANKA HAREKATI"));
    setWindowTitle(QStringLiteral("YENİ BANKA HAREKATI"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    setFont(f);
    Toolbar = CreateScreenToolbar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    mskTarih = ui::makeControl<QLineEdit>(this, QStringLiteral("mskTarih"));
    // The mask only holds digits and dots in their places. Whether the digits form a real date is
    // checked in eventFilter when the box is left.
    mskTarih->setInputMask(QStringLiteral("99.99.9999"));
    cmbListe[1] = ui::makeControl<QComboBox>(this, ui::controlName(QStringLiteral("cmbListe"), 1));
    // The order matters: KindLayout compares the index with the Banka... kinds, and saving passes
    // it on as Tipi. A new or moved entry here must match those values.
    cmbListe[1]->addItems({QStringLiteral("HESABA NAKİT YATIR / ÇEK"), QStringLiteral("HESAP DIŞI HAVALE GÖNDER / AL"),
                           QStringLiteral("CARİ HESABA HAVALE GÖNDER / AL"),
                           QStringLiteral("KASADAN BANKAYA HAVALE GÖNDER / AL"), QStringLiteral("HESAPTAN HESABA HAVALE")});
    ui::makeControls(dbcListe, this, QStringLiteral("dbcListe"));
    for (int i = 1; i <= 4; ++i)
        txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
    txtFields[kHesapNo]->setMaxLength(50);
    txtFields[kYatan]->setMaxLength(50);
    txtFields[kCekilen]->setMaxLength(20);
    txtFields[kMasraf]->setMaxLength(20);
    txtAciklama = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    ui::setMaxLength(txtAciklama, 20);
    // Lets Tab leave the description instead of typing a tab character into it.
    txtAciklama->setTabChangesFocus(true);
    txtAciklama->setFixedHeight(60);
    lblKasa = new QLabel(this);
    lblBanka = new QLabel(this);
    lblYatan = new QLabel(QStringLiteral("HESABA YATAN"), this);
    lblCekilen = new QLabel(QStringLiteral("HESAPTAN ÇEKİLEN"), this);

    auto frame = new QGroupBox(QStringLiteral("HAREKAT DETAYI"), this);
    auto form = new QFormLayout(frame);
    form->addRow(QStringLiteral("İŞLEM TARİH"), mskTarih);
    form->addRow(QStringLiteral("İŞLEM TİPİ"), cmbListe[1]);
    form->addRow(QStringLiteral("CARİ HESAP ADI"), dbcListe[kCari]);
    // The cash box and the source account share one form row; KindLayout shows one of them at a
    // time and changes the row's label to match.
    auto boxRow = new QVBoxLayout;
    boxRow->addWidget(dbcListe[kKasa]);
    boxRow->addWidget(dbcListe[kKaynak]);
    form->addRow(lblKasa, boxRow);
    form->addRow(lblBanka, dbcListe[kBanka]);
    form->addRow(QStringLiteral("HAVALE HESAP NO"), txtFields[kHesapNo]);
    form->addRow(lblYatan, txtFields[kYatan]);
    form->addRow(lblCekilen, txtFields[kCekilen]);
    form->addRow(QStringLiteral("İŞLEM KESİNTİ TUTARI"), txtFields[kMasraf]);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtAciklama);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(frame, 1);
    resize(560, 480);

    // currentIndexChanged also covers changes made by code, while activated fires even when the
    // user picks the same entry again. A new pick by the user therefore runs KindLayout twice,
    // with the same result, because it rebuilds the layout from the start each time.
    connect(cmbListe[1], &QComboBox::currentIndexChanged, this, &frmBankaYeniHareket::KindLayout);
    connect(cmbListe[1], &QComboBox::activated, this, &frmBankaYeniHareket::KindLayout);
    // eventFilter tidies these boxes when they lose the focus. The description is not among them
    // and stays as typed.
    for (QLineEdit* box : {txtFields[kMasraf], txtFields[kYatan], txtFields[kCekilen], txtFields[kHesapNo], mskTarih})
        box->installEventFilter(this);
    for (QLineEdit* box : {txtFields[kMasraf], txtFields[kYatan], txtFields[kCekilen]})
        ui::readNumbers(box, ui::NumberKind::Amount);
}

bool frmBankaYeniHareket::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtFields[kMasraf] || watched == txtFields[kYatan] || watched == txtFields[kCekilen]) {
            auto box = static_cast<QLineEdit*>(watched);
            // An amount is rewritten in the money format on leaving. Text that gives no amount,
            // including an empty box, is replaced by the formatted default Currency value, so a
            // box that has been left does not keep unreadable text.
            box->setText(dao::formatAmount(dao::parseAmount(box->text()).value_or(dao::Currency()), strTutarFormat));
        } else if (watched == txtFields[kHesapNo] && txtFields[kHesapNo]->text().isEmpty()) {
            // The same 0 that FormuHazirla puts there, so a cleared account number returns to its
            // starting value.
            txtFields[kHesapNo]->setText(QStringLiteral("0"));
        } else if (watched == mskTarih && !dao::parseDate(mskTarih->text()).isValid()) {
            // An incomplete or impossible date is replaced by today's date without a message.
            mskTarih->setText(dao::formatDate(QDate::currentDate()));
        }
    }
    // The event is passed on, not swallowed, so the box still handles its own loss of focus.
    return Screen::eventFilter(watched, event);
}

void frmBankaYeniHareket::Form_Load()
{
    CenterForm(this, 7);
    FormuHazirla();
}

void frmBankaYeniHareket::Form_Activate()
{
    // The screen's own toolbar is shown each time it becomes active; Form_Unload hands over to the
    // main toolbar again.
    ShowLocalToolbar(this, Toolbar);
}

void frmBankaYeniHareket::Form_Unload()
{
    PrepareMainToolbar();
}

void frmBankaYeniHareket::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Kaydet", "separator", "Kapat"};
}

void frmBankaYeniHareket::ShowError(const QString& description)
{
    failure::show(description);
}

void frmBankaYeniHareket::FormuHazirla()
{
    // One statement serves both the account and the source list. BankaHesapSql supplies the
    // expression for the account's text, and the default account below is read with the same
    // expression, so the proposed text has the same form as the list entries.
    const QString accounts = QStringLiteral("Select %1 as Hesap from tblBanka order by Adi").arg(BankaHesapSql());
    // The || chain stops at the first list that fails, so lastError still belongs to that one. The
    // method then returns before any default or field is set.
    if (!dbcListe[kBanka]->setRowSource(dbAktifFirma, accounts) || !dbcListe[kKaynak]->setRowSource(dbAktifFirma, accounts)
        || !dbcListe[kKasa]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi From tblKasa order by Adi"))) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    dbcListe[kCari]->setRowSourceDeferred(dbAktifFirma, QStringLiteral("Select Adi From tblCari order by Adi"));
    // The default account and cash box are proposed; without one the box stays empty.
    dbcListe[kBanka]->setEditText(
        dbAktifFirma.scalar(QStringLiteral("Select %1 from tblBanka where DefaultBanka order by Adi").arg(BankaHesapSql())).asString());
    dbcListe[kKasa]->setEditText(
        dbAktifFirma.scalar(QStringLiteral("Select Adi from tblKasa where DefaultKasa order by Adi")).asString());
    mskTarih->setText(dao::formatDate(QDate::currentDate()));
    // Setting index 0 raises no signal when it is already 0, as on the first load, since the list
    // was filled before the signals were connected. KindLayout is therefore called explicitly.
    cmbListe[1]->setCurrentIndex(0);
    KindLayout();
    for (int i : {kMasraf, kYatan, kCekilen})
        txtFields[i]->setText(QStringLiteral("0,00"));
    txtFields[kHesapNo]->setText(QStringLiteral("0"));
    txtAciklama->clear();
}

// The boxes the chosen kind uses are open; a closed box keeps its text.
void frmBankaYeniHareket::KindLayout()
{
    const int kind = cmbListe[1]->currentIndex();
    // Everything is opened first and each kind then closes what it does not use, so the result
    // does not depend on the kind shown before. Index 0 of txtFields is null, hence the test.
    for (QLineEdit* box : txtFields)
        if (box)
            box->setEnabled(true);
    txtAciklama->setEnabled(true);
    for (int i : {kKasa, kBanka, kCari})
        dbcListe[i]->setEnabled(true);
    dbcListe[kKasa]->show();
    dbcListe[kKaynak]->hide();
    lblKasa->setText(QStringLiteral("KASA ADI"));
    lblBanka->setText(QStringLiteral("BANKA ADI"));
    switch (kind) {
    // Cash paid in or withdrawn: the bank account, both amounts, the charge and the description
    // stay open.
    case BankaNakit:
        dbcListe[kKasa]->setEnabled(false);
        dbcListe[kCari]->setEnabled(false);
        txtFields[kHesapNo]->setEnabled(false);
        break;
    // As for cash, but the transfer account number stays open too.
    case BankaHavale:
        dbcListe[kKasa]->setEnabled(false);
        dbcListe[kCari]->setEnabled(false);
        break;
    // The only kind that leaves the current account open, along with the transfer account number.
    case BankaCari:
        dbcListe[kKasa]->setEnabled(false);
        break;
    // Here the cash box is the other side of the movement, so it stays open while the current
    // account and transfer number close.
    case BankaKasa:
        dbcListe[kCari]->setEnabled(false);
        txtFields[kHesapNo]->setEnabled(false);
        break;
    // Between two own accounts the source list takes the place of the cash box, and the bank list
    // becomes the target. The withdrawn box closes, so the sum is entered once, in the paid-in
    // box.
    case BankaHesaptan:
        dbcListe[kCari]->setEnabled(false);
        txtFields[kHesapNo]->setEnabled(false);
        txtFields[kCekilen]->setEnabled(false);
        dbcListe[kKasa]->hide();
        dbcListe[kKaynak]->show();
        lblKasa->setText(QStringLiteral("KAYNAK BANKA HESABI"));
        lblBanka->setText(QStringLiteral("HEDEF BANKA HESABI"));
        break;
    default:
        break;
    }
}

void frmBankaYeniHareket::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        // Enter acts as Tab. The key code is passed by reference, and zeroing it marks the key as
        // used; Form_KeyPress does the same for the character.
        KeyCode = 0;
        break;
    case KeyF1:
        ui::Hourglass();
        // The screen's name is set before the search opens, since the variable is how the caller
        // is named to it.
        strKaynakForm = QStringLiteral("frmBankaYeniHareket");
        Screens::get<frmCariBul>()->ShowModal();
        ui::NormalPointer();
        break;
    case KeyF5:
        BankaHareketiKaydet();
        break;
    case KeyEscape:
        // Closes at once, without asking and without saving what was typed.
        Unload();
        break;
    default:
        break;
    }
}

void frmBankaYeniHareket::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmBankaYeniHareket::BankaHareketiKaydet()
{
    // All boxes are read, including those KindLayout has closed or hidden; Tipi tells which kind
    // the values belong to. F5 does not move the focus, so the box being typed in has not been
    // through eventFilter, and its text is passed as it stands.
    BankaHareketInput in;
    in.Tarih = dao::parseDate(mskTarih->text());
    in.Tipi = cmbListe[1]->currentIndex();
    in.Banka = dbcListe[kBanka]->currentText();
    in.Kaynak = dbcListe[kKaynak]->currentText();
    in.Kasa = dbcListe[kKasa]->currentText();
    in.Cari = dbcListe[kCari]->currentText();
    in.HesapNo = txtFields[kHesapNo]->text();
    in.Yatan = txtFields[kYatan]->text();
    in.Cekilen = txtFields[kCekilen]->text();
    in.Masraf = txtFields[kMasraf]->text();
    in.Aciklama = txtAciklama->toPlainText();
    // The check runs before the question, so the user is asked to confirm only an entry that has
    // passed it.
    const BankaHareketResult check = CheckBankaHareket(dbAktifFirma, in);
    if (check.kind == BankaHareketResult::Failed) {
        ShowError(check.message);
        return;
    }
    if (check.kind == BankaHareketResult::Refused) {
        ui::MsgBox(check.message, ui::Buttons::OK, ui::Icon::Critical);
        // Stays null when the result names no field listed below; the focus is then left where it
        // is.
        QWidget* focus = nullptr;
        switch (check.field) {
        case BankaHareketField::Banka: focus = dbcListe[kBanka]; break;
        case BankaHareketField::Yatan: focus = txtFields[kYatan]; break;
        case BankaHareketField::Cekilen: focus = txtFields[kCekilen]; break;
        case BankaHareketField::Kaynak: focus = dbcListe[kKaynak]; break;
        case BankaHareketField::Kasa: focus = dbcListe[kKasa]; break;
        case BankaHareketField::Cari: focus = dbcListe[kCari]; break;
        default: break;
        }
        if (focus)
            focus->setFocus();
        return;
    }
    // Any answer but Yes returns with the fields untouched, so the entry can be corrected and sent
    // again.
    if (ui::MsgBox(QStringLiteral("Bu hareketi kaydetmek istediğinize emin misiniz?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Hareket Onay"))
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    const BankaHareketResult saved = SaveBankaHareket(dbAktifFirma, in);
    if (saved.kind != BankaHareketResult::Saved) {
        ShowError(saved.message);
        return;
    }
    // Prepares the next movement: the lists are read again, the date returns to today, the kind to
    // the first entry and the amounts to 0,00.
    FormuHazirla();
    ui::NormalPointer();
}
