/*
 * Shows, adds, changes and deletes stock cards one at a time, with the fields bound to the current
 * row of datStok. Moving to another row fires datStok_Reposition, which updates the record counter
 * and, through RefreshTotals, the three quantity panels. The edit mode of datStok tells a new card
 * from a stored one, and Pending and Empty guard the keys that need a settled, existing card.
 * blnAddNewMode is a separate state of the screen: it opens a blank card shortly after loading and
 * another after each save, and switches off the browsing buttons.
 */
#include "stock/frmStokTanitimi.h"

#include "platform/errors/Show.h"
#include "shell/mdlGenel.h"

#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "shell/Globals.h"
#include "shell/mdlToolbar.h"
#include "stock/frmStokBul.h"
#include "stock/mdlStok.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Reads whole cards, since the bindings below take their values from this one record source.
const char* const kCardList = "Select * from tblStok ";

// Pairs a position in dbcListe with the query for its rows.
struct ListSource {
    int index;
    const char* sql;
};
// dbcListe(0) Firma, (1) Grup, (2) Reyon, (3) IlacGrubu
constexpr ListSource kListSources[] = {
    {0, "Select distinct(Firma) from tblStok order by Firma"},
    {1, "Select distinct(Grup) from  tblStok order by Grup"},
    {2, "Select distinct(Reyon) from  tblStok order by Reyon"},
    {3, "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu"},
};

// The buttons that work only on stored cards.
const QStringList kBrowseKeys = {"Stok Bul", "Sil", "Onceki", "Sonraki", "Rapor", "Detay"};

} // namespace

