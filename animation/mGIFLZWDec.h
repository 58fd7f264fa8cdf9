#pragma once
// The variable-length-code LZW of GIF image data, decoded straight into a frame's 8-bit bitmap.
#include "tGIFFrame.h"

#include <cstdint>
#include <span>

struct LzwResult {
    bool defined = true;           // false: decoding ended at a code not yet defined, so the data is broken
    std::uint8_t largestIndex = 0; // no pixel written has a larger colour index
};

// Data is the image's data sub-blocks joined into one array; it may begin with a clear code or straight
// with a pixel code. Decoding problems end the frame; what was decoded stays in the bitmap and the rest
// keeps colour index 0. Data that runs out early, or a bitmap that cannot be written, is not broken.
LzwResult DecodeLZW(tGIFFrame& frame, bool interlaced, int minimumCodeSize, std::span<const std::uint8_t> data);
