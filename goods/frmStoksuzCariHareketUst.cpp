/*
 * Shows a dialog for the header of a stockless document and stores that header together with the
 * lines of the entry screen. Form_Load fills the fields with defaults and, in edit mode, lays the
 * stored document over them. F5 runs Store, which calls HareketKaydet to build the document
 * through Belge, save it, report the change and print a note if chosen. m_stored ties these steps
 * together: while it is empty a save adds a document, once it is filled a save replaces that one.
 * The entry screen supplies the account, the lines and the total, so it has to be open whenever
 * the document is built.
 */
#include "goods/frmStoksuzCariHareketUst.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "goods/LineGrid.h"
#include "goods/frmStoksuzCariHareket.h"
#include "platform/dao/Dates.h"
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
#include "books/NameLookup.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

namespace SP = FirmaIni::SellPrintings;

// These constants are positions in the two lists and must follow the order in which the
// constructor adds their items.
constexpr int kSatis = 0;
constexpr int kAlis = 1;
constexpr int kAcik = 0;
constexpr int kNakitIndex = 1;

// Decimals of the money format: two, or three.
int formatDecimals()
{
    // Counts the characters behind the last point: "#,##0.00" has 8 characters with the point at
    // index 5, so 8 - 5 - 1 gives 2. A format without a point gives 0.
    const qsizetype point = strTutarFormat.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(strTutarFormat.size() - point - 1);
}

QLineEdit* dateBox(QWidget* parent, const QString& name)
{
    auto box = ui::makeControl<QLineEdit>(parent, name);
    // With an input mask, an untouched box still returns its two points as text. Whether a date
    // was entered can therefore be told only by parsing the text, not by testing it for empty.
    box->setInputMask(QStringLiteral("99.99.9999"));
    return box;
}

} // namespace

