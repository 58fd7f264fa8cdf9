/*
 * Confirms a goods document before it is stored: the dialog takes the totals and edit state handed
 * over by the goods entry, collects payment, discount, dates, numbers and printing choice, then
 * books the document and prints it. Form_Load fills in defaults first and, for a correction, lays
 * the stored header over them. The lines stay in the entry screen's grid and are read from there
 * whenever totals, checks or saving need them. Confirm runs in a fixed order: check the document,
 * record cheque, bond or card papers, store, print, close. A failure before storing leaves the
 * dialog open with nothing booked by it.
 */
#include "goods/frmMalHareketOnay.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "goods/LineGrid.h"
#include "payments/frmCariHareketOdemeKayit.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "printing/MdlPrintings.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "books/mdlYaziyla.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

// The goods entry opens this dialog through its own std::function member, which is defined here
// and set to ShowMalHareketOnay, so it only has to fill a GoodsHandover.
std::function<void(const GoodsHandover&)> frmMalHareket::ShowConfirmation = ShowMalHareketOnay;

namespace {

namespace SP = FirmaIni::SellPrintings;

const char kSatis[] = "SATIŞ";
const char kAlis[] = "ALIŞ";

// A point size of 0 keeps the font inherited from the dialog; only a positive size switches to the
// larger bold face, as the grand total does with 16.
QLabel* amountLabel(QWidget* parent, const QString& name, int pointSize = 0)
{
    auto label = ui::makeControl<QLabel>(parent, name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (pointSize > 0) {
        QFont f = label->font();
        f.setPointSizeF(pointSize);
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QString money(dao::Currency value)
{
    return dao::formatAmount(value, strTutarFormat);
}

// Text that is no amount counts as a zero amount, so callers can calculate without testing a
// half-typed box.
dao::Currency amountOf(const QString& text)
{
    return dao::parseAmount(text).value_or(dao::Currency());
}

} // namespace

// The members are set before ShowModal because Form_Load reads them: blnEditMode decides whether a
// stored header is loaded, lngRecordNumber which one, and the two totals are the first figures
// shown.
void ShowMalHareketOnay(const GoodsHandover& handover)
{
    frmMalHareketOnay* dialog = Screens::get<frmMalHareketOnay>();
    dialog->CurToplam = handover.CurToplam;
    dialog->curKdvSizToplam = handover.curKdvSizToplam;
    dialog->blnEditMode = handover.blnEditMode;
    dialog->lngRecordNumber = handover.lngRecordNumber;
    dialog->ShowModal();
}

// Builds the boxes, lays them out and connects the rules last. The indexes given here are used as
// fixed numbers throughout the class, so moving a box to another index means changing the rules,
// DocumentInput and PrintDocument as well.
frmMalHareketOnay::frmMalHareketOnay() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("CARİ HAREKET ÜST BİLGİLERİ"));
    setWindowTitle(QStringLiteral("CARİ HAREKET ÜST BİLGİLERİ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    Toolbar = CreateScreenToolbar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));

    lblLabel_18 = amountLabel(this, QStringLiteral("lblLabel_18"));
    lblLabel_21 = amountLabel(this, QStringLiteral("lblLabel_21"));
    lblLabel_23 = amountLabel(this, QStringLiteral("lblLabel_23"));
    lblLabel_5 = amountLabel(this, QStringLiteral("lblLabel_5"), 16);

    auto sale = new QGroupBox(QStringLiteral("SATIŞ BİLGİLERİ"), this);
    auto invoice = new QGroupBox(QStringLiteral("FATURA BİLGİLERİ"), this);
    // Index 5 is left out because the description is a multi-line box of another type,
    // txtFields_5. Indexes 0 and 1 belong to the invoice group, the rest to the sale group.
    for (int i = 0; i < int(txtFields.size()); ++i) {
        if (i == 5)
            continue;
        txtFields[i] = ui::makeControl<QLineEdit>(i <= 1 ? invoice : sale, ui::controlName(QStringLiteral("txtFields"), i));
        // 30 characters is the general limit; the lines after the loop replace it for the two
        // numbers (15) and the reference (200).
        txtFields[i]->setMaxLength(30);
        txtFields[i]->setAlignment(Qt::AlignRight);
        // The filter is how leaving a box reaches txtFields_LostFocus; a box without it would keep
        // unreadable or empty text until Confirm.
        txtFields[i]->installEventFilter(this);
    }
    txtFields[0]->setMaxLength(15);
    txtFields[1]->setMaxLength(15);
    txtFields[2]->setMaxLength(200);
    for (int i : {2, 7, 8})
        txtFields[i]->setAlignment(Qt::AlignLeft);
    txtFields[9]->setAlignment(Qt::AlignCenter);
    ui::readNumbers(txtFields[3], ui::NumberKind::Amount);
    // The rate is a percentage, hence the limit of 100. DiscountRateChanged divides it by 100
    // before multiplying.
    ui::readNumbers(txtFields[4], ui::NumberKind::Rate);
    ui::setNumberLimit(txtFields[4], 100);
    ui::readNumbers(txtFields[6], ui::NumberKind::Amount);
    ui::setUnsigned(txtFields[6]);
    ui::readNumbers(txtFields[9], ui::NumberKind::Quantity);
    // The copy count ends up in bytKopya of the delivery slip, and 255 is the largest value a byte
    // holds.
    ui::setNumberLimit(txtFields[9], 255);
    ui::setUnsigned(txtFields[9]);
    txtFields_5 = ui::makeControl<QPlainTextEdit>(sale, QStringLiteral("txtFields_5"));
    ui::setMaxLength(txtFields_5, 200);
    // Without this, Tab would put a tab character into the description instead of moving to the
    // next box.
    txtFields_5->setTabChangesFocus(true);
    txtFields_5->setFixedHeight(60);
    for (int i = 0; i < 2; ++i)
        cmbText[i] = ui::makeControl<QComboBox>(sale, ui::controlName(QStringLiteral("cmbText"), i));
    // The order is a rule: index 0 is a sale and index 1 a purchase, and the rest of the class
    // tests the index, not the text.
    cmbText[0]->addItems({QString::fromUtf8(kSatis), QString::fromUtf8(kAlis)});
    // The list position doubles as the payment code, so the entries must be added in code order
    // from 0. OdemePos is held back here; PrepareDefaults appends it when a bank with Pos exists,
    // and it then lands on its own index.
    for (int i = 0; i < OdemePos; ++i)
        cmbText[1]->addItem(OdemeTipiText(i));
    for (int i = 0; i < 3; ++i) {
        mskText[i] = ui::makeControl<QLineEdit>(i == 2 ? sale : invoice, ui::controlName(QStringLiteral("mskText"), i));
        // The mask forces digits and dots but not a real date, so eventFilter and Confirm still
        // parse the text.
        mskText[i]->setInputMask(QStringLiteral("99.99.9999"));
        mskText[i]->installEventFilter(this);
        dbcText[i] = ui::makeControl<data::DataCombo>(sale, ui::controlName(QStringLiteral("dbcText"), i));
    }
    chkKasasiz = ui::makeControl<QCheckBox>(sale, QStringLiteral("chkKasasiz"));
    chkKasasiz->setText(QStringLiteral("&KASASIZ"));
    chkGonder = ui::makeControl<QCheckBox>(sale, QStringLiteral("chkGonder"));
    chkGonder->setText(QStringLiteral("&GÖNDER"));
    chkFatura = ui::makeControl<QCheckBox>(sale, QStringLiteral("chkFatura"));
    chkFatura->setText(QStringLiteral("&SADECE FATURA"));
    chkFiyatsiz = ui::makeControl<QCheckBox>(sale, QStringLiteral("chkFiyatsiz"));
    chkFiyatsiz->setText(QStringLiteral("&FİYATSIZ"));
    // The order matches the values "0", "1" and "2" that PrintDocument writes to the firm's
    // settings and PrepareDefaults reads back.
    const char* const captions[] = {"ÇIKTI &YOK", "F&ATURA KES", "&SATIŞ FİŞİ KES"};
    for (int i = 0; i < 3; ++i) {
        optYazici[i] = ui::makeControl<QRadioButton>(sale, ui::controlName(QStringLiteral("optYazici"), i));
        optYazici[i]->setText(QString::fromUtf8(captions[i]));
    }

    auto totals = new QGridLayout;
    const std::pair<const char*, QLabel*> totalRows[] = {
        {"BRÜT TOPLAM (KDVSİZ)", lblLabel_18}, {"İSKONTO TUTARI", lblLabel_21}, {"KDV TUTARI", lblLabel_23}, {"GENEL TOPLAM", lblLabel_5}};
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(QString::fromUtf8(totalRows[i].first), this), i, 0);
        totals->addWidget(totalRows[i].second, i, 1);
    }

    auto form = new QGridLayout(sale);
    int row = 0;
    // Takes row by reference, so each ++row between the calls moves the following pairs down. A
    // caption goes into the given column and its box into the next: column 2 puts the box in
    // column 3.
    const auto pair = [&](const char* caption, QWidget* w, int column) {
        form->addWidget(new QLabel(QString::fromUtf8(caption), sale), row, column);
        form->addWidget(w, row, column + 1);
    };
    pair("İSKONTO %", txtFields[4], 0);
    pair("İSK. TUTARI", txtFields[3], 2);
    ++row;
    pair("ALIŞ / SATIŞ", cmbText[0], 0);
    pair("VADESİ", mskText[2], 2);
    ++row;
    pair("ÖDEME TİPİ", cmbText[1], 0);
    pair("PEŞİNAT", txtFields[6], 2);
    ++row;
    pair("KASA ADI", dbcText[0], 0);
    form->addWidget(chkKasasiz, row, 2);
    form->addWidget(chkGonder, row, 3);
    ++row;
    pair("PERSONEL ADI", dbcText[1], 0);
    pair("DÖNÜMÜ", txtFields[7], 2);
    ++row;
    pair("DEPO ADI", dbcText[2], 0);
    pair("ÜRÜN ADI", txtFields[8], 2);
    ++row;
    pair("REFERANS KODU", txtFields[2], 0);
    ++row;
    pair("AÇIKLAMA", txtFields_5, 0);
    ++row;
    form->addWidget(new QLabel(QStringLiteral("YAZICI ÇIKTISI"), sale), row, 0);
    auto printing = new QHBoxLayout;
    for (QRadioButton* o : optYazici)
        printing->addWidget(o);
    printing->addWidget(chkFatura);
    printing->addWidget(chkFiyatsiz);
    printing->addWidget(txtFields[9]);
    // Spans the three columns right of the caption, since the three buttons, two ticks and the
    // copy count share one row.
    form->addLayout(printing, row, 1, 1, 3);

    auto invoiceForm = new QGridLayout(invoice);
    const std::pair<const char*, QWidget*> invoiceRows[] = {
        {"İŞLEM TARİHİ", mskText[0]}, {"FATURA NO", txtFields[0]}, {"İRSALİYE TARİHİ", mskText[1]}, {"İRSALİYE NO", txtFields[1]}};
    for (int i = 0; i < 4; ++i) {
        // Two caption and box pairs per row: i = 3 gives row 1, caption column 2 and box column 3.
        invoiceForm->addWidget(new QLabel(QString::fromUtf8(invoiceRows[i].first), invoice), i / 2, (i % 2) * 2);
        invoiceForm->addWidget(invoiceRows[i].second, i / 2, (i % 2) * 2 + 1);
    }

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    // The totals beside the toolbar: the dialog stays low enough for a 1024 x 768 screen.
    auto top = new QHBoxLayout;
    top->addWidget(Toolbar, 0, Qt::AlignTop);
    top->addLayout(totals, 1);
    layout->addLayout(top);
    layout->addWidget(sale);
    layout->addWidget(invoice);
    // The sale's boxes are read a column at a time: the left one down to the warehouse, then the
    // right one.
    setFieldOrder({txtFields[4], cmbText[0], cmbText[1], dbcText[0], dbcText[1], dbcText[2], txtFields[3], mskText[2], txtFields[6],
                   chkKasasiz, chkGonder, txtFields[7], txtFields[8]});

    // Connected only now because filling a combo box already changes its index. Were it connected
    // earlier, cmbText_Click would run while optYazici and other boxes it uses did not exist yet.
    for (QComboBox* list : cmbText)
        connect(list, &QComboBox::currentIndexChanged, this, &frmMalHareketOnay::cmbText_Click);
    // A change of choice fires this twice, once for the button going off and once for the one
    // going on. That does no harm, as optYazici_Click only reads the present state.
    for (QRadioButton* o : optYazici)
        connect(o, &QRadioButton::toggled, this, &frmMalHareketOnay::optYazici_Click);
    connect(chkFatura, &QCheckBox::toggled, this, &frmMalHareketOnay::chkFatura_Click);
    // textChanged also fires when the code sets the text, and both LoadHareketUst and
    // DiscountAmountLeft count on that to bring the amount and totals into line with a new rate.
    connect(txtFields[4], &QLineEdit::textChanged, this, &frmMalHareketOnay::DiscountRateChanged);
}

void frmMalHareketOnay::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kaydet", "separator", "Kapat"};
}

