#include "platform/ui/ColumnFit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace ui {

namespace {

const char* const kFitProperty = "columnFit";
// A width the screen sets below this keeps a column out of sight while it still holds cells.
constexpr int kOutOfSight = 4;
// A column of free text keeps room for this many characters before the view scrolls sideways.
constexpr int kLeastCharacters = 8;

QHash<QString, QHash<int, int>>& draggedWidths()
{
    static QHash<QString, QHash<int, int>> widths;
    return widths;
}

// Room around a value: the delegate's text margins, the grid line and a little air.
int cellMargin(const QAbstractItemView* view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
}

int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

} // namespace

QFont ColumnFit::headerFont(const QHeaderView* header)
{
    // The header of a selected column is drawn bold: the widest of the two.
    QFont font = header->font();
    if (header->highlightSections())
        font.setBold(true);
    return font;
}

ColumnFit* ColumnFit::attach(QAbstractItemView* view)
{
    if (ColumnFit* fit = of(view)) {
        fit->modelChanged();
        return fit;
    }
    return new ColumnFit(view);
}

ColumnFit* ColumnFit::of(const QAbstractItemView* view)
{
    return view ? view->property(kFitProperty).value<ColumnFit*>() : nullptr;
}

QHeaderView* ColumnFit::header(const QAbstractItemView* view)
{
    if (auto table = qobject_cast<const QTableView*>(view))
        return table->horizontalHeader();
    if (auto tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    return nullptr;
}

int ColumnFit::headerTextWidth(const QHeaderView* header, int section)
{
    const QString text = header->model() ? header->model()->headerData(section, header->orientation()).toString() : QString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return widestLine(QFontMetrics(headerFont(header)), text) + 2 * margin + 2;
}

int ColumnFit::cellWidth(const QAbstractItemView* view, const QString& value)
{
    return widestLine(QFontMetrics(view->font()), value) + cellMargin(view);
}

bool ColumnFit::isCut(const QAbstractItemView* view, const QString& value, int width)
{
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    return widestLine(QFontMetrics(view->font()), value) + margins > width;
}

int ColumnFit::twoLineAdvance(const QFontMetrics& fm, const QString& value)
{
    const QStringList words = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int best = fm.horizontalAdvance(words.join(QLatin1Char(' ')));
    for (int k = 1; k < words.size(); ++k)
        best = std::min(best, std::max(fm.horizontalAdvance(words.mid(0, k).join(QLatin1Char(' '))),
                                       fm.horizontalAdvance(words.mid(k).join(QLatin1Char(' ')))));
    return best;
}

int ColumnFit::twoLineWidth(const QAbstractItemView* view, const QString& value)
{
    return twoLineAdvance(QFontMetrics(view->font()), value) + cellMargin(view);
}

bool ColumnFit::isShownWhole(const QAbstractItemView* view, const QModelIndex& index)
{
    const QString value = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    if (value.isEmpty() || !isCut(view, value, cell.width()))
        return true;
    const ColumnFit* fit = of(view);
    if (!fit || !fit->isSubject(index.column()))
        return false;
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QRect used = QFontMetrics(view->font()).boundingRect(QRect(0, 0, cell.width() - margins, 100000), Qt::TextWordWrap, value);
    return used.width() <= cell.width() - margins && used.height() <= cell.height();
}

void ColumnFit::setSubjectColumns(const QList<int>& columns, int lines)
{
    m_subject = columns;
    m_subjectLines = lines;
    m_subjectShown = false;
    schedule(false);
}

bool ColumnFit::isHeaderCut(const QHeaderView* header, int section)
{
    return headerTextWidth(header, section) - 2 > header->sectionSize(section);
}

bool ColumnFit::isFreeText(const QString& value)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    int words = 0;
    for (const QString& word : value.split(spaces, Qt::SkipEmptyParts))
        if (std::any_of(word.begin(), word.end(), [](QChar ch) { return ch.isLetter(); }) && ++words == 2)
            return true;
    return false;
}

