#pragma once

class QWidget;

// Lock keys of the keyboard. On X11 through XKB; elsewhere the state reads as off and nothing is
// switched.
namespace winapi {

bool capsLockOn();
bool numLockOn();
// Switches Caps Lock on or off; false when the platform does not allow it.
bool setCapsLock(bool on);

// The program's hold on Caps Lock, for its data entry. holdCapsLock takes the hold, remembering the
// user's own state the first time; releaseCapsLock gives that state back and ends the hold. While a
// CapsLockReleased lives (a path is being typed) the hold is given back and cannot be taken:
// holdCapsLock answers false, and Caps Lock is off; the last one to go puts back the state it found.
bool holdCapsLock();
void releaseCapsLock();
bool capsLockHeld();

// Whether the widget takes a typed path, where Caps Lock must be off: a control of a file dialog,
// or a box that completes file names (the print dialog's output file).
bool takesPath(const QWidget* w);

class CapsLockReleased {
public:
    CapsLockReleased();
    ~CapsLockReleased();
    CapsLockReleased(const CapsLockReleased&) = delete;
    CapsLockReleased& operator=(const CapsLockReleased&) = delete;
};

} // namespace winapi
