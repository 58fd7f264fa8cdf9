/*
 * Lists the warehouse transfers that fit the chosen criteria with their total quantity, and opens,
 * deletes and prints them. Activation, a changed criterion and a deletion lead through PrepareSQL
 * to OpenLedger, a header click goes there with a sort field. OpenLedger builds the statements of
 * the list and of the total from the same conditions; LedgerRead follows at once or, after a
 * longer read, through the Opened signal, and gives the grid SumNextStep to run in small steps.
 * m_readTotalOf becomes m_totalOf only when its list has been read, so the total belongs to the
 * list on screen.
 */
#include "stock/frmDepoDefteri.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmDepoTransfer.h"
#include "stock/mdlStok.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct Criterion {
    const char* label;   // beside the list
    const char* caption; // in the report's criteria
    const char* column;  // compared with the list's text
    const char* listSql;
};
// The position here is also the index into dbcListe, and the loops over both run to 5, so a new
// criterion means changing those as well. The item list leaves out stock marked Silindi, but the
// ledger has no such condition and still shows transfers of those items.
const Criterion kCriteria[] = {
    {"KAYNAK DEPO", "KAYNAK DEPO", "tblDepo.Adi", "Select distinct(Adi) from  tblDepo order by Adi"},
    {"HEDEF DEPO", "HEDEF DEPO", "tblDepo_1.Adi", "Select distinct(Adi) from  tblDepo order by Adi"},
    {"STOK TİCARİ ADI", "STOK ADI", "tblStok.Adi", "Select Adi from tblStok where Silindi=False order by Adi"},
    {"ÜRETİCİ FİRMA", "ÜRETİCİ FİRMA", "tblStok.Firma", "Select distinct(Firma) from  tblStok order by Firma"},
    {"STOK GRUBU", "STOK GRUBU", "tblStok.Grup", "Select distinct(Grup) from  tblStok order by Grup"},
};

// The names are the columns and aliases that LedgerSql selects, and a header click sorts by them.
// IslemID has no title but must stay, since correction and deletion read it from the current row.
const QList<data::GridColumn> kColumns = {
    {"IslemID", {}, false},         {"Tarih", "TARİH"},         {"Adi", "STOK ADI"},
    {"KaynakDepo", "KAYNAK DEPO"}, {"HedefDepo", "HEDEF DEPO"}, {"Miktar", "MİKTAR", true, data::Format::Grouped2},
    {"Aciklama", "AÇIKLAMA"},
};
// Fields that OpenLedger sorts with the TURKISH collation. A new text column belongs here too, or
// its header sorts without that collation.
const QStringList kTextColumns = {"Adi", "KaynakDepo", "HedefDepo", "Aciklama"};

// tblDepo is joined twice: under its own name it is the source warehouse, as tblDepo_1 the target.
// The inner joins drop a transfer whose item or warehouse row is missing, from the list and the
// total alike, because both use this text.
const char kLedgerFrom[] =
    " FROM tblDepo AS tblDepo_1 INNER JOIN (tblDepo INNER JOIN (tblDepoIslem INNER JOIN tblStok ON tblDepoIslem.StokID = tblStok.StokID) "
    "ON tblDepo.DepoID = tblDepoIslem.KaynakDepoID) ON tblDepo_1.DepoID = tblDepoIslem.HedefDepoID";

// Transfers summed in one turn of the event loop: a large company's total never holds the screen.
constexpr qint64 kTotalStep = 1000;

} // namespace

