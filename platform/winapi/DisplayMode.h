#pragma once

// Screen size and display mode of the desktop.
namespace winapi {

// Width of the primary screen in pixels.
int screenWidth();

enum class DisplayChange { Changed, Failed };

// Switches the display to a mode of the given size (XRandR on X11); Failed where no such mode
// exists or the platform cannot switch.
DisplayChange changeDisplayMode(int width, int height);

} // namespace winapi
