/*
 * Lists cheques and bonds by the filters at the top, sums them, and opens the screens that add,
 * correct or change an entry. A changed filter leads to PrepareSQL, which takes the statement from
 * ListSql, opens it in datCekSenet and goes on to ListRead; the totals then come from a background
 * work. strSQL ties these steps together: it holds the statement asked for last, and totals that
 * arrive late are dropped when it has changed meanwhile. The control arrays and the tables below
 * are matched by index, so their orders must stay the same.
 */
#include "payments/frmCekSenetIslemleri.h"

#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "payments/frmCekSenetSecenek.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "payments/mdlCekSenet.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

struct Filter {
    const char* label; // beside the list
    const char* tag;   // in the report's criteria
    const char* listSql;
};
// Row i describes dbcListe[i]: the constructor takes its label, Form_Load its statement and
// PrepareCriteria its tag. ListSql reads the boxes by fixed index, so swapping two rows here
// without changing ListSql would put a bank name, say, into the filter for the district.
const Filter kFilters[] = {
    {"HESAP GRUBU", "HESAP GRUBU", "Select distinct(Grup) from tblCari Order by Grup"},
    {"CARİ HESAP ADI", "HESAP ADI", "Select Adi  from  tblCari order BY Adi"},
    {"SEMT", "SEMTİ", "Select distinct(Semt) from tblCari Order by Semt"},
    {"BANKA ADI", "BANKA ADI", "Select Adi  from  tblBankalar order BY Adi"},
};
// The order the report's caption names the lists in: group, account name, district, bank.
const int kCriteriaOrder[] = {0, 1, 2, 3};

const char* const kOptionTags[] = {"ÇEKLER ;", "SENETLER ;", "ÇEKLER/SENETLER ;"};
// Parallel to dtTarih: 0 and 1 bound the movement date, 2 and 3 the due date. The suffix follows
// the formatted date, so it starts with a space.
const char* const kDateSuffixes[] = {" DEN SONRA ; ", " DEN ÖNCE ; ", " DEN SONRAKİ VADELİ ; ", " DEN ÖNCEKİ VADELİ ; "};

// The position of a column matters beyond its look. The constructor and ShowTotals address 6
// (Alinan) and 7 (Verilen) for the sums, and the constructor names 1, 2, 4 and 8 as subject
// columns; inserting or moving a column means changing those numbers too. The field names also end
// up in the order by of a header click.
const QList<data::GridColumn> kColumns = {
    {"Tarih", "TARİH", true, data::Format::ShortDate},
    {"CariAdi", "HESAP ADI"},
    {"BelgeNo", "EVRAK NO"},
    {"EvrakTipi", "TİPİ"},
    {"Durumu", "DURUMU"},
    {"Vade", "VADESİ", true, data::Format::ShortDate},
    {"Alinan", "ALINAN", true, data::Format::Money2},
    {"Verilen", "VERİLEN", true, data::Format::Money2},
    {"BankaAdi", "BANKA ADI"},
};
// Fields that a header click sorts with the TURKISH collation. A new text column needs an entry
// here as well, or its Turkish letters are sorted without it.
const QStringList kTextColumns = {"CariAdi", "BelgeNo", "EvrakTipi", "Durumu", "BankaAdi"};

} // namespace