frmDepoDefteri::frmDepoDefteri() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("DEPO HAREKETLERİ DEFTERİ"));
    setWindowTitle(QStringLiteral("DEPO HAREKETLERİ DEFTERİ"));
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    ToolBar = CreateScreenToolbar(this);
    datDefter = new data::RecordSource(this);
    grDepo = ui::makeControl<data::DataGrid>(this, QStringLiteral("grDepo"));
    grDepo->setSource(datDefter);
    grDepo->setColumns(kColumns);
    lblToplam = ui::makeControl<QLabel>(this, QStringLiteral("lblToplam"));

    auto search = new QGroupBox(QStringLiteral("DEPO HAREKETLERİ ARAMA"), this);
    auto grid = new QGridLayout(search);
    for (int i = 0; i < 5; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(search, ui::controlName(QStringLiteral("dbcListe"), i));
        grid->addWidget(new QLabel(QString::fromUtf8(kCriteria[i].label), search), i, 0);
        grid->addWidget(dbcListe[i], i, 1);
        // Both signals read the ledger again, so a criterion takes effect without a search button.
        connect(dbcListe[i], &data::DataCombo::Change, this, &frmDepoDefteri::PrepareSQL);
        connect(dbcListe[i], &data::DataCombo::Click, this, &frmDepoDefteri::PrepareSQL);
    }
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(search, ui::controlName(QStringLiteral("dtTarih"), i));
        grid->addWidget(new QLabel(QString::fromUtf8(dateLabels[i]), search), i, 2);
        grid->addWidget(dtTarih[i], i, 3);
        connect(dtTarih[i], &ui::DatePicker::Click, this, &frmDepoDefteri::PrepareSQL);
    }
    grid->setColumnStretch(1, 1);

    // The summed quantity stands under MİKTAR.
    auto total = new ui::ColumnFooter(grDepo, this);
    total->setObjectName(QStringLiteral("ftrToplam"));
    total->setCaption(new QLabel(QStringLiteral("TOPLAM ")), 0);
    // 5 is the position of Miktar in kColumns, counted from zero, and has to follow when columns
    // are moved.
    total->place(lblToplam, 5);
    lblToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(search);
    layout->addWidget(grDepo, 1);
    layout->addWidget(total);

    connect(grDepo, &data::DataGrid::HeadClick, this, &frmDepoDefteri::grDepo_HeadClick);
    connect(datDefter, &data::RecordSource::Opened, this, &frmDepoDefteri::LedgerRead);
    connect(grDepo, &data::DataGrid::DblClick, this, [this] {
        if (!Empty())
            OpenEntry(true);
    });
}

void frmDepoDefteri::Form_Load()
{
    CenterForm(this, 7);
    setWindowState(windowState() | Qt::WindowMaximized);
    for (int i = 0; i < 5; ++i)
        dbcListe[i]->setRowSourceOnFocus(dbAktifFirma, QString::fromUtf8(kCriteria[i].listSql));
    // Both dates start at today but unticked, and Conditions skips an unticked date, so the ledger
    // first opens without a date limit.
    for (ui::DatePicker* date : dtTarih) {
        date->setDate(QDate::currentDate());
        date->setChecked(false);
    }
    // Only a main window that exists: asking for one here would make a hidden one around the screen.
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
}

void frmDepoDefteri::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    // Reading again at each activation brings in transfers entered or corrected in another screen
    // meanwhile. It also drops a sort chosen by header and returns to the order of entry.
    PrepareSQL();
    ui::NormalPointer();
}

void frmDepoDefteri::Form_Unload()
{
    PrepareMainToolbar();
}

void frmDepoDefteri::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Yeni Kayit", "separator", "Sil", "separator", "Rapor",
                                 "separator", "Detay", "separator", "Kapat"};
}

void frmDepoDefteri::ShowError(const QString& description)
{
    failure::show(description);
}

// Without counting the list: an open list that has rows has a current one.
bool frmDepoDefteri::Empty() const
{
    return !datDefter->hasCurrent();
}

// A condition for every filled criterion, in the order of entry.
QStringList frmDepoDefteri::Conditions() const
{
    QStringList conditions;
    for (int i = 0; i < 5; ++i) {
        // The text is compared with the column as a whole, so part of a name does not match the
        // full one. It goes into the statement itself, which is why it must pass through
        // dao::quote.
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            conditions << QString::fromLatin1(kCriteria[i].column) + '=' + dao::quote(text);
    }
    // Each date counts on its own, so one bound may stand without the other. Both comparisons
    // include the chosen day's date value.
    if (dtTarih[0]->isChecked())
        conditions << QStringLiteral("tblDepoIslem.Tarih>=dateValue('%1')").arg(dao::formatDate(dtTarih[0]->value()));
    if (dtTarih[1]->isChecked())
        conditions << QStringLiteral("tblDepoIslem.Tarih<=dateValue('%1')").arg(dao::formatDate(dtTarih[1]->value()));
    return conditions;
}