// Builds the controls, lays them out and connects them, but puts no document values in them; those
// come with Form_Load on opening.
frmStoksuzCariHareketUst::frmStoksuzCariHareketUst() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("STOKSUZ HAREKET ÜST BİLGİLERİ"));
    setWindowTitle(QStringLiteral("STOKSUZ HAREKET ÜST BİLGİLERİ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    ToolBar = CreateScreenToolbar(this);

    lblLabel_5 = ui::makeControl<QLabel>(this, QStringLiteral("lblLabel_5"));
    QFont big = font;
    big.setPointSizeF(15.75);
    lblLabel_5->setFont(big);
    lblLabel_5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto frame = new QGroupBox(QStringLiteral("ALIŞ / SATIŞ BİLGİLERİ"), this);
    for (int i = 0; i < 2; ++i)
        cmbText[size_t(i)] = ui::makeControl<QComboBox>(frame, ui::controlName(QStringLiteral("cmbText"), i));
    cmbText[0]->addItems({QStringLiteral("SATIŞ"), QStringLiteral("ALIŞ")});
    cmbText[1]->addItems({QString::fromUtf8(kAcikHesap), QString::fromUtf8(kNakit)});
    mskText[0] = dateBox(frame, QStringLiteral("mskText_0"));
    mskText[2] = dateBox(frame, QStringLiteral("mskText_2"));
    dbcText_0 = ui::makeControl<data::DataCombo>(frame, QStringLiteral("dbcText_0"));
    txtFields_6 = ui::makeControl<QLineEdit>(frame, QStringLiteral("txtFields_6"));
    txtFields_6->setMaxLength(30);
    ui::readNumbers(txtFields_6, ui::NumberKind::Amount);
    ui::setUnsigned(txtFields_6);
    txtFields_2 = ui::makeControl<QLineEdit>(frame, QStringLiteral("txtFields_2"));
    txtFields_2->setMaxLength(200);
    txtFields_5 = ui::makeControl<QLineEdit>(frame, QStringLiteral("txtFields_5"));
    txtFields_5->setMaxLength(200);
    // The radio buttons share the frame as parent, which is what makes them exclude each other
    // without a button group.
    optYazici[0] = ui::makeControl<QRadioButton>(frame, QStringLiteral("optYazici_0"));
    optYazici[0]->setText(QStringLiteral("ÇIKTI &YOK"));
    optYazici[2] = ui::makeControl<QRadioButton>(frame, QStringLiteral("optYazici_2"));
    optYazici[2]->setText(QStringLiteral("&SATIŞ FİŞİ KES"));
    chkFiyatsiz = ui::makeControl<QCheckBox>(frame, QStringLiteral("chkFiyatsiz"));
    chkFiyatsiz->setText(QStringLiteral("&FİYATSIZ"));
    txtFields_9 = ui::makeControl<QLineEdit>(frame, QStringLiteral("txtFields_9"));
    txtFields_9->setAlignment(Qt::AlignCenter);

    auto print = new QHBoxLayout;
    print->addWidget(optYazici[0]);
    print->addWidget(optYazici[2]);
    print->addWidget(chkFiyatsiz);
    print->addWidget(txtFields_9);
    auto form = new QFormLayout(frame);
    form->addRow(QStringLiteral("ALIŞ / SATIŞ"), cmbText[0]);
    form->addRow(QStringLiteral("VADESİ"), mskText[2]);
    form->addRow(QStringLiteral("ÖDEME TİPİ"), cmbText[1]);
    form->addRow(QStringLiteral("PEŞİNAT"), txtFields_6);
    form->addRow(QStringLiteral("KASA ADI"), dbcText_0);
    form->addRow(QStringLiteral("REFERANS KODU"), txtFields_2);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtFields_5);
    form->addRow(QStringLiteral("YAZICI ÇIKTISI"), print);
    form->addRow(QStringLiteral("İŞLEM TARİHİ"), mskText[0]);

    auto total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("GENEL TOPLAM"), this));
    total->addWidget(lblLabel_5, 1);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addLayout(total);
    layout->addWidget(frame, 1);
    resize(560, 460);

    // QComboBox::activated reports choices of the user, not setCurrentIndex, so code that sets the
    // payment type calls DownPaymentRule itself. A choice in either list applies the rule again
    // and so replaces a down payment already typed.
    for (QComboBox* list : cmbText)
        connect(list, &QComboBox::activated, this, [this] { DownPaymentRule(); });
    // Position 1 of optYazici holds no button, hence the explicit indexes. Unlike activated above,
    // toggled also fires when code changes the choice.
    for (int i : {0, 2})
        connect(optYazici[size_t(i)], &QRadioButton::toggled, this, [this] { PrintChoice(); });
}

void frmStoksuzCariHareketUst::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kaydet", "separator", "Kapat"};
}

// The defaults are filled in edit mode too, because LoadHareketUst leaves a field alone when the
// stored document has no valid date or no cash box name for it.
void frmStoksuzCariHareketUst::Form_Load()
{
    CenterForm(this, 2);
    // Cleared before anything is read, so that a document from an earlier opening is not replaced
    // by the next save.
    m_stored.reset();
    if (!PrepareDefaults() || (blnEditMode && !LoadHareketUst())) { // nothing to show: the dialog does not open
        Unload();
        return;
    }
    ui::NormalPointer();
}

void frmStoksuzCariHareketUst::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    ui::NormalPointer();
}

// Ends edit mode with the dialog: the next opening starts a new document unless blnEditMode is set
// again beforehand.
void frmStoksuzCariHareketUst::Form_Unload()
{
    blnEditMode = false;
    m_stored.reset();
}

void frmStoksuzCariHareketUst::ShowError(const QString& description)
{
    failure::show(description);
}

