#pragma once

// A test's own connection to a virtual X display: the active window, open menus and a picture of
// the whole display, read directly from the server without starting a program for each look.

#include <QImage>
#include <QString>

namespace blackbox {

class XView {
public:
    explicit XView(const QString& display);
    ~XView();
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The window the window manager has made active; 0 for none.
    unsigned long activeWindow() const;
    // Whether a menu, or another popup the window manager does not handle, is open.
    bool menuOpen() const;
    // The whole display; null when it cannot be read.
    QImage grab() const;

private:
    void* m_display = nullptr;
};

} // namespace blackbox