// Builds the controls, then the layout, then the bindings, and reads no data; Form_Load opens the
// table. The bindings come after the controls because they hold pointers to them.
frmStokTanitimi::frmStokTanitimi() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("İLAÇ TANITIM KARTI"));
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    stbBar = new ui::PanelBar(3, this);
    stbBar->setObjectName(QStringLiteral("stbBar"));
    stbBar->setPanelText(1, QStringLiteral("ALIŞ TOPLAMI : 0,00"));
    stbBar->setPanelText(2, QStringLiteral("SATIŞ TOPLAMI : 0,00"));
    stbBar->setPanelText(3, QStringLiteral("ELDEKİ MİKTAR : 0,00"));
    datStok = new data::RecordSource(this);

    // The numbering has gaps that have to be respected: 8 is the note, made separately as a
    // multi-line box, and no control is made here for 10 and 17. Code that walks through txtFields
    // must not expect a box at those positions.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 18})
        txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
    txtNote = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 8));
    for (int i = 0; i < 4; ++i)
        dbcListe[i] = ui::makeControl<data::DataCombo>(this, ui::controlName(QStringLiteral("dbcListe"), i));
    cmbListe = ui::makeControl<QComboBox>(this, QStringLiteral("cmbListe"));
    cmbListe->setEditable(true);
    // A unit that is not in the list may be typed, but it does not become a new entry of the list.
    cmbListe->setInsertPolicy(QComboBox::NoInsert);
    cmbListe->addItems({"ADET", "KİLO", "GRAM", "PAKET", "KOLİ", "LİTRE", "ÇUVAL", "POŞET", "METRE", "TON"});
    chkKDVDahil = ui::makeControl<QCheckBox>(this, QStringLiteral("chkKDVDahil"));
    chkKDVDahil->setText(QStringLiteral("KDV DAHİL"));

    struct Limit {
        int index;
        int length;
    };
    // Position in txtFields and the greatest number of characters it takes. The price, rate and
    // quantity boxes are not listed; they get their number rules further down.
    for (const Limit& l : {Limit{0, 20}, Limit{2, 90}, Limit{16, 150}, Limit{9, 10}, Limit{18, 15}, Limit{15, 15},
                           Limit{14, 50}, Limit{13, 50}})
        txtFields[l.index]->setMaxLength(l.length);
    ui::setMaxLength(txtNote, 255);
    txtNote->setTabChangesFocus(true);

    // Layout: header band, toolbar, the two frames, status bar.
    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20); // 300 twips
    auto general = new QGroupBox(QStringLiteral("İLAÇ/STOK GENEL"), this);
    auto g = new QFormLayout(general);
    g->addRow(QStringLiteral("BARKODU"), txtFields[0]);
    g->addRow(QStringLiteral("ÜRETİCİ FİRMA"), dbcListe[0]);
    g->addRow(QStringLiteral("İLAÇ ADI"), txtFields[2]);
    g->addRow(QStringLiteral("TİPİ"), dbcListe[1]);
    g->addRow(QStringLiteral("BİRİMİ"), cmbListe);
    g->addRow(QStringLiteral("KDV %"), txtFields[5]);
    g->addRow(QString(), chkKDVDahil);
    g->addRow(QStringLiteral("ALIŞ FİYATI"), txtFields[6]);
    g->addRow(QStringLiteral("SATIŞ FİYATI 1"), txtFields[7]);
    g->addRow(QStringLiteral("SATIŞ FİYATI 2"), txtFields[3]);
    g->addRow(QStringLiteral("SATIŞ FİYATI 3"), txtFields[1]);
    g->addRow(QStringLiteral("SATIŞ FİYATI 4"), txtFields[4]);
    g->addRow(QStringLiteral("İLAÇ AÇIKLAMA"), txtNote);
    auto detail = new QGroupBox(QStringLiteral("İLAÇ/STOK DETAY"), this);
    auto d = new QFormLayout(detail);
    d->addRow(QStringLiteral("AKTİF MADDESİ"), txtFields[16]);
    d->addRow(QStringLiteral("AKTİF MAD MİK."), txtFields[9]);
    d->addRow(QStringLiteral("İLAÇ GRUBU"), dbcListe[3]);
    d->addRow(QStringLiteral("RUHSAT TARİHİ"), txtFields[18]);
    d->addRow(QStringLiteral("RUH. NO"), txtFields[15]);
    d->addRow(QStringLiteral("FORMÜLASYONU"), txtFields[14]);
    d->addRow(QStringLiteral("AMBALAJLARI"), txtFields[13]);
    d->addRow(QStringLiteral("REYONU"), dbcListe[2]);
    d->addRow(QStringLiteral("MİNİMUM MİK."), txtFields[11]);
    d->addRow(QStringLiteral("OPT MİK."), txtFields[12]);
    auto frames = new QHBoxLayout;
    frames->addWidget(general);
    frames->addWidget(detail);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addLayout(frames, 1);
    layout->addWidget(stbBar);

    // Bindings of the current card.
    const auto amount = [](const dao::Value& v) {
        return v.isNull() ? QString() : dao::formatAmount(v.asCurrency(), strTutarFormat);
    };
    struct Field {
        int index;
        const char* name;
    };
    // Pairs a box with its column in tblStok. These fields are shown as stored, without a
    // formatting function.
    for (const Field& f : {Field{0, "StokID"}, Field{2, "Adi"}, Field{5, "Kdv"}, Field{16, "AktifMadde"},
                           Field{9, "MaddeMiktari"}, Field{18, "RuhsatTarihi"}, Field{15, "RuhsatNo"},
                           Field{14, "Formulasyonu"}, Field{13, "Ambalaji"}, Field{11, "Minimum"}, Field{12, "Standart"}})
        datStok->bind(txtFields[f.index], QString::fromLatin1(f.name));
    // Box numbers do not follow price numbers: Fiyat1 is box 7, Fiyat2 box 3, Fiyat3 box 1 and
    // Fiyat4 box 4. Go by this table when a price is needed.
    for (const Field& f : {Field{6, "Alis"}, Field{7, "Fiyat1"}, Field{3, "Fiyat2"}, Field{1, "Fiyat3"}, Field{4, "Fiyat4"}}) {
        datStok->bind(txtFields[f.index], QString::fromLatin1(f.name), amount);
        QLineEdit* box = txtFields[f.index];
        // The lambda keeps its own copy of the pointer, so each box formats itself after the loop
        // has moved on.
        connect(box, &QLineEdit::editingFinished, this, [this, box] { FormatAmountBox(box); });
        ui::readNumbers(box, ui::NumberKind::Amount);
        ui::setUnsigned(box);
    }
    // A VAT rate is a percentage of the price: from 0 to 100.
    ui::readNumbers(txtFields[5], ui::NumberKind::Rate);
    ui::setNumberLimit(txtFields[5], 100);
    ui::setUnsigned(txtFields[5]);
    // Minimum and Standart are quantities: they take the quantity rules and FormatQuantityBox, not
    // the price format.
    for (int i : {11, 12}) {
        QLineEdit* box = txtFields[i];
        ui::readNumbers(box, ui::NumberKind::Quantity);
        connect(box, &QLineEdit::editingFinished, this, [this, box] { FormatQuantityBox(box); });
    }
    datStok->bind(txtNote, QStringLiteral("Aciklama"));
    datStok->bind(dbcListe[0], QStringLiteral("Firma"));
    datStok->bind(dbcListe[1], QStringLiteral("Grup"));
    datStok->bind(dbcListe[2], QStringLiteral("Reyon"));
    datStok->bind(dbcListe[3], QStringLiteral("IlacGrubu"));
    datStok->bind(cmbListe, QStringLiteral("Birimi"));
    datStok->bind(chkKDVDahil, QStringLiteral("KdvDahil"));
    connect(datStok, &data::RecordSource::Reposition, this, &frmStokTanitimi::datStok_Reposition);

    // Fires once, 100 ms after Form_Load starts it. The blank card is thus opened after loading
    // has returned to the event loop, and blnAddNewMode is read only at that moment.
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(100);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        if (blnAddNewMode) {
            StartNewCard();
            ApplyToolbarState();
        }
        ui::NormalPointer();
    });
}

