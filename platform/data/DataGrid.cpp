/*
 * Shows a RecordSource as an editable table and keeps the grid's current row and the source's
 * current record in step. RecordGridModel reads its cells from the source and writes typed text
 * back through fromText and setValue. DataGrid moves the source when another row becomes current,
 * and followSource moves the grid when the source has moved; the shared flag m_syncing keeps one
 * direction from setting off the other. setSource creates the model, so it must come before
 * setColumns, setCol and the other calls that use it. Work can also be put off until the rows are
 * painted.
 */
#include "platform/data/DataGrid.h"

#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Dialogs.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>

namespace data {

// The model keeps no rows of its own, just the column list; the source's signals are passed on
// here as model signals, so views learn of a change when the source announces it.
RecordGridModel::RecordGridModel(RecordSource* source, QObject* parent) : QAbstractTableModel(parent), m_source(source)
{
    connect(source, &RecordSource::RowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(source, &RecordSource::RowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The new rows come before the row of a new record, which stays last.
    connect(source, &RecordSource::RowsShown, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        endInsertRows();
    });
}

bool RecordGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_source->canReadMore();
}

// The view asks for more as it nears the last row. No insertion is announced here, because the
// RowsShown handler in the constructor does that for rows the source brings in.
void RecordGridModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        m_source->readMore();
}

void RecordGridModel::setColumns(const QList<GridColumn>& columns)
{
    // A full reset, since the number of columns may change. It also clears the view's current
    // cell, which DataGrid::followSource then restores.
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordGridModel::setHeader(int column, const QString& header)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].header = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordGridModel::setTwoLineHeaders(bool on)
{
    m_twoLineHeaders = on;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void RecordGridModel::setAllowAddNew(bool on)
{
    beginResetModel();
    m_allowAddNew = on;
    endResetModel();
}

bool RecordGridModel::isNewRow(int row) const
{
    // Rows count from 0, so with 20 records shown the records are rows 0 to 19 and row 20 is the
    // new one.
    return m_allowAddNew && row == m_source->shownCount();
}

int RecordGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_source->shownCount() + (m_allowAddNew ? 1 : 0);
}

int RecordGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

dao::Value RecordGridModel::cell(int row, int field) const
{
    // The new row has no record behind it. While one is being added, its cells come from the
    // values typed so far, fetched by field name; before that they are null and show blank.
    if (isNewRow(row))
        return m_source->editMode() == RecordSource::EditAdd ? m_source->value(m_source->fieldName(field)) : dao::Value();
    return m_source->valueAt(row, field);
}

