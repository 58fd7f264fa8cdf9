#include "shell/FinderScreen.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "shell/mdlYaziyla.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Keys that no finder command uses: consumed without effect.
bool isNoCommandKey(int code)
{
    switch (code) {
    case KeyF1: case KeyF2: case KeyF3: case KeyF5: case KeyF6: case KeyF8: case KeyF9: case KeyF11:
    case KeyPageUp: case KeyPageDown: case KeyInsert: case KeyHome: case KeyDelete: case KeyEnd:
        return true;
    default:
        return false;
    }
}

bool isCharacterKey(int code)
{
    if (code >= KeyLeft && code <= KeyDown)
        return false;
    return (code >= 32 && code <= 126 && !(code >= KeyF1 && code <= KeyF12)) || code >= 186;
}

} // namespace

FinderScreen::FinderScreen(const QString& title, const QString& gridName, const char* columnKey)
    : Screen(ScreenKind::TopLevel), m_columnKey(QString::fromLatin1(columnKey))
{
    Label31->setText(title);
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    txtKriter = ui::makeControl<QLineEdit>(this, QStringLiteral("txtKriter"));
    txtKriter->hide();
    stBar = new ui::PanelBar(2, this);
    stBar->setObjectName(QStringLiteral("stBar"));
    source = new data::RecordSource(this);
    grid = ui::makeControl<data::DataGrid>(this, gridName);
    grid->setSource(source);
    grid->verticalHeader()->hide();
    tmrFormInitalize = new QTimer(this);
    tmrFormInitalize->setSingleShot(true);
    tmrFormInitalize->setInterval(100);

    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20); // 300 twips
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addWidget(grid, 1);
    layout->addWidget(stBar);
    setMinimumSize(Twips(14000), Twips(10800));
    resize(1000, 720);

    connect(tmrFormInitalize, &QTimer::timeout, this, &FinderScreen::tmrFormInitalize_Timer);
    connect(grid, &data::DataGrid::HeadClick, this, &FinderScreen::HeadClick);
    connect(grid, &data::DataGrid::DblClick, this, [this] { SendKey(KeyEnter); });
    connect(grid, &data::DataGrid::RowColChange, this, &FinderScreen::ShowSearchColumn);
    connect(source, &data::RecordSource::Reposition, this, &FinderScreen::ShowRecordLabel);
}

void FinderScreen::SetColumns(const QList<data::GridColumn>& columns, const QString& captionTable)
{
    grid->setColumns(columns);
    m_captionTable = captionTable;
}

void FinderScreen::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Tamam", "separator", "Sil", "separator", "Suz",
                                 "separator", "Tum Kayitlar", "separator", "Detay", "separator", "Kapat"};
}

void FinderScreen::Form_Load()
{
    CenterForm(this, 2);
    stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
    SetColumnCaptions(); // before the list shows, so that the search column is named at once
    if (LoadList())
        ReadList();
    ShowSearchColumn();
    tmrFormInitalize->start();
}

void FinderScreen::SetColumnCaptions()
{
    const QList<data::GridColumn>& columns = grid->gridModel()->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].header.isEmpty())
            continue;
        const QString caption = dbAktifFirma.fieldCaption(m_captionTable, columns[i].field);
        if (!caption.isEmpty())
            grid->gridModel()->setHeader(i, caption);
    }
}

void FinderScreen::ShowSearchColumn()
{
    stBar->setPanelText(1, grid->columnHeader(grid->Col()) + QStringLiteral(" SÜTUNUNDA ARAMA"));
}

void FinderScreen::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void FinderScreen::Form_Unload()
{
    PrepareMainToolbar();
}

void FinderScreen::ShowError(const QString& description)
{
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

void FinderScreen::ShowRecordLabel()
{
    if (source->recordCount() > 0 && source->hasCurrent())
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(source->absolutePosition() + 1).arg(source->recordCount()));
}

void FinderScreen::tmrFormInitalize_Timer()
{
    tmrFormInitalize->stop();
    setWindowState(windowState() | Qt::WindowMaximized);
    const QList<data::GridColumn>& columns = grid->gridModel()->columns();
    // A stored column that is no column of the grid leaves the first one current.
    bool ok = false;
    const int column = ReadFirmaIni(FirmaIni::Parametre::Section, m_columnKey).toInt(&ok);
    grid->setCol(ok && column >= 0 && column < columns.size() ? column : 0);
    ShowSearchColumn();
    ShowRecordLabel();
    Opened();
    ui::NormalPointer();
}