// Fills the fields for a new document. The total has to be on its label first, because
// DownPaymentRule copies that text as the down payment of a cash document.
bool frmStoksuzCariHareketUst::PrepareDefaults()
{
    lblLabel_5->setText(dao::formatAmount(CurToplam, strTutarFormat));
    cmbText[1]->setCurrentIndex(kAcik);
    DownPaymentRule();
    cmbText[0]->setCurrentIndex(kSatis);
    DownPaymentRule();
    // The cash box marked default, else the first by name.
    dbcText_0->setRowSource(dbAktifFirma, QStringLiteral("SELECT Adi FROM tblKasa ORDER BY Adi"));
    const dao::ScalarRead kasa = dbAktifFirma.scalarRead(QStringLiteral(
        "SELECT Adi FROM tblKasa ORDER BY CASE WHEN IFNULL(DefaultKasa, 0) <> 0 THEN 0 ELSE 1 END, Adi LIMIT 1"));
    if (!kasa.ok()) {
        ShowError(kasa.error);
        return false;
    }
    dbcText_0->setEditText(kasa.value.asString());
    // The entry screen is looked up with find and may be missing here. Without it, without an
    // account row or without a valid Vade in that row, the due date becomes today.
    frmStoksuzCariHareket* entry = Screens::find<frmStoksuzCariHareket>();
    QDate vade;
    if (entry && entry->rstCari.isOpen() && entry->rstCari.recordCount() > 0)
        vade = entry->rstCari.value(QStringLiteral("Vade")).asDate();
    mskText[2]->setText(dao::formatDate(vade.isValid() ? vade : QDate::currentDate()));
    txtFields_6->setText(QStringLiteral("0"));
    mskText[0]->setText(dao::formatDate(QDate::currentDate()));
    txtFields_2->clear();
    txtFields_5->clear();

    // The print choice as last remembered; only the delivery note has copies and prices to leave out.
    const QString kind = ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind));
    // The remembered value is the position of the chosen button in optYazici; anything other than
    // "2", a missing entry included, falls to no output.
    if (kind == QLatin1String("2")) {
        optYazici[2]->setChecked(true);
        // A count that is missing or no count reads as one copy.
        const QString copies = ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount));
        // The test is whether CopiesOf returned a count, not whether the count is above zero, so a
        // remembered "0" stays "0".
        txtFields_9->setText(CopiesOf(copies) ? copies : QStringLiteral("1"));
        chkFiyatsiz->setChecked(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::WithoutNumeric))
                                == QLatin1String("1"));
    } else {
        optYazici[0]->setChecked(true);
        txtFields_9->setText(QStringLiteral("1"));
        chkFiyatsiz->setChecked(false);
    }
    // Called directly because toggled is silent when the button was already checked, and the two
    // note fields must match the choice in that case as well.
    PrintChoice();
    return true;
}

// Puts the stored values over the defaults. On failure it returns false after showing the message,
// and Form_Load then closes the dialog.
bool frmStoksuzCariHareketUst::LoadHareketUst()
{
    const failure::Result<StoredStoksuzBelge> read = ReadStoksuzBelge(dbAktifFirma, lngRecordNumber);
    // A failed read and a document that no longer exists both end here; only the message differs.
    if (!read.ok() || !read.value().found) {
        ShowError(read.ok() ? QStringLiteral("Düzeltilecek belge artık kayıtlı değil.") : read.error());
        return false;
    }
    const StoredStoksuzBelge& stored = read.value();
    const StoksuzBelge& b = stored.belge;
    cmbText[0]->setCurrentIndex(b.Cikis ? kSatis : kAlis);
    if (b.Vade.isValid())
        mskText[2]->setText(dao::formatDate(b.Vade));
    cmbText[1]->setCurrentIndex(b.OdemeTipi == QLatin1String(kNakit) ? kNakitIndex : kAcik);
    // The rule overwrites the down payment with 0 or the total, so the stored amount has to be
    // written after it.
    DownPaymentRule();
    txtFields_6->setText(dao::formatAmount(b.Pesinat, strTutarFormat));
    if (b.KasaID) {
        const dao::ScalarRead name = dbAktifFirma.scalarRead(QStringLiteral("SELECT Adi FROM tblKasa WHERE KasaID = ?"), {*b.KasaID});
        if (!name.ok()) { // never read as a document without a cash box
            ShowError(name.error);
            return false;
        }
        // When the cash box is no longer in tblKasa, the default name set by PrepareDefaults stays
        // in the box.
        if (!name.value.isNull())
            dbcText_0->setEditText(name.value.asString());
    }
    txtFields_2->setText(b.Referans);
    txtFields_5->setText(b.Aciklama);
    if (b.Tarih.isValid())
        mskText[0]->setText(dao::formatDate(b.Tarih));
    // Set as the last step, so a load that stopped halfway leaves no document marked for
    // replacement.
    m_stored = stored;
    return true;
}