void frmStokTanitimi::Form_Load()
{
    for (const ListSource& l : kListSources)
        dbcListe[l.index]->setRowSource(dbAktifFirma, QString::fromUtf8(l.sql));
    // A failed open is reported and loading goes on; the Empty test below then decides whether
    // there are rows to move through.
    if (!datStok->open(dbAktifFirma, QString::fromLatin1(kCardList)))
        ShowError(datStok->lastError());
    if (!Empty()) {
        // A DAO dynaset counts only the rows it has visited. Going to the last row and back makes
        // the count complete before the "KAYIT" label relies on it.
        datStok->moveLast();
        datStok->moveFirst();
    }
    CenterForm(this, 7);
    m_startTimer->start();
}

// Reads the totals again on each activation, since movements may have been entered in another
// screen meanwhile.
void frmStokTanitimi::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    RefreshTotals();
}

void frmStokTanitimi::Form_Unload()
{
    PrepareMainToolbar();
}

void frmStokTanitimi::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Stok Bul", "separator", "Sil", "separator", "Kaydet", "separator", "Onceki",
                                 "separator", "Sonraki", "separator", "Rapor", "separator", "Detay", "separator", "Kapat"};
}

// True for a changed stored card as well as for a new one; code that must tell them apart compares
// with EditAdd.
bool frmStokTanitimi::Pending() const
{
    return datStok->editMode() != data::RecordSource::EditNone;
}

bool frmStokTanitimi::Empty() const
{
    return datStok->recordCount() == 0;
}

void frmStokTanitimi::ShowError(const QString& description)
{
    failure::show(description);
}

