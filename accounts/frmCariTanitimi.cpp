/*
 * Edits the accounts of tblCari one at a time: browses the stored ones, takes new ones, saves,
 * deletes, and opens the list report and the ledger. datCari holds the accounts in name order, and
 * its Reposition signal fills the boxes, loads the staff details into udtPersonel and shows the
 * totals. On the way back ReadCard gathers the boxes into a CariKarti, which Save checks and
 * stores. m_adding marks boxes that hold a new, unsaved account; while it is set, Reposition is
 * ignored and the keys for browsing, deleting and printing do nothing.
 */
#include "accounts/frmCariTanitimi.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "accounts/frmPersonelTanitimi.h"
#include "accounts/mdlCari.h"
#include "platform/dao/Dates.h"
#include "platform/data/Convert.h"
#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "shell/Globals.h"
#include "books/NameLookup.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both the card and the printed list, so paging through the accounts and the report follow
// the same order.
const char* const kCardList = "Select * from tblCari Order By Adi";

// The look-up lists: the values in use of one column.
struct ListSource {
    // The index in dbcListe, not the position in the table below.
    int index;
    const char* sql;
};
constexpr ListSource kListSources[] = {
    {1, "Select distinct(Grup) from  tblCari order by Grup"},
    {3, "Select distinct(Grup2) from  tblCari order by Grup2"},
    {2, "Select distinct(Donem) from  tblCari order by Donem"},
    {0, "Select distinct(Semt) from  tblCari order by Semt"},
    {4, "Select distinct(UrunAdi) from  tblCari order by UrunAdi"},
};
// Read again after a save; the other two only when the card is opened again.
constexpr int kRequeriedLists[] = {1, 2, 0};

// Single-line boxes and their columns.
struct Field {
    // The index in txtFields, or in dbcListe for the entries of kListFields.
    int index;
    const char* name;
};
// ShowRecord fills the boxes from these tables, but ReadCard names each box itself. A new column
// therefore needs an entry here and a line there, or it would be shown and not saved.
constexpr Field kTextFields[] = {
    {0, "CariID"}, {9, "Adi"}, {2, "Yetkili"}, {5, "Telefon"}, {6, "Mobil"}, {7, "Fax"}, {3, "VergiDairesi"},
    {1, "VergiNo"}, {8, "TarlaMiktari"}, {15, "BelgeNo"}, {10, "BelgeTarihi"},
};
// Kept apart from the text fields because an empty column must show as an empty box and not as 0.
constexpr Field kNumberFields[] = {{11, "MaxBakiye"}, {12, "GunlukFaiz"}, {4, "AylikFaiz"}};
constexpr Field kListFields[] = {{1, "Grup"}, {3, "Grup2"}, {2, "Donem"}, {0, "Semt"}, {4, "UrunAdi"}};

// The buttons that work only on stored accounts.
const QStringList kBrowseKeys = {"Cari Bul", "Sil", "Onceki", "Sonraki", "Rapor", "Detay"};

QString today()
{
    return dao::formatDate(QDate::currentDate());
}

} // namespace