// Defaults come first and the stored header second, because LoadHareketUst skips values that are
// missing and so leaves the default in their place.
void frmMalHareketOnay::Form_Load()
{
    CenterForm(this, 2);
    PrepareDefaults();
    if (blnEditMode)
        LoadHareketUst();
    ui::NormalPointer();
}

void frmMalHareketOnay::Form_Activate()
{
    ShowLocalToolbar(this, Toolbar);
}

// ShowMalHareketOnay does not set blnEvrakKaydi, so it has to be cleared here; otherwise papers
// recorded for one document could be attached to the next one shown in the same dialog.
void frmMalHareketOnay::Form_Unload()
{
    blnEditMode = false;
    blnEvrakKaydi = false;
    lngRecordNumber = 0;
    PrepareMainToolbar();
}

void frmMalHareketOnay::ShowError(const QString& description)
{
    failure::show(description);
}

// --- Opening ---------------------------------------------------------------------------------------

void frmMalHareketOnay::PrepareDefaults()
{
    // The entry screen may not be open. In that case the account code is empty and card yields an
    // empty value, as it does when the account's record set is closed or has no row.
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    const QString code = entry ? entry->txtFields_0->text() : QString();
    const auto card = [entry](const char* field) {
        return entry && entry->rstCari.isOpen() && entry->rstCari.recordCount() > 0 ? entry->rstCari.value(QString::fromUtf8(field))
                                                                                    : dao::Value();
    };
    // The two totals must stand in their labels before the rules run: cmbText_Click copies the
    // grand total for cash, and DiscountRateChanged takes its base from lblLabel_18.
    lblLabel_5->setText(money(CurToplam));
    lblLabel_18->setText(money(curKdvSizToplam));
    txtFields[9]->setText(QStringLiteral("1")); // one copy unless the remembered choice gives another
    cmbText[0]->setCurrentIndex(0);
    cmbText[1]->setCurrentIndex(OdemeAcikHesap);
    // Called directly because setCurrentIndex sends no signal when the index is already the wanted
    // one, and the enabled states would then not be set.
    cmbText_Click();

    // A failed read here, or in the queries below, shows its error and ends the filling at once,
    // so later boxes do not get their defaults.
    const failure::Result<TarlaBilgisi> tarla =
        FieldDefaults(dbAktifFirma, code, card("TarlaMiktari").asString(), card("UrunAdi").asString());
    if (!tarla.ok())
        return ShowError(tarla.error());
    // Kept as members so that txtFields_LostFocus can put the default back when one of these boxes
    // is left empty.
    m_defDonum = tarla.value().Donum;
    m_defUrun = tarla.value().Urun;
    txtFields[7]->setText(m_defDonum);
    txtFields[8]->setText(m_defUrun);

    const dao::Value pos = dbAktifFirma.scalar(QStringLiteral("SELECT COUNT(*) FROM tblBanka WHERE Pos"));
    if (pos.isNull())
        return ShowError(dbAktifFirma.lastError());
    if (pos.asLong() > 0)
        cmbText[1]->addItem(OdemeTipiText(OdemePos));

    // The first query of each pair fills the list, the second finds the preselected name. Staff
    // has no default, so its null pointer leaves that box empty. The order must follow the dbcText
    // indexes: cash box, staff, warehouse.
    const std::pair<const char*, const char*> lists[] = {
        {"SELECT Adi FROM tblKasa ORDER BY Adi", "SELECT Adi FROM tblKasa WHERE DefaultKasa"},
        {"SELECT Adi FROM tblCari WHERE Tipi = 'PERSONEL' ORDER BY Adi", nullptr},
        {"SELECT Adi FROM tblDepo ORDER BY Adi", "SELECT Adi FROM tblDepo WHERE DefaultDepo"}};
    for (int i = 0; i < 3; ++i) {
        if (!dbcText[i]->setRowSource(dbAktifFirma, QString::fromUtf8(lists[i].first)))
            return ShowError(dbcText[i]->lastError());
        dbcText[i]->setEditText(lists[i].second ? dbAktifFirma.scalar(QString::fromUtf8(lists[i].second)).asString() : QString());
    }

    // The due date comes from the account card; a card without a valid one gives today.
    const QDate vade = card("Vade").asDate();
    mskText[2]->setText(dao::formatDate(vade.isValid() ? vade : QDate::currentDate()));
    txtFields[4]->setText(QStringLiteral("0"));
    // Needed as a direct call, since setting "0" over a "0" changes nothing and textChanged stays
    // silent.
    DiscountRateChanged();
    txtFields[6]->setText(QStringLiteral("0"));
    mskText[0]->setText(dao::formatDate(QDate::currentDate()));
    mskText[1]->setText(dao::formatDate(QDate::currentDate()));
    // A new document counts in the official records unless the dealer says otherwise.
    chkGonder->setChecked(true);
    // The account with code 1 is set to cash and the payment list locked. The change of index runs
    // cmbText_Click, which enters the grand total as the down payment.
    if (code == QLatin1String("1")) {
        cmbText[1]->setCurrentIndex(OdemeNakit);
        cmbText[1]->setEnabled(false);
    }
    // An account of this type starts as a purchase (index 1) instead of a sale. The comparison
    // goes through the Turkish helper because the word ends in a dotted capital İ.
    if (dao::trCompare(card("Tipi").asString(), QStringLiteral("BAYİ")) == 0)
        cmbText[0]->setCurrentIndex(1);
    if (blnFaturaHatirla) {
        FillBelgeNo();
    } else {
        txtFields[0]->setText(QStringLiteral("0"));
        txtFields[1]->setText(QStringLiteral("0"));
    }
    // Read after the kind and payment are settled, because cmbText_Click puts the printing choice
    // back to the first button. With no known value in the settings that first button stays
    // chosen.
    const QString kind = ReadFirmaIni(SP::Section, SP::PrintKind);
    if (kind == QLatin1String("0")) {
        optYazici[0]->setChecked(true);
    } else if (kind == QLatin1String("1")) {
        optYazici[1]->setChecked(true);
    } else if (kind == QLatin1String("2")) {
        optYazici[2]->setChecked(true);
        // A count that is missing or no count reads as one copy.
        const QString copies = ReadFirmaIni(SP::Section, SP::PrintCount);
        txtFields[9]->setText(CopiesOf(copies) ? copies : QStringLiteral("1"));
        chkFiyatsiz->setChecked(ReadFirmaIni(SP::Section, SP::WithoutNumeric) == QLatin1String("1"));
    }
    // Called directly because a button that was already checked sends no toggled signal, and the
    // copy count and price tick would keep their old enabled state.
    optYazici_Click();
}