// Builds the controls without touching the database; Form_Load gives the lists their statements.
// The filters are connected before they are filled, which is harmless because PrepareSQL returns
// while the screen is not loaded.
frmCekSenetIslemleri::frmCekSenetIslemleri() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("ÇEK SENET İŞLEMLERİ"));
    setWindowTitle(QStringLiteral("ÇEK SENET İŞLEMLERİ"));
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    ToolBar = CreateScreenToolbar(this);

    auto search = new QGroupBox(QStringLiteral("ÇEK SENET ARAMA"), this);
    auto grid = new QGridLayout(search);
    for (int i = 0; i < 4; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(search, ui::controlName(QStringLiteral("dbcListe"), i));
        grid->addWidget(new QLabel(QString::fromUtf8(kFilters[i].label), search), i, 0);
        grid->addWidget(dbcListe[i], i, 1);
        connect(dbcListe[i], &data::DataCombo::Change, this, &frmCekSenetIslemleri::PrepareSQL);
        connect(dbcListe[i], &data::DataCombo::Click, this, &frmCekSenetIslemleri::PrepareSQL);
    }
    for (int i = 0; i < 2; ++i) {
        cmpTipi[i] = ui::makeControl<QComboBox>(search, ui::controlName(QStringLiteral("cmpTipi"), i));
        cmpTipi[i]->setEditable(true);
        cmpTipi[i]->setInsertPolicy(QComboBox::NoInsert);
        connect(cmpTipi[i], &QComboBox::currentTextChanged, this, &frmCekSenetIslemleri::PrepareSQL);
    }
    cmpTipi[0]->addItems({QStringLiteral("MÜŞTERİ"), QStringLiteral("BAYİ"), QStringLiteral("PERSONEL")});
    cmpTipi[1]->addItems({QStringLiteral("TAHSİL EDİLMİŞLER"), QStringLiteral("VADEDEKİLER"), QStringLiteral("BANKADAKİLER"),
                          QStringLiteral("CİRO EDİLDİLMİŞLER"), QStringLiteral("KARŞILIKSIZLAR")});
    // Adding items to an empty combo box makes the first one current, and ListSql would then pass
    // MÜŞTERİ and TAHSİL EDİLMİŞLER as filters nobody chose. Index and text are both reset, as an
    // editable box keeps its text separately.
    for (QComboBox* box : cmpTipi) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText({});
    }
    grid->addWidget(new QLabel(QStringLiteral("CARİ HESAP TİPİ"), search), 4, 0);
    auto types = new QHBoxLayout;
    types->addWidget(cmpTipi[0]);
    types->addWidget(cmpTipi[1]);
    grid->addLayout(types, 4, 1);

    auto kinds = new QButtonGroup(this);
    const char* const kindTexts[] = {"&ÇEKLER", "&SENETLER", "&TÜMÜ"};
    auto kindRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optEvrak[i] = ui::makeControl<QRadioButton>(search, ui::controlName(QStringLiteral("optEvrak"), i));
        optEvrak[i]->setText(QString::fromUtf8(kindTexts[i]));
        kinds->addButton(optEvrak[i], i);
        kindRow->addWidget(optEvrak[i]);
        connect(optEvrak[i], &QRadioButton::clicked, this, &frmCekSenetIslemleri::PrepareSQL);
    }
    // The buttons are connected through clicked, which setChecked does not emit, so this default
    // starts no read.
    optEvrak[2]->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("EVRAK TİPİ"), search), 0, 2);
    grid->addLayout(kindRow, 0, 3);
    for (int i = 0; i < 4; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(search, ui::controlName(QStringLiteral("dtTarih"), i));
        connect(dtTarih[i], &ui::DatePicker::Click, this, &frmCekSenetIslemleri::PrepareSQL);
    }
    auto dates = new QHBoxLayout;
    dates->addWidget(dtTarih[0]);
    dates->addWidget(dtTarih[1]);
    grid->addWidget(new QLabel(QStringLiteral("İŞLEM TARİHİ"), search), 1, 2);
    grid->addLayout(dates, 1, 3);
    auto dues = new QHBoxLayout;
    dues->addWidget(dtTarih[2]);
    dues->addWidget(dtTarih[3]);
    grid->addWidget(new QLabel(QStringLiteral("VADESİ"), search), 2, 2);
    grid->addLayout(dues, 2, 3);
    grid->setColumnStretch(1, 1);

    datCekSenet = new data::RecordSource(this);
    auto listFrame = new QGroupBox(QStringLiteral("ÇEK SENET DEFTERİ"), this);
    grCekSenet = ui::makeControl<data::DataGrid>(listFrame, QStringLiteral("grCekSenet"));
    grCekSenet->setSource(datCekSenet);
    grCekSenet->setColumns(kColumns);
    // The account's name, the document's number, its state and its bank are never cut: they give
    // way last, down to two lines.
    ui::ColumnFit::of(grCekSenet)->setSubjectColumns({1, 2, 4, 8});
    auto listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(grCekSenet);

    lblAlinan = ui::makeControl<QLabel>(this, QStringLiteral("lblAlinan"));
    lblVerilen = ui::makeControl<QLabel>(this, QStringLiteral("lblVerilen"));
    lblNet = ui::makeControl<QLabel>(this, QStringLiteral("lblNet"));
    // The sums under ALINAN and VERİLEN, their difference under VERİLEN in the row below.
    auto totals = new ui::ColumnFooter(grCekSenet, listFrame);
    totals->setObjectName(QStringLiteral("ftrToplam"));
    totals->setCaption(new QLabel(QStringLiteral("TOPLAM ")), 0);
    totals->setCaption(new QLabel(QStringLiteral("BRÜT TOPLAMI")), 1);
    totals->place(lblAlinan, 6, 0);
    totals->place(lblVerilen, 7, 0);
    totals->place(lblNet, 7, 1);
    for (QLabel* figure : {lblAlinan, lblVerilen, lblNet})
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listLayout->addWidget(totals);
    sbBar = new ui::PanelBar(2, this);
    sbBar->setObjectName(QStringLiteral("sbBar"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(search);
    layout->addWidget(listFrame, 1);
    layout->addWidget(sbBar);

    connect(grCekSenet, &data::DataGrid::HeadClick, this, &frmCekSenetIslemleri::grCekSenet_HeadClick);
    connect(grCekSenet, &data::DataGrid::DblClick, this, [this] {
        if (!Empty())
            EditDocument();
    });
    connect(datCekSenet, &data::RecordSource::Reposition, this, &frmCekSenetIslemleri::ShowCurrent);
    // A read that went on past its call (a large company's sort) shows its rows once read.
    connect(datCekSenet, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok)
            ListRead();
        else
            ShowError(datCekSenet->lastError());
    });
}

