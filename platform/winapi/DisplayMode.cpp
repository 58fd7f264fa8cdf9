/*
 * Reads the primary screen's width through Qt and switches the display's size through XRandR. The
 * switch looks for an exact match of width and height among the sizes the X server lists.
 */
#include "platform/winapi/DisplayMode.h"

#include "platform/winapi/X11Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace winapi {

int screenWidth()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

DisplayChange changeDisplayMode(int width, int height)
{
    Display* display = detail::x11Display();
    if (!display)
        return DisplayChange::Failed;
    const Window root = DefaultRootWindow(display);
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
    if (!config)
        return DisplayChange::Failed;
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(config, &count);
    Rotation rotation = 0;
    // The current rotation is read so that the new size keeps it.
    XRRConfigCurrentConfiguration(config, &rotation);
    DisplayChange result = DisplayChange::Failed;
    for (int i = 0; i < count; ++i) {
        if (sizes[i].width == width && sizes[i].height == height) {
            // XRandR takes the size as its index in config's list, so config is freed only after
            // the loop.
            if (XRRSetScreenConfig(display, config, root, i, rotation, CurrentTime) == Success)
                result = DisplayChange::Changed;
            break;
        }
    }
    XRRFreeScreenConfigInfo(config);
    return result;
}

} // namespace winapi
