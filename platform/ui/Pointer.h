#pragma once

// The program-wide mouse pointer: the hourglass while a command works, the normal pointer again
// when the opened screen is ready. Not counted: one NormalPointer() undoes any number of Hourglass().
namespace ui {

void Hourglass();
void NormalPointer();
bool IsHourglass();

} // namespace ui