// A cash document is paid in full at once; an open-account one starts without a down payment.
void frmStoksuzCariHareketUst::DownPaymentRule()
{
    const bool acik = cmbText[1]->currentIndex() == kAcik;
    // The field is locked for a cash document, since its amount follows from the total.
    txtFields_6->setEnabled(acik);
    txtFields_6->setText(acik ? QStringLiteral("0") : lblLabel_5->text());
}

// The price option and the number of copies apply to the delivery note alone, so they are locked
// for any other choice.
void frmStoksuzCariHareketUst::PrintChoice()
{
    const bool note = optYazici[2]->isChecked();
    chkFiyatsiz->setEnabled(note);
    txtFields_9->setEnabled(note);
}

// Prepares a text box for typing when it gets the focus and tidies its content when it loses it.
// The event is passed on to Screen in either case.
bool frmStoksuzCariHareketUst::eventFilter(QObject* watched, QEvent* event)
{
    auto box = qobject_cast<QLineEdit*>(watched);
    if (box && box->window() == this && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool keepsLeft = box == txtFields_2 || box == txtFields_5;
        const bool isDate = box == mskText[0] || box == mskText[2];
        if (event->type() == QEvent::FocusIn) {
            box->selectAll();
            // The zero timer runs the selection again after the mouse press has been handled.
            // Having the box as its context, it is dropped if the box is destroyed first.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) // the click places the caret afterwards
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
            if (!isDate && box != txtFields_9)
                box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                   && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            if (!isDate && box != txtFields_9 && !keepsLeft)
                box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Text that cannot be read as an amount becomes zero, shown in the money format.
            if (box == txtFields_6)
                box->setText(dao::formatAmount(dao::parseAmount(box->text()).value_or(dao::Currency()), strTutarFormat));
            // A date that is incomplete or impossible, such as 31.02.2024, is replaced by today,
            // in the due date as well as in the transaction date.
            if (isDate && !dao::parseDate(box->text()).isValid())
                box->setText(dao::formatDate(QDate::currentDate()));
        }
    }
    return Screen::eventFilter(watched, event);
}

// Enter moves on like Tab, Escape closes and F5 stores. A key used here goes back to the caller as
// 0, while other keys keep their code.
void frmStoksuzCariHareketUst::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        break;
    case KeyEscape:
        // Cleared before Unload, since this branch returns without reaching the common reset at
        // the end.
        KeyCode = 0;
        Unload();
        return;
    case KeyF5:
        Store();
        break;
    default:
        return;
    }
    KeyCode = 0;
}

void frmStoksuzCariHareketUst::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already used Enter to move on, so its character is dropped as well.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

// Has three outcomes: a failure when the lookup fails, no value when the box is empty or GetKasaID
// answers 0, otherwise the id. The caller can thus tell a database error from a document without a
// cash box.
failure::Result<std::optional<qint32>> frmStoksuzCariHareketUst::GetComboID()
{
    const QString name = dbcText_0->currentText();
    if (name.isEmpty())
        return std::optional<qint32>();
    const failure::Result<qint32> id = GetKasaID(dbAktifFirma, name);
    if (!id.ok())
        return failure::Failed{id.error()};
    return id.value() == 0 ? std::nullopt : std::optional(id.value());
}

