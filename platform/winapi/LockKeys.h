#pragma once

namespace winapi {

// State of the Caps Lock and Num Lock lights; false where the display cannot tell (no X server).
bool CapsLockOn();
bool NumLockOn();

} // namespace winapi