frmCariTanitimi::frmCariTanitimi() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral(" "));
    Label31->setText(QStringLiteral("CARİ HESAP TANITIMI"));
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    stbBar = new ui::PanelBar(3, this);
    stbBar->setObjectName(QStringLiteral("stbBar"));
    datCari = new data::RecordSource(this);

    // Numbers 13 and 14 are multi-line boxes with members of their own, so code that loops over
    // txtFields has to leave them out.
    for (int i = 0; i < 16; ++i)
        if (i != 13 && i != 14)
            txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
    txtAdres = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 14));
    txtAciklama = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 13));
    for (int i = 0; i < 5; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(this, ui::controlName(QStringLiteral("dbcListe"), i));
        dbcListe[i]->lineEdit()->setMaxLength(50);
    }
    dtTarih = ui::makeControl<ui::DatePicker>(this, QStringLiteral("dtTarih"));
    cmbFiyatGrubu = ui::makeControl<QComboBox>(this, QStringLiteral("cmbFiyatGrubu"));
    // Editable with NoInsert: a text outside the list can be typed and saved without becoming a
    // list entry.
    cmbFiyatGrubu->setEditable(true);
    cmbFiyatGrubu->setInsertPolicy(QComboBox::NoInsert);
    cmbHesapTipi = ui::makeControl<QComboBox>(this, QStringLiteral("cmbHesapTipi"));
    cmbHesapTipi->setEditable(true);
    cmbHesapTipi->setInsertPolicy(QComboBox::NoInsert);
    cmbHesapTipi->addItems(CariTipi());
    chkKDVDahil = ui::makeControl<QCheckBox>(this, QStringLiteral("chkKDVDahil"));
    chkKDVDahil->setText(QStringLiteral("&GÖSTER"));
    pcbPersonel = ui::makeControl<QToolButton>(this, QStringLiteral("pcbPersonel"));
    pcbPersonel->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    pcbPersonel->setAutoRaise(true);
    pcbPersonel->setCursor(Qt::PointingHandCursor);
    // The button takes no focus, so it is no stop for Tab, and a click on it leaves the cursor in
    // the field being edited.
    pcbPersonel->setFocusPolicy(Qt::NoFocus);
    pcbPersonel->setToolTip(QStringLiteral("PERSONEL ÇALIŞMA BİLGİLERİ"));
    pcbPersonel->hide();

    struct Limit {
        int index;
        int length;
    };
    // Length limits for the single-line boxes other than 4, 11 and 12; those three hold numbers
    // and get a number reader below instead.
    for (const Limit& l : {Limit{0, 30}, Limit{9, 90}, Limit{2, 50}, Limit{5, 20}, Limit{6, 20}, Limit{7, 20}, Limit{3, 20},
                           Limit{1, 20}, Limit{8, 20}, Limit{15, 20}, Limit{10, 10}})
        txtFields[l.index]->setMaxLength(l.length);
    ui::setMaxLength(txtAdres, 255);
    ui::setMaxLength(txtAciklama, 255);
    for (int i : {11, 12, 4, 15})
        txtFields[i]->setAlignment(Qt::AlignRight);
    ui::readNumbers(txtFields[11], ui::NumberKind::Amount);
    ui::readNumbers(txtFields[12], ui::NumberKind::Rate);
    ui::readNumbers(txtFields[4], ui::NumberKind::Rate);
    // A balance limit and the interest rates have no sign.
    for (int i : {11, 12, 4})
        ui::setUnsigned(txtFields[i]);

    // The frame, row by row: left pair, left second pair, middle pair, right pair.
    auto frame = new QGroupBox(QStringLiteral("CARİ HESAP BİLGİLERİ"), this);
    auto grid = new QGridLayout(frame);
    auto label = [this](const char* text, bool darkRed = false) {
        auto l = new QLabel(QString::fromUtf8(text), this);
        if (darkRed)
            l->setStyleSheet(QStringLiteral("color: #800000;"));
        return l;
    };
    // Puts a caption in the given column and its box in the next one; the spans belong to the box.
    // A pair at column 0 with a span of 3 covers columns 0 to 3, so the next pair starts at column
    // 4. The address at row 5, column 4 with spans 2 and 3 has its box in rows 5 and 6, columns 5
    // to 7.
    auto put = [grid](int row, int column, QLabel* caption, QWidget* box, int rowSpan = 1, int columnSpan = 1) {
        grid->addWidget(caption, row, column, Qt::AlignTop);
        grid->addWidget(box, row, column + 1, rowSpan, columnSpan);
    };
    put(0, 0, label("CARİ HES. KODU", true), txtFields[0], 1, 3);
    put(0, 4, label("VERGİ DAİRESİ"), txtFields[3]);
    put(0, 6, label("VERGİ NO"), txtFields[1]);
    put(1, 0, label("CARİ HES. ADI", true), txtFields[9], 1, 3);
    put(1, 4, label("BELGE TARİHİ"), txtFields[10]);
    put(1, 6, label("BELGE NO"), txtFields[15]);
    put(2, 0, label("YETKİLİ KİŞİ"), txtFields[2], 1, 3);
    put(2, 4, label("TARLA MİKTARI"), txtFields[8]);
    put(2, 6, label("ÜRÜNÜ"), dbcListe[4]);
    put(3, 0, label("HESAP GRUBU"), dbcListe[1], 1, 3);
    put(3, 4, label("GÜNLÜK FAİZ%"), txtFields[12]);
    put(3, 6, label("AYLIK FAİZ%"), txtFields[4]);
    put(4, 0, label("HESAP 2. GRUBU"), dbcListe[3], 1, 3);
    put(4, 4, label("BAKİYE LİMİTİ"), txtFields[11]);
    // The type box shares its cell with the staff button, so the two go in as a layout of their
    // own; put takes single widgets only.
    auto typeRow = new QHBoxLayout;
    typeRow->addWidget(cmbHesapTipi, 1);
    typeRow->addWidget(pcbPersonel);
    grid->addWidget(label("HESAP TİPİ"), 4, 6);
    grid->addLayout(typeRow, 4, 7);
    put(5, 0, label("HESAP DÖNEMİ"), dbcListe[2]);
    put(5, 2, label("VADESİ"), dtTarih);
    put(5, 4, label("ADRES"), txtAdres, 2, 3);
    put(6, 0, label("SEMT"), dbcListe[0], 1, 3);
    put(7, 0, label("TELEFON"), txtFields[5]);
    put(7, 2, label("MOBİL"), txtFields[6]);
    put(7, 4, label("AÇIKLAMA"), txtAciklama, 2, 3);
    put(8, 0, label("FAX"), txtFields[7]);
    put(8, 2, label("FİY NO"), cmbFiyatGrubu);
    grid->addWidget(chkKDVDahil, 9, 4);

    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20); // 300 twips
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addWidget(frame, 1);
    layout->addWidget(stbBar);

    // Tab and Enter take the fields in the order of the account's columns.
    setFieldOrder({txtFields[0], txtFields[9], txtFields[2], dbcListe[1], dbcListe[3], dbcListe[2], dtTarih, txtAdres,
                   dbcListe[0], txtFields[5], txtFields[6], txtFields[7], txtFields[3], txtFields[1], txtFields[8],
                   dbcListe[4], cmbFiyatGrubu, cmbHesapTipi, txtFields[11], txtFields[12], txtFields[4], txtAciklama,
                   chkKDVDahil, txtFields[15], txtFields[10]});

    // editingFinished comes with Enter or when the box loses the focus. A save by F5 need not
    // cause either, which is why ReadCard runs the same checks again.
    for (int i : {4, 11, 12, 15}) {
        QLineEdit* box = txtFields[i];
        connect(box, &QLineEdit::editingFinished, this, [this, box] { CheckNumberBox(box); });
    }
    connect(txtFields[10], &QLineEdit::editingFinished, this, [this] { CheckDateBox(txtFields[10]); });
    // The signal also follows texts set by the program, so the staff button appears and disappears
    // while paging through accounts, not just when the type is typed.
    connect(cmbHesapTipi, &QComboBox::currentTextChanged, this, &frmCariTanitimi::cmbHesapTipi_Change);
    connect(pcbPersonel, &QToolButton::clicked, this, &frmCariTanitimi::pcbPersonel_Click);
    connect(datCari, &data::RecordSource::Reposition, this, &frmCariTanitimi::datCari_Reposition);

    // Makes the staff button blink by switching its visibility every 1.2 seconds;
    // cmbHesapTipi_Change starts and stops it.
    tmrPersonel = new QTimer(this);
    tmrPersonel->setInterval(1200);
    connect(tmrPersonel, &QTimer::timeout, this, [this] { pcbPersonel->setVisible(!pcbPersonel->isVisible()); });
    tmrInitalize = new QTimer(this);
    tmrInitalize->setSingleShot(true);
    tmrInitalize->setInterval(500);
    // Half a second after loading, the card turns to a new account if blnAddNewMode asks for one.
    // Until then it shows the stored account that Form_Load put in.
    connect(tmrInitalize, &QTimer::timeout, this, [this] {
        if (blnAddNewMode)
            StartNewRecord();
        ui::NormalPointer();
    });
    // A save anywhere in the program changes the current account's totals.
    CariBildirimi::Dinle(
        this, [this] { return Empty() || m_adding || !datCari->hasCurrent() ? QString() : txtFields[0]->text(); },
        [this] { ShowBalance(); });
}