// Collects the document from this dialog and the entry screen without storing anything; the cash
// box lookup is the one step that can make it fail.
failure::Result<StoksuzBelge> frmStoksuzCariHareketUst::Belge()
{
    frmStoksuzCariHareket* entry = Screens::get<frmStoksuzCariHareket>();
    StoksuzBelge b;
    b.CariID = entry->txtFields_0->text();
    const failure::Result<std::optional<qint32>> kasa = GetComboID();
    if (!kasa.ok())
        return failure::Failed{kasa.error()};
    b.KasaID = kasa.value();
    b.Tarih = dao::parseDate(mskText[0]->text());
    // F5 does not take the focus from the box, so eventFilter may not have corrected the date yet
    // and the same fallback is needed here.
    if (!b.Tarih.isValid())
        b.Tarih = QDate::currentDate();
    b.Vade = dao::parseDate(mskText[2]->text());
    b.Referans = txtFields_2->text();
    b.Aciklama = txtFields_5->text();
    b.Cikis = cmbText[0]->currentIndex() == kSatis;
    b.OdemeTipi = cmbText[1]->currentText();
    // Keeps as many decimals as the money format shows: with two decimals, 12.346 is stored as
    // 12.35.
    b.Tutar = CurToplam.rounded(formatDecimals());
    b.Pesinat = dao::parseAmount(txtFields_6->text()).value_or(dao::Currency());
    b.lines = StoksuzLinesOf(entry->Lines());
    return b;
}