void frmMalHareketOnay::LoadHareketUst()
{
    // A header that cannot be read and one that no longer exists both end here with a message, and
    // the boxes keep the defaults.
    const failure::Result<StoredHeader> read = ReadStoredHeader(dbAktifFirma, lngRecordNumber);
    if (!read.ok() || !read.value().found)
        return ShowError(read.ok() ? QStringLiteral("Düzeltilen belge bulunamadı.") : read.error());
    const StoredHeader& h = read.value();
    // Setting the rate also recalculates the discount amount and the totals through textChanged.
    txtFields[4]->setText(dao::plainNumber(h.IskontoOrani));
    // The kind and payment type go in before the down payment, as each change runs cmbText_Click,
    // which overwrites that box.
    cmbText[0]->setCurrentIndex(h.Cikis ? 0 : 1);
    if (h.Vade.isValid())
        mskText[2]->setText(dao::formatDate(h.Vade));
    // The payment type is stored as text and looked up in the list. findText gives -1 for a text
    // the list does not hold, and the default then stays.
    if (const int i = cmbText[1]->findText(h.OdemeTipi); i >= 0)
        cmbText[1]->setCurrentIndex(i);
    // The stored down payment stays the document's until it is changed here.
    txtFields[6]->setText(money(h.Pesinat));
    // An empty stored name leaves the default from PrepareDefaults in the box.
    const std::pair<int, QString> names[] = {{0, h.KasaAdi}, {1, h.PersonelAdi}, {2, h.DepoAdi}};
    for (const auto& [i, name] : names)
        if (!name.isEmpty())
            dbcText[i]->setEditText(name);
    txtFields[2]->setText(h.Referans);
    txtFields_5->setPlainText(h.Aciklama);
    mskText[0]->setText(dao::formatDate(h.Tarih));
    mskText[1]->setText(dao::formatDate(h.IrsaliyeTarihi));
    txtFields[0]->setText(h.FaturaNo);
    txtFields[1]->setText(h.IrsaliyeNo);
    chkGonder->setChecked(h.Resmi);
}