bool RecordGridModel::isNumberColumn(int column) const
{
    // The format outranks the field type, so an expression formatted as money is right-aligned
    // although its type is unknown. The column must be in range, as it is not checked here.
    const GridColumn& c = m_columns[column];
    if (c.format == Format::Grouped2 || c.format == Format::Money2)
        return true;
    if (c.format == Format::ShortDate)
        return false;
    const int f = m_source->fieldIndex(c.field);
    switch (f < 0 ? dao::FieldType::Unknown : m_source->fieldType(f)) {
    case dao::FieldType::Currency:
    case dao::FieldType::Double:
    case dao::FieldType::Single:
    case dao::FieldType::Long:
    case dao::FieldType::Integer:
    case dao::FieldType::Byte:
        return true;
    default:
        return false;
    }
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Money and numbers stand right-aligned, their digits under each other.
    if (role == Qt::TextAlignmentRole)
        return ((isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter).toInt();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const GridColumn& c = m_columns[index.column()];
    const int f = m_source->fieldIndex(c.field);
    if (f < 0)
        return {};
    const dao::Value v = cell(index.row(), f);
    const dao::FieldType type = m_source->fieldType(f);
    // The editor gets the plain form because setData hands its text to fromText: that reads "True"
    // and "False", but not the "Evet" and "Hayır" shown in the cell.
    if (role == Qt::EditRole)
        return displayText(v, type, Format::Plain);
    // Shown as a dealer reads them: yes or no, money with two decimals and digit grouping.
    if (type == dao::FieldType::YesNo && !v.isNull())
        return v.asBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    if (type == dao::FieldType::Currency && c.format == Format::Plain)
        return displayText(v, type, Format::Grouped2);
    return displayText(v, type, c.format);
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Three answers are possible: true for text, false for other known types or a formatted
    // column, and an invalid QVariant when the type cannot tell.
    if (orientation == Qt::Horizontal && role == ui::TextColumnRole) {
        if (section >= 0 && section < m_columns.size() && m_columns[section].format != Format::Plain)
            return false; // money or a date
        const int f = section >= 0 && section < m_columns.size() ? m_source->fieldIndex(m_columns[section].field) : -1;
        const dao::FieldType type = f < 0 ? dao::FieldType::Unknown : m_source->fieldType(f);
        if (type == dao::FieldType::Unknown) // no list read yet, or an expression: the values tell
            return {};
        return type == dao::FieldType::Text || type == dao::FieldType::Memo;
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QString();
        // A column of a bare field is titled with the field's name.
        const GridColumn& c = m_columns[section];
        QString caption = c.header.isEmpty() ? c.field : c.header;
        if (m_twoLineHeaders) {
            int blank = -1;
            // Length of the longer line if the caption breaks at this blank; the loop keeps the
            // blank where that is smallest, the earlier one on a tie. "SON ALIS FIYATI" has 15
            // characters and blanks at 3 and 8: these give 11 and 8, so it breaks into "SON ALIS"
            // and "FIYATI".
            const auto longer = [&caption](int at) { return std::max(at, int(caption.size()) - at - 1); };
            for (int i = int(caption.indexOf(QLatin1Char(' '))); i >= 0; i = int(caption.indexOf(QLatin1Char(' '), i + 1)))
                if (blank < 0 || longer(i) < longer(blank))
                    blank = i;
            // The break takes the place of the blank. Without a blank it is inserted after the
            // first slash, which stays, provided there is text on both sides. columnHeader has to
            // reverse both forms.
            if (blank >= 0)
                caption[blank] = QLatin1Char('\n');
            else if (const int slash = int(caption.indexOf(QLatin1Char('/'))); slash > 0 && slash + 1 < caption.size())
                caption.insert(slash + 1, QLatin1Char('\n')); // "BARKODU/KODU"
        }
        return caption;
    }
    return isNewRow(section) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A read-only column can still be filled in on the new row, but without m_allowUpdate not even
    // that row is editable.
    if (index.isValid() && m_allowUpdate && (isNewRow(index.row()) || !m_columns[index.column()].readOnly))
        f |= Qt::ItemIsEditable;
    return f;
}

// Converts the text first, then brings the source to the edited row, then sets the value there.
// Whatever step fails, the message is kept in m_error and shown, and false is returned.
bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GridColumn& c = m_columns[index.column()];
    const int f = m_source->fieldIndex(c.field);
    // Nothing has touched the source yet, so a text that does not fit leaves it as it was. An
    // empty text does fit and sets the field to null.
    const std::optional<QVariant> stored = fromText(value.toString(), m_source->fieldType(f));
    if (!stored) {
        m_error = conversionError(c.field);
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    bool ok;
    if (isNewRow(index.row())) {
        // addNew is called for the first cell typed in the new row; later cells find EditAdd
        // already set and go into the same record.
        ok = (m_source->editMode() == RecordSource::EditAdd || m_source->addNew()) && m_source->setValue(c.field, *stored);
    } else {
        // setValue takes no row, so the source has to stand on this one first. If it does already,
        // moveTo is skipped.
        ok = (index.row() == m_source->absolutePosition() || m_source->moveTo(index.row()))
            && m_source->setValue(c.field, *stored);
    }
    if (!ok) {
        m_error = m_source->lastError();
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(columnCount() - 1));
    return true;
}

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab moves on to the next field, as Enter does
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    // A click on a heading sorts the list again: its columns keep their widths, so that the
    // next click finds its heading where it was.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Stays in scope during the emit, so a sort done by a directly connected handler still
        // falls under it.
        const ui::ColumnFit::KeepWidths keep(this);
        emit HeadClick(column);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, &DataGrid::DblClick);
}

void DataGrid::setSource(RecordSource* source)
{
    m_source = source;
    m_model = new RecordGridModel(source, this);
    setModel(m_model);
    source->setShownOn(this);
    // Connected after setModel, so the view's own handling of a reset, which clears the current
    // cell, comes first and followSource can then set it again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followSource);
    connect(source, &RecordSource::Reposition, this, &DataGrid::followSource);
    ui::ColumnFit::attach(this);
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        setColumnHidden(i, !columns[i].visible);
}

int DataGrid::Col() const
{
    return m_col;
}

void DataGrid::setCol(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    // Remembered even when there is no row to select, so that followSource can use the column once
    // rows arrive.
    m_col = column;
    // With no current cell the source's position is used, or row 0 if that is negative. When the
    // grid has no such row, currentChanged will not run, so RowColChange is emitted directly.
    const int row = currentIndex().isValid() ? currentIndex().row() : std::max(0, m_source->absolutePosition());
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, column));
    else
        emit RowColChange();
}

QString DataGrid::columnField(int column) const
{
    return column >= 0 && column < m_model->columns().size() ? m_model->columns()[column].field : QString();
}

void DataGrid::titleBareColumns(const dao::Database& db, const QString& table)
{
    const QList<GridColumn>& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].header.isEmpty())
            continue;
        // A column for which no caption is found keeps its empty header, and headerData goes on
        // showing the field name.
        const QString caption = db.fieldCaption(table, columns[i].field);
        if (!caption.isEmpty())
            m_model->setHeader(i, caption);
    }
}

