#include "platform/ui/TypeAhead.h"

#include "platform/dao/Turkish.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QTreeView>

namespace ui {

int rowBeginningWith(const QAbstractItemModel* model, const QModelIndex& root, int column, const QString& prefix,
                     int from)
{
    const int rows = model ? model->rowCount(root) : 0;
    for (int i = 0; i < rows; ++i) {
        const int row = (qMax(from, 0) + i) % rows;
        if (dao::trStartsWith(model->index(row, column, root).data().toString(), prefix))
            return row;
    }
    return -1;
}

namespace {

// The search being typed: one at a time, in the control that has the keys. It ends after a pause,
// or when the current row was moved by other means.
struct Search {
    QPointer<QObject> target;
    QString text;
    QElapsedTimer clock;
    int row = -1;
};

Search& search()
{
    static Search s;
    return s;
}

bool goesOn(QObject* target, int current)
{
    const Search& s = search();
    return s.target == target && s.clock.isValid() && s.clock.elapsed() <= QApplication::keyboardInputInterval()
        && s.row == current;
}

// The row to make current for the typed character, -1 for none; grows the search text.
int nextRow(QObject* target, QChar typed, const QAbstractItemModel* model, const QModelIndex& root, int column,
            int current)
{
    Search& s = search();
    const bool more = goesOn(target, current);
    s.target = target;
    s.clock.start();
    s.text = more ? s.text + typed : QString(typed);
    // A new search starts below the current row, so that the same letter again moves on.
    int row = rowBeginningWith(model, root, column, s.text, more ? current : current + 1);
    if (row < 0 && s.text.count(typed) == s.text.size())
        row = rowBeginningWith(model, root, column, QString(typed), current + 1);
    s.row = row >= 0 ? row : current;
    return row;
}

} // namespace

bool typeAheadKey(QObject* receiver, QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    // A blank that would start a search keeps its own meaning (it opens a combo's list).
    const bool blank = text[0] == u' ';

    if (auto combo = qobject_cast<QComboBox*>(receiver)) {
        if (combo->isEditable() || (blank && !goesOn(receiver, combo->currentIndex())))
            return false;
        const int row = nextRow(receiver, text[0], combo->model(), combo->rootModelIndex(), combo->modelColumn(),
                                combo->currentIndex());
        if (row >= 0 && row != combo->currentIndex()) {
            combo->setCurrentIndex(row);
            emit combo->activated(row);
            emit combo->textActivated(combo->currentText());
        }
        event->accept();
        return true;
    }

    // Lists only: grids give typed keys to their cells or their own search.
    QAbstractItemView* view = qobject_cast<QListView*>(receiver);
    if (!view)
        view = qobject_cast<QTreeView*>(receiver);
    if (!view || !view->model())
        return false;
    // A key that an open editor let through is not typed into the list.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != view && view->isAncestorOf(focus))
        return false;
    const QModelIndex current = view->currentIndex();
    // A key that starts editing the current item is the item's.
    if ((view->editTriggers() & QAbstractItemView::AnyKeyPressed) && current.isValid()
        && (current.flags() & Qt::ItemIsEditable))
        return false;
    const int currentRow = current.isValid() && current.parent() == view->rootIndex() ? current.row() : -1;
    if (blank && !goesOn(receiver, currentRow))
        return false;
    const int column = current.isValid() ? current.column() : 0;
    const int row = nextRow(receiver, text[0], view->model(), view->rootIndex(), column, currentRow);
    if (row >= 0)
        view->setCurrentIndex(view->model()->index(row, column, view->rootIndex()));
    event->accept();
    return true;
}

} // namespace ui
