#include "tests/support/XView.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace blackbox {

namespace {

Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// A window that is gone between the listing and the look is no error here.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XView::XView(const QString& display)
{
    XSetErrorHandler(ignoreErrors);
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
}

XView::~XView()
{
    if (m_display)
        XCloseDisplay(dpy(m_display));
}

unsigned long XView::activeWindow() const
{
    Display* d = dpy(m_display);
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), active, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (format == 32 && count == 1)
            window = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return window;
}

bool XView::menuOpen() const
{
    Display* d = dpy(m_display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return false;
    // Qt's menus show as windows the window manager does not handle, each one above the window it
    // belongs to; they do not all carry a menu's window type.
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes a;
        Window owner = 0;
        shown = XGetWindowAttributes(d, children[i], &a) && a.override_redirect && a.map_state == IsViewable
                && XGetTransientForHint(d, children[i], &owner) && owner != 0;
    }
    if (children)
        XFree(children);
    return shown;
}

QImage XView::grab() const
{
    Display* d = dpy(m_display);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, root, &a))
        return {};
    XImage* image = XGetImage(d, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture;
    // A 24-bit display keeps a pixel in 32 bits, blue first: the layout of RGB32.
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
        picture = QImage(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            std::memcpy(picture.scanLine(y), image->data + qsizetype(y) * image->bytes_per_line, size_t(a.width) * 4);
    }
    XDestroyImage(image);
    return picture;
}

} // namespace blackbox