QString DataGrid::columnHeader(int column) const
{
    // The slash form must be replaced first: "BARKODU/" and "KODU" on two lines become
    // "BARKODU/KODU" again, where the second replacement alone would leave a blank after the
    // slash.
    return m_model->headerData(column, Qt::Horizontal).toString().replace(QStringLiteral("/\n"), QStringLiteral("/")).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The record source moved: the grid's current row follows, in the same column.
void DataGrid::followSource()
{
    // While a record is being added the grid stays on the new row and is not pulled to the
    // source's position.
    if (m_syncing || m_source->editMode() == RecordSource::EditAdd)
        return;
    const int row = m_source->absolutePosition();
    // setCurrentIndex leads to currentChanged, which would otherwise call rowLeft and move the
    // source in turn.
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, shownColumn(m_col)));
    m_syncing = false;
}

int DataGrid::shownColumn(int column) const
{
    // A hidden column gives way to the first visible one; if all are hidden, the column comes back
    // unchanged.
    if (!isColumnHidden(column))
        return column;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return column;
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    // Runs before the base class, which on gaining focus without a current cell would pick one
    // itself, regardless of the source's position.
    const QModelIndex current = currentIndex();
    if (m_model && m_source && m_model->rowCount() > 0 && (!current.isValid() || isColumnHidden(current.column()))) {
        const int at = m_source->absolutePosition();
        const int row = current.isValid() ? current.row() : std::clamp(at, 0, m_model->rowCount() - 1);
        // With the source at 5, row 5 is selected and the source left alone. With the source at
        // -1, the clamp gives row 0, the flag stays false, and currentChanged moves the source
        // there.
        m_syncing = row == at; // the record source is on that row already
        setCurrentIndex(m_model->index(row, shownColumn(current.isValid() ? current.column() : m_col)));
        m_syncing = false;
    }
    QTableView::focusInEvent(event);
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End has to read the remaining rows first, or it would end at the last row shown so far.
    // With an edit open that reading is skipped, and the cursor does stop there.
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier) && m_source && m_source->canReadMore()
        && m_source->editMode() == RecordSource::EditNone && !m_source->moveLast() && m_source->stopped())
        return currentIndex(); // the reading of the last rows was stopped: the current row stays
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    m_col = current.column();
    // An invalid previous index has row -1, so the first cell ever selected counts as a change of
    // row. A move within the row changes m_col but leaves the source alone.
    if (!m_syncing && current.row() != previous.row())
        rowLeft(current.row());
    emit RowColChange();
}

// Another row became current in the grid: the record source stores the row that was left.
void DataGrid::rowLeft(int row)
{
    const bool toNewRow = m_model->isNewRow(row);
    if (toNewRow && m_source->editMode() == RecordSource::EditAdd)
        return; // the new row being typed is the one entered
    m_syncing = true;
    // The source has no record at the new row to move to, so the row left behind is stored with
    // update instead.
    const bool ok = toNewRow ? m_source->update() : m_source->moveTo(row);
    if (!ok) {
        ui::MsgBox(m_source->lastError(), ui::Buttons::OK, ui::Icon::Critical);
        // The grid already stands on the new position, so the edit that could not be stored is
        // dropped and the move tried again; otherwise the source would stay on the old row.
        m_source->cancelUpdate();
        if (!toNewRow)
            m_source->moveTo(row);
    }
    m_syncing = false;
    // A model reset during the store clears the current cell while m_syncing holds followSource
    // back, so it is called here once the flag is down.
    if (m_model->rowCount() > row && currentIndex().row() != row)
        followSource();
}

void DataGrid::afterPaint(std::function<void()> work)
{
    // Returning false marks the work as done after a single step.
    stepsAfterPaint([work = std::move(work)] {
        work();
        return false;
    });
}

void DataGrid::stepsAfterPaint(std::function<bool()> step)
{
    // There is one slot for pending work: a new step replaces one that has not run yet.
    m_afterPaint = std::move(step);
    if (m_afterPaintTimer)
        m_afterPaintTimer->stop(); // the new work waits for its own paint
    // Asks for a paint even if nothing changed, because viewportEvent starts the timer from a
    // paint.
    viewport()->update();
}

bool DataGrid::viewportEvent(QEvent* event)
{
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Paint && m_afterPaint) {
        // A timer of its own, not a queued call: the work waits for the next turn of the event
        // loop, after the painted rows are out.
        if (!m_afterPaintTimer) {
            m_afterPaintTimer = new QTimer(this);
            m_afterPaintTimer->setSingleShot(true);
            m_afterPaintTimer->setInterval(0);
            connect(m_afterPaintTimer, &QTimer::timeout, this, [this] {
                // Taken out of the member before it runs, so the step may itself call
                // stepsAfterPaint; m_afterPaint is then filled again and the old step is dropped.
                // A step that returns true twice and then false runs three times, once per timer
                // shot, which leaves the event loop free in between.
                auto step = std::exchange(m_afterPaint, {});
                // Another step unless the work is done or was replaced meanwhile.
                if (step && step() && !m_afterPaint) {
                    m_afterPaint = std::move(step);
                    m_afterPaintTimer->start();
                }
            });
        }
        // Another paint before the timer fires starts it afresh, so several paints in a row still
        // lead to one run.
        m_afterPaintTimer->start();
    }
    return handled;
}

} // namespace data