// Works in a fixed order: check the copies, build, save, note the stored number, print, remember
// the choice, reload the account. A false result does not mean that nothing was stored, because
// the steps after the save can also stop.
bool frmStoksuzCariHareketUst::HareketKaydet()
{
    frmStoksuzCariHareket* entry = Screens::get<frmStoksuzCariHareket>();
    const bool note = optYazici[2]->isChecked();
    // Checked before anything is stored, so that a bad count never leaves a stored document behind.
    const std::optional<quint8> copies = note ? CopiesOf(txtFields_9->text()) : std::optional<quint8>(0);
    if (!copies) {
        ShowError(QStringLiteral("Kopya sayısı 0 ile 255 arasında bir sayı olmalıdır."));
        txtFields_9->setFocus();
        return false;
    }
    const failure::Result<StoksuzBelge> read = Belge();
    if (!read.ok()) {
        ShowError(read.error());
        return false;
    }
    const StoksuzBelge& belge = read.value();
    // Taken before m_stored is overwritten below. If a correction moves the document from account
    // A to B, the balances of both change and both are reported.
    const QString earlierAccount = m_stored ? m_stored->belge.CariID : QString();
    // The number 0 asks for a new document; any other number names the one to replace.
    const failure::Result<qint32> saved = SaveStoksuzHareket(dbAktifFirma, belge, m_stored ? m_stored->HareketID : 0);
    if (!saved.ok()) {
        ShowError(saved.error());
        return false;
    }
    // This object lives until the method returns and so spans the later steps that can still stop.
    const ui::AfterCompleted stored(QStringLiteral("Belge kaydedildi"));
    CariBildirimi::HareketlerDegisti(earlierAccount.isEmpty() ? QStringList{belge.CariID} : QStringList{belge.CariID, earlierAccount});
    // From here on the document is corrected, not added: a later step that stops leaves it stored
    // once, and F5 again (here, or on the entry after Esc) replaces it.
    const failure::Result<StoredStoksuzBelge> readBack = ReadStoksuzBelge(dbAktifFirma, saved.value());
    if (readBack.ok() && readBack.value().found) {
        m_stored = readBack.value();
    } else {
        // Not read back, it is still the document just stored under its number.
        StoredStoksuzBelge justStored;
        justStored.found = true;
        justStored.HareketID = saved.value();
        justStored.belge = belge;
        m_stored = justStored;
    }
    // From here this dialog and the entry screen both know the document by its number, which has
    // to happen before the first later return.
    blnEditMode = true;
    lngRecordNumber = saved.value();
    entry->LinesStoredAs(saved.value());
    // Reported only now, after the number has been kept; otherwise the next F5 would add the
    // document a second time.
    if (!readBack.ok()) {
        ShowError(readBack.error());
        return false;
    }

    // Only the kind is written here; the remembered copies and price option are left as they were.
    if (!note) {
        WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind), QStringLiteral("0"));
    } else {
        QString error;
        const std::optional<dao::Currency> balance = [&]() -> std::optional<dao::Currency> {
            // Calculated after the save, because the note carries the balance next to the document
            // just stored.
            const failure::Result<dao::Currency> b = CalcCariBalance(belge.CariID, QDate(1899, 12, 29), kAcikBitis, true);
            error = b.error();
            return b.ok() ? std::optional(b.value()) : std::nullopt;
        }();
        if (!balance) {
            ShowError(error);
            return false;
        }
        TeslimFisiBilgisi fis;
        // The printed lines are read back by document number instead of being taken from the grid.
        const failure::Result<PrintLines> printed = StoksuzPrintLines(dbAktifFirma, saved.value());
        if (!printed.ok()) {
            ShowError(printed.error());
            return false;
        }
        fis.rstSatirlar = printed.value();
        // Gives an empty text when the entry screen has no account row, so the note can still be
        // printed without those details.
        const auto field = [entry](const char* name) {
            return entry->rstCari.isOpen() && entry->rstCari.recordCount() > 0
                ? entry->rstCari.value(QString::fromLatin1(name)).asString()
                : QString();
        };
        fis.dtmTarih = belge.Tarih;
        fis.strCariAdi = field("Adi");
        // An empty Semt leaves the field of the note at its initial value; Telefon below is
        // treated the same way.
        if (const QString semt = field("Semt"); !semt.isEmpty())
            fis.strSemt = semt;
        if (const QString telefon = field("Telefon"); !telefon.isEmpty())
            fis.strTelefon = telefon;
        fis.curGenelToplam = CurToplam;
        fis.curCariBakiye = *balance;
        fis.strBakiyeBaslik = BakiyeBaslik(*balance);
        fis.blnFiyatsiz = chkFiyatsiz->isChecked();
        fis.dtmVade = belge.Vade;
        fis.bytKopya = *copies;
        fis.blnSatis = belge.Cikis;
        fis.yer = BelgeYeri::CariHesapDefteri;
        PrintTeslimFisi(fis);
        // The choice is remembered only after the print call, so a note that stopped earlier
        // leaves the previous settings in place.
        WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind), QStringLiteral("2"));
        WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount), QString::number(*copies));
        WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::WithoutNumeric),
                      chkFiyatsiz->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The entry screen leaves edit mode first; then Enter is simulated in its account field, which
    // loads the account again.
    entry->blnEditMode = false;
    entry->txtFields_KeyDown(0, KeyEnter, 0);
    return true;
}

// Leaves the dialog open when HareketKaydet stops, so the user can correct the fields and press F5
// again.
void frmStoksuzCariHareketUst::Store()
{
    ui::Hourglass();
    if (!HareketKaydet())
        return;
    frmStoksuzCariHareket* entry = Screens::get<frmStoksuzCariHareket>();
    entry->GridTasarla();
    ui::NormalPointer();
    // Form_Unload clears m_stored and the edit mode, so closing has to wait until the save is
    // finished. The focus goes to the entry grid afterwards, once the dialog no longer holds it.
    Unload();
    entry->Grid->setCell(1, 1);
    entry->Grid->setFocus();
}