// A field as the grid shows it: dates as "dd.mm.yyyy".
QString FinderScreen::ShownText(int row, int field) const
{
    const dao::Value v = source->recordset().valueAt(row, field);
    if (source->fieldType(field) == dao::FieldType::Date)
        return dao::formatDate(v.asDate());
    return v.asString();
}

const FinderScreen::FoldedColumn& FinderScreen::Folded(int field)
{
    auto it = m_folded.find(field);
    if (it != m_folded.end())
        return it->second;
    const dao::Recordset& rs = source->recordset();
    FoldedColumn c;
    const int n = rs.recordCount();
    c.text.reserve(n);
    c.null.reserve(n);
    for (int i = 0; i < n; ++i) {
        const bool null = rs.valueAt(i, field).isNull();
        c.null.push_back(null);
        c.text.push_back(null ? QString() : dao::trUpper(ShownText(i, field)));
    }
    return m_folded.emplace(field, std::move(c)).first->second;
}

// Rows in ascending order of a field: empty values first, text in Turkish order, dates by date,
// numbers by value.
const std::vector<int>& FinderScreen::SortedBy(int field)
{
    auto it = m_sorted.find(field);
    if (it != m_sorted.end())
        return it->second;
    const dao::Recordset& rs = source->recordset();
    std::vector<int> order(rs.recordCount());
    std::iota(order.begin(), order.end(), 0);
    const dao::FieldType type = source->fieldType(field);
    if (type == dao::FieldType::Text || type == dao::FieldType::Memo) {
        const FoldedColumn& c = Folded(field);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (c.null[a] || c.null[b])
                return c.null[a] && !c.null[b];
            return dao::trCompare(c.text[a], c.text[b]) < 0;
        });
    } else {
        std::vector<double> numbers(order.size());
        std::vector<QString> dates(type == dao::FieldType::Date ? order.size() : 0);
        std::vector<char> nulls(order.size());
        for (int i : order) {
            const dao::Value v = rs.valueAt(i, field);
            nulls[i] = v.isNull();
            if (type == dao::FieldType::Date)
                dates[i] = v.asString(); // stored as ISO text: text order is date order
            else
                numbers[i] = v.asDouble();
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (nulls[a] || nulls[b])
                return nulls[a] && !nulls[b];
            return type == dao::FieldType::Date ? dates[a] < dates[b] : numbers[a] < numbers[b];
        });
    }
    return m_sorted.emplace(field, std::move(order)).first->second;
}

bool FinderScreen::IsTextField(int field) const
{
    const dao::FieldType t = source->fieldType(field);
    return t == dao::FieldType::Text || t == dao::FieldType::Memo || t == dao::FieldType::Date;
}

int FinderScreen::CurrentField() const
{
    return source->fieldIndex(grid->columnField(grid->Col()));
}

void FinderScreen::Reload()
{
    m_folded.clear();
    m_sorted.clear();
    if (LoadList())
        ReadList();
}

void FinderScreen::ReadList()
{
    if (!source->isOpen())
        return;
    ui::Hourglass();
    const int column = grid->Col();
    if (!txtKriter->text().isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ = ") + txtKriter->text());
    else if (m_sortField.isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));

    const dao::Recordset& rs = source->recordset();
    const int sortField = source->fieldIndex(m_sortField);
    if (sortField < 0 && m_filters.empty() && !m_search && !FiltersRows()) {
        source->clearView(); // read on demand as the grid scrolls
        grid->setCol(column);
        ShowRecordLabel();
        ui::NormalPointer();
        return;
    }
    std::vector<int> identity;
    if (sortField < 0) {
        identity.resize(rs.recordCount());
        std::iota(identity.begin(), identity.end(), 0);
    }
    const std::vector<int>& order = sortField < 0 ? identity : SortedBy(sortField);

    // Each condition as a test of one row.
    std::vector<std::function<bool(int)>> tests;
    tests.push_back([this](int row) { return RowShown(row); });
    for (const Condition& c : m_filters) {
        if (c.asText) {
            const FoldedColumn& col = Folded(c.field);
            tests.push_back([&col, c](int row) { return !col.null[row] && col.text[row] == c.folded; });
        } else {
            tests.push_back([&rs, c](int row) {
                const dao::Value v = rs.valueAt(row, c.field);
                return !v.isNull() && v.asDouble() == c.number;
            });
        }
    }
    if (m_search) {
        const FoldedColumn& col = Folded(m_search->field);
        const QString prefix = m_search->folded;
        tests.push_back([&col, prefix](int row) { return !col.null[row] && col.text[row].startsWith(prefix); });
    }

    std::vector<int> rows;
    rows.reserve(order.size());
    for (int row : order)
        if (std::all_of(tests.begin(), tests.end(), [row](const auto& test) { return test(row); }))
            rows.push_back(row);
    source->setView(std::move(rows));
    grid->setCol(column);
    ShowRecordLabel();
    ui::NormalPointer();
}

