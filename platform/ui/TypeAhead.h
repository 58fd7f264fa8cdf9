#pragma once

#include <QModelIndex>

class QKeyEvent;
class QObject;

namespace ui {

// The first row under root, from row `from` on and round to the top, whose text in column begins
// with prefix in the program's Turkish comparison; -1 when none does.
int rowBeginningWith(const QAbstractItemModel* model, const QModelIndex& root, int column, const QString& prefix,
                     int from = 0);

// Type-ahead of a list-only combo box or a list (a list or tree view, a combo's dropped list) that
// has the key: the characters typed in quick
// succession, blanks included, form a prefix and the first row that begins with it becomes
// current; one letter typed again goes on to the next row with that letter. True when the key
// was taken.
bool typeAheadKey(QObject* receiver, QKeyEvent* event);

} // namespace ui