// Resets the four lists and the dates but leaves the status box alone: ShowStatus sets it before
// Show, and clearing it here would lose the entry picked in the menu.
void frmCekSenetIslemleri::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // Read at their first use.
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(dbcListe[i]);
        dbcListe[i]->setRowSourceOnFocus(dbAktifFirma, QString::fromUtf8(kFilters[i].listSql));
        dbcListe[i]->setEditText({});
    }
    // Each picker starts at today but unchecked, so its date stays out of the report's caption
    // until the user ticks it. The blockers here and above keep the resets from reading the list,
    // which Form_Activate does once afterwards.
    for (ui::DatePicker* date : dtTarih) {
        const QSignalBlocker block(date);
        date->setDate(QDate::currentDate());
        date->setChecked(false);
    }
    if (FrmAnaMenu* main = FrmAnaMenu::instance(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
}

// Reads the list at every activation, not just the first, so entries changed on another screen
// show when the user returns. ShowStatus relies on this read.
void frmCekSenetIslemleri::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    PrepareSQL();
    ui::NormalPointer();
}

void frmCekSenetIslemleri::Form_Unload()
{
    PrepareMainToolbar();
}

void frmCekSenetIslemleri::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Yeni Kayit", "separator", "Sil",
                                 "separator", "Islemler", "separator", "Rapor", "separator", "Kapat"};
}

void frmCekSenetIslemleri::ShowError(const QString& description)
{
    failure::show(description);
}

bool frmCekSenetIslemleri::Empty() const
{
    // Whether the list has a first row: no count of all of them.
    return !datCekSenet->recordset().hasRow(0);
}

// Builds the statement from the filters as they stand and changes nothing, so comparing its result
// with strSQL tells whether a filter has changed since the last read.
QString frmCekSenetIslemleri::ListSql() const
{
    CekSenetFiltresi f;
    f.Grup = dbcListe[0]->currentText();
    f.CariAdi = dbcListe[1]->currentText();
    f.Semt = dbcListe[2]->currentText();
    f.BankaAdi = dbcListe[3]->currentText();
    f.CariTipi = cmpTipi[0]->currentText();
    f.Durum = cmpTipi[1]->currentText();
    // The filter's own codes: 1 cheques, 2 bonds, 0 both. They differ from TypeOfDocument in the
    // payment dialogs, where 2 is a cheque and 3 a bond. With SENETLER checked, optEvrak[1] gives
    // 2.
    f.EvrakTipi = optEvrak[0]->isChecked() ? 1 : optEvrak[1]->isChecked() ? 2 : 0;
    f.TarihIlk = dtTarih[0]->value();
    f.TarihSon = dtTarih[1]->value();
    f.VadeIlk = dtTarih[2]->value();
    f.VadeSon = dtTarih[3]->value();
    return CekSenetSql(f);
}