void ColumnFit::forgetDraggedWidths()
{
    draggedWidths().clear();
}

ColumnFit::ColumnFit(QAbstractItemView* view) : QObject(view), m_view(view), m_header(header(view))
{
    view->setProperty(kFitProperty, QVariant::fromValue(this));
    if (!m_header)
        return;
    m_header->setStretchLastSection(false);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    m_header->viewport()->installEventFilter(this);
    connect(m_header, &QHeaderView::sectionResized, this, &ColumnFit::sectionResized);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(false); });
    connect(view->horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_userScrolled = true; });
    modelChanged();
}

// A new model or new rows: what was measured is forgotten, the rows on show are measured again.
void ColumnFit::modelChanged()
{
    QAbstractItemModel* model = m_view->model();
    if (model != m_model) {
        m_subjectShown = false;
        m_userScrolled = false;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        // Later, from the event loop: a model also signals while its view is being destroyed.
        if (model) {
            // Rows read again while widths are kept are measured anew, the values seen before kept.
            auto forget = [this] {
                if (m_keeping > 0)
                    m_measuredLast = -1;
                schedule(m_keeping == 0);
            };
            // Changed rows are measured again.
            auto again = [this] {
                m_measuredLast = -1;
                schedule(false);
            };
            connect(model, &QAbstractItemModel::modelReset, this, forget);
            connect(model, &QAbstractItemModel::layoutChanged, this, forget);
            connect(model, &QAbstractItemModel::columnsInserted, this, forget);
            connect(model, &QAbstractItemModel::columnsRemoved, this, forget);
            connect(model, &QAbstractItemModel::rowsInserted, this, again);
            connect(model, &QAbstractItemModel::headerDataChanged, this, again);
            connect(model, &QAbstractItemModel::dataChanged, this, again);
        }
    }
    forgetValues();
    measureShownRows();
    fit();
}

void ColumnFit::forgetValues()
{
    m_values.clear();
    m_letters.clear();
    m_freeText.clear();
    m_twoLines.clear();
    m_measuredLast = -1;
    m_forget = false;
}

// The rows the viewport shows; a view not laid out yet shows the rows its height holds.
void ColumnFit::schedule(bool forget)
{
    m_forget = m_forget || forget;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        measureShownRows();
        fit();
    });
}

// Rows measured before are not measured again until their values may have changed; values to
// forget are forgotten first.
void ColumnFit::measureShownRows()
{
    if (m_forget)
        forgetValues();
    if (!m_model || m_model->rowCount() == 0)
        return;
    const int height = std::max(1, m_view->viewport()->height());
    int first = m_view->indexAt(QPoint(1, 1)).row();
    if (first < 0)
        first = 0;
    int last = m_view->indexAt(QPoint(1, height - 1)).row();
    if (last < 0) {
        // Rows that end above the viewport's bottom are all in view.
        const QRect lastRow = m_view->visualRect(m_model->index(m_model->rowCount() - 1, 0, m_view->rootIndex()));
        const int rowHeight = std::max(1, m_view->sizeHintForRow(first));
        last = lastRow.isValid() && lastRow.bottom() < height ? m_model->rowCount() - 1 : first + height / rowHeight + 1;
    }
    last = std::min(last, m_model->rowCount() - 1);
    if (first >= m_measuredFirst && last <= m_measuredLast)
        return;
    measure(first, last, 0, m_model->columnCount() - 1);
    // The measured rows stay one run: joined when they touch, else the newest only.
    if (m_measuredLast < m_measuredFirst || last + 1 < m_measuredFirst || first > m_measuredLast + 1) {
        m_measuredFirst = first;
        m_measuredLast = last;
    } else {
        m_measuredFirst = std::min(m_measuredFirst, first);
        m_measuredLast = std::max(m_measuredLast, last);
    }
}