// Finder, delete, print and ledger (F2, F4, F9, F12) work only while no change is pending. Save is
// open in either state. The page keys are held back only on a new card or an empty table.
void frmStokTanitimi::Form_KeyDown(int& KeyCode, int Shift)
{
    const bool adding = datStok->editMode() == data::RecordSource::EditAdd;
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF2:
        if (!Pending()) {
            strKaynakForm = QStringLiteral("frmStokTanitimi");
            frmStokBul* finder = Screens::get<frmStokBul>();
            // Without text in the criterion box the finder's Opened starts no search, so the user
            // sees the list from the beginning.
            finder->txtKriter->clear();
            finder->ShowModal();
        }
        break;
    case KeyF4:
        // With Shift held down F4 does nothing here.
        if (!(Shift & ShiftMask) && !Pending() && !Empty())
            Delete();
        break;
    case KeyF5:
        Save();
        break;
    case KeyPageUp:
    case KeyPageDown:
        if (!Empty() && !adding) {
            // A step beyond either end leaves the source on bof or eof, where there is no card. It
            // is put back at once: Page Up on the first card goes to bof, and moveFirst returns to
            // that same card.
            const bool ok = KeyCode == KeyPageUp ? datStok->movePrevious() : datStok->moveNext();
            if (!ok)
                ShowError(datStok->lastError());
            else if (datStok->bof())
                datStok->moveFirst();
            else if (datStok->eof())
                datStok->moveLast();
        }
        // The key is used up even when no move was possible, so the focused control does not act
        // on it as well.
        KeyCode = 0;
        break;
    case KeyF9:
        if (!Pending())
            PrintList();
        break;
    case KeyF12:
        if (!Empty() && !Pending() && HasStockLedger())
            OpenLedger();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmStokTanitimi::datStok_Reposition()
{
    // The position counts from 0: position 4 of 120 cards shows as "KAYIT : 5 / 120".
    if (!Empty() && datStok->hasCurrent())
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(datStok->absolutePosition() + 1).arg(datStok->recordCount()));
    RefreshTotals();
}

void frmStokTanitimi::RefreshTotals()
{
    // The zeros are the answer for an empty table, a new card and a card whose totals query
    // returns no row.
    QString in = QStringLiteral("0"), out = in, net = in;
    // A new card has no movements yet: it does not show the totals of the card shown before.
    if (!Empty() && datStok->editMode() != data::RecordSource::EditAdd) {
        // While a stored card is being changed, or with no current row, the panels keep what they
        // show: the code in the row may not be settled, and without a row there is none to ask
        // for.
        if (Pending() || !datStok->hasCurrent())
            return;
        const dao::Recordset rs = GetStokToplam(dbAktifFirma, datStok->value(QStringLiteral("StokID")).asString());
        if (!rs.isOpen())
            return; // the panels keep their texts
        if (rs.recordCount() > 0) {
            in = data::plainNumber(rs.value(QStringLiteral("Giren")).asDouble());
            out = data::plainNumber(rs.value(QStringLiteral("Cikan")).asDouble());
            net = data::plainNumber(rs.value(QStringLiteral("Net")).asDouble());
        }
    }
    // Giren appears as purchases, Cikan as sales and Net as the quantity in hand; panels count
    // from 1.
    stbBar->setPanelText(1, QStringLiteral("ALIŞ TOPLAMI : ") + in);
    stbBar->setPanelText(2, QStringLiteral("SATIŞ TOPLAMI : ") + out);
    stbBar->setPanelText(3, QStringLiteral("ELDEKİ MİKTAR : ") + net);
}

// RefreshTotals comes after addNew because it looks at the edit mode: on a new card it puts the
// panels to 0 instead of asking for the previous card's totals.
void frmStokTanitimi::StartNewCard()
{
    if (!datStok->addNew())
        ShowError(datStok->lastError());
    RefreshTotals();
}