void frmMalHareketOnay::FillBelgeNo()
{
    // Both numbers are proposed together, so this writes the invoice and the waybill box alike. On
    // failure neither is touched.
    const failure::Result<BelgeNumaralari> no = ProposeBelgeNo(dbAktifFirma);
    if (!no.ok())
        return ShowError(no.error());
    txtFields[0]->setText(no.value().FaturaNo);
    txtFields[1]->setText(no.value().IrsaliyeNo);
}

// --- Rules -----------------------------------------------------------------------------------------

void frmMalHareketOnay::cmbText_Click()
{
    // Runs on a change of kind or payment, and directly where a signal might not come. The down
    // payment can be typed only for an open account: cash takes the whole grand total, other types
    // start at 0. The printing choice falls back to "no printout", so code that wants another one
    // must set it afterwards.
    const bool satis = cmbText[0]->currentIndex() == 0;
    const int odeme = cmbText[1]->currentIndex();
    txtFields[6]->setEnabled(odeme == OdemeAcikHesap);
    txtFields[7]->setEnabled(satis);
    txtFields[8]->setEnabled(satis);
    txtFields[6]->setText(odeme == OdemeNakit ? lblLabel_5->text() : QStringLiteral("0"));
    optYazici[0]->setEnabled(satis);
    optYazici[1]->setEnabled(satis);
    optYazici[0]->setChecked(true);
}