void ColumnFit::measure(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (!m_model || firstRow < 0 || firstColumn < 0)
        return;
    const int columns = m_model->columnCount();
    if (m_values.size() < columns) {
        m_values.resize(columns, 0);
        m_letters.resize(columns, false);
        m_freeText.resize(columns, false);
        m_twoLines.resize(columns, 0);
    }
    const QFontMetrics fm(m_view->font());
    const int margin = cellMargin(m_view);
    lastColumn = std::min(lastColumn, columns - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (m_header && m_header->isSectionHidden(c))
                continue; // measured once shown
            const QString text = m_model->index(r, c, m_view->rootIndex()).data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            m_values[c] = std::max(m_values[c], widestLine(fm, text) + margin);
            if (!m_letters[c] && std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetter(); }))
                m_letters[c] = true;
            if (!m_freeText[c] && isFreeText(text))
                m_freeText[c] = true;
            if (isSubject(c))
                m_twoLines[c] = std::max(m_twoLines[c], twoLineWidth(m_view, text));
        }
    }
}

int ColumnFit::contentWidth(int column) const
{
    int need = headerTextWidth(m_header, column);
    if (column < m_values.size())
        need = std::max(need, m_values[column]);
    return std::max(need, m_header->minimumSectionSize());
}

int ColumnFit::neededWidth(int column) const
{
    return std::max(contentWidth(column), m_set.value(column, 0));
}

bool ColumnFit::isTextColumn(int column) const
{
    if (!m_model)
        return false;
    const QVariant declared = m_model->headerData(column, Qt::Horizontal, TextColumnRole);
    if (declared.isValid())
        return declared.toBool();
    return column < m_letters.size() && m_letters[column];
}

bool ColumnFit::givesUpWidth(int column) const
{
    if (!m_model)
        return false;
    if (isSubject(column))
        return false;
    const QVariant declared = m_model->headerData(column, Qt::Horizontal, TextColumnRole);
    if (declared.isValid() && !declared.toBool())
        return false;
    // A column without values has none to cut: it may come down to its header.
    return !hasValues(column) || m_freeText[column];
}

bool ColumnFit::hasValues(int column) const
{
    return column < m_values.size() && m_values[column] > 0;
}

int ColumnFit::leastWidth(int column) const
{
    const int width = m_header->sectionSize(column);
    if (draggedWidths().value(sessionKey()).contains(column) || width < kOutOfSight)
        return width;
    if (isSubject(column))
        return std::min(width, subjectLeast(column));
    if (!givesUpWidth(column))
        return std::min(width, contentWidth(column));
    if (!hasValues(column))
        return std::min(width, contentWidth(column));
    const int least = QFontMetrics(m_view->font()).averageCharWidth() * kLeastCharacters + cellMargin(m_view);
    return std::min(width, std::max(least, headerTextWidth(m_header, column)));
}

int ColumnFit::wholeColumnsInView(const QHeaderView* header, int room, const std::function<int(int)>& width)
{
    int count = 0;
    int x = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c))
            continue;
        x += width(c);
        if (x > room)
            break;
        ++count;
    }
    return count;
}

bool ColumnFit::couldShowMoreColumns() const
{
    if (!m_header)
        return false;
    const int room = m_view->viewport()->width();
    const int now = wholeColumnsInView(m_header, room, [this](int c) { return m_header->sectionSize(c); });
    const int least = wholeColumnsInView(m_header, room, [this](int c) { return leastWidth(c); });
    return least > now;
}

