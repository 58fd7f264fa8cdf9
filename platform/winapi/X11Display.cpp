/*
 * Opens an Xlib connection of its own; the first call's answer, nullptr included, is kept for all
 * later calls.
 */
#include "platform/winapi/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace winapi::detail {

_XDisplay* x11Display()
{
    static Display* display = [] {
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
            return static_cast<Display*>(nullptr);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

} // namespace winapi::detail
