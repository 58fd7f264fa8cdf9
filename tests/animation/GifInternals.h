#pragma once
// Test access to the decoded bitmaps of a cGIF.
#include "cGIF.h"

#include <cstdint>
#include <vector>

struct GifInternals {
    static const cDIB& image(const cGIF& gif, std::int16_t n) { return gif.frame(n).Image; }
    static const cDIB& mask(const cGIF& gif, std::int16_t n) { return gif.frame(n).Mask; }
};

// The colour indexes of an 8-bit bitmap, row by row without padding.
inline std::vector<std::uint8_t> indexRaster(const cDIB& dib)
{
    std::vector<std::uint8_t> out;
    for (int y = 0; y < dib.Height(); ++y) {
        const std::uint8_t* row = dib.lpBits() + y * dib.BytesPerScanline();
        out.insert(out.end(), row, row + dib.Width());
    }
    return out;
}

// A pixel of a 24-bit bitmap as 0xRRGGBB.
inline std::uint32_t pixel24(const cDIB& dib, int x, int y)
{
    const std::uint8_t* p = dib.lpBits() + y * dib.BytesPerScanline() + 3 * x;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// A bit of a 1-bit bitmap.
inline int bit1(const cDIB& dib, int x, int y)
{
    return (dib.lpBits()[y * dib.BytesPerScanline() + x / 8] >> (7 - x % 8)) & 1;
}
