#include "platform/ui/LayoutCheck.h"

#include "platform/ui/ColumnFit.h"
#include "platform/ui/LeastSizes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace ui {

namespace {

const char* const kValueStart = "valueStartShown";
const char* const kReported = "layoutReported";

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

int rowHeight(const QAbstractItemView* view)
{
    const bool rows = view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    if (auto table = qobject_cast<const QTableView*>(view))
        return rows ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize();
    const int h = rows ? view->sizeHintForRow(0) : 0;
    return h > 0 ? h : view->fontMetrics().height() + 4;
}

} // namespace

bool MayGrowGrid(const QAbstractItemView* view)
{
    return ColumnFit::header(view) && IsLaidOut(view) && (view->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
        && view->maximumHeight() == QWIDGETSIZE_MAX;
}

int LeastGridHeight(const QAbstractItemView* view)
{
    const QHeaderView* header = ColumnFit::header(view);
    const int headerHeight = header && !header->isHidden() ? header->sizeHint().height() : 0;
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return headerHeight + kLeastGridRows * rowHeight(view) + 2 * view->frameWidth() + scrollBar;
}

namespace {

void checkGrid(QAbstractItemView* view, QList<LayoutFinding>& found)
{
    QHeaderView* header = ColumnFit::header(view);
    if (!header || header->isHidden() || !view->model())
        return;
    const QString name = nameOf(view);
    QAbstractItemModel* model = view->model();
    const ColumnFit* fit = ColumnFit::of(view);
    const int height = view->viewport()->height();
    const int first = std::max(0, view->indexAt(QPoint(1, 1)).row());
    int last = view->indexAt(QPoint(1, height - 2)).row();
    if (last < 0)
        last = model->rowCount(view->rootIndex()) - 1;
    const int room = view->viewport()->width();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) < 4)
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (ColumnFit::isHeaderCut(header, c))
            found << LayoutFinding{name, QStringLiteral("header \"%1\" is cut").arg(title)};
        bool freeText = fit && fit->givesUpWidth(c);
        for (int r = first; r <= last; ++r) {
            const QString value = model->index(r, c, view->rootIndex()).data().toString();
            if (!fit && ColumnFit::isFreeText(value))
                freeText = true;
            if (value.isEmpty() || !ColumnFit::isCut(view, value, header->sectionSize(c)))
                continue;
            if (fit && fit->isSubject(c)) {
                if (!ColumnFit::isShownWhole(view, model->index(r, c, view->rootIndex())))
                    found << LayoutFinding{name, QStringLiteral("value \"%1\" of column \"%2\" is cut").arg(value, title)};
                continue;
            }
            if (!(fit ? fit->givesUpWidth(c) : ColumnFit::isFreeText(value)))
                found << LayoutFinding{name, QStringLiteral("value \"%1\" of column \"%2\" is cut").arg(value, title)};
        }
        // With the view at its left edge, as the screen opens: a column that cannot be shortened
        // is whole in view or wholly beyond its right edge.
        const int x = header->sectionPosition(c);
        if (!freeText && x > 0 && x < room && x + header->sectionSize(c) > room)
            found << LayoutFinding{name, QStringLiteral("column \"%1\" is partly out of view").arg(title)};
        // A column the list is for is whole in view as the screen opens.
        const int shown = header->sectionViewportPosition(c);
        if (fit && fit->isSubject(c) && (shown < 0 || shown + header->sectionSize(c) > room))
            found << LayoutFinding{name, QStringLiteral("column \"%1\", which the list is for, is not whole in view").arg(title)};
    }
    if (fit && fit->couldShowMoreColumns())
        found << LayoutFinding{name, QStringLiteral("scrolls sideways while free text could give way")};
    if (MayGrowGrid(view)) {
        const int rows = height / std::max(1, rowHeight(view));
        if (rows < kLeastGridRows)
            found << LayoutFinding{name, QStringLiteral("shows %1 rows").arg(rows)};
    }
}

// A box that shows the end of its value: the value does not fit and the cursor lies beyond the
// part that shows.
void checkLineBox(QLineEdit* box, QList<LayoutFinding>& found)
{
    // A box being typed in shows where the typing is; one just entered, its value all selected,
    // shows the beginning.
    if (box->echoMode() != QLineEdit::Normal || (box->hasFocus() && (box->text().isEmpty() || box->selectedText() != box->text())))
        return;
    const QString text = box->displayText();
    const QMargins margins = box->textMargins();
    const int room = box->contentsRect().width() - margins.left() - margins.right() - 4;
    const QFontMetrics fm(box->font());
    if (fm.horizontalAdvance(text) <= room || fm.horizontalAdvance(text.left(box->cursorPosition())) <= room)
        return;
    auto combo = qobject_cast<QComboBox*>(box->parentWidget());
    found << LayoutFinding{nameOf(combo ? static_cast<QWidget*>(combo) : box),
                           QStringLiteral("shows the end of \"%1\"").arg(text)};
}

