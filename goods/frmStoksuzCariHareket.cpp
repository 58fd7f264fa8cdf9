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

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

namespace SC = FirmaIni::StoksuzCariHareket;
const char* const kTitles[kStoksuzColumns] = {"STOK ADI", "MİKTAR", "BİRİM FİYATI", "TUTARI"};
const int kWidths[kStoksuzColumns] = {5000, 1300, 2000, 2200};
constexpr int kRowHeight = 300;

QLineEdit* readOnlyBox(QWidget* parent, const QString& name)
{
    auto box = ui::makeControl<QLineEdit>(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// A quantity total as a plain number of up to seven significant digits, with the decimal comma.
QString quantityText(float adet)
{
    return QString::number(double(adet), 'g', 7).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

frmStoksuzCariHareket::frmStoksuzCariHareket() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("STOKSUZ CARİ HAREKET"));
    setWindowTitle(QStringLiteral("STOKSUZ CARİ HAREKET"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    ToolBar = CreateScreenToolbar(this);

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
    QFont big = font;
    big.setPointSize(12);
    txtBakiye->setFont(big);
    txtBakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBakiye->setText(QStringLiteral("0,00"));
    auto totalsLayout = new QHBoxLayout(totals);
    totalsLayout->addWidget(lblNetBakiye);
    totalsLayout->addWidget(txtBakiye, 1);

    auto fields = new QGridLayout;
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

    Grid = new LineGrid(kStoksuzRows, kStoksuzColumns, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    QStringList titles;
    for (const char* t : kTitles)
        titles << QString::fromUtf8(t);
    Grid->setHorizontalHeaderLabels(titles);

    // The floating editors live over the grid's cells, hidden until the user types there.
    dbcCell = ui::makeControl<data::DataCombo>(Grid->viewport(), QStringLiteral("dbcCell"));
    txtCell = ui::makeControl<QLineEdit>(Grid->viewport(), QStringLiteral("txtCell"));
    QPalette focus;
    focus.setColor(QPalette::Base, ui::focusColor());
    txtCell->setPalette(focus);
    txtCell->setAutoFillBackground(true);
    dbcCell->hide();
    txtCell->hide();

    Bar = new ui::PanelBar(3, this);
    Bar->setObjectName(QStringLiteral("Bar"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(criteria);
    layout->addWidget(Grid, 1);
    layout->addWidget(Bar);

    tmrInitalize = new QTimer(this);
    tmrInitalize->setSingleShot(true);
    tmrInitalize->setInterval(100);
    connect(tmrInitalize, &QTimer::timeout, this, &frmStoksuzCariHareket::Initialize);
    connect(tsTabs, &QTabBar::tabBarClicked, this, [this] { tsTabs_Click(); });
    connect(dbcListe_0, &data::DataCombo::Click, this, [this](int Area) { dbcListe_Click(0, Area); });

    connect(Grid, &LineGrid::KeyPress, this, &frmStoksuzCariHareket::Grid_KeyPress);
    connect(Grid, &LineGrid::KeyDown, this, &frmStoksuzCariHareket::Grid_KeyDown);
    connect(Grid, &LineGrid::GotFocus, this, &frmStoksuzCariHareket::Grid_GotFocus);
    connect(Grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int previousRow, int previousCol) { Grid_CellChanged(row + 1, col + 1, previousRow + 1, previousCol + 1); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!txtFields_0->text().isEmpty())
            StartCellEdit(CellEditor(), KeySpace);
    });
    // Scrolling commits an open editor, which would otherwise float away from its cell.
    for (QScrollBar* bar : {Grid->verticalScrollBar(), Grid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_editor && m_editor->isVisible())
                Grid_LeaveCell(m_editRow, m_editCol);
        });
    // A save anywhere in the program changes the loaded account's figures.
    CariBildirimi::Dinle(this, [this] { return AccountLoadedForBox() ? txtFields_0->text() : QString(); },
                         [this] { ShowPreviousMovements(false); });
}

void frmStoksuzCariHareket::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Kaydet", "separator", "Kapat", "separator"};
}

void frmStoksuzCariHareket::Form_Load()
{
    dbcListe_0->setRowSource(dbAktifFirma, QStringLiteral("SELECT Adi FROM tblCari ORDER BY Adi"));
    const int height = Twips(kRowHeight);
    for (QWidget* e : {static_cast<QWidget*>(txtCell), static_cast<QWidget*>(dbcCell)})
        e->setFixedHeight(std::max(height, e->sizeHint().height()));
    GridTasarla();
    SetCurrentCell(1, 1);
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
        GridTasarla();
        LoadStoredDocument();
    }
}

void frmStoksuzCariHareket::Form_Unload()
{
    tmrInitalize->stop();
    blnEditMode = false;
    lngRecordNumber = 0;
    m_shownRecord = 0;
    PrepareMainToolbar();
}

void frmStoksuzCariHareket::ShowError(const QString& description)
{
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

void frmStoksuzCariHareket::Initialize()
{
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
    const int tab = ReadFirmaIni(QString::fromLatin1(SC::Section), QString::fromLatin1(SC::tsTabs)).toInt(&ok);
    if (ok && tab > 0 && tab <= tsTabs->count())
        tsTabs->setCurrentIndex(tab - 1);
    tsTabs_Click();
    m_initialised = true;
    if (blnEditMode)
        LoadStoredDocument();
}

void frmStoksuzCariHareket::tsTabs_Click()
{
    tabPage->show();
    WriteFirmaIni(QString::fromLatin1(SC::Section), QString::fromLatin1(SC::tsTabs), QString::number(tsTabs->currentIndex() + 1));
}

// --- The account ------------------------------------------------------------------------------------

bool frmStoksuzCariHareket::AccountLoadedForBox() const
{
    return rstCari.isOpen() && rstCari.recordCount() > 0
        && dao::trUpper(rstCari.value(QStringLiteral("CariID")).asString()) == dao::trUpper(txtFields_0->text());
}

void frmStoksuzCariHareket::LoadAccount(const QString& CariID)
{
    Show();
    txtFields_0->setText(CariID);
    txtFields_KeyDown(0, KeyEnter, 0);
}

void frmStoksuzCariHareket::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (Index != 0 || KeyCode != KeyEnter || txtFields_0->text().isEmpty())
        return;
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
    if (ShowPreviousMovements())
        Grid->setFocus();
}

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
    EarlierMovements m = ReadEarlierMovements(dbAktifFirma, txtFields_0->text());
    if (!m.error.isEmpty()) {
        if (report)
            ShowError(m.error);
        return false;
    }
    datDefter->setRecordset(std::move(m.rows));
    QString error;
    const std::optional<dao::Currency> balance = EntryScreenBalance(txtFields_0->text(), &error);
    if (!balance) {
        if (report)
            ShowError(error);
        return false;
    }
    QString shown = BalanceMagnitude(*balance);
    if (*balance > dao::Currency())
        shown += QStringLiteral(" (B)");
    else if (*balance < dao::Currency())
        shown += QStringLiteral(" (A)");
    txtBakiye->setText(shown);
    ui::NormalPointer();
    return true;
}

