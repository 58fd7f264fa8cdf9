#pragma once

class QAbstractItemView;

namespace ui {

// While the grid or list has the focus, its current cell wears a frame, so that the dealer sees
// where the keys go; the selection alone looks the same with the focus elsewhere. Once per view.
void frameCurrentCell(QAbstractItemView* view);

} // namespace ui