QString frmDepoDefteri::LedgerSql() const
{
    QString sql = QStringLiteral(
        "SELECT tblDepoIslem.IslemID,tblDepoIslem.Tarih, tblStok.Adi AS Adi, tblDepo.Adi as KaynakDepo, tblDepo_1.Adi AS HedefDepo, "
        "tblDepoIslem.Miktar, tblDepoIslem.Aciklama AS Aciklama");
    sql += QLatin1String(kLedgerFrom);
    const QStringList conditions = Conditions();
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // In the order of entry, whichever table the statement starts from.
    return sql + QStringLiteral(" ORDER BY tblDepoIslem.IslemID");
}

void frmDepoDefteri::PrepareSQL()
{
    OpenLedger(QString());
}

// Opens the ledger under the criteria, in the order of entry or sorted by field; a long read goes
// on past the call and ends in LedgerRead.
void frmDepoDefteri::OpenLedger(const QString& sortField)
{
    ui::Hourglass();
    strSQL = LedgerSql();
    QStringList conditions = Conditions();
    // SumNextStep fills these two placeholders in this order, lower bound first. They are added to
    // the total's statement and not to strSQL, and they give its WHERE a condition even when no
    // criterion is filled.
    conditions << QStringLiteral("tblDepoIslem.IslemID>? AND tblDepoIslem.IslemID<=?");
    m_readTotalOf = QStringLiteral("SELECT sum(tblDepoIslem.Miktar)") + QLatin1String(kLedgerFrom) + QStringLiteral(" WHERE ")
        + conditions.join(QStringLiteral(" AND "));
    QString sql = strSQL;
    if (!sortField.isEmpty()) {
        const QString collate = kTextColumns.contains(sortField) ? QStringLiteral(" collate TURKISH") : QString();
        // The unsorted statement becomes a subquery, so the plain alias is enough: for Adi the
        // text ends in "order by Adi collate TURKISH". One arg call with three values replaces
        // them in a single pass; chained calls would also replace a "%2" typed into a criterion.
        sql = QStringLiteral("Select * from (%1) order by %2%3").arg(strSQL, sortField, collate);
    }
    const bool opened = datDefter->open(dbAktifFirma, sql, dao::Database::Snapshot);
    // open gives false for an error as well as for a read that was stopped or still goes on;
    // stopped() tells them apart. m_totalOf is left alone here, so the sum of the list already
    // shown is not disturbed.
    if (!opened && datDefter->stopped()) {
        ui::NormalPointer(); // stopped with Esc, or read on: the list as it was
        return;
    }
    LedgerRead(opened);
}

// The ledger's rows are read (at once, or once a longer read has ended): its total follows.
void frmDepoDefteri::LedgerRead(bool opened)
{
    if (!opened) {
        ShowError(datDefter->lastError());
        return;
    }
    // Emptied before the new sum starts, so the old total does not stand under the new rows while
    // the ranges are added up.
    lblToplam->clear();
    m_totalOf = m_readTotalOf;
    // Without a value here, the first SumNextStep looks up the range of transfer numbers anew.
    m_summedUpTo.reset();
    m_total = {};
    grDepo->stepsAfterPaint([this] { return SumNextStep(); });
    ui::NormalPointer();
}

// Sums the list open now a range of transfer numbers at a time, from the first to the last
// transfer there was when it began, true while ranges are left; the total shows once every range
// is summed.
bool frmDepoDefteri::SumNextStep()
{
    // A finished sum empties m_totalOf, so a further step ends at once.
    if (m_totalOf.isEmpty())
        return false;
    // The limits come from the whole table, without the criteria, and stay fixed for this sum. An
    // empty table gives a null minimum: both limits become 0, no range is read and the initial
    // total is shown.
    if (!m_summedUpTo) {
        dao::Query range = dbAktifFirma.query(QStringLiteral("SELECT min(IslemID), max(IslemID) FROM tblDepoIslem"));
        const bool any = range.next() && !range.isNull(0);
        m_summedUpTo = any ? range.integer(0) - 1 : 0;
        m_totalLast = any ? range.integer(1) : 0;
    }
    if (*m_summedUpTo < m_totalLast) {
        // The lower bound is excluded and the upper included, so neighbouring ranges share no
        // transfer. With numbers 5 to 2300 the sum starts at 4 and takes 5 to 1004, 1005 to 2004
        // and 2005 to 2300; the third step then shows the total.
        const qint64 upTo = std::min(*m_summedUpTo + kTotalStep, m_totalLast);
        m_total += dbAktifFirma.scalar(m_totalOf, {*m_summedUpTo, upTo}).asCurrency();
        m_summedUpTo = upTo;
    }
    if (*m_summedUpTo < m_totalLast)
        return true;
    m_totalOf.clear();
    lblToplam->setText(dao::formatAmount(m_total, strTutarFormat));
    return false;
}