void frmMalHareketOnay::optYazici_Click()
{
    // Price hiding and the copy count belong to the delivery slip only, so both are off for the
    // other two choices.
    const bool note = optYazici[2]->isChecked();
    chkFiyatsiz->setEnabled(note);
    txtFields[9]->setEnabled(note);
}

void frmMalHareketOnay::chkFatura_Click()
{
    // The question comes only when the box is being ticked; clearing it goes straight on to the
    // lines below.
    if (chkFatura->isChecked()
        && ui::MsgBox(QStringLiteral("Eğer bu seçeneği seçerseniz sattığınız ürünler müşteri hesabına kaydolmayacaktır; sadece bu "
                                     "ürünlerin faturası kesilecektir. Devam etmek istiyormusunuz?"),
                      ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Fatura Seçeneği"))
               != ui::Answer::Yes) {
        chkFatura->setChecked(false); // runs this rule once more, as a clearing
        return;
    }
    if (chkFatura->isChecked()) {
        optYazici[1]->setChecked(true);
    } else if (optYazici[1]->isChecked()) {
        // Qt does not let the checked button of an exclusive group be unchecked by itself, so the
        // exclusivity is lifted for the one call and then restored.
        optYazici[1]->setAutoExclusive(false);
        optYazici[1]->setChecked(false);
        optYazici[1]->setAutoExclusive(true);
    }
    // Remembered here because cmbText_Click, called next, moves the choice to the first button.
    const bool invoice = optYazici[1]->isChecked();
    cmbText[1]->setCurrentIndex(OdemeNakit);
    // The index may already be cash, in which case no signal comes and the rule has to be run by
    // hand.
    cmbText_Click();
    // The kind and payment rule selects "no printout"; the invoice-only choice keeps the invoice.
    if (invoice)
        optYazici[1]->setChecked(true);
    // Follows cmbText_Click, which has just entered the grand total for cash. CalcToplamlar leaves
    // the zero alone as long as the invoice-only box is ticked.
    txtFields[6]->setText(QStringLiteral("0"));
    chkKasasiz->setChecked(false);
}

double frmMalHareketOnay::Rate() const
{
    return dao::parseNumber(txtFields[4]->text()).value_or(0);
}

void frmMalHareketOnay::DiscountRateChanged()
{
    // The base is the gross total now on the label, not the one handed over. With 250 there and a
    // rate of 8 the discount is 250 x 0.08 = 20. CalcToplamlar then replaces the label's figure
    // with the one worked out from the lines, while the box keeps this product.
    const dao::Currency net = amountOf(lblLabel_18->text());
    const dao::Currency amount = dao::Currency::product(net, Rate() / 100);
    txtFields[3]->setText(money(amount));
    lblLabel_21->setText(money(amount));
    CalcToplamlar();
}

void frmMalHareketOnay::DiscountAmountLeft()
{
    // The rate is what leads: the typed amount is turned into a rate, and writing that rate starts
    // DiscountRateChanged, which rewrites the amount. If 100 on a net of 300 came back as a rate
    // of 33.33, the box would show 99.99. An unchanged rate is not written, and the amount stays
    // as typed.
    const dao::Currency amount = amountOf(txtFields[3]->text());
    txtFields[3]->setText(money(amount));
    const QString rate = dao::plainNumber(DiscountRateOf(amount, curKdvSizToplam));
    if (rate != txtFields[4]->text())
        txtFields[4]->setText(rate); // the amount follows the rounded rate
    CalcToplamlar();
}

// The totals through the books' own line figures, so that what is shown is what is booked.
void frmMalHareketOnay::CalcToplamlar()
{
    // The lines are read from the entry grid again on each call, so the figures reflect its
    // present content. With no entry screen open there are no lines to count.
    const GoodsDocumentFigures f = DocumentFigures(EntryLines(), Rate());
    lblLabel_18->setText(money(f.curBrut));
    lblLabel_21->setText(money(f.curIskonto));
    lblLabel_23->setText(money(f.curKdv));
    lblLabel_5->setText(money(f.curGenelToplam));
    // A cash document is paid in full, at the total it ends with.
    if (cmbText[1]->currentIndex() == OdemeNakit && !chkFatura->isChecked())
        txtFields[6]->setText(lblLabel_5->text());
}

void frmMalHareketOnay::txtFields_LostFocus(int Index)
{
    // Repairs a box once it is left: unreadable numbers become 0, or 1 for the copies, and empty
    // document numbers, field size and product get their proposals back. Confirm calls this too
    // for the box that still has the focus.
    QLineEdit* box = txtFields[Index];
    switch (Index) {
    case 3:
    case 4:
    case 6:
        if (!dao::parseNumber(box->text()))
            box->setText(QStringLiteral("0"));
        if (Index == 6)
            box->setText(money(amountOf(box->text())));
        // Runs only after unreadable text has been replaced, so the rate is worked out from a
        // proper amount.
        if (Index == 3)
            DiscountAmountLeft();
        break;
    case 9:
        if (!dao::parseNumber(box->text()))
            box->setText(QStringLiteral("1"));
        break;
    case 0:
    case 1:
        if (box->text().isEmpty())
            FillBelgeNo();
        break;
    case 7:
        if (box->text().isEmpty())
            box->setText(m_defDonum);
        break;
    case 8:
        if (box->text().isEmpty())
            box->setText(m_defUrun);
        break;
    default:
        break;
    }
}

bool frmMalHareketOnay::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class still gets it afterwards, so the box loses its
    // focus in the usual way. A date that cannot be parsed is replaced by today.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < int(txtFields.size()); ++i)
            if (watched == txtFields[i])
                txtFields_LostFocus(i);
        for (QLineEdit* date : mskText)
            if (watched == date && !dao::parseDate(date->text()).isValid())
                date->setText(dao::formatDate(QDate::currentDate()));
    }
    return Screen::eventFilter(watched, event);
}

