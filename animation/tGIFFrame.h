#pragma once
// One image of a GIF stream as the decoder keeps it.
#include "cDIB.h"

#include <array>
#include <cstdint>

struct tGIFFrame {
    cDIB Image; // 8 bits per pixel, the frame's own size; empty until the image is read
    cDIB Mask;  // 1 bit per pixel: 1 where the pixel shows what lies behind it
    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    bool Interlaced = false;
    bool UseTransparentColor = false;
    bool IndexesOutsideTable = false; // pixels whose index the colour table does not hold; drawn as transparent
    std::uint16_t TransparentColorIndex = 0;
    std::int16_t Delay = 0; // hundredths of a second
    std::uint8_t DisposalMethod = 0;
    bool UserInput = false;
    bool LocalPalette = false;
    bool PaletteSorted = false;
    std::int16_t PaletteEntries = 0;
    std::array<std::uint8_t, 1024> Palette{}; // blue, green, red, 0 per entry
};
