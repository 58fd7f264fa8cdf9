#pragma once

class QWidget;

namespace ui {

// Grows what a window's design makes too small to read: a box or the window itself, given a
// fixed or a small size, takes at least the least size of its layout; a control placed by hand
// takes at least its own least size (minimumSizeHint); a grid the layout may make taller holds a
// few rows (LeastGridHeight). A window shown inside the MDI area grows
// its sub-window with it. Screens run it when they are shown.
void GrowToLeastSizes(QWidget* window);

// The widget is placed by its parent's layout, also through a layout nested in it.
bool IsLaidOut(const QWidget* w);

} // namespace ui