// The record source is opened first because ShowRecord reads from it. ShowRecord comes after the
// lists are filled: adding items to an empty combo box selects the first one, and the account's
// own value has to replace that text.
void frmCariTanitimi::Form_Load()
{
    if (!datCari->open(dbAktifFirma, QString::fromLatin1(kCardList), dao::Database::Snapshot))
        ShowError(datCari->lastError());
    for (const ListSource& l : kListSources)
        dbcListe[l.index]->setRowSource(dbAktifFirma, QString::fromUtf8(l.sql));
    cmbFiyatGrubu->addItems(FiyatGruplari());
    CenterForm(this, 7);
    ShowRecord();
    tmrInitalize->start();
}

// Besides a real activation, OpenFinder calls this directly. The button states are applied after
// the toolbar is shown, and the totals are calculated anew because movements may have been stored
// in the meantime.
void frmCariTanitimi::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    ApplyToolbarState();
    ShowBalance();
    ui::NormalPointer();
}

// Both timers are stopped so that no tick reaches a closed card. Clearing m_adding drops an
// unsaved new account; left set, it would make the next ShowRecord empty the boxes.
void frmCariTanitimi::Form_Unload()
{
    tmrInitalize->stop();
    tmrPersonel->stop();
    m_adding = false;
    PrepareMainToolbar();
}