// --- Commands --------------------------------------------------------------------------------------

void frmMalHareketOnay::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    // Enter works like Tab. It leaves the switch by break and has its code cleared at the bottom,
    // while keys not listed return with the code unchanged for normal handling.
    case KeyEnter:
        SendTab();
        break;
    case KeyEscape:
        KeyCode = 0;
        Unload();
        return;
    // F5 confirms without moving the focus, which is why Confirm has to treat the current box as
    // left.
    case KeyF5:
        KeyCode = 0;
        Confirm();
        return;
    default:
        return;
    }
    KeyCode = 0;
}

void frmMalHareketOnay::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already used Enter to move on, so the character that follows it is
    // swallowed.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

std::vector<GoodsLine> frmMalHareketOnay::EntryLines() const
{
    std::vector<GoodsLine> rows;
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    if (!entry)
        return rows;
    // Reading stops at the first row without a stock code. With rows 1 to 3 filled, row 4 empty
    // and row 5 filled, three lines are taken.
    for (int r = 1; r <= kGoodsRows; ++r) {
        GoodsLine line = entry->ReadLine(r);
        if (line.StokID.isEmpty())
            break;
        rows.push_back(std::move(line));
    }
    return DocumentLines(rows);
}

void frmMalHareketOnay::Confirm()
{
    // A box still being typed in counts as left.
    if (QWidget* w = focusWidget())
        for (int i = 0; i < int(txtFields.size()); ++i)
            if (w == txtFields[i])
                txtFields_LostFocus(i);
    // After this the three dates parse, and DocumentInput can convert them without checks of its
    // own.
    for (QLineEdit* date : mskText)
        if (!dao::parseDate(date->text()).isValid())
            date->setText(dao::formatDate(QDate::currentDate()));
    ui::Hourglass();
    const bool satis = cmbText[0]->currentIndex() == 0;
    // Both boxes are disabled for a purchase, so a new one gets the fixed "unspecified" text
    // instead of the defaults meant for a sale. A correction keeps what the boxes hold.
    if (!blnEditMode && !satis) {
        txtFields[7]->setText(QString::fromUtf8(kBelirtilmemis));
        txtFields[8]->setText(QString::fromUtf8(kBelirtilmemis));
    }
    // The members are filled by position, so this order must follow the declaration of
    // GoodsCheckInput.
    GoodsCheckInput check{blnEditMode, satis, txtFields[7]->text(), txtFields[8]->text(), EntryLines(), strTutarFormat};
    const failure::Result<GoodsCheckResult> checked = CheckGoodsDocument(dbAktifFirma, check);
    if (!checked.ok())
        return ShowError(checked.error());
    const GoodsCheckResult& r = checked.value();
    // StayOpen lets the user correct the input and try again. Close, handled next, ends the dialog
    // without storing. Any other outcome goes on.
    if (r.outcome == GoodsCheckResult::StayOpen) {
        ui::NormalPointer();
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::None);
        return;
    }
    if (r.outcome == GoodsCheckResult::Close) {
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Information);
        ui::NormalPointer();
        Unload();
        return;
    }
    const int odeme = cmbText[1]->currentIndex();
    // Only a new, booked document paid by something beyond cash needs payment papers. They are
    // recorded before the document because HareketKaydet attaches them to it; if they are not
    // recorded, nothing is stored and the dialog stays open.
    if (!blnEditMode && odeme > OdemeNakit && !chkFatura->isChecked() && !OdemeBelgeleri(odeme)) {
        ui::NormalPointer();
        return;
    }
    // HareketKaydet has shown its own error by then, so the dialog just stays open with the input
    // intact.
    if (!HareketKaydet())
        return;
    const ui::AfterCompleted stored(QStringLiteral("Belge kaydedildi"));
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    if (entry)
        entry->GridTasarla();
    ui::NormalPointer();
    // From here on only the local entry pointer is used and no member of this dialog, since the
    // dialog has been unloaded.
    Unload();
    if (entry) {
        entry->Grid->setCell(1, 1);
        entry->Grid->setFocus();
    }
}