// Takes the excess width from the columns of free text, the widest first, none below its header
// and a few characters. Where that is not enough they all come down to that least width, so that
// as many columns as can be are whole in view; the room left at the right edge goes back to the
// free text in view, and the view scrolls sideways to the rest.
void ColumnFit::shrinkFreeText(QList<int>& widths, int excess, const QHash<int, int>& dragged) const
{
    const int least = QFontMetrics(m_view->font()).averageCharWidth() * kLeastCharacters + cellMargin(m_view);
    QHash<int, int> floors;
    for (int c = 0; c < widths.size(); ++c)
        if (!m_header->isSectionHidden(c) && !dragged.contains(c) && widths[c] >= kOutOfSight && givesUpWidth(c))
            floors[c] = std::min(widths[c], hasValues(c) ? std::max(least, headerTextWidth(m_header, c)) : contentWidth(c));
    QList<int> subject;
    for (int c : m_subject)
        if (c < widths.size() && !m_header->isSectionHidden(c) && !dragged.contains(c) && widths[c] >= kOutOfSight) {
            floors[c] = std::min(widths[c], subjectLeast(c));
            subject << c;
        }
    if (floors.isEmpty())
        return;
    const QList<int> needed = widths;
    // The highest level at which the columns cut down to it free the wanted width.
    auto levelFreeing = [&](const QList<int>& columns, int wanted) {
        auto freed = [&](int level) {
            int sum = 0;
            for (int c : columns)
                sum += needed[c] - std::max(floors[c], std::min(needed[c], level));
            return sum;
        };
        int low = 0;
        int high = *std::max_element(needed.cbegin(), needed.cend());
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (freed(mid) >= wanted)
                low = mid;
            else
                high = mid - 1;
        }
        for (int c : columns)
            widths[c] = std::max(floors[c], std::min(needed[c], low));
    };
    // The other free text first, then the subject down to two lines.
    QList<int> others;
    int freeable = 0;
    for (auto it = floors.cbegin(); it != floors.cend(); ++it)
        if (!subject.contains(it.key())) {
            others << it.key();
            freeable += needed[it.key()] - it.value();
        }
    if (freeable >= excess) {
        levelFreeing(others, excess);
        return;
    }
    for (int c : std::as_const(others))
        widths[c] = floors[c];
    // Widths the screen set above what a column's header and values need give way before the
    // subject does (an empty column's room goes to the name).
    const auto setAboveNeed = [&](int c) {
        return !floors.contains(c) && !m_header->isSectionHidden(c) && !dragged.contains(c) && widths[c] >= kOutOfSight
            && m_set.contains(c) && widths[c] > contentWidth(c);
    };
    if (!subject.isEmpty()) {
        int rest = excess - freeable;
        for (int c = 0; c < widths.size() && rest > 0; ++c)
            if (setAboveNeed(c)) {
                const int given = std::min(rest, widths[c] - contentWidth(c));
                widths[c] -= given;
                rest -= given;
            }
        if (rest <= 0)
            return;
        freeable = excess - rest;
    }
    int subjectFreeable = 0;
    for (int c : std::as_const(subject))
        subjectFreeable += needed[c] - floors[c];
    if (freeable + subjectFreeable >= excess) {
        levelFreeing(subject, excess - freeable);
        return;
    }
    for (auto it = floors.cbegin(); it != floors.cend(); ++it)
        widths[it.key()] = it.value();
    // Widths the screen set above what a column's values need give way too.
    for (int c = 0; c < widths.size(); ++c)
        if (!floors.contains(c) && !m_header->isSectionHidden(c) && !dragged.contains(c) && widths[c] >= kOutOfSight
            && m_set.contains(c))
            widths[c] = std::min(widths[c], contentWidth(c));
    const int room = m_view->viewport()->width();
    const int whole = wholeColumnsInView(m_header, room, [&](int c) { return widths[c]; });
    int used = 0;
    QList<int> inView;
    for (int v = 0, n = 0; v < m_header->count() && n < whole; ++v) {
        const int c = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(c))
            continue;
        ++n;
        used += widths[c];
        if (floors.contains(c))
            inView << c;
    }
    if (inView.isEmpty() || used >= room)
        return;
    // Back up to the width they need: the subject first, then the others widest first; what is
    // left widens the widest of them, so that the next column starts at the edge rather than
    // showing cut.
    int spare = room - used;
    for (int c : std::as_const(inView))
        if (subject.contains(c)) {
            const int back = std::min(spare, needed[c] - widths[c]);
            widths[c] += back;
            spare -= back;
            used += back;
            floors[c] = widths[c];
        }
    int grow = 0;
    for (int c : std::as_const(inView))
        grow += needed[c] - widths[c];
    if (grow > spare)
        levelFreeing(inView, grow - spare);
    else
        for (int c : std::as_const(inView))
            widths[c] = needed[c];
    int widest = inView.first();
    for (int c : std::as_const(inView)) {
        used += widths[c] - floors[c];
        if (widths[c] > widths[widest])
            widest = c;
    }
    widths[widest] += std::max(0, room - used);
}