void frmCariTanitimi::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Sil", "separator", "Kaydet", "separator", "Onceki",
                                 "separator", "Sonraki", "separator", "Rapor", "separator", "Detay", "separator", "Kapat"};
}

// True when there is no stored account at all. It says nothing about the current position, which
// is why some callers ask hasCurrent as well.
bool frmCariTanitimi::Empty() const
{
    return datCari->recordCount() == 0;
}

void frmCariTanitimi::ShowError(const QString& description)
{
    failure::show(description);
}

// The keys for stored accounts are refused on an empty table and during a new entry; saving,
// closing and moving between fields work in both cases.
void frmCariTanitimi::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF1:
        if (!m_adding)
            OpenFinder();
        break;
    case KeyF4:
        // F4 deletes only when pressed alone; together with a modifier key it does nothing here.
        if (Shift == 0 && !Empty() && !m_adding)
            Delete();
        break;
    case KeyF5:
        Save();
        break;
    case KeyPageUp:
    case KeyPageDown:
        // The direction is read from KeyCode before it is cleared. It is cleared even when no
        // browsing is allowed, so the page keys do not go on to the focused box.
        if (!Empty() && !m_adding)
            Browse(KeyCode == KeyPageDown);
        KeyCode = 0;
        break;
    case KeyF9:
        if (!Empty() && !m_adding)
            PrintList();
        break;
    case KeyF12:
        if (!Empty() && !m_adding)
            OpenLedger();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmCariTanitimi::datCari_Reposition()
{
    // During a new entry the boxes hold unsaved input, which a move or refresh of the record
    // source must not overwrite.
    if (m_adding)
        return;
    // Has to come first: the staff details and the totals below are looked up by the code that
    // ShowRecord writes into txtFields[0].
    ShowRecord();
    if (Empty())
        return;
    ui::Hourglass();
    // Details that cannot be read are not stored again: the save writes none without a duty.
    const failure::Result<std::optional<PersonelBilgisi>> personel = LoadPersonel(dbAktifFirma, txtFields[0]->text());
    if (!personel.ok())
        ShowError(personel.error());
    // An account without staff details gets default ones, so those of the account shown before
    // cannot be saved with this one.
    udtPersonel = personel.value().value_or(PersonelBilgisi{});
    ShowBalance();
    ui::NormalPointer();
}