void frmCekSenetIslemleri::PrepareSQL()
{
    if (!isLoaded())
        return;
    ui::Hourglass();
    // Counted before the open, whatever its outcome: ShowStatus only needs to know that a read was
    // attempted.
    ++m_reads;
    // Set before the open, because a read that ends later comes back through Opened, and
    // ReadTotals then takes its statement from here.
    strSQL = ListSql();
    // Totals still being read are of the list as it was.
    data::Work::stopAndWait(m_totalsWork);
    // Cleared before the new rows arrive, so the sums of the old list do not stand under them
    // while the new ones are worked out.
    for (QLabel* figure : {lblAlinan, lblVerilen, lblNet})
        figure->clear();
    if (!datCekSenet->open(dbAktifFirma, strSQL, dao::Database::Snapshot)) {
        if (datCekSenet->stopped())
            ui::NormalPointer(); // stopped with Esc, or read on (ListRead follows): the list as it was
        else
            ShowError(datCekSenet->lastError());
        return;
    }
    ListRead();
    ui::NormalPointer();
}

// The list is read (at once, or once a longer read has ended): its totals follow.
void frmCekSenetIslemleri::ListRead()
{
    ReadTotals();
    ShowCurrent();
}

// The totals of the list read last, as a work on a connection of their own (after a work that
// runs now): the list answers meanwhile, and Esc stops them.
void frmCekSenetIslemleri::ReadTotals()
{
    // Once this screen's own totals are stopped, a work still running belongs to something else,
    // and the reading queues behind it. Say list A waits in this way and the user then picks
    // another status, giving list B: when the other work ends, A's callback finds that its sql
    // differs from strSQL and does nothing, while B's goes on to read.
    data::Work::stopAndWait(m_totalsWork);
    if (data::Work::running()) {
        data::Work::afterCurrent(this, [this, sql = strSQL] {
            if (sql == strSQL)
                ReadTotals();
        });
        return;
    }
    // The path and the statement are copied into the work, which opens its own connection. It
    // therefore uses neither dbAktifFirma nor strSQL, both of which the screen may be using
    // meanwhile; the labels are touched only in the second function, which receives the result.
    const bool started = data::Work::start<CekSenetToplami>(
        this, nullptr,
        [path = dbAktifFirma.path(), sql = strSQL](dao::WorkState& state) {
            return dao::withWorkConnection<CekSenetToplami>(state, path,
                                                            [&](dao::Database& db) { return ReadCekSenetToplami(db, sql); });
        },
        [this, sql = strSQL](const failure::Result<CekSenetToplami>& totals) {
            if (sql != strSQL)
                return; // the list was read anew: its own totals follow
            if (totals.ok())
                ShowTotals(totals.value());
            else if (data::Work::shows(totals))
                ShowError(totals.error());
        });
    // Remembered so that the next read can stop this work and PrintReport can tell it from the
    // works of others. The QPointer turns null by itself when the work is deleted.
    if (started)
        m_totalsWork = data::Work::current();
}

void frmCekSenetIslemleri::ShowTotals(const CekSenetToplami& t)
{
    lblAlinan->setText(dao::formatAmount(t.Alinan, strTutarFormat));
    lblVerilen->setText(dao::formatAmount(t.Verilen, strTutarFormat));
    lblNet->setText(dao::formatAmount(t.Net(), strTutarFormat));
    // A total stands whole under its column: the column is at least as wide as its figures.
    const QList<std::pair<int, QList<QLabel*>>> figures = {{6, {lblAlinan}}, {7, {lblVerilen, lblNet}}};
    // Columns are only widened here. If lblVerilen needs 90 and lblNet 110, widest is 110: a
    // column 7 of 95 grows to 110, one of 130 keeps its width.
    for (const auto& [column, labels] : figures) {
        int widest = 0;
        for (const QLabel* figure : labels)
            widest = std::max(widest, figure->sizeHint().width());
        if (grCekSenet->columnWidth(column) < widest)
            grCekSenet->setColumnWidth(column, widest);
    }
}

