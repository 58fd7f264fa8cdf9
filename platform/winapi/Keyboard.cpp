/*
 * Reads and switches the lock keys through XKB and keeps one hold on Caps Lock for the whole
 * program. Taking the hold only remembers the user's state; releasing it switches back to that
 * state. A CapsLockReleased guard ends the hold, switches Caps Lock off and blocks new holds until
 * the last guard has gone. Guards do not take the hold again, so holdCapsLock must be called anew.
 */
#include "platform/winapi/Keyboard.h"

#include "platform/winapi/X11Display.h"

// Qt before X11, whose macros clash with Qt's names.
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace winapi {

namespace {

struct Hold {
    bool held = false;
    bool userState = false;
    int released = 0;   // open CapsLockReleased guards
    bool stateBeforeReleased = false;
};

Hold& hold()
{
    static Hold h;
    return h;
}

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
    // Num Lock has no fixed modifier bit, so it is looked up; 0 means that no modifier carries it,
    // which reads as off.
    const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    return mask && (lockedModifiers(display) & mask);
}

bool setCapsLock(bool on)
{
    Display* display = detail::x11Display();
    if (!display)
        return false;
    const bool ok = XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    // Xlib buffers requests; without the flush the switch could wait for a later call.
    XFlush(display);
    return ok;
}

bool holdCapsLock()
{
    Hold& h = hold();
    if (h.released > 0)
        return false;
    // A repeated call must not overwrite userState, as Caps Lock may have been switched since the
    // first.
    if (!h.held) {
        h.userState = capsLockOn();
        h.held = true;
    }
    return true;
}

void releaseCapsLock()
{
    Hold& h = hold();
    if (!h.held)
        return;
    h.held = false;
    if (capsLockOn() != h.userState)
        setCapsLock(h.userState);
}

bool capsLockHeld()
{
    return hold().held;
}

bool takesPath(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QFileDialog*>(w->window()))
        return true;
    auto box = qobject_cast<const QLineEdit*>(w);
    if (auto combo = qobject_cast<const QComboBox*>(w))
        box = combo->lineEdit();
    // A combo box that is not editable has no line edit, so box may be null here.
    return box && !box->isReadOnly() && box->completer()
        && qobject_cast<const QFileSystemModel*>(box->completer()->model());
}

CapsLockReleased::CapsLockReleased()
{
    // Comes first, so that the state saved below is the user's: if the user had it off and the
    // program on, this switches it off and false is saved.
    releaseCapsLock();
    Hold& h = hold();
    if (h.released++ == 0) {
        h.stateBeforeReleased = capsLockOn();
        if (h.stateBeforeReleased)
            setCapsLock(false);
    }
}

CapsLockReleased::~CapsLockReleased()
{
    Hold& h = hold();
    if (--h.released == 0 && h.stateBeforeReleased && !capsLockOn())
        setCapsLock(true);
}

} // namespace winapi