// The cheque, bond and card documents are recorded by the invoice payment dialog, for the grand
// total after the discount; the document is stored only when they were.
bool frmMalHareketOnay::OdemeBelgeleri(int TypeOfDocument)
{
    FaturaOdemeBilgisi fatura;
    fatura.Tarih = dao::parseDate(mskText[0]->text());
    fatura.CariID = DocumentInput().CariID;
    fatura.Satis = cmbText[0]->currentIndex() == 0;
    fatura.KasaAdi = dbcText[0]->currentText();
    // Calculated afresh from the lines and the rate, the same way as the totals shown and stored,
    // so the papers are made out for the amount that gets booked.
    fatura.Toplam = DocumentFigures(EntryLines(), Rate()).curGenelToplam;
    // Confirm has set the hourglass; it is taken back before the payment dialog opens and waits
    // for input.
    ui::NormalPointer();
    // The result is kept in the member as well as returned, because HareketKaydet later uses it to
    // decide whether the last payment belongs to this document.
    blnEvrakKaydi = frmCariHareketOdemeKayit::Ac(quint8(TypeOfDocument), fatura);
    return blnEvrakKaydi;
}

GoodsDocumentInput frmMalHareketOnay::DocumentInput() const
{
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    // Gathers the dialog and the entry grid into one value, so that checking and saving do not
    // read the boxes themselves. Without an entry screen both the account code and the lines are
    // empty.
    GoodsDocumentInput d;
    d.CariID = entry ? entry->txtFields_0->text() : QString();
    // The account's own code, as the card spells it, whatever case the box was typed in.
    if (entry && entry->rstCari.isOpen() && entry->rstCari.recordCount() > 0)
        d.CariID = entry->rstCari.value(QStringLiteral("CariID")).asString();
    d.editMode = blnEditMode;
    d.HareketID = lngRecordNumber;
    d.satis = cmbText[0]->currentIndex() == 0;
    d.odemeTipi = cmbText[1]->currentIndex();
    d.Tarih = dao::parseDate(mskText[0]->text());
    d.IrsaliyeTarihi = dao::parseDate(mskText[1]->text());
    d.Vade = dao::parseDate(mskText[2]->text());
    d.FaturaNo = txtFields[0]->text();
    d.IrsaliyeNo = txtFields[1]->text();
    d.IskontoOrani = Rate();
    d.Iskonto = amountOf(txtFields[3]->text());
    d.Referans = txtFields[2]->text();
    d.Aciklama = txtFields_5->toPlainText();
    d.Donum = txtFields[7]->text();
    d.Urun = txtFields[8]->text();
    d.Pesinat = amountOf(txtFields[6]->text());
    d.Resmi = chkGonder->isChecked();
    d.Kasasiz = chkKasasiz->isChecked();
    d.KasaAdi = dbcText[0]->currentText();
    d.PersonelAdi = dbcText[1]->currentText();
    d.DepoAdi = dbcText[2]->currentText();
    d.lines = EntryLines();
    d.today = QDate::currentDate();
    return d;
}

bool frmMalHareketOnay::HareketKaydet()
{
    // Returns false only while nothing has been stored by it. Once the document is in the books
    // the result is true, whatever happens in printing, so Confirm closes the dialog and the
    // document is not stored twice.
    const GoodsDocumentInput doc = DocumentInput();
    // The printout names each line's item as the books store it: by its code.
    const failure::Result<std::vector<GoodsLine>> named = NamedByCards(dbAktifFirma, doc.lines);
    if (!named.ok()) {
        ShowError(named.error());
        return false;
    }
    const GoodsDocumentFigures figures = DocumentFigures(named.value(), doc.IskontoOrani);
    // A correction starts with its own record number; saving replaces it with the number the books
    // return.
    qint32 number = doc.HareketID;
    // Takes both the invoice-only tick and the invoice button. A new document writes nothing to
    // the books on this path and goes straight to printing.
    if (chkFatura->isChecked() && optYazici[1]->isChecked()) {
        // The invoice alone: the sale is not booked; a corrected document leaves the books.
        if (doc.editMode) {
            if (const failure::Result<> deleted = DeleteGoodsDocument(dbAktifFirma, doc.HareketID); !deleted.ok()) {
                ShowError(deleted.error());
                return false;
            }
        }
    } else {
        GoodsDocumentInput withPayment = doc;
        // SonOdeme is the payment dialog's last payment, so it is attached only when blnEvrakKaydi
        // says that papers were recorded for this very document.
        if (!doc.editMode && blnEvrakKaydi && doc.odemeTipi > OdemeNakit)
            withPayment.OdemeBelgesi = frmCariHareketOdemeKayit::SonOdeme;
        const failure::Result<GoodsSaveResult> saved = SaveGoodsDocument(dbAktifFirma, withPayment);
        if (!saved.ok()) {
            ShowError(saved.error());
            return false;
        }
        number = saved.value().HareketID;
    }
    const ui::AfterCompleted stored(QStringLiteral("Belge kaydedildi"));
    // A corrected document may have left another account.
    CariBildirimi::HareketlerDegisti({doc.editMode ? QString() : doc.CariID});
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    // The document just stored is finished, so the entry screen leaves its correction mode before
    // the account is entered again below.
    if (entry)
        entry->blnEditMode = false;
    // The document is stored: printing and the settings can no longer undo it.
    PrintDocument(figures, number);
    // Acts as if Enter were pressed in the entry's account box. It comes after PrintDocument,
    // which still reads the account's labels and card from that screen.
    if (entry)
        entry->txtFields_KeyDown(0, KeyEnter, 0);
    return true;
}

