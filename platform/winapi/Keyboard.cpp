#include "platform/winapi/Keyboard.h"

#include "platform/winapi/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace winapi {

namespace {

unsigned lockedModifiers(Display* display)
{
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    return state.locked_mods;
}

} // namespace

bool capsLockOn()
{
    Display* display = detail::x11Display();
    return display && (lockedModifiers(display) & LockMask);
}

bool numLockOn()
{
    Display* display = detail::x11Display();
    if (!display)
        return false;
    const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    return mask && (lockedModifiers(display) & mask);
}

bool setCapsLock(bool on)
{
    Display* display = detail::x11Display();
    if (!display)
        return false;
    const bool ok = XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XFlush(display);
    return ok;
}

} // namespace winapi
