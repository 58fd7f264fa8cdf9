#pragma once
// Builds GIF streams for the tests: blocks in any order, images LZW-coded here or given as raw codes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace giftest {

using Bytes = std::vector<std::uint8_t>;
using Palette = std::vector<std::uint32_t>; // 0xRRGGBB per entry

struct Image {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes pixels;       // width * height colour indexes, row by row from the top
    Palette local;      // empty: no local colour table
    bool sortedLocal = false;
    bool interlaced = false;
    int minCodeSize = 0; // 0: from the colour count, at least 2
    bool deferClear = false; // keep coding at 12 bits when the table is full instead of clearing
    bool leadingClear = true; // false: the data starts straight with a pixel code
};

// LZW of GIF: clear code first (unless left out), end code last, codes packed least significant bit first.
Bytes lzwEncode(const Bytes& indexes, int minCodeSize, bool deferClear = false, bool leadingClear = true);
// Packs codes of the given bit widths.
Bytes packCodes(const std::vector<std::pair<int, int>>& codesAndWidths);
// Splits data into sub-blocks of at most 255 bytes and adds the terminator.
Bytes subBlocks(const Bytes& data);
// The rows of an interlaced image of this height in the order they are stored.
std::vector<int> interlacedRowOrder(int height);

class GifBuilder
{
public:
    GifBuilder(int width, int height, const std::string& version = "89a");

    GifBuilder& globalPalette(const Palette& colors, bool sorted = false);
    GifBuilder& background(int index);
    GifBuilder& aspect(int value);
    GifBuilder& loop(int count);
    GifBuilder& comment(const std::string& text);
    GifBuilder& control(int disposal, int delay, int transparent = -1, bool userInput = false);
    GifBuilder& image(const Image& img);
    // An image descriptor with already coded data (joined into sub-blocks here).
    GifBuilder& rawImage(const Image& descriptor, int minCodeSize, const Bytes& codedData);
    GifBuilder& raw(const Bytes& bytes);

    Bytes bytes(bool trailer = true) const;

private:
    Bytes m_head;
    Bytes m_body;
};

// A frame of solid colour index, and one filled by a pattern of the given colour count.
Image solidImage(int left, int top, int width, int height, int index);
Image patternImage(int left, int top, int width, int height, int colors, unsigned seed);
// Colours spread over the cube, n entries.
Palette rampPalette(int n, unsigned seed = 0);

} // namespace giftest

namespace giftest {

struct Sample {
    std::string name;
    Bytes bytes;
};

// Animations with the features the decoder must agree on with other readers: local and global tables,
// interlacing, offsets, transparency, every disposal method, small and full code sizes, a full table.
std::vector<Sample> sampleAnimations();

} // namespace giftest
