/*
 * Runs the entry of stockless goods lines for one account, from loading the account to handing the
 * lines to the header dialog. Lines live in m_model, and the LineEntry object calls back into this
 * screen to check, commit and complete cells, so the grid only shows what WriteLine stored.
 * Start-up is split: Form_Load empties the grid, and the one-shot timer then runs Initialize,
 * which may load a stored document. blnEditMode and lngRecordNumber say which document is wanted,
 * while m_shownRecord says which one the grid holds; a difference makes an initialised screen load
 * the wanted one. F5 ends in HandOver, which opens the header dialog modally.
 */
#include "goods/frmStoksuzCariHareket.h"

#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "goods/AccountPanel.h"
#include "goods/LineGrid.h"
#include "goods/frmStoksuzCariHareketUst.h"
#include "goods/mdlMalHareket.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

namespace SC = FirmaIni::StoksuzCariHareket;
// The editors, by the number the columns name them with.
enum { edText, edList };
// The name stands on the left, the figures on the right.
const std::vector<LineColumn> kColumns = {
    {"STOK ADI", 5000, edList, {}, 0, false, LineAlign::Left, kStoksuzAdiLength},
    {"MİKTAR", 1300, edText, ui::NumberKind::Quantity, 0, true, LineAlign::Right},
    {"BİRİM FİYATI", 2000, edText, ui::NumberKind::Amount, 0, true, LineAlign::Right},
    {"TUTARI", 2200, -1, {}, 0, false, LineAlign::Right},
};

