#pragma once

class QMdiSubWindow;
class QWidget;

// The buttons of a window's title bar. A window given none of its minimise and maximise buttons
// shows only its close button; in the main window's MDI area the sub-window that carries the
// screen takes them, and a screen without a maximise button is never maximised there (it keeps
// its own size over a maximised one).
namespace ui {

enum WindowButtons { CloseOnly = 0, MinimiseButton = 1, MaximiseButton = 2 };

void setWindowButtons(QWidget* screen, int buttons);
// The buttons set for the screen; MinimiseButton | MaximiseButton when none were set.
int windowButtons(const QWidget* screen);
// The sub-window that carries the screen takes the screen's buttons.
void applyWindowButtons(QMdiSubWindow* sub, QWidget* screen);

} // namespace ui
