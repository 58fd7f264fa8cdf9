#include "shell/FinderScreen.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeptKeys.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "books/mdlYaziyla.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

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

FinderScreen::FinderScreen(const QString& title, const QString& gridName, const char* columnKey, const QString& keyField)
    : Screen(ScreenKind::TopLevel), m_columnKey(QString::fromLatin1(columnKey)), m_keyField(keyField)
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
    connect(source, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok) {
            ListRead();
        } else {
            m_countAfterPaint = false;
            ShowError(source->lastError());
            if (m_keys)
                m_keys->take();
        }
    });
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
    // The keys typed from the opener's key on (a code at a scanner's speed) are the finder's: kept
    // until it has opened and while its list is read, then typed here in their order.
    m_keys = new ui::KeptKeys(this, [this] { return m_opened && !source->reading(); });
    CenterForm(this, 2);
    stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
    SetColumnCaptions(); // before the list shows, so that the search column is named at once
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
    failure::show(description);
}

// The count takes a pass over the list: it waits for the list's first paint.
void FinderScreen::ShowRecordLabel()
{
    if (m_countAfterPaint)
        return;
    const int rows = source->recordCount();
    if (rows > 0 && source->hasCurrent())
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(source->absolutePosition() + 1).arg(rows));
    else if (rows == 0 && source->isOpen())
        lblRecords->setText(QStringLiteral("KAYIT : 0 / 0")); // a search that found nothing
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
    if (!source->reading())
        m_openOnKey.clear(); // placed by the list's read
    ui::NormalPointer();
    m_opened = true;
    m_keys->take();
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