// With Qt::NoFocus on top of read-only, Tab and mouse clicks pass these boxes by, so the keyboard
// stays with the account fields and the grid.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name)
{
    auto box = ui::makeControl<QLineEdit>(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A quantity total as a plain number of up to seven significant digits, with the decimal comma.
QString cellText(const StoksuzLine& line, int col)
{
    // strTutarFormat is read on each call, so the text follows the money format in force at that
    // moment rather than one fixed when the model was built.
    return StoksuzCellText(line, col, strTutarFormat);
}

// Seven digits match what a float holds reliably; more would show rounding noise. The 'g' form
// drops trailing zeros, so 2.50 becomes "2,5" and 3 becomes "3".
QString quantityText(float adet)
{
    return QString::number(double(adet), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Builds the controls and connects them, but reads no account or document; the database work waits
// for Form_Load and Initialize. The model gets cellText here, so its cells are worded by the same
// function that leaveCell and HandOver use to test for an empty cell.
frmStoksuzCariHareket::frmStoksuzCariHareket()
    : GoodsEntryScreen(QStringLiteral("STOKSUZ CARİ HAREKET")), m_model(kStoksuzRows, &cellText)
{

    auto criteria = new QGroupBox(QStringLiteral("CARİ HESAP ARAMA KRİTERLERİ"), this);
    txtFields_0 = ui::makeControl<QLineEdit>(criteria, QStringLiteral("txtFields_0"));
    txtFields_0->setMaxLength(30);
    dbcListe_0 = ui::makeControl<data::DataCombo>(criteria, QStringLiteral("dbcListe_0"));
    txtYetkili = readOnlyBox(criteria, QStringLiteral("txtYetkili"));
    txtDonem = readOnlyBox(criteria, QStringLiteral("txtDonem"));
    txtSemt = readOnlyBox(criteria, QStringLiteral("txtSemt"));
    txtAdres = ui::makeControl<QPlainTextEdit>(criteria, QStringLiteral("txtAdres"));
    txtAdres->setReadOnly(true);
    txtAdres->setFocusPolicy(Qt::NoFocus);
    txtAdres->setFixedHeight(Twips(600));

    auto totals = new QGroupBox(QStringLiteral("HESAP TOPLAMLARI"), criteria);
    lblNetBakiye = ui::makeControl<QLabel>(totals, QStringLiteral("lblNetBakiye"));
    lblNetBakiye->setText(QStringLiteral("NET BAKİYE"));
    lblNetBakiye->setStyleSheet(QStringLiteral("color: red"));
    txtBakiye = readOnlyBox(totals, QStringLiteral("txtBakiye"));
    QFont big = font();
    big.setPointSize(12);
    txtBakiye->setFont(big);
    txtBakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBakiye->setText(QStringLiteral("0,00"));
    auto totalsLayout = new QHBoxLayout(totals);
    totalsLayout->addWidget(lblNetBakiye);
    totalsLayout->addWidget(txtBakiye, 1);

    auto fields = new QGridLayout;
    // The captions are UTF-8 literals held as const char*, hence fromUtf8 below. A field added
    // here needs no other layout change, because the totals box is placed at row std::size(rows),
    // just under the last pair.
    const std::pair<const char*, QWidget*> rows[] = {
        {"CARİ HES. KODU", txtFields_0}, {"CARİ HESAP ADI", dbcListe_0}, {"YETKİLİ KİŞİ", txtYetkili},
        {"HESAP DÖNEMİ", txtDonem},      {"SEMT", txtSemt},             {"ADRESİ", txtAdres},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        fields->addWidget(new QLabel(QString::fromUtf8(rows[i].first), criteria), i, 0);
        fields->addWidget(rows[i].second, i, 1);
    }
    fields->addWidget(totals, int(std::size(rows)), 0, 1, 2);

    auto earlier = new QGroupBox(QStringLiteral("ÖNCEKİ CARİ HREKETLER"), criteria);
    tsTabs = ui::makeControl<QTabBar>(earlier, QStringLiteral("tsTabs"));
    tsTabs->addTab(QStringLiteral("&AÇIK HESAP"));
    tabPage = new QWidget(earlier);
    tabPage->hide(); // until the tab is first clicked, at the start-up steps
    datDefter = new data::RecordSource(this);
    dbDefter = ui::makeControl<data::DataGrid>(tabPage, QStringLiteral("dbDefter"));
    SetupEarlierMovementsGrid(dbDefter, datDefter);
    auto pageLayout = new QVBoxLayout(tabPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(dbDefter);
    auto earlierLayout = new QVBoxLayout(earlier);
    earlierLayout->addWidget(tsTabs);
    earlierLayout->addWidget(tabPage, 1);

    auto criteriaLayout = new QHBoxLayout(criteria);
    criteriaLayout->addLayout(fields);
    criteriaLayout->addWidget(earlier, 1);

    // The last argument passes this screen as the rules of the line entry: enterCell, commitCell,
    // leaveCell, limitMessage, blankRow and enterPressed are reached through it. m_model is handed
    // over too and must outlive m_lines' use of it.
    m_lines = new LineEntry(this, m_model, kColumns, *this);
    Grid = m_lines->grid();

    // The floating editors live over the grid's cells, hidden until the user types there.
    dbcCell = ui::makeControl<data::DataCombo>(Grid->viewport(), QStringLiteral("dbcCell"));
    txtCell = ui::makeControl<QLineEdit>(Grid->viewport(), QStringLiteral("txtCell"));
    QPalette focus;
    focus.setColor(QPalette::Base, ui::focusColor());
    txtCell->setPalette(focus);
    txtCell->setAutoFillBackground(true);
    dbcCell->hide();
    txtCell->hide();
    // The order must follow the edText, edList enum, since kColumns names its editors by these
    // numbers: 0 is the text box, 1 the name list. Swapping them would put the list over the
    // quantity and price cells.
    m_lines->setEditors({txtCell, dbcCell});

    Bar = new ui::PanelBar(3, this);
    Bar->setObjectName(QStringLiteral("Bar"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(criteria);
    layout->addWidget(Grid, 1);
    layout->addWidget(Bar);

    tmrInitalize = new QTimer(this);
    // Single shot, because Initialize must run once per load; Form_Load starts it again for the
    // next one.
    tmrInitalize->setSingleShot(true);
    tmrInitalize->setInterval(100);
    connect(tmrInitalize, &QTimer::timeout, this, &frmStoksuzCariHareket::Initialize);
    connect(tsTabs, &QTabBar::tabBarClicked, this, [this] { tsTabs_Click(); });
    connect(dbcListe_0, &data::DataCombo::Click, this, [this](int Area) { dbcListe_Click(0, Area); });
    // A save anywhere in the program changes the loaded account's figures.
    CariBildirimi::Dinle(this, [this] { return AccountLoadedForBox() ? txtFields_0->text() : QString(); },
                         [this] { ShowPreviousMovements(false); });
}

void frmStoksuzCariHareket::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Kaydet", "separator", "Kapat", "separator"};
}

// Leaves the screen usable but not initialised: until Initialize has run, Form_Activate and
// EditDocument keep from loading a stored document, so it is not loaded twice.
void frmStoksuzCariHareket::Form_Load()
{
    dbcListe_0->setRowSource(dbAktifFirma, QStringLiteral("SELECT Adi FROM tblCari ORDER BY Adi"));
    m_lines->fitEditors();
    GridTasarla();
    m_lines->setCurrentCell(1, 1);
    m_initialised = false;
    tmrInitalize->start();
    setWindowState(windowState() | Qt::WindowMaximized);
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
}

void frmStoksuzCariHareket::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    ui::NormalPointer();
    // A ledger that asked the open screen for another document than the one shown: it is loaded
    // in place of what the grid holds, so that F5 never stores those lines under its number.
    if (m_initialised && blnEditMode && lngRecordNumber != m_shownRecord) {
        // The grid is emptied first because LoadStoredDocument writes only as many rows as the
        // document has; after a ten-line document, a three-line one would otherwise keep rows 4 to
        // 10 of the old one.
        GridTasarla();
        LoadStoredDocument();
    }
}

// Stopping the timer keeps Initialize from running on a screen closed within its first 100 ms. The
// document fields are reset so that the next opening starts a new document unless EditDocument
// sets them again.
void frmStoksuzCariHareket::Form_Unload()
{
    tmrInitalize->stop();
    blnEditMode = false;
    lngRecordNumber = 0;
    m_shownRecord = 0;
    PrepareMainToolbar();
}

// The deferred part of start-up: checks that a cash box exists, restores the tab, then loads the
// wanted document. A failed count or a missing cash box returns early with m_initialised still
// false.
void frmStoksuzCariHareket::Initialize()
{
    // A null result is taken as a failed query and shows the database error; a count of 0 is a
    // valid answer and closes the screen instead.
    const dao::Value kasalar = dbAktifFirma.scalar(QStringLiteral("SELECT COUNT(*) FROM tblKasa"));
    if (kasalar.isNull()) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    if (kasalar.asLong() == 0) {
        ui::MsgBox(QStringLiteral("Tanımlı kasa yok!"), ui::Buttons::OK, ui::Icon::Critical);
        Unload();
        return;
    }
    bool ok = false;
    // The setting holds the tab number counted from 1, while QTabBar counts from 0: a stored "1"
    // selects index 0. Missing text, a non-number or a number beyond the tabs leaves the current
    // tab.
    const int tab = ReadFirmaIni(QString::fromLatin1(SC::Section), QString::fromLatin1(SC::tsTabs)).toInt(&ok);
    if (ok && tab > 0 && tab <= tsTabs->count())
        tsTabs->setCurrentIndex(tab - 1);
    // Called directly because the page stays hidden until this method shows it, and setting the
    // index does not emit tabBarClicked.
    tsTabs_Click();
    // Set before the load, so from here on a request for another document is answered by
    // Form_Activate or EditDocument rather than by the timer.
    m_initialised = true;
    if (blnEditMode)
        LoadStoredDocument();
}

// Writes the index plus one, the form Initialize reads back.
void frmStoksuzCariHareket::tsTabs_Click()
{
    tabPage->show();
    WriteFirmaIni(QString::fromLatin1(SC::Section), QString::fromLatin1(SC::tsTabs), QString::number(tsTabs->currentIndex() + 1));
}

// --- The account ------------------------------------------------------------------------------------

void frmStoksuzCariHareket::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (Index != 0 || KeyCode != KeyEnter || txtFields_0->text().isEmpty())
        return;
    // Enter on a filled code box is the one path that loads an account; dbcListe_Click and
    // LoadStoredDocument call this method with KeyEnter to use it too. A failed query keeps the
    // fields as they are, whereas an unknown code empties them.
    rstCari = OpenCari(dbAktifFirma, txtFields_0->text());
    if (!rstCari.isOpen()) {
        ShowError(rstCari.lastError());
        return;
    }
    if (rstCari.recordCount() == 0) {
        ClearAccount();
        return;
    }
    ui::Hourglass();
    const auto text = [this](const char* field) { return rstCari.value(QString::fromLatin1(field)).asString(); };
    txtYetkili->setText(text("Yetkili"));
    txtDonem->setText(text("Donem"));
    txtSemt->setText(text("Semt"));
    txtAdres->setPlainText(text("Adres"));
    dbcListe_0->setEditText(text("Adi"));
    // The cursor moves on to the lines only when both the movements and the balance could be read;
    // otherwise it stays where it was.
    if (ShowPreviousMovements())
        Grid->setFocus();
}

// Turns the chosen name into its account code and then loads by code, so both ways in fill the
// same fields. The name is bound as a parameter, so an apostrophe in it cannot break the query.
void frmStoksuzCariHareket::dbcListe_Click(int Index, int Area)
{
    if (Index != 0 || Area != data::DataCombo::AreaList)
        return;
    dao::Recordset byName = dbAktifFirma.openRecordset(QStringLiteral("SELECT CariID FROM tblCari WHERE Adi = ?"),
                                                       dao::Database::Snapshot, {dbcListe_0->currentText()});
    if (!byName.isOpen()) {
        ShowError(byName.lastError());
        return;
    }
    if (byName.recordCount() == 0) {
        ClearAccount();
        return;
    }
    txtFields_0->setText(byName.value(QStringLiteral("CariID")).asString());
    txtFields_KeyDown(0, KeyEnter, 0);
}

// Empties the code box as well, and with that box empty GridTasarla no longer reads movements.
void frmStoksuzCariHareket::ClearAccount()
{
    txtYetkili->clear();
    txtDonem->clear();
    txtSemt->clear();
    txtAdres->clear();
    txtBakiye->setText(QStringLiteral("0,00"));
    txtFields_0->clear();
    lblNetBakiye->setText(QStringLiteral("NET BAKİYE"));
    lblNetBakiye->setStyleSheet(QStringLiteral("color: black"));
}

// The balance box shows the size of the balance, and "(B)" when the account owes the dealer or
// "(A)" when the dealer owes it.
bool frmStoksuzCariHareket::ShowPreviousMovements(bool report)
{
    failure::Result<EarlierMovements> m = ReadEarlierMovements(dbAktifFirma, txtFields_0->text());
    if (!m.ok()) {
        if (report)
            ShowError(m.error());
        return false;
    }
    datDefter->setRecordset(std::move(m).value().rows);
    const failure::Result<dao::Currency> balance = EntryScreenBalance(txtFields_0->text());
    if (!balance.ok()) {
        if (report)
            ShowError(balance.error());
        return false;
    }
    // The magnitude is put together with a letter taken from the sign: a balance above zero gets
    // "(B)", one below zero "(A)", and exactly zero gets neither.
    QString shown = BalanceMagnitude(balance.value());
    if (balance.value() > dao::Currency())
        shown += QStringLiteral(" (B)");
    else if (balance.value() < dao::Currency())
        shown += QStringLiteral(" (A)");
    txtBakiye->setText(shown);
    ui::NormalPointer();
    return true;
}

// --- The grid -------------------------------------------------------------------------------------

std::vector<StoksuzLine> frmStoksuzCariHareket::Lines() const
{
    // The result has kStoksuzRows entries, blank rows included, so grid row r stands at index r -
    // 1.
    std::vector<StoksuzLine> lines;
    lines.reserve(kStoksuzRows);
    for (int row = 1; row <= kStoksuzRows; ++row)
        lines.push_back(ReadLine(row));
    return lines;
}

// Model and grid are updated together; changing the model alone would leave the old text on the
// screen.
void frmStoksuzCariHareket::WriteLine(int row, const StoksuzLine& line)
{
    m_model.setLine(row, line);
    m_lines->showLine(row);
}

// Clears m_shownRecord along with the rows, since an empty grid holds no document. The edit mode
// and lngRecordNumber stay, which lets callers empty the grid and then load the wanted document.
void frmStoksuzCariHareket::GridTasarla()
{
    m_lines->reset();
    m_shownRecord = 0;
    if (!txtFields_0->text().isEmpty())
        ShowPreviousMovements();
    CalcTotals();
}

// The name editor offers every name stored meanwhile.
void frmStoksuzCariHareket::enterCell(int, int col)
{
    if (col == colStkAdi)
        dbcCell->setRowSourceDeferred(dbAktifFirma, QStringLiteral("SELECT DISTINCT Adi FROM tblStoksuzHareketAlt ORDER BY Adi"));
}

// The line's amount and the document's stay within the money limit.
QString frmStoksuzCariHareket::limitMessage(int row, int col, double value) const
{
    // Checks the typed value before it is stored: the lines are copied, the value is put into the
    // copy at its own cell, and the whole set is tested. The model itself stays unchanged, so a
    // refused value needs no undoing.
    std::vector<StoksuzLine> rows;
    for (int r = 1; r <= kStoksuzRows; ++r) {
        StoksuzLine line = ReadLine(r);
        if (r == row && col == colStkMiktar)
            line.Miktar = LineNumber::plain(value);
        else if (r == row && col == colStkFiyat)
            line.Fiyat = LineAmount::plain(dao::Currency::fromDouble(value));
        rows.push_back(line);
    }
    return StoksuzLimitMessage(StoksuzLinesOf(rows));
}

void frmStoksuzCariHareket::commitCell(int row, int col, const QString& text)
{
    // The old name has to be kept before CommitStoksuzText overwrites it, because
    // ForgetProposedPrice looks up the price that was proposed for it.
    const QString before = ReadLine(row).Adi;
    StoksuzLine line = ReadLine(row);
    CommitStoksuzText(line, col, text, strTutarFormat);
    // Must come before ForgetProposedPrice, which reads the row again and compares the old name
    // with the one now in the model.
    WriteLine(row, line);
    if (col == colStkAdi)
        ForgetProposedPrice(row, before);
}

// Finishes a row when one of its cells is left: recomputes the amount, blanks a row that has lost
// its meaning, proposes a price and refreshes the totals.
int frmStoksuzCariHareket::leaveCell(int row, int col, int, int)
{
    // Rows and columns count from 1 here; 0 or less is no entry cell.
    if (row <= 0 || col <= 0)
        return 0;
    StoksuzLine line = ReadLine(row);
    // The amount follows the quantity and the price whenever either is left.
    if ((col == colStkMiktar || col == colStkFiyat) && !line.Miktar.isEmpty() && !line.Fiyat.isEmpty())
        line.Tutar = StoksuzLineAmount(line, strTutarFormat);
    // A price without a name or quantity does not stay behind: the whole row is blanked.
    if (line.Adi.isEmpty() && line.Miktar.isEmpty())
        line = StoksuzLine{};
    WriteLine(row, line);
    if (cellText(line, col).isEmpty())
        return 0;
    // Comes before CalcTotals, so that an amount filled in by the proposal is already counted in
    // the totals.
    if (col == colStkAdi)
        FindLastPrice(row);
    CalcTotals();
    return 0;
}

void frmStoksuzCariHareket::ForgetProposedPrice(int row, const QString& before)
{
    StoksuzLine line = ReadLine(row);
    // Nothing to forget when the row had no name or has no price, or when the new name equals the
    // old one under the Turkish comparison.
    if (before.isEmpty() || line.Fiyat.isEmpty() || dao::trCompare(before, line.Adi) == 0)
        return;
    const failure::Result<std::optional<dao::Currency>> read = ::FindLastPrice(dbAktifFirma, before);
    if (!read.ok()) {
        ShowError(read.error());
        return;
    }
    const std::optional<dao::Currency>& proposed = read.value();
    // The proposal is put through the same money format as when FindLastPrice filled it in, so
    // both sides are rounded alike. If 12,50 was proposed for the old name, a price still at 12,50
    // is cleared, while one changed to 13,00 stays.
    if (!proposed || line.Fiyat.value != LineAmount::inMoneyFormat(*proposed, strTutarFormat).value)
        return; // typed by hand
    // The amount goes with the price it was computed from; the quantity stays. With the price
    // empty, FindLastPrice can fill in the new name's price when the cell is left.
    line.Fiyat = {};
    line.Tutar = {};
    WriteLine(row, line);
}

// A name stored before proposes the quantity 1 and the unit price of its latest line.
void frmStoksuzCariHareket::FindLastPrice(int row)
{
    // The leading :: is needed to reach the free function that queries the database; without it
    // the name would mean this method.
    const failure::Result<std::optional<dao::Currency>> read = ::FindLastPrice(dbAktifFirma, ReadLine(row).Adi);
    if (!read.ok()) {
        ShowError(read.error());
        return;
    }
    const std::optional<dao::Currency>& price = read.value();
    if (!price)
        return;
    StoksuzLine line = ReadLine(row);
    // Only empty cells are filled, so typed values win: with quantity 3 typed and a latest price
    // of 4, the quantity stays 3 and the amount becomes 12.
    if (line.Miktar.isEmpty())
        line.Miktar = LineNumber::plain(1);
    if (line.Fiyat.isEmpty())
        line.Fiyat = LineAmount::inMoneyFormat(*price, strTutarFormat);
    line.Tutar = StoksuzLineAmount(line, strTutarFormat);
    WriteLine(row, line);
}

void frmStoksuzCariHareket::enterPressed(int, int, int)
{
    m_lines->moveNext();
}

// Named lines close up at the top in their order; rows without a name are passed over and keep
// their cells unless a line is copied onto them.
bool frmStoksuzCariHareket::blankRow(int row) const
{
    return ReadLine(row).Adi.isEmpty();
}


// Adds up the lines held in the model and shows quantity and amount on the bar. The same amount is
// kept in curToplam, which HandOver passes on, so the dialog starts from the figure last shown
// here.
void frmStoksuzCariHareket::CalcTotals()
{
    const StoksuzTotals t = SumStoksuzLines(Lines());
    Bar->setPanelText(2, quantityText(t.adet) + QStringLiteral(" ADET"));
    Bar->setPanelText(3, QStringLiteral("BRÜT TOPLAM : ") + dao::formatAmount(t.tutar, strTutarFormat));
    curToplam = t.tutar;
}

// --- Commands --------------------------------------------------------------------------------------

void frmStoksuzCariHareket::Form_KeyDown(int& KeyCode, int Shift)
{
    // The shared key handling of the entry screens goes first; a key it has dealt with is not
    // looked at again.
    if (EntryKeyDown(KeyCode, Shift))
        return;
    switch (KeyCode) {
    case KeyF1:
        // Names this screen as the caller and must be set before ShowModal, which does not return
        // until the finder is closed.
        strKaynakForm = QStringLiteral("frmStoksuzCariHareket");
        Screens::get<frmCariBul>()->ShowModal();
        Grid->setFocus();
        break;
    case KeyF5:
        HandOver();
        break;
    case KeyEnter:
        // Returns with KeyCode untouched so that the key still counts as unhandled. Keys that
        // leave the switch by break are set to 0 below, which marks them as used up.
        if (focusWidget() == Grid)
            return; // the grid moves on by itself
        break;
    default:
        return;
    }
    KeyCode = 0;
}

// The named lines close up first, so that none below a gap is left out of the total or the save;
// the header dialog then opens only when every one of them is complete, otherwise the cursor goes
// to the first cell still empty.
void frmStoksuzCariHareket::HandOver()
{
    if (BeginHandOver() != HandOverStart::Ready)
        return;
    CompactRows();
    bool anyLine = false;
    for (int row = 1; row <= kStoksuzRows; ++row) {
        const StoksuzLine line = ReadLine(row);
        if (line.Adi.isEmpty())
            continue;
        if (!IsCompleteStoksuzLine(line)) {
            // Looks for the first empty cell from the name rightwards: with name and quantity
            // filled and no price, it stops at the price. The std::min keeps the cursor off the
            // amount column, which has no editor.
            int col = colStkAdi;
            while (!cellText(line, col).isEmpty())
                ++col;
            ShowIncompleteCell(row, std::min(col, int(colStkFiyat)));
            return;
        }
        anyLine = true;
    }
    // Without a single named line there is nothing to store, so the dialog stays closed.
    if (!anyLine) {
        ui::NormalPointer();
        return;
    }
    frmStoksuzCariHareketUst* dialog = Screens::get<frmStoksuzCariHareketUst>();
    // All three values must be in place before ShowModal, which blocks until the dialog is closed.
    // The edit mode and number tell it whether these lines are a new document or a stored one.
    dialog->CurToplam = curToplam;
    dialog->blnEditMode = blnEditMode;
    dialog->lngRecordNumber = lngRecordNumber;
    dialog->ShowModal();
}

// --- Stored documents ------------------------------------------------------------------------------

void frmStoksuzCariHareket::EditDocument(qint32 HareketID)
{
    // The wanted document is recorded first, because a screen not yet loaded or initialised has
    // its lines loaded later by Initialize, which reads these two fields.
    blnEditMode = true;
    lngRecordNumber = HareketID;
    // An open screen loads at once, before Show, so that Form_Activate then finds the right
    // document. If HareketID is already on the grid, its lines are left alone, including changes
    // not yet stored.
    if (isLoaded() && m_initialised && m_shownRecord != HareketID) {
        GridTasarla();
        LoadStoredDocument();
    }
    Show();
}

void frmStoksuzCariHareket::LinesStoredAs(qint32 HareketID)
{
    blnEditMode = true;
    lngRecordNumber = HareketID;
    // Marks the lines on the grid as belonging to this document; otherwise Form_Activate would see
    // a difference and reload them.
    m_shownRecord = HareketID;
}

void frmStoksuzCariHareket::LoadStoredDocument()
{
    const failure::Result<StoredStoksuzBelge> read = ReadStoksuzBelge(dbAktifFirma, lngRecordNumber);
    const StoredStoksuzBelge& doc = read.value();
    if (!StoredDocumentRead(read.error(), doc.found))
        return;
    txtFields_0->setText(doc.belge.CariID);
    // Loads the account as if its code had been typed and Enter pressed, which also fills the
    // movements and the balance.
    txtFields_KeyDown(0, KeyEnter, 0);
    // The cap keeps i + 1 within the grid's rows, as stored lines count from 0 and grid rows from
    // 1.
    const int count = std::min(int(doc.belge.lines.size()), kStoksuzRows);
    for (int i = 0; i < count; ++i) {
        const StoksuzAltKaydi& stored = doc.belge.lines[size_t(i)];
        StoksuzLine line;
        line.Adi = stored.Adi;
        // Every value as stored; the money format only shows it.
        line.Miktar = LineNumber::shownInMoneyFormat(stored.Adet);
        line.Fiyat = LineAmount::shownInMoneyFormat(stored.Fiyat);
        // The amount is worked out again from the stored quantity and price, so it follows the
        // same rule as a typed line.
        line.Tutar = StoksuzLineAmount(line, strTutarFormat);
        WriteLine(i + 1, line);
    }
    CalcTotals();
    // Set only after the lines are on the grid; a read that fails returns earlier and leaves the
    // grid marked as not holding this document.
    m_shownRecord = lngRecordNumber;
    m_lines->setCurrentCell(1, colStkAdi);
    Grid->setFocus();
}