void ColumnFit::fit()
{
    if (!m_model || !m_header || m_fitting)
        return;
    m_fitting = true;
    const QHash<int, int> dragged = draggedWidths().value(sessionKey());
    const int columns = m_header->count();
    QList<int> widths(columns, 0);
    int total = 0;
    int fill = -1;  // the widest text column
    int widest = -1; // the widest column, where no text column is known (an empty list)
    for (int c = 0; c < columns; ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        if (dragged.contains(c)) {
            widths[c] = dragged.value(c);
        } else if (m_set.contains(c) && m_set.value(c) < kOutOfSight) {
            widths[c] = m_set.value(c); // a column the screen keeps out of sight
        } else {
            // The header makes no section narrower than its least size.
            widths[c] = neededWidth(c);
            if (isTextColumn(c) && (fill < 0 || widths[c] > widths[fill]))
                fill = c;
            if (widest < 0 || widths[c] > widths[widest])
                widest = c;
        }
        total += widths[c];
    }
    if (fill < 0)
        fill = widest;
    const int room = m_view->viewport()->width();
    if (fill >= 0 && total < room)
        widths[fill] += room - total;
    else if (total > room)
        shrinkFreeText(widths, total - room, dragged);
    bool changed = false;
    for (int c = 0; c < columns; ++c)
        if (!m_header->isSectionHidden(c) && m_header->sectionSize(c) != widths[c]) {
            m_header->resizeSection(c, widths[c]);
            changed = true;
        }
    fitRowHeights();
    if (changed || !m_subjectShown)
        showSubject();
    m_fitting = false;
}

int ColumnFit::subjectLeast(int column) const
{
    const int twoLines = column < m_twoLines.size() ? m_twoLines[column] : 0;
    const int oneLine = column < m_values.size() ? std::min(m_values[column], m_view->viewport()->width()) : 0;
    return std::max({m_subjectLines == 1 ? oneLine : twoLines, headerTextWidth(m_header, column), m_header->minimumSectionSize()});
}

// The measured rows whose value in a subject column takes two lines at its width are two lines
// high; the others keep the view's row height.
void ColumnFit::fitRowHeights()
{
    auto table = qobject_cast<QTableView*>(m_view);
    if (!table || m_subject.isEmpty() || !m_model || m_measuredLast < m_measuredFirst)
        return;
    QHeaderView* rows = table->verticalHeader();
    const int one = rows->defaultSectionSize();
    const int two = one + QFontMetrics(m_view->font()).lineSpacing();
    const int last = std::min(m_measuredLast, m_model->rowCount(m_view->rootIndex()) - 1);
    for (int r = m_measuredFirst; r <= last; ++r) {
        bool wraps = false;
        for (int c : std::as_const(m_subject))
            if (!m_header->isSectionHidden(c)
                && isCut(m_view, m_model->index(r, c, m_view->rootIndex()).data(Qt::DisplayRole).toString(), m_header->sectionSize(c)))
                wraps = true;
        const int height = wraps ? two : one;
        if (rows->sectionSize(r) != height)
            rows->resizeSection(r, height);
    }
}

