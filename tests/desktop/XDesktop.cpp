/*
 * Reads captions and moves the focus over Xlib connections of its own, apart from Qt's, as another
 * program would. windowTitle and giveFocus open one for each call; OtherProgram keeps one as long
 * as its window. Where no display opens, they do nothing and return an empty caption or false.
 */
#include "tests/desktop/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xdesktop {

QString windowTitle(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // A window without the property also gives Success, but with null data, so both are checked.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
        && data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    XCloseDisplay(d);
    return title;
}

void giveFocus(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return;
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
}

OtherProgram::OtherProgram() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 200, 100, 0, 0, 0);
    XMapRaised(m_display, m_window);
    // Waits until the server has handled the requests: focus() names this window over a second
    // connection, which must find it there already.
    XSync(m_display, False);
}

OtherProgram::~OtherProgram()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

bool OtherProgram::focus()
{
    if (!m_display)
        return false;
    giveFocus(m_window);
    return true;
}

} // namespace xdesktop
