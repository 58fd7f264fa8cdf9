#pragma once

// Lock keys of the keyboard. On X11 through XKB; elsewhere the state reads as off and nothing is
// switched.
namespace winapi {

bool capsLockOn();
bool numLockOn();
// Switches Caps Lock on or off; false when the platform does not allow it.
bool setCapsLock(bool on);

} // namespace winapi