void FinderScreen::HeadClick(int ColIndex)
{
    const QString field = grid->columnField(ColIndex);
    if (!Sortable(field))
        return;
    stBar->setPanelText(2, grid->columnHeader(ColIndex) + QStringLiteral(" SÜTUNUNA GÖRE SIRALANMIŞ"));
    m_sortField = field;
    ReadList();
}

void FinderScreen::Form_KeyDown(int& KeyCode, int Shift)
{
    Load(); // an opener may call this before showing the finder
    const bool rows = source->recordCount() > 0;
    if (KeyCode == KeyEnter) {
        Choose();
    } else if (KeyCode == KeyF7) {
        if (grid->hasFocus() && rows)
            FilterByCell();
        else
            return;
    } else if (KeyCode == KeyEscape) {
        Unload();
    } else if (KeyCode == KeyF10) {
        ShowAll();
    } else if (KeyCode == KeyF12) {
        if (rows)
            OpenLedger();
    } else if (KeyCode == KeyBack) {
        if (!Backspace())
            return;
    } else if (KeyCode == KeyF4) {
        if (Shift == 0 && rows)
            Delete();
    } else if (isNoCommandKey(KeyCode)) {
        QCoreApplication::processEvents();
    } else if (KeyCode == KeySearch) {
        SearchCurrentColumn();
    } else if (isCharacterKey(KeyCode)) {
        TypeAhead(KeyCode, Shift);
    } else {
        return;
    }
    KeyCode = 0;
}

void FinderScreen::Choose()
{
    if (source->recordCount() == 0 || !source->hasCurrent())
        return;
    WriteFirmaIni(FirmaIni::Parametre::Section, m_columnKey, QString::number(grid->Col()));
    const std::function<void()> handBack = HandBack();
    Unload();
    if (handBack)
        handBack();
}

void FinderScreen::FilterByCell()
{
    const int field = CurrentField();
    if (field < 0 || !source->hasCurrent())
        return;
    const int row = source->recordsetPosition(source->absolutePosition());
    stBar->setPanelText(2, grid->gridModel()->index(source->absolutePosition(), grid->Col()).data().toString()
                               + QStringLiteral(" BİLGİSİNE GÖRE SÜZÜLMÜŞ"));
    Condition c;
    c.field = field;
    c.asText = IsTextField(field);
    if (c.asText)
        c.folded = dao::trUpper(ShownText(row, field));
    else
        c.number = source->recordset().valueAt(row, field).asDouble();
    m_filters.push_back(c);
    ReadList();
}

void FinderScreen::ShowAll()
{
    m_filters.clear();
    m_search.reset();
    m_sortField = QStringLiteral("Adi");
    ReadList();
}

bool FinderScreen::Backspace()
{
    QString text = txtKriter->text();
    if (text.isEmpty()) {
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
        return false;
    }
    text.chop(1);
    txtKriter->setText(text);
    const int field = CurrentField();
    if (field >= 0 && IsTextField(field))
        m_search = Search{field, dao::trUpper(text)};
    ReadList();
    return true;
}

void FinderScreen::Delete()
{
    if (DeleteRow())
        Reload();
}

void FinderScreen::TypeAhead(int KeyCode, int Shift)
{
    if (ctrlTypes || Shift != CtrlMask)
        txtKriter->setText(txtKriter->text() + KeyCodeToChar(qint16(KeyCode)));
    SearchTypedText();
}

// A character whose key has no key code of its own, such as the apostrophe of "KÖYLÜ'N", arrives
// only here: it extends the search text as it was typed.
void FinderScreen::Form_KeyPress(int& KeyAscii)
{
    const QChar typed{char16_t(KeyAscii)};
    if (!typed.isPrint())
        return;
    txtKriter->setText(txtKriter->text() + typed);
    SearchTypedText();
    KeyAscii = 0;
}

// The current column, when it holds text, must begin with the search text; the list is read again.
void FinderScreen::SearchTypedText()
{
    const int field = CurrentField();
    if (field >= 0 && IsTextField(field))
        m_search = Search{field, dao::trUpper(txtKriter->text())};
    ReadList();
}

void FinderScreen::SearchCurrentColumn()
{
    const int field = CurrentField();
    if (field >= 0)
        m_search = Search{field, dao::trUpper(txtKriter->text())};
    ReadList();
}