// The current stored account in the boxes, or empty boxes for a new one; a stored account keeps
// its code.
void frmCariTanitimi::ShowRecord()
{
    // When any of these conditions fails, value() below yields an empty dao::Value for each
    // column, and the same code that shows an account clears the boxes.
    const bool current = !m_adding && !Empty() && datCari->hasCurrent();
    auto value = [this, current](const char* field) { return current ? datCari->value(QString::fromLatin1(field)) : dao::Value(); };
    for (const Field& f : kTextFields)
        txtFields[f.index]->setText(value(f.name).asString());
    for (const Field& f : kNumberFields) {
        const dao::Value v = value(f.name);
        // The balance limit is read as currency, the two rates as plain doubles.
        const double number = f.index == 11 ? v.asCurrency().toDouble() : v.asDouble();
        txtFields[f.index]->setText(v.isNull() ? QString() : data::plainNumber(number));
    }
    for (const Field& f : kListFields)
        dbcListe[f.index]->setEditText(value(f.name).asString());
    txtAdres->setPlainText(value("Adres").asString());
    txtAciklama->setPlainText(value("Aciklama").asString());
    const QDate vade = value("Vade").asDate();
    // Without a due date the picker is unticked but set to today, so ticking it starts from today
    // and not from the date of the account shown before.
    dtTarih->setChecked(vade.isValid());
    dtTarih->setDate(vade.isValid() ? vade : QDate::currentDate());
    cmbFiyatGrubu->setEditText(value("FiyatGrubu").asString());
    cmbHesapTipi->setEditText(value("Tipi").asString());
    chkKDVDahil->setChecked(value("AciklamaGoster").asBool());
    txtFields[0]->setReadOnly(current);
    // absolutePosition counts from 0: the first of 25 accounts reads "KAYIT : 1 / 25".
    if (current)
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(datCari->absolutePosition() + 1).arg(datCari->recordCount()));
}

void frmCariTanitimi::ShowBalance()
{
    // A new account has no totals yet: none are shown, not those of the account shown before.
    if (Empty() || m_adding || !datCari->hasCurrent()) {
        // The panels are numbered from 1, not from 0.
        for (int panel = 1; panel <= 3; ++panel)
            stbBar->setPanelText(panel, QString());
        return;
    }
    // The totals come through the program-wide results; a failure leaves them at zero.
    static_cast<void>(CalcCariBalance(txtFields[0]->text(), kAcikBaslangic, kAcikBitis, true));
    // curBorcToplam, curAlacakToplam and curBakiye are the shared results of the call just above.
    // They must be read before anything else calculates a balance.
    stbBar->setPanelText(1, QStringLiteral("BORÇ TOPLAMI : ") + dao::formatAmount(curBorcToplam, strTutarFormat));
    stbBar->setPanelText(2, QStringLiteral("ALACAK TOPLAMI : ") + dao::formatAmount(curAlacakToplam, strTutarFormat));
    // The side is told by the letter, so the amount is shown without a sign: a balance of -250
    // appears as 250 with (A), one of 250 with (B). A balance of zero gets (A).
    const dao::Currency net = curBakiye < dao::Currency() ? -curBakiye : curBakiye;
    stbBar->setPanelText(3, QStringLiteral("NET BAKİYE ") + (curBakiye > dao::Currency() ? QStringLiteral("(B)") : QStringLiteral("(A)"))
                                + QStringLiteral(" : ") + dao::formatAmount(net, strTutarFormat));
}

// A new empty account with the defaults and a proposed code.
void frmCariTanitimi::StartNewRecord()
{
    // Must be set before ShowRecord, which then empties the boxes instead of showing the current
    // account, and before ShowBalance, which then clears the panels.
    m_adding = true;
    ShowRecord();
    txtFields[0]->setReadOnly(false);
    // The defaults go in after ShowRecord because it has just cleared these boxes: the first
    // account type, price group 1 and a due date of today.
    cmbHesapTipi->setEditText(CariTipi().first());
    cmbFiyatGrubu->setEditText(QStringLiteral("1"));
    dtTarih->setDate(QDate::currentDate());
    dtTarih->setChecked(true);
    udtPersonel = PersonelBilgisi{};
    const failure::Result<QString> proposal = ProposeCariID(dbAktifFirma);
    // A proposal can fail without an error text; then no message appears. In either case the entry
    // goes on with whatever value the result carries.
    if (!proposal.ok() && !proposal.error().isEmpty())
        ShowError(proposal.error());
    txtFields[0]->setText(proposal.value());
    lblRecords->setText(QStringLiteral("KAYIT : 0 / %1").arg(datCari->recordCount()));
    ShowBalance();
    ApplyToolbarState();
    txtFields[0]->setFocus();
}

// Leaves the new account unsaved and shows the current stored one again.
void frmCariTanitimi::DropNewRecord()
{
    // Cleared before the call, since datCari_Reposition returns at once while m_adding is set.
    m_adding = false;
    datCari_Reposition();
}

// Brings the card into line with blnAddNewMode. A new entry starts or is dropped only where the
// flag and m_adding differ, so a repeated call does not wipe what has been typed; the buttons are
// set in each case.
void frmCariTanitimi::ApplyMode()
{
    if (blnAddNewMode && !m_adding)
        StartNewRecord();
    else if (!blnAddNewMode && m_adding)
        DropNewRecord();
    ApplyToolbarState();
}

