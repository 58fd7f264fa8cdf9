#pragma once

// Lock keys of the keyboard. On X11 through XKB; elsewhere the state reads as off and nothing is
// switched.
namespace winapi {

bool capsLockOn();
bool numLockOn();
// Switches Caps Lock on or off; false when the platform does not allow it.
bool setCapsLock(bool on);

// The program's hold on Caps Lock, for its data entry. holdCapsLock takes the hold, remembering the
// user's own state the first time; releaseCapsLock gives that state back and ends the hold. While a
// CapsLockReleased lives (a file or folder dialog is open) the hold is given back and cannot be
// taken: holdCapsLock answers false.
bool holdCapsLock();
void releaseCapsLock();
bool capsLockHeld();

class CapsLockReleased {
public:
    CapsLockReleased();
    ~CapsLockReleased();
    CapsLockReleased(const CapsLockReleased&) = delete;
    CapsLockReleased& operator=(const CapsLockReleased&) = delete;
};

} // namespace winapi