void frmDepoDefteri::grDepo_HeadClick(int ColIndex)
{
    if (Empty())
        return;
    OpenLedger(grDepo->columnField(ColIndex));
}

void frmDepoDefteri::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter: {
        // Noted before SendTab, so that a change of focus there cannot alter the decision.
        const bool onRow = grDepo->hasFocus() && !Empty();
        SendTab();
        // KeyCode is a reference: zero tells the caller that the key has been dealt with.
        KeyCode = 0;
        if (onRow)
            OpenEntry(true);
        break;
    }
    case KeyEscape:
        Unload();
        break;
    case KeyF3:
        OpenEntry(false);
        break;
    case KeyF4:
        // F4 deletes only without a modifier key, so a combination such as Alt+F4 does not bring
        // up the delete question.
        if (Shift == 0 && !Empty())
            DeleteTransfer();
        break;
    case KeyF9:
        PrintLedger();
        break;
    case KeyF12:
        if (!Empty())
            OpenEntry(true);
        break;
    default:
        break;
    }
}

// With correction true the list must have a current row, because its IslemID is read here; the
// callers check Empty() first.
void frmDepoDefteri::OpenEntry(bool correction)
{
    frmDepoTransfer* entry = Screens::get<frmDepoTransfer>();
    // Read before blnEditMode is overwritten. A loaded screen that was already on a new entry is
    // not prepared again when another new entry is asked for, so what has been typed stays.
    const bool wasEditing = entry->blnEditMode;
    if (correction) {
        entry->blnEditMode = true;
        entry->lngRecordNumber = qint32(datDefter->value(QStringLiteral("IslemID")).asLong());
    } else {
        ui::Hourglass();
        entry->blnEditMode = false;
    }
    entry->Tag = QStringLiteral("frmDepoDefteri");
    // An entry already open shows the transfer now asked for, or leaves the correction it held.
    if (entry->isLoaded() && (correction || wasEditing))
        entry->PrepareTransfer();
    entry->Show();
}

void frmDepoDefteri::DeleteTransfer()
{
    // No is the default button, so a hasty Enter keeps the transfer.
    if (ui::MsgBox(QStringLiteral("Aktif depo transferini silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (!dbAktifFirma.execute(QStringLiteral("Delete from tblDepoIslem where IslemID=?"),
                              {datDefter->value(QStringLiteral("IslemID")).variant()})) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    // Reads the list again instead of removing one row, which also renews the total. After a
    // failed delete the list stays as it was.
    PrepareSQL();
}

// The caption of the filled criteria for the report.
QString frmDepoDefteri::BuildCriteria() const
{
    // Each part ends in its own separator: source warehouse "Ana" gives "KAYNAK DEPO : ANA ; ".
    // The order is that of Conditions, and with nothing filled the text stays empty.
    QString criteria;
    for (int i = 0; i < 5; ++i) {
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            criteria += QString::fromUtf8(kCriteria[i].caption) + QStringLiteral(" : ") + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    if (dtTarih[0]->isChecked())
        criteria += dao::formatDate(dtTarih[0]->value()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        criteria += dao::formatDate(dtTarih[1]->value()) + QStringLiteral(" DEN ÖNCE ; ");
    return criteria;
}

// The report gets the same Conditions as the list, read from the controls at this moment. A sort
// chosen by header is not passed on.
void frmDepoDefteri::PrintLedger()
{
    // The ledger's transfers go into Genel in the report's order: another screen may have replaced it.
    const failure::Result<bool> run = RunReport(QStringLiteral("rptDepoTransferRaporu.rpt"), {{QStringLiteral("Criteria"), BuildCriteria()}},
                                                DepoTransferRaporuSql(Conditions().join(QStringLiteral(" AND "))));
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