void frmCariTanitimi::ApplyToolbarState()
{
    // The toolbar's buttons carry their key as object name.
    for (QAction* action : ToolBar->actions())
        if (kBrowseKeys.contains(action->objectName()))
            action->setEnabled(!blnAddNewMode);
}

void frmCariTanitimi::cmbHesapTipi_Change()
{
    // The test for a running timer keeps the blinking steady when the type is set again. The
    // button is shown at once and not only after the first 1.2 seconds.
    const bool staff = cmbHesapTipi->currentText() == kPersonelTipi;
    if (staff && !tmrPersonel->isActive()) {
        pcbPersonel->show();
        tmrPersonel->start();
    } else if (!staff) {
        tmrPersonel->stop();
        pcbPersonel->hide();
    }
}

void frmCariTanitimi::pcbPersonel_Click()
{
    // Staff details belong to an account code, so the dialog does not open without one, nor while
    // no account is stored.
    if (txtFields[0]->text().isEmpty() || Empty())
        return;
    Screens::get<frmPersonelTanitimi>()->ShowModal();
}

// An empty box stays empty, because ReadCard takes that as no value. Other text that does not
// parse is replaced: "abc" becomes "0", while "12" stays as typed.
void frmCariTanitimi::CheckNumberBox(QLineEdit* box)
{
    if (!box->text().isEmpty() && !dao::parseNumber(box->text()))
        box->setText(QStringLiteral("0"));
}

// Works like CheckNumberBox: empty stays empty, and text that is no date becomes today's date in
// the program's own format.
void frmCariTanitimi::CheckDateBox(QLineEdit* box)
{
    if (!box->text().isEmpty() && !dao::parseDate(box->text()).isValid())
        box->setText(today());
}

// The boxes as one account; amounts, rates and the document number that are no numbers count as
// 0, a document date that is no date as today.
CariKarti frmCariTanitimi::ReadCard()
{
    // Done before the boxes are read, so the parsing below meets only valid or empty text. The
    // corrections are visible in the boxes too.
    for (int i : {4, 11, 12, 15})
        CheckNumberBox(txtFields[i]);
    CheckDateBox(txtFields[10]);
    CariKarti k;
    k.CariID = txtFields[0]->text();
    k.Adi = txtFields[9]->text();
    k.Yetkili = txtFields[2]->text();
    k.Grup = dbcListe[1]->currentText();
    k.Grup2 = dbcListe[3]->currentText();
    k.Donem = dbcListe[2]->currentText();
    k.Vade = dtTarih->value();
    k.Adres = txtAdres->toPlainText();
    k.Semt = dbcListe[0]->currentText();
    k.Telefon = txtFields[5]->text();
    k.Mobil = txtFields[6]->text();
    k.Fax = txtFields[7]->text();
    k.VergiDairesi = txtFields[3]->text();
    k.VergiNo = txtFields[1]->text();
    k.TarlaMiktari = txtFields[8]->text();
    k.UrunAdi = dbcListe[4]->currentText();
    k.FiyatGrubu = cmbFiyatGrubu->currentText();
    k.Tipi = cmbHesapTipi->currentText();
    // An empty box leaves the member as CariKarti initialises it, which keeps "no limit entered"
    // apart from a limit of 0. The two rates below follow the same rule.
    if (!txtFields[11]->text().isEmpty())
        k.MaxBakiye = dao::parseAmount(txtFields[11]->text());
    if (!txtFields[12]->text().isEmpty())
        k.GunlukFaiz = dao::parseNumber(txtFields[12]->text());
    if (!txtFields[4]->text().isEmpty())
        k.AylikFaiz = dao::parseNumber(txtFields[4]->text());
    k.Aciklama = txtAciklama->toPlainText();
    k.AciklamaGoster = chkKDVDahil->isChecked();
    k.BelgeNo = txtFields[15]->text();
    k.BelgeTarihi = txtFields[10]->text();
    return k;
}

