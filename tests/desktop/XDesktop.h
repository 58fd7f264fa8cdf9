#pragma once

#include <QString>

struct _XDisplay;

// A second client of the test's X display, as another program on the desktop would be.
namespace xdesktop {

// The caption that the window shows on the desktop (_NET_WM_NAME), "" while it has none.
QString windowTitle(unsigned long window);

// Gives a window the keyboard focus as the window manager does when the user clicks into it.
void giveFocus(unsigned long window);

// A plain window of another program; focus() gives it the keyboard focus.
class OtherProgram {
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool focus();

private:
    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
};

} // namespace xdesktop