void frmCekSenetIslemleri::SelectStatus(int n)
{
    {
        // Without the blocker the changed text would call PrepareSQL by itself and the list would
        // be read twice. The explicit call below also reads when entry n was already chosen and no
        // signal would come.
        const QSignalBlocker block(cmpTipi[1]);
        cmpTipi[1]->setCurrentIndex(n);
    }
    PrepareSQL();
}

void frmCekSenetIslemleri::ShowStatus(int n)
{
    if (n >= 5) {
        Show();
        return;
    }
    {
        // Chosen before Show, so that the read made by the activation already uses this status.
        const QSignalBlocker block(cmpTipi[1]);
        cmpTipi[1]->setCurrentIndex(n);
    }
    // Its activation reads the list; a screen already active is read here.
    const int reads = m_reads;
    Show();
    // With reads at 3, an activation that read the list leaves m_reads at 4 and nothing more is
    // done; if it is still 3, no activation took place and the list is read now.
    if (m_reads == reads)
        PrepareSQL();
}

// Runs at each change of row and after each read. The panels are numbered from 1, unlike the
// control arrays of this screen, and an entry without a note shows a dash.
void frmCekSenetIslemleri::ShowCurrent()
{
    if (!datCekSenet->hasCurrent())
        return;
    sbBar->setPanelText(1, QStringLiteral("DURUMU : ") + datCekSenet->value(QStringLiteral("Durumu")).asString());
    const QString note = datCekSenet->value(QStringLiteral("Aciklama")).asString();
    sbBar->setPanelText(2, note.isEmpty() ? QStringLiteral("-") : note);
}

void frmCekSenetIslemleri::grCekSenet_HeadClick(int ColIndex)
{
    const QString field = grCekSenet->columnField(ColIndex);
    // The filters as read last keep their totals: only the order is read again.
    if (ListSql() != strSQL)
        PrepareSQL();
    // The statement is wrapped as a subquery and strSQL stays as it is, so a second header click
    // replaces the order instead of adding to it, and the next PrepareSQL drops it. CariAdi gives
    // "order by CariAdi collate TURKISH", Tarih just "order by Tarih". The three-argument arg
    // fills its markers in one pass, so a percent sign inside the statement is not taken for one.
    const QString collate = kTextColumns.contains(field) ? QStringLiteral(" collate TURKISH") : QString();
    if (!datCekSenet->open(dbAktifFirma, QStringLiteral("Select * from (%1) order by %2%3").arg(strSQL, field, collate),
                           dao::Database::Snapshot)
        && !datCekSenet->stopped())
        ShowError(datCekSenet->lastError());
}

void frmCekSenetIslemleri::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter: {
        // Enter edits when the focus is in a list with rows; elsewhere it moves on like Tab.
        // KeyCode is a reference, so setting it to 0 takes the key away from the caller.
        const bool onRow = focusWidget() == grCekSenet && !Empty();
        KeyCode = 0;
        if (onRow)
            EditDocument();
        else
            SendTab();
        break;
    }
    case KeyEscape:
        Unload();
        break;
    case KeyF1:
        ui::Hourglass();
        strKaynakForm = QStringLiteral("frmCekSenetIslemleri");
        Screens::get<frmCariBul>()->Show();
        break;
    case KeyF3:
        NewPayment();
        break;
    case KeyF4:
        // Only the plain key deletes: Alt+F4, the system's key for closing a window, must not
        // reach the delete question.
        if (Shift == 0 && !Empty())
            DeleteDocument();
        break;
    case KeyF8:
        if (!Empty())
            ChangeStatus();
        break;
    case KeyF9:
        PrintReport();
        break;
    default:
        break;
    }
}

