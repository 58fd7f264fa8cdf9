/*
 * Reads the keyboard's indicator lights through XKB and tests one bit for each key; both read as
 * off when the XKB header is absent at build time, Qt runs on a platform other than xcb, or the
 * query fails.
 */
#include "platform/winapi/LockKeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#define VELMORA_HAS_XKB 1
#endif

namespace winapi {

namespace {

unsigned indicatorState()
{
#ifdef VELMORA_HAS_XKB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    auto x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return 0;
    unsigned state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) != 0)
        return 0;
    return state;
#else
    return 0;
#endif
}

} // namespace

bool CapsLockOn()
{
    return indicatorState() & 0x1;
}

bool NumLockOn()
{
    return indicatorState() & 0x2;
}

} // namespace winapi