// Checks code and name, asks for confirmation, then writes either a new card or the changed stored
// one. Each refusal returns early, so RequeryLists runs only after a successful write.
void frmStokTanitimi::Save()
{
    if (txtFields[0]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Stok kodunu belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        txtFields[0]->setFocus();
        return;
    }
    if (txtFields[2]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Ticari İsmini belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        txtFields[2]->setFocus();
        return;
    }
    if (ui::MsgBox(QStringLiteral("Bu bilgileri kaydetmek istediğinize emin misiniz?"), ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;

    if (datStok->editMode() == data::RecordSource::EditAdd) {
        const QString code = txtFields[0]->text();
        // Looks for the code in the table before the insert, so that a duplicate gets a clear
        // message instead of a database error.
        const dao::Value existing = dbAktifFirma.scalar(QStringLiteral("SELECT StokID FROM tblStok WHERE StokID = ?"), {code});
        if (!existing.isNull()) {
            // For a code that is taken, say A100, the new entry is given up first and only then
            // does the source move to the stored A100. The screen also leaves add mode and its
            // browsing buttons come back, so the user now stands on the existing card and what was
            // typed is gone.
            datStok->cancelUpdate();
            datStok->findFirst(QStringLiteral("StokID"), existing.variant());
            blnAddNewMode = false;
            ApplyToolbarState();
            ui::MsgBox(QStringLiteral("Bu kodla daha önceden tanıtılmış stok bulunmaktadır. Lütfen başka bir kod giriniz."),
                       ui::Buttons::OK, ui::Icon::Critical);
            txtFields[0]->setFocus();
            return;
        }
        if (!datStok->update()) {
            ShowError(datStok->lastError());
            return;
        }
        // In add mode the next blank card opens straight away, so several cards can be entered in
        // a row.
        if (blnAddNewMode)
            StartNewCard();
        txtFields[0]->setFocus();
    } else if (!datStok->edit() || !datStok->update()) {
        // Reached when edit or update fails; if edit fails, update is not tried.
        ShowError(datStok->lastError());
        return;
    }
    RequeryLists();
}

// A company, group, shelf or drug group typed for the first time becomes a choice in its list once
// the queries run again.
void frmStokTanitimi::RequeryLists()
{
    for (data::DataCombo* combo : dbcListe)
        combo->refresh();
}

// The caller checks that a stored card is current and no change is pending; this method does not
// check again.
void frmStokTanitimi::Delete()
{
    if (ui::MsgBox(QStringLiteral("Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    dao::QueryDef genel = dbAktifFirma.queryDef(QStringLiteral("Genel"));
    // The code is read while the card is still there and goes through dao::quote, because this
    // statement is built as text and has no parameters.
    const QString code = datStok->value(QStringLiteral("StokID")).asString();
    // The steps run in this order and stop at the first failure: the list is read again only after
    // the row has been deleted. A failure in any of them ends in the same message.
    if (!genel.setSql(QStringLiteral("DELETE FROM tblStok WHERE StokID = ") + dao::quote(code)) || !genel.execute()
        || !datStok->refresh())
        ShowError(dbAktifFirma.lastError());
}

void frmStokTanitimi::PrintList()
{
    const failure::Result<bool> run = RunReport(QStringLiteral("rptStokGenel.rpt"), {{QStringLiteral("Criteria"), QString()}}, StokKartRaporuSql());
    if (!run.ok())
        ShowError(run.error());
    // Runs after a failure too, so the pointer returns to normal in either case.
    ui::NormalPointer();
}

void frmStokTanitimi::OpenLedger()
{
    ui::Hourglass();
    ShowStokDefteri(datStok->value(QStringLiteral("StokID")).asString());
}

// Called by the finder's hand-back with the chosen code; moving the source brings the bound fields
// to that card.
void frmStokTanitimi::FindStock(const QString& StokID)
{
    datStok->findFirst(QStringLiteral("StokID"), StokID);
}

// Has to be called after blnAddNewMode changes, since nothing else links the flag to the buttons.
// Save, Close and the separators are not in kBrowseKeys and keep their state.
void frmStokTanitimi::ApplyToolbarState()
{
    // The toolbar's buttons carry their key as object name.
    for (QAction* action : ToolBar->actions())
        if (kBrowseKeys.contains(action->objectName()))
            action->setEnabled(!blnAddNewMode);
}

// An empty box stays empty, which keeps a missing price apart from a zero one. Text that cannot be
// read becomes the default Currency value.
void frmStokTanitimi::FormatAmountBox(QLineEdit* box)
{
    if (box->text().isEmpty())
        return;
    const dao::Currency value = dao::parseAmount(box->text()).value_or(dao::Currency());
    box->setText(dao::formatAmount(value, strTutarFormat));
}

// Unlike the price boxes, a readable quantity stays exactly as typed: 25 remains 25 and gets no
// decimals. Only text that parseNumber refuses is replaced with 0, and an empty box stays empty.
void frmStokTanitimi::FormatQuantityBox(QLineEdit* box)
{
    if (!box->text().isEmpty() && !dao::parseNumber(box->text()))
        box->setText(QStringLiteral("0"));
}