// The subject whole in view: where it is not from the view's left edge, the view scrolls as far
// as it takes, once for each model and fit; a view the user scrolled stays where it is.
void ColumnFit::showSubject()
{
    if (m_subject.isEmpty() || !m_model || m_model->rowCount(m_view->rootIndex()) == 0 || !m_view->isVisible())
        return;
    if (m_userScrolled)
        return;
    QScrollBar* bar = m_view->horizontalScrollBar();
    int first = -1;
    int last = -1;
    for (int c : std::as_const(m_subject)) {
        if (c >= m_header->count() || m_header->isSectionHidden(c))
            continue;
        if (first < 0 || m_header->sectionPosition(c) < m_header->sectionPosition(first))
            first = c;
        if (last < 0 || m_header->sectionPosition(c) > m_header->sectionPosition(last))
            last = c;
    }
    if (first < 0)
        return;
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    const int room = m_view->viewport()->width();
    const int end = m_header->sectionPosition(last) + m_header->sectionSize(last);
    const int row = std::max(0, m_view->indexAt(QPoint(1, 1)).row());
    bar->setValue(0);
    if (end > room)
        m_view->scrollTo(m_model->index(row, last, m_view->rootIndex()));
    // Its first column at the left edge where that keeps the last in view.
    if (m_header->sectionViewportPosition(first) < 0 && end - m_header->sectionPosition(first) <= room)
        m_view->scrollTo(m_model->index(row, first, m_view->rootIndex()));
    m_subjectShown = true;
}

// The view's place among the windows, by object names: the same screen opened again finds the
// widths dragged before.
QString ColumnFit::sessionKey() const
{
    QStringList names;
    for (const QObject* o = m_view; o; o = o->parent())
        if (!o->objectName().isEmpty())
            names.prepend(o->objectName());
    return names.join(QLatin1Char('/'));
}

ColumnFit::Hold::Hold(const QAbstractItemView* view) : m_fit(ColumnFit::of(view))
{
    if (m_fit) {
        m_was = m_fit->m_fitting;
        m_fit->m_fitting = true;
    }
}

ColumnFit::Hold::~Hold()
{
    if (m_fit) {
        m_fit->m_fitting = m_was;
        m_fit->schedule(true);
    }
}

ColumnFit::KeepWidths::KeepWidths(const QAbstractItemView* view) : m_fit(ColumnFit::of(view))
{
    if (m_fit)
        ++m_fit->m_keeping;
}

ColumnFit::KeepWidths::~KeepWidths()
{
    if (m_fit)
        --m_fit->m_keeping;
}

// A value shortened to its column shows whole in the tool tip, unless the model gives one.
bool ColumnFit::showWholeValue(QHelpEvent* event)
{
    const QModelIndex index = m_view->indexAt(event->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    const QString value = index.data(Qt::DisplayRole).toString();
    if (!isCut(m_view, value, m_view->visualRect(index).width()))
        return false;
    QToolTip::showText(event->globalPos(), value, m_view->viewport(), m_view->visualRect(index));
    return true;
}

void ColumnFit::sectionResized(int section, int oldSize, int newSize)
{
    if (oldSize == 0 && newSize > 0)
        m_measuredLast = -1; // a column shown again has its values measured
    if (m_fitting || newSize <= 0)
        return;
    if (m_dragging)
        draggedWidths()[sessionKey()][section] = newSize;
    else
        m_set[section] = newSize;
    schedule(false);
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_dragging = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_dragging = false;
    } else if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        m_subjectShown = false;
        measureShownRows();
        fit();
    } else if (watched == m_view->viewport() && event->type() == QEvent::ToolTip) {
        return showWholeValue(static_cast<QHelpEvent*>(event));
    } else if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Show:
            if (m_view->model() != m_model)
                modelChanged();
            measureShownRows();
            fit();
            break;
        case QEvent::FontChange:
            forgetValues();
            measureShownRows();
            fit();
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace ui