// --- The grid -------------------------------------------------------------------------------------

StoksuzLine frmStoksuzCariHareket::ReadLine(int row) const
{
    StoksuzLine line;
    for (int c = colStkAdi; c <= kStoksuzColumns; ++c)
        line[c] = Grid->TextMatrix(row, c);
    return line;
}

std::vector<StoksuzLine> frmStoksuzCariHareket::Lines() const
{
    std::vector<StoksuzLine> lines;
    lines.reserve(kStoksuzRows);
    for (int row = 1; row <= kStoksuzRows; ++row)
        lines.push_back(ReadLine(row));
    return lines;
}

void frmStoksuzCariHareket::SetText(int row, int col, const QString& text)
{
    Grid->setTextMatrix(row, col, text);
    if (QTableWidgetItem* it = Grid->item(row - 1, col - 1))
        it->setTextAlignment((col == colStkAdi ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

void frmStoksuzCariHareket::WriteLine(int row, const StoksuzLine& line)
{
    for (int c = colStkAdi; c <= kStoksuzColumns; ++c)
        SetText(row, c, line[c]);
}

void frmStoksuzCariHareket::GridTasarla()
{
    HideEditor();
    Grid->clearContents();
    for (int c = 0; c < kStoksuzColumns; ++c)
        Grid->setColumnWidth(c, Twips(kWidths[c]));
    Grid->verticalHeader()->setDefaultSectionSize(Twips(kRowHeight));
    Grid->verticalHeader()->setFixedWidth(Twips(400));
    m_shownRecord = 0;
    if (!txtFields_0->text().isEmpty())
        ShowPreviousMovements();
    CalcTotals();
}

void frmStoksuzCariHareket::SetCurrentCell(int row, int col)
{
    const bool moving = std::exchange(m_moving, true);
    Grid->setCell(row, col);
    m_moving = moving;
    Grid_EnterCell();
}

void frmStoksuzCariHareket::Grid_CellChanged(int row, int col, int previousRow, int previousCol)
{
    Q_UNUSED(col)
    if (m_moving || row <= 0)
        return;
    if (previousRow > 0 && previousCol > 0)
        Grid_LeaveCell(previousRow, previousCol);
    Grid_EnterCell();
}

// The name editor offers every name stored meanwhile.
void frmStoksuzCariHareket::Grid_EnterCell()
{
    if (Grid->Col() == colStkAdi)
        dbcCell->setRowSourceDeferred(dbAktifFirma, QStringLiteral("SELECT DISTINCT Adi FROM tblStoksuzHareketAlt ORDER BY Adi"));
}

void frmStoksuzCariHareket::Grid_GotFocus()
{
    // The grid taking the focus back commits an editor left open over its cell.
    if (m_editor && m_editor->isVisible())
        Grid_LeaveCell(m_editRow, m_editCol);
    Grid_EnterCell();
}

QWidget* frmStoksuzCariHareket::CellEditor() const
{
    switch (Grid->Col()) {
    case colStkAdi:
        return dbcCell;
    case colStkMiktar:
    case colStkFiyat:
        return txtCell;
    default:
        return nullptr;
    }
}

QWidget* frmStoksuzCariHareket::EditorWithFocus() const
{
    return FocusedCellEditor(this, {txtCell, dbcCell});
}

void frmStoksuzCariHareket::Grid_KeyDown(int KeyCode)
{
    if (KeyCode == KeyDelete)
        StartCellEdit(CellEditor(), KeyDelete);
}

void frmStoksuzCariHareket::Grid_KeyPress(int KeyAscii)
{
    if (txtFields_0->text().isEmpty())
        return;
    if (KeyAscii == KeyEnter)
        MoveNext();
    else
        StartCellEdit(CellEditor(), KeyAscii);
}

void frmStoksuzCariHareket::StartCellEdit(QWidget* editor, int KeyAscii)
{
    const int row = Grid->Row(), col = Grid->Col();
    if (!editor || row <= 0)
        return;
    QString text;
    if (KeyAscii > KeySpace || KeyAscii < 0) {
        if (KeyAscii == '.') { // "." or Delete: the line goes
            ClearRow(row);
            return;
        }
        text = QString(QChar(char16_t(KeyAscii))); // typing over the cell replaces it
    } else {
        text = Grid->TextMatrix(row, col);
    }
    if (m_editor && m_editor->isVisible()) // one editor at a time: the open one goes into its cell
        Grid_LeaveCell(m_editRow, m_editCol);
    m_editor = editor;
    m_editRow = row;
    m_editCol = col;
    if (editor == txtCell) {
        ui::readNumbers(txtCell, col == colStkMiktar ? ui::NumberKind::Quantity : ui::NumberKind::Amount);
        // The line's amount and the document's stay within the money limit.
        ui::setNumberCheck(txtCell, [this, row, col](double value) {
            std::vector<StoksuzLine> rows;
            for (int r = 1; r <= kStoksuzRows; ++r) {
                StoksuzLine line;
                for (int c = 1; c <= kStoksuzColumns; ++c)
                    line[std::size_t(c)] = Grid->TextMatrix(r, c);
                if (r == row)
                    line[std::size_t(col)] = dao::plainNumber(value);
                rows.push_back(line);
            }
            return StoksuzLimitMessage(StoksuzLinesOf(rows));
        });
    }
    ShowCellEditor(Grid, editor, row, col, text);
}

void frmStoksuzCariHareket::HideEditor()
{
    if (!m_editor)
        return;
    HideCellEditor(this, Grid, std::exchange(m_editor, nullptr));
}

// Puts an open editor's text into its cell.
bool frmStoksuzCariHareket::CommitEditor()
{
    if (!m_editor || !m_editor->isVisible())
        return false;
    const QString text = CellEditorText(m_editor);
    // Hidden first: the focus moving back to the grid must not commit it a second time.
    HideCellEditor(this, Grid, std::exchange(m_editor, nullptr));
    const QString before = Grid->TextMatrix(m_editRow, m_editCol);
    SetText(m_editRow, m_editCol, CommitStoksuzText(m_editCol, text, strTutarFormat));
    if (m_editCol == colStkAdi)
        ForgetProposedPrice(m_editRow, before);
    return true;
}

void frmStoksuzCariHareket::Grid_LeaveCell(int row, int col)
{
    CommitEditor();
    if (row <= 0 || col <= 0)
        return;
    StoksuzLine line = ReadLine(row);
    // The amount follows the quantity and the price whenever either is left.
    if ((col == colStkMiktar || col == colStkFiyat) && !line[colStkMiktar].isEmpty() && !line[colStkFiyat].isEmpty())
        line[colStkTutar] = StoksuzLineAmount(line[colStkMiktar], line[colStkFiyat], strTutarFormat);
    if (line[colStkAdi].isEmpty() && line[colStkMiktar].isEmpty())
        line[colStkMiktar] = line[colStkFiyat] = line[colStkTutar] = QString();
    WriteLine(row, line);
    if (line[col].isEmpty())
        return;
    if (col == colStkAdi)
        FindLastPrice(row);
    CalcTotals();
}

void frmStoksuzCariHareket::ForgetProposedPrice(int row, const QString& before)
{
    StoksuzLine line = ReadLine(row);
    if (before.isEmpty() || line[colStkFiyat].isEmpty() || dao::trCompare(before, line[colStkAdi]) == 0)
        return;
    QString error;
    const std::optional<dao::Currency> proposed = ::FindLastPrice(dbAktifFirma, before, &error);
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    if (!proposed || dao::parseAmount(line[colStkFiyat]) != dao::parseAmount(dao::formatAmount(*proposed, strTutarFormat)))
        return; // typed by hand
    line[colStkFiyat].clear();
    line[colStkTutar].clear();
    WriteLine(row, line);
}

// A name stored before proposes the quantity 1 and the unit price of its latest line.
void frmStoksuzCariHareket::FindLastPrice(int row)
{
    QString error;
    const std::optional<dao::Currency> price = ::FindLastPrice(dbAktifFirma, Grid->TextMatrix(row, colStkAdi), &error);
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    if (!price)
        return;
    StoksuzLine line = ReadLine(row);
    if (line[colStkMiktar].isEmpty())
        line[colStkMiktar] = QStringLiteral("1");
    if (line[colStkFiyat].isEmpty())
        line[colStkFiyat] = dao::formatAmount(*price, strTutarFormat);
    line[colStkTutar] = StoksuzLineAmount(line[colStkMiktar], line[colStkFiyat], strTutarFormat);
    WriteLine(row, line);
}

void frmStoksuzCariHareket::EditorKeyDown(QWidget* editor, int KeyCode)
{
    if (KeyCode != KeyEnter || editor != m_editor)
        return;
    // A number that reads no one way stays in its editor.
    if (editor == txtCell && !ui::acceptNumber(txtCell))
        return;
    Grid_LeaveCell(m_editRow, m_editCol);
    Grid->setFocus();
    MoveNext();
}

void frmStoksuzCariHareket::MoveNext()
{
    const int row = Grid->Row(), col = Grid->Col();
    if (row <= 0)
        return;
    if (col < kStoksuzColumns)
        Grid->setCell(row, col + 1);
    else
        Grid->setCell(row < kStoksuzRows ? row + 1 : row, colStkAdi);
}

void frmStoksuzCariHareket::ClearRow(int row)
{
    if (row < 1 || row > kStoksuzRows)
        return;
    WriteLine(row, StoksuzLine{});
    CompactRows();
}

// Named lines close up at the top in their order; rows without a name are passed over and keep
// their cells unless a line is copied onto them.
void frmStoksuzCariHareket::CompactRows()
{
    int write = 1;
    for (int row = 1; row <= kStoksuzRows; ++row) {
        const StoksuzLine line = ReadLine(row);
        if (line[colStkAdi].isEmpty())
            continue;
        if (row != write) {
            WriteLine(write, line);
            WriteLine(row, StoksuzLine{});
        }
        ++write;
    }
    CalcTotals();
}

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
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF1:
        strKaynakForm = QStringLiteral("frmStoksuzCariHareket");
        Screens::get<frmCariBul>()->ShowModal();
        Grid->setFocus();
        break;
    case KeyF5:
        HandOver();
        break;
    case KeyEscape:
        KeyCode = 0;
        Unload();
        return;
    case KeyEnter:
        if (focusWidget() == txtFields_0)
            txtFields_KeyDown(0, KeyEnter, 0);
        else if (QWidget* editor = EditorWithFocus())
            EditorKeyDown(editor, KeyEnter);
        else if (focusWidget() == Grid)
            return; // the grid moves on by itself
        break;
    default:
        return;
    }
    KeyCode = 0;
}

void frmStoksuzCariHareket::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter && focusWidget() != Grid)
        KeyAscii = 0;
}