// Needs a current row, as the entry is identified by its HareketID; both callers test Empty first.
// The list is read again because a corrected entry may no longer match the filters.
void frmCekSenetIslemleri::EditDocument()
{
    Screens::get<frmOdemeTahsilatKayit>()->OpenPayment(qint32(datCekSenet->value(QStringLiteral("HareketID")).asLong()),
                                                       QStringLiteral("frmCekSenetIslemleri"), true);
    PrepareSQL();
}

void frmCekSenetIslemleri::NewPayment()
{
    ui::Hourglass();
    frmOdemeTahsilatKayit* payment = Screens::get<frmOdemeTahsilatKayit>();
    // Set explicitly, as EditDocument uses the same screen for corrections.
    payment->blnEditMode = false;
    payment->ShowModal();
    PrepareSQL();
}

void frmCekSenetIslemleri::DeleteDocument()
{
    // No is the default answer, so an Enter pressed by habit after F4 deletes nothing.
    if (ui::MsgBox(QStringLiteral("Seçili evrağı silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (const failure::Result<> deleted = DeleteOdeme(dbAktifFirma, qint32(datCekSenet->value(QStringLiteral("HareketID")).asLong()));
        !deleted.ok()) {
        // After a failed delete no change is announced and the list is not read again.
        ShowError(deleted.error());
        return;
    }
    CariBildirimi::HareketlerDegisti({QString()});
    PrepareSQL();
}

// The status dialog works on the document current now, also if the user moves on in the list.
void frmCekSenetIslemleri::ChangeStatus()
{
    // The list is not read again here: the dialog calls PrepareSQL itself after a successful save.
    // An amount above zero in Verilen marks a document given out, so 1500 there passes true and
    // rules out an endorsement, while 0 passes false.
    frmCekSenetSecenek* dialog = Screens::get<frmCekSenetSecenek>();
    dialog->Show();
    dialog->SetDocument(qint32(datCekSenet->value(QStringLiteral("HareketID")).asLong()),
                        datCekSenet->value(QStringLiteral("BelgeNo")).asString(),
                        datCekSenet->value(QStringLiteral("Verilen")).asCurrency() > dao::Currency());
}

// Describes the active filters for the report's caption: lists, dates, kind, account type, status.
// Empty boxes and unchecked dates are skipped, while the kind is present because one of its three
// buttons stays checked. The group "esnaf" with SENETLER and nothing else gives "HESAP GRUBU :
// ESNAF ; SENETLER ;".
QString frmCekSenetIslemleri::PrepareCriteria() const
{
    QString criteria;
    for (int i : kCriteriaOrder) {
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            criteria += QString::fromUtf8(kFilters[i].tag) + QStringLiteral(" : ") + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    for (int i = 0; i < 4; ++i)
        if (dtTarih[i]->isChecked())
            criteria += dao::formatDate(dtTarih[i]->value()) + QString::fromUtf8(kDateSuffixes[i]);
    for (int i = 0; i < 3; ++i)
        if (optEvrak[i]->isChecked())
            criteria += QString::fromUtf8(kOptionTags[i]);
    if (!cmpTipi[0]->currentText().isEmpty())
        criteria += QStringLiteral("HESAP TİPİ : ") + dao::trUpper(cmpTipi[0]->currentText()) + QStringLiteral(" ; ");
    if (!cmpTipi[1]->currentText().isEmpty())
        criteria += QStringLiteral("EVRAK DURUMU : ") + dao::trUpper(cmpTipi[1]->currentText()) + QStringLiteral(" ; ");
    return criteria;
}

void frmCekSenetIslemleri::PrintReport()
{
    // Asked for while the totals are read: printed once they are in.
    if (m_totalsWork && m_totalsWork == data::Work::current()) {
        // The postponed call starts from the top, so caption and statement both come from the
        // filters as they are by then, not as they were when the key was pressed. The order chosen
        // by a header click is not part of either.
        data::Work::afterCurrent(this, [this] { PrintReport(); });
        return;
    }
    // The register's statement as its last rebuild left it.
    const failure::Result<bool> run = RunReport(QStringLiteral("rptCekSenetGenel.rpt"), {{QStringLiteral("Criteria"), PrepareCriteria()}}, ListSql());
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
