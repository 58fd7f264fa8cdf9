#pragma once
// The variable-length-code LZW of GIF image data, decoded straight into a frame's 8-bit bitmap.
#include "tGIFFrame.h"

#include <cstdint>
#include <span>

// Data is the image's data sub-blocks joined into one array. Decoding problems end the frame quietly;
// what was decoded stays in the bitmap and the rest keeps colour index 0.
void DecodeLZW(tGIFFrame& frame, bool interlaced, int minimumCodeSize, std::span<const std::uint8_t> data);