bool frmStoksuzCariHareket::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFields_0 && event->type() == QEvent::FocusIn) {
        txtFields_0->selectAll();
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) // the click places the caret afterwards
            QTimer::singleShot(0, txtFields_0, &QLineEdit::selectAll);
    }
    return Screen::eventFilter(watched, event);
}

// The named lines close up first, so that none below a gap is left out of the total or the save;
// the header dialog then opens only when every one of them is complete, otherwise the cursor goes
// to the first cell still empty.
void frmStoksuzCariHareket::HandOver()
{
    ui::Hourglass();
    if (m_editor && m_editor->isVisible())
        Grid_LeaveCell(m_editRow, m_editCol);
    if (txtFields_0->text().isEmpty()) {
        ui::NormalPointer();
        return;
    }
    if (!AccountLoadedForBox())
        txtFields_KeyDown(0, KeyEnter, 0);
    if (!AccountLoadedForBox()) {
        ui::NormalPointer();
        return;
    }
    CompactRows();
    bool anyLine = false;
    for (int row = 1; row <= kStoksuzRows; ++row) {
        const StoksuzLine line = ReadLine(row);
        if (line[colStkAdi].isEmpty())
            continue;
        if (!IsCompleteStoksuzLine(line)) {
            int col = colStkAdi;
            while (!line[col].isEmpty())
                ++col;
            ui::NormalPointer();
            SetCurrentCell(row, std::min(col, int(colStkFiyat)));
            Grid->setFocus();
            return;
        }
        anyLine = true;
    }
    if (!anyLine) {
        ui::NormalPointer();
        return;
    }
    frmStoksuzCariHareketUst* dialog = Screens::get<frmStoksuzCariHareketUst>();
    dialog->CurToplam = curToplam;
    dialog->blnEditMode = blnEditMode;
    dialog->lngRecordNumber = lngRecordNumber;
    dialog->ShowModal();
}