namespace {

QString fieldName(const QString& field)
{
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Text compared and sorted with the TURKISH collation.
bool isTurkishText(dao::FieldType type)
{
    return type == dao::FieldType::Text || type == dao::FieldType::Memo;
}

// A field as the grid shows it: dates as "dd.mm.yyyy"; a number as text where it is searched.
QString shownExpression(const QString& field, dao::FieldType type, bool asText)
{
    if (type == dao::FieldType::Date)
        return QStringLiteral("strftime('%d.%m.%Y', DateValue(%1))").arg(fieldName(field));
    if (asText && !isTurkishText(type))
        return QStringLiteral("CAST(%1 AS TEXT)").arg(fieldName(field));
    return fieldName(field);
}

} // namespace

// The list statement with the criteria in force: the conditions on the rows and the sort applied to
// the rows before the computed columns are worked out, the conditions on computed columns after.
// Texts compare and sort the Turkish way, case folded; empty values sort first and match nothing.
// Unsorted (for a count) it leaves the sort out.
QString FinderScreen::ListStatement(dao::Params& params, bool sorted) const
{
    const ListSql list = List();
    QStringList rowConditions, listConditions;
    std::vector<Condition> conditions = m_filters;
    if (m_search)
        conditions.push_back(*m_search);
    for (const Condition& c : conditions) {
        const QString name = QStringLiteral("f%1").arg(params.named().size());
        params.set(name, c.value);
        const QString test = c.kind == Condition::BeginsWith
            ? QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(shownExpression(c.field, c.type, true), name)
            : QStringLiteral("%1 = :%2%3").arg(shownExpression(c.field, c.type, false), name,
                                               isTurkishText(c.type) ? QStringLiteral(" COLLATE TURKISH") : QString());
        (list.computedFields.contains(c.field, Qt::CaseInsensitive) ? listConditions : rowConditions) << test;
    }
    const QString condition = ListCondition();
    if (!condition.isEmpty())
        listConditions << condition;

    QString order;
    const int sortField = sorted ? source->fieldIndex(m_sortField) : -1;
    if (sortField >= 0) {
        order = QStringLiteral(" ORDER BY %1%2, %3")
                    .arg(fieldName(m_sortField), isTurkishText(source->fieldType(sortField)) ? QStringLiteral(" COLLATE TURKISH") : QString(),
                         fieldName(m_keyField));
    }
    // With computed columns the rows are sorted first, on their own (LIMIT keeps the sort from being
    // merged into the statement around it), so that the columns are worked out for the rows read only.
    const bool sortRows = !list.computed.isEmpty() && !order.isEmpty() && !list.computedFields.contains(m_sortField, Qt::CaseInsensitive);
    QString sql = QStringLiteral("SELECT * FROM (%1)").arg(list.rows);
    if (!rowConditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + rowConditions.join(QLatin1String(" AND "));
    if (sortRows)
        sql += order + QStringLiteral(" LIMIT -1");
    if (!list.computed.isEmpty())
        sql = QStringLiteral("SELECT l.*, %1 FROM (%2) AS l").arg(list.computed, sql);
    if (!listConditions.isEmpty())
        sql = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(sql, listConditions.join(QLatin1String(" AND ")));
    if (!sortRows)
        sql += order;
    return sql;
}

bool FinderScreen::OpenList(const QString& sql, const dao::Params& params)
{
    return ListOpened(source->open(dbAktifFirma, sql, dao::Database::Snapshot, params));
}

bool FinderScreen::ListOpened(bool opened)
{
    if (opened)
        return true;
    if (source->stopped())
        ui::NormalPointer(); // stopped with Esc: the list as it was
    else
        ShowError(source->lastError());
    return false;
}

void FinderScreen::ReadList()
{
    ui::Hourglass();
    const int column = grid->Col();
    if (!txtKriter->text().isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ = ") + txtKriter->text());
    else if (m_sortField.isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
    dao::Params params;
    const QString sql = ListStatement(params);
    m_countAfterPaint = true;
    m_readColumn = column;
    if (!OpenList(sql, params)) {
        m_countAfterPaint = source->reading(); // a read that goes on ends in ListRead
        if (!source->reading() && m_keys)
            m_keys->take();
        return;
    }
    ListRead();
}

void FinderScreen::OpenOnKey(const QString& key)
{
    if (key.isEmpty())
        return;
    if (m_opened && !source->reading())
        source->findFirst(m_keyField, key);
    else
        m_openOnKey = key;
}

// The list is read (at once, or once a longer read has ended).
void FinderScreen::ListRead()
{
    // Counted without the sort, which changes no count, on the connection the list is read on.
    dao::Params countParams;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(ListStatement(countParams, false));
    source->setCounter({}, [count, countParams](dao::Database& on) -> std::optional<data::RecordSource::Counted> {
        const dao::Value n = on.scalar(count, countParams);
        return n.isNull() ? std::nullopt : std::optional<data::RecordSource::Counted>({n.asInt(), {}});
    });
    grid->setCol(m_readColumn);
    if (!m_openOnKey.isEmpty()) {
        source->findFirst(m_keyField, m_openOnKey);
        if (m_opened)
            m_openOnKey.clear();
    }
    // The count takes a pass over the list: after its first paint, off the screens' thread.
    grid->afterPaint([this] {
        source->countRows([this] {
            m_countAfterPaint = false;
            ShowRecordLabel();
        });
    });
    ui::NormalPointer();
    if (m_keys)
        m_keys->take();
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
    // Whether the list has a first row: a key counts nothing.
    const bool rows = source->recordset().hasRow(0);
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
        // swallowed: a key with no command here
    } else if (KeyCode == KeySearch) {
        SearchCurrentColumn();
    } else if (KeyCode == 'V' && Shift == CtrlMask) {
        PasteSearchText();
    } else if (isCharacterKey(KeyCode)) {
        TypeAhead(KeyCode, Shift);
    } else {
        return;
    }
    KeyCode = 0;
}

void FinderScreen::Choose()
{
    if (!source->hasCurrent())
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
    const int row = source->absolutePosition();
    stBar->setPanelText(2, grid->gridModel()->index(row, grid->Col()).data().toString() + QStringLiteral(" BİLGİSİNE GÖRE SÜZÜLMÜŞ"));
    Condition c{source->fieldName(field), source->fieldType(field), Condition::Equals, {}};
    const dao::Value v = source->valueAt(row, field);
    // The value as shown: a date as "dd.mm.yyyy"; an empty cell as the empty text, or as 0.
    if (c.type == dao::FieldType::Date)
        c.value = dao::formatDate(v.asDate());
    else if (v.isNull())
        c.value = IsTextField(field) ? QVariant(QStringLiteral("")) : QVariant(0);
    else
        c.value = v.variant();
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
    SearchTypedText();
    return true;
}

void FinderScreen::Delete()
{
    if (DeleteRow())
        ReadList();
}

// The character the key typed, in capitals; the key code's character when the key carries none
// (Ctrl held, a toolbar button).
void FinderScreen::TypeAhead(int KeyCode, int Shift)
{
    if (ctrlTypes || Shift != CtrlMask) {
        const QString typed = keyText();
        const bool printable = typed.size() == 1 && typed[0].isPrint();
        txtKriter->setText(txtKriter->text() + (printable ? dao::trUpper(typed) : KeyCodeToChar(qint16(KeyCode))));
    }
    SearchTypedText();
}

// Ctrl+V: the clipboard's first line extends the search as if it were typed.
void FinderScreen::PasteSearchText()
{
    QString pasted = QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
    pasted.removeIf([](QChar c) { return !c.isPrint(); });
    txtKriter->setText(txtKriter->text() + dao::trUpper(pasted));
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
        SearchOn(field);
    ReadList();
}

void FinderScreen::SearchCurrentColumn()
{
    const int field = CurrentField();
    if (field >= 0)
        SearchOn(field);
    ReadList();
}

// The search condition: the field begins with the whole typed text, taken as plain text.
void FinderScreen::SearchOn(int field)
{
    m_search = Condition{source->fieldName(field), source->fieldType(field), Condition::BeginsWith,
                         dao::likeEscape(txtKriter->text()) + QLatin1Char('%')};
}