// Puts a box's cursor at the beginning when it loses the focus to another control. The focus of
// a combo box's text is the combo's own: the combo hands its focus events to the box directly,
// past any filter of the box.
class ValueStart : public QObject {
public:
    explicit ValueStart(QLineEdit* box) : QObject(box), m_box(box)
    {
        auto combo = qobject_cast<QComboBox*>(box->parentWidget());
        (combo && combo->lineEdit() == box ? static_cast<QWidget*>(combo) : box)->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Entered by a key, the box selects its whole value with the cursor at the end: the
        // same selection, made from the end back to the beginning, shows the beginning.
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_box, [box = m_box] {
                const int length = int(box->text().size());
                if (box->hasFocus() && length > 0 && box->selectedText() == box->text() && box->cursorPosition() == length)
                    box->setSelection(length, -length);
            });
        }
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_box->setCursorPosition(0);
        }
        return false;
    }

private:
    QLineEdit* m_box;
};

// A window is settled when the one-shot timers of its loading have run.
bool settled(const QWidget* window)
{
    for (const QTimer* t : window->findChildren<QTimer*>())
        if (t->isActive() && t->isSingleShot())
            return false;
    return true;
}

void appendReport(QWidget* window, const QString& file)
{
    const QList<LayoutFinding> found = LayoutFindings(window);
    if (found.isEmpty())
        return;
    QFile out(file);
    if (!out.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString title = window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                          : window->windowTitle();
    for (const LayoutFinding& f : found)
        out.write((title + u'\t' + f.control + u'\t' + f.what + u'\n').toUtf8());
}

// Waits (at most about 3 seconds) for the window's loading timers, then reports.
void reportWhenSettled(QPointer<QWidget> window, const QString& file, int tries)
{
    QTimer::singleShot(tries == 0 ? 0 : 50, [window, file, tries] {
        if (!window || !window->isVisible())
            return;
        if (!settled(window) && tries < 60) {
            reportWhenSettled(window, file, tries + 1);
            return;
        }
        appendReport(window, file);
    });
}

} // namespace

QList<LayoutFinding> LayoutFindings(QWidget* window)
{
    QList<LayoutFinding> found;
    QList<QAbstractItemView*> views = window->findChildren<QAbstractItemView*>();
    if (auto view = qobject_cast<QAbstractItemView*>(window))
        views.prepend(view);
    for (QAbstractItemView* view : views)
        if (view->isVisibleTo(window) && view->window() == window->window())
            checkGrid(view, found);
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (box->isVisibleTo(window) && box->window() == window->window())
            checkLineBox(box, found);
    // A window of a fixed border that may be resized wears the window system's resize strip
    // along its bottom, which reads as a cut status bar.
    // A maximised one has no strip; held at one size, it cannot be maximised.
    if (window->isWindow() && window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)) {
        const bool maximised = window->windowState() & Qt::WindowMaximized;
        const bool held = window->minimumSize() == window->maximumSize();
        if (!maximised && !held)
            found << LayoutFinding{nameOf(window), QStringLiteral("has a fixed border but a resize strip")};
        if (maximised && held)
            found << LayoutFinding{nameOf(window), QStringLiteral("is maximised but held at %1 x %2")
                                                       .arg(window->width()).arg(window->height())};
    }
    return found;
}

void ShowValueBeginnings(QWidget* window)
{
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (box->property(kValueStart).toBool())
            continue;
        box->setProperty(kValueStart, true);
        new ValueStart(box);
        const int length = int(box->text().size());
        if (!box->hasFocus())
            box->setCursorPosition(0);
        else if (length > 0 && box->selectedText() == box->text() && box->cursorPosition() == length)
            box->setSelection(length, -length); // entered before the window showed, as by a key
        // A value the program sets; the box being typed in keeps its cursor. After the change is
        // done: the box places its cursor at the end of the new value itself.
        QObject::connect(box, &QLineEdit::textChanged, box, [box] {
            if (!box->hasFocus())
                QTimer::singleShot(0, box, [box] {
                    if (!box->hasFocus())
                        box->setCursorPosition(0);
                });
        });
    }
}

void ReportLayoutOnce(QWidget* window)
{
    const QString file = qEnvironmentVariable("VELMORA_LAYOUT_REPORT");
    if (file.isEmpty() || window->property(kReported).toBool())
        return;
    window->setProperty(kReported, true);
    reportWhenSettled(window, file, 0);
}

} // namespace ui