// --- Stored documents ------------------------------------------------------------------------------

void frmStoksuzCariHareket::EditDocument(qint32 HareketID)
{
    blnEditMode = true;
    lngRecordNumber = HareketID;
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
    m_shownRecord = HareketID;
}

void frmStoksuzCariHareket::LoadStoredDocument()
{
    const StoredStoksuzBelge doc = ReadStoksuzBelge(dbAktifFirma, lngRecordNumber);
    if (!doc.error.isEmpty()) {
        ShowError(doc.error);
        return;
    }
    if (!doc.found) { // nothing to correct: a new document instead
        blnEditMode = false;
        lngRecordNumber = 0;
        return;
    }
    txtFields_0->setText(doc.belge.CariID);
    txtFields_KeyDown(0, KeyEnter, 0);
    const int count = std::min(int(doc.belge.lines.size()), kStoksuzRows);
    for (int i = 0; i < count; ++i) {
        const StoksuzAltKaydi& stored = doc.belge.lines[size_t(i)];
        StoksuzLine line;
        line[colStkAdi] = stored.Adi;
        line[colStkMiktar] = dao::formatNumber(stored.Adet, strTutarFormat);
        line[colStkFiyat] = dao::formatAmount(stored.Fiyat, strTutarFormat);
        line[colStkTutar] = dao::formatAmount(dao::Currency::product(stored.Fiyat, stored.Adet), strTutarFormat);
        WriteLine(i + 1, line);
    }
    CalcTotals();
    m_shownRecord = lngRecordNumber;
    SetCurrentCell(1, colStkAdi);
    Grid->setFocus();
}
