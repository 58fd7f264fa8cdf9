#pragma once

struct _XDisplay;

namespace winapi::detail {

// The X11 display of the desktop, opened once; nullptr when the program does not run on X11.
_XDisplay* x11Display();

} // namespace winapi::detail