void frmMalHareketOnay::PrintDocument(const GoodsDocumentFigures& figures, qint32 HareketID)
{
    Q_UNUSED(HareketID)
    frmMalHareket* entry = Screens::find<frmMalHareket>();
    // Gives an empty text for a null label, which is what is passed when the entry screen is not
    // open.
    const auto label = [](QLabel* l) { return l ? l->text() : QString(); };
    // One branch runs, for the chosen button, and each remembers its choice in the firm's settings
    // for the next opening of the dialog.
    if (optYazici[0]->isChecked()) {
        WriteFirmaIni(SP::Section, SP::PrintKind, QStringLiteral("0"));
    } else if (optYazici[1]->isChecked()) {
        WriteFirmaIni(SP::Section, SP::PrintKind, QStringLiteral("1"));
        FaturaBilgisi f;
        // The printout takes its lines and totals from the figures HareketKaydet worked out with
        // the lines named by their cards, not from the labels on the screen.
        f.rstSatirlar = figures.lines;
        f.strFirma = label(entry ? entry->LblFirma : nullptr);
        f.strAdres = entry ? RemoveLineBreaks(entry->txtFields_1->toPlainText()) : QString();
        f.strVergiDairesi = label(entry ? entry->LblVergiDairesi : nullptr);
        f.strVergiNo = label(entry ? entry->LblHesapNo : nullptr);
        f.strTarih = mskText[0]->text();
        f.strIrsaliyeTarihi = mskText[1]->text();
        f.curBrut = figures.curBrut;
        f.curIskonto = figures.curIskonto;
        f.curKdv = figures.curKdv;
        f.curGenelToplam = figures.curGenelToplam;
        f.strKdvOrani = figures.strKdvOrani;
        f.strAciklama = txtFields_5->toPlainText();
        // Tells the invoice whether the sale was also booked; with the invoice-only box ticked it
        // was not.
        f.blnKayitli = !chkFatura->isChecked();
        PrintFatura(f);
    } else if (optYazici[2]->isChecked()) {
        const QString code = entry ? entry->txtFields_0->text() : QString();
        // Asked for after the document has been stored, as PrintDocument runs at the end of
        // HareketKaydet. The two dates are a wide fixed range around the account's movements.
        const failure::Result<dao::Currency> result = CalcCariBalance(code, QDate(1899, 12, 29), QDate(2050, 1, 1), true);
        if (!result.ok())
            ShowError(QStringLiteral("Teslim fişine yazılacak cari bakiyesi hesaplanamadı. ") + result.error());
        const dao::Currency balance = result.value();
        const auto card = [entry](const char* field) {
            const QString v = entry && entry->rstCari.isOpen() && entry->rstCari.recordCount() > 0
                ? entry->rstCari.value(QString::fromUtf8(field)).asString()
                : QString();
            // An empty card field, or no card at all, prints as a dash so that the place on the
            // slip is not blank.
            return v.isEmpty() ? QStringLiteral("-") : v;
        };
        TeslimFisiBilgisi t;
        t.rstSatirlar = figures.lines;
        t.dtmTarih = dao::parseDate(mskText[0]->text());
        t.strCariAdi = label(entry ? entry->LblFirma : nullptr);
        t.strSemt = card("Semt");
        t.strTelefon = card("Telefon");
        t.curIskonto = figures.curIskonto;
        t.curKdv = figures.curKdv;
        t.curGenelToplam = figures.curGenelToplam;
        t.curCariBakiye = balance;
        t.strBakiyeBaslik = BakiyeBaslik(balance);
        t.blnFiyatsiz = chkFiyatsiz->isChecked();
        t.dtmVade = dao::parseDate(mskText[2]->text());
        // A count that cannot be read prints one copy. The same value is written to the settings
        // below, so what is remembered is the number used and not the typed text.
        t.bytKopya = CopiesOf(txtFields[9]->text()).value_or(1);
        t.blnSatis = cmbText[0]->currentIndex() == 0;
        PrintTeslimFisi(t);
        WriteFirmaIni(SP::Section, SP::PrintKind, QStringLiteral("2"));
        WriteFirmaIni(SP::Section, SP::PrintCount, QString::number(t.bytKopya));
        WriteFirmaIni(SP::Section, SP::WithoutNumeric, chkFiyatsiz->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
}