// Runs in fixed steps: read, check, ask, store, then read the list again. Each early return leaves
// the boxes filled and m_adding unchanged, so the entry can be corrected and saved once more.
void frmCariTanitimi::Save()
{
    CariKarti k = ReadCard();
    const CariKontrolu check = CheckCariKarti(k);
    // The code is written back right after the check, before its outcome is looked at, so the box
    // shows the code the card carries.
    txtFields[0]->setText(k.CariID);
    if (!check.ok) {
        ui::MsgBox(check.message, ui::Buttons::OK, ui::Icon::Critical);
        // The cursor goes to the field at fault: the name box for Adi, the type box for any other
        // field.
        if (check.field == CariAlani::Adi)
            txtFields[9]->setFocus();
        else
            cmbHesapTipi->setFocus();
        return;
    }
    cmbFiyatGrubu->setEditText(k.FiyatGrubu);
    if (ui::MsgBox(QStringLiteral("Bu bilgileri kaydetmek istediğinize emin misiniz?"), ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;

    // The staff details loaded by datCari_Reposition, or the blank ones set by StartNewRecord, go
    // along with the card.
    const CariKayitSonucu r = SaveCariKarti(dbAktifFirma, k, m_adding, udtPersonel);
    if (r.kind == CariKayitSonucu::Duplicate) {
        // What was typed stays for another code.
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Critical);
        txtFields[0]->setFocus();
        txtFields[0]->selectAll();
        return;
    }
    if (r.kind == CariKayitSonucu::Failed) {
        ShowError(r.message);
        return;
    }
    // A stored new account is followed at once by the next one.
    const bool wasNew = m_adding;
    // Brings the stored values into the record source. After a new account m_adding is still set,
    // so a Reposition caused by this does not touch the boxes.
    if (!datCari->refresh())
        ShowError(datCari->lastError());
    // After a change the account is looked up by its code, because a changed name can move it to
    // another place in the name order.
    if (wasNew)
        StartNewRecord();
    else
        FindPerson(k.CariID);
    // A group, period or district typed for the first time is offered in its list from now on.
    for (int i : kRequeriedLists)
        dbcListe[i]->refresh();
}

// The question has No as its default button, so a hasty Enter deletes nothing.
void frmCariTanitimi::Delete()
{
    if (ui::MsgBox(QStringLiteral("Bu Cari Hesap Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    // The code comes from the current record, not from the box.
    if (const failure::Result<> deleted = DeleteCari(dbAktifFirma, datCari->value(QStringLiteral("CariID")).asString());
        !deleted.ok()) {
        ShowError(deleted.error());
        return;
    }
    if (!datCari->refresh())
        ShowError(datCari->lastError());
    // With the last account gone there is no record to show; ShowRecord then empties the boxes,
    // which would otherwise keep the deleted account.
    if (Empty())
        ShowRecord();
}

void frmCariTanitimi::OpenFinder()
{
    // Names this card as the screen that opened the finder, so it is set before the finder is
    // shown.
    strKaynakForm = QStringLiteral("frmCariTanitimi");
    frmCariBul* finder = Screens::get<frmCariBul>();
    // Clears the criterion left from an earlier search.
    finder->txtKriter->clear();
    finder->ShowModal();
    // The card is active again: its toolbar and status panels come back.
    Form_Activate();
}

void frmCariTanitimi::PrintList()
{
    const failure::Result<bool> run = RunReport(QStringLiteral("rptCariGenel.rpt"), {{QStringLiteral("Criteria"), QString()}}, QString::fromLatin1(kCardList));
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}

// Opens the ledger for the current stored account; Form_KeyDown makes sure that there is one and
// that no new entry is under way.
void frmCariTanitimi::OpenLedger()
{
    ui::Hourglass();
    ShowCariDefteri(datCari->value(QStringLiteral("CariID")).asString());
}

// Moves one account on or back and stops at the ends without wrapping. With 25 accounts the
// positions run from 0 to 24, so -1 and 25 are ignored. moveTo leads to datCari_Reposition, which
// shows the account.
void frmCariTanitimi::Browse(bool forward)
{
    const int position = datCari->absolutePosition() + (forward ? 1 : -1);
    if (position >= 0 && position < datCari->recordCount())
        datCari->moveTo(position);
}

// Looks the account up by its code, which stays fixed for a stored account, and not by a position
// that may have shifted.
void frmCariTanitimi::FindPerson(const QString& CariID)
{
    datCari->findFirst(QStringLiteral("CariID"), CariID);
}
