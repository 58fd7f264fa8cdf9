/*
 * Writes GIF streams byte by byte for the tests, including odd ones an ordinary encoder would not
 * produce. GifBuilder keeps the screen header with the global table in m_head and appends
 * everything else to m_body, so blocks appear in the order of the calls, while header settings may
 * come at any time. image() picks a code size, reorders interlaced rows, compresses with lzwEncode
 * and hands the result to rawImage(), which writes the descriptor and the sub-blocks. bytes()
 * joins both parts, and sampleAnimations() uses all this to make a fixed set of named test files.
 */
#include "GifBuilder.h"

#include <map>
#include <random>
#include <stdexcept>

namespace giftest {

namespace {

// Low byte first: 300 becomes 0x2C, 0x01. Bits above the sixteenth are dropped.
void putWord(Bytes& out, int v)
{
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}

// Finds the smallest power of two that holds the entries, but at least two: 0 to 2 entries give 1,
// 5 give 3, 256 give 8. The size field in the flags has three bits, so a palette may hold at most
// 256 colours.
int tableBits(std::size_t entries)
{
    int bits = 1;
    while ((std::size_t(1) << bits) < entries)
        ++bits;
    return bits;
}

void putTable(Bytes& out, const Palette& colors, int bits)
{
    for (int i = 0; i < (1 << bits); ++i) {
        // Fills the table up to its full power of two with black, because readers take the length
        // from the flags. Three colours with 2 bits still write four entries, 12 bytes.
        const std::uint32_t c = std::size_t(i) < colors.size() ? colors[std::size_t(i)] : 0;
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c));
    }
}

} // namespace

// Packs codes from the lowest bit up. Codes 4, 1, 5 of three bits each give 4 + (1 << 3) + (5 <<
// 6) = 332, written as 0x4C and then 0x01 for the ninth bit. At most 7 bits wait between codes, so
// a 12-bit code fits easily in the accumulator.
Bytes packCodes(const std::vector<std::pair<int, int>>& codesAndWidths)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const auto& [code, width] : codesAndWidths) {
        acc |= std::uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(std::uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        out.push_back(std::uint8_t(acc));
    return out;
}

// Compresses indexes with growing code widths. With minCodeSize 2, clear is 4, end is 5 and new
// strings start at 6, so pixels 1, 1, 1 become codes 4, 1, 6, 5. Each index must be below the
// clear code, or it would be read as a control code or a string.
Bytes lzwEncode(const Bytes& indexes, int minCodeSize, bool deferClear, bool leadingClear)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::pair<int, int>> codes;
    std::map<std::pair<int, int>, int> table; // (prefix code, index) -> code
    int size = minCodeSize + 1, next = end + 1;
    // Without the clear code the stream opens with a pixel code, and a reader must already start
    // from an empty table and the initial width.
    if (leadingClear)
        codes.emplace_back(clear, size);
    // No pixels leave only the end code; the code below reads the first index without checking.
    if (indexes.empty()) {
        codes.emplace_back(end, size);
        return packCodes(codes);
    }
    int current = indexes[0];
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const int c = indexes[i];
        // Keeps extending the string while the table knows it, and writes a code only when the
        // next pixel makes it new.
        if (auto it = table.find({current, c}); it != table.end()) {
            current = it->second;
            continue;
        }
        codes.emplace_back(current, size);
        if (next < 4096) {
            table[{current, c}] = next++;
            // Code 8 is the first that needs four bits, so the width grows once 8 has been
            // assigned and next is 9, not when next reaches 8. At 12 bits the width stays put.
            if (next > (1 << size) && size < 12)
                ++size;
        } else if (!deferClear) {
            // The clear code still goes out at the old width; only the codes after it start again
            // at the small one. With deferClear this branch is skipped, and the full table stays
            // in use at 12 bits.
            codes.emplace_back(clear, size);
            table.clear();
            next = end + 1;
            size = minCodeSize + 1;
        }
        current = c;
    }
    codes.emplace_back(current, size);
    codes.emplace_back(end, size);
    return packCodes(codes);
}

// Splits data into blocks of at most 255 bytes, each led by its length, and closes with a zero.
// 300 bytes become 255 + 45 with three extra bytes; empty data becomes the single zero.
Bytes subBlocks(const Bytes& data)
{
    Bytes out;
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
    }
    out.push_back(0);
    return out;
}

// Lists the rows in the order they are stored, each exactly once. Height 5 gives 0, 4, 2, 1, 3;
// passes that start below the image add nothing.
std::vector<int> interlacedRowOrder(int height)
{
    std::vector<int> rows;
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int r = start; r < height; r += step)
            rows.push_back(r);
    return rows;
}

// version must have three characters, because the other methods write flags, background and aspect
// at the fixed offsets 10, 11 and 12.
GifBuilder::GifBuilder(int width, int height, const std::string& version)
{
    m_head = {'G', 'I', 'F'};
    m_head.insert(m_head.end(), version.begin(), version.end());
    putWord(m_head, width);
    putWord(m_head, height);
    m_head.insert(m_head.end(), {0, 0, 0}); // flags, background, aspect
}

GifBuilder& GifBuilder::globalPalette(const Palette& colors, bool sorted)
{
    const int bits = tableBits(colors.size());
    // 0x80 says that a table follows, and the low three bits hold its size exponent less one: 16
    // colours give 0x83.
    m_head[10] = std::uint8_t(0x80 | (sorted ? 0x08 : 0) | (bits - 1));
    // Cuts off an earlier table, so a second call replaces the palette instead of adding to it.
    m_head.resize(13);
    putTable(m_head, colors, bits);
    return *this;
}

GifBuilder& GifBuilder::background(int index)
{
    m_head[11] = std::uint8_t(index);
    return *this;
}

GifBuilder& GifBuilder::aspect(int value)
{
    m_head[12] = std::uint8_t(value);
    return *this;
}

// 0x0B is the length of the 11-character identifier. The data block of 3 bytes holds a 1 and the
// count, and a count of 0 means endless repetition.
GifBuilder& GifBuilder::loop(int count)
{
    const std::string id = "NETSCAPE2.0";
    m_body.insert(m_body.end(), {0x21, 0xFF, 0x0B});
    m_body.insert(m_body.end(), id.begin(), id.end());
    m_body.insert(m_body.end(), {3, 1});
    putWord(m_body, count);
    m_body.push_back(0);
    return *this;
}

GifBuilder& GifBuilder::comment(const std::string& text)
{
    m_body.insert(m_body.end(), {0x21, 0xFE});
    const Bytes sub = subBlocks(Bytes(text.begin(), text.end()));
    m_body.insert(m_body.end(), sub.begin(), sub.end());
    return *this;
}

// Applies to the image that follows, so it has to be called before image(). Any negative
// transparent means none, while 0 is a real index. control(2, 3, 1, true) packs its flags as 8 + 2
// + 1 = 0x0B.
GifBuilder& GifBuilder::control(int disposal, int delay, int transparent, bool userInput)
{
    m_body.insert(m_body.end(), {0x21, 0xF9, 4});
    m_body.push_back(std::uint8_t((disposal << 2) | (userInput ? 2 : 0) | (transparent >= 0 ? 1 : 0)));
    putWord(m_body, delay);
    m_body.push_back(std::uint8_t(transparent >= 0 ? transparent : 0));
    m_body.push_back(0);
    return *this;
}

// Writes the coded data as given and ignores img.pixels, so tests can pair a descriptor with data
// that does not match it. The interlaced field only sets the flag here; the caller has to order
// the rows.
GifBuilder& GifBuilder::rawImage(const Image& img, int minCodeSize, const Bytes& codedData)
{
    m_body.push_back(0x2C);
    putWord(m_body, img.left);
    putWord(m_body, img.top);
    putWord(m_body, img.width);
    putWord(m_body, img.height);
    const int bits = img.local.empty() ? 0 : tableBits(img.local.size());
    // A local table of 8 colours with interlacing gives 0x80 + 2 + 0x40 = 0xC2.
    m_body.push_back(std::uint8_t((img.local.empty() ? 0 : 0x80 | (bits - 1)) | (img.interlaced ? 0x40 : 0) |
                                  (img.sortedLocal ? 0x20 : 0)));
    if (!img.local.empty())
        putTable(m_body, img.local, bits);
    m_body.push_back(std::uint8_t(minCodeSize));
    const Bytes sub = subBlocks(codedData);
    m_body.insert(m_body.end(), sub.begin(), sub.end());
    return *this;
}

GifBuilder& GifBuilder::image(const Image& img)
{
    if (img.pixels.size() != std::size_t(img.width) * std::size_t(img.height))
        throw std::invalid_argument("pixel count does not match the image size");
    int maxIndex = 0;
    for (std::uint8_t p : img.pixels)
        maxIndex = std::max<int>(maxIndex, p);
    // Without a given size, the highest index used decides, not the palette: index 5 needs 3 bits.
    // The format starts at 2, so even a two-colour image uses 2. A given size is taken unchecked.
    const int minCodeSize = img.minCodeSize > 0 ? img.minCodeSize : std::max(2, tableBits(std::size_t(maxIndex) + 1));
    Bytes stored = img.pixels;
    if (img.interlaced) {
        stored.clear();
        for (int row : interlacedRowOrder(img.height))
            stored.insert(stored.end(), img.pixels.begin() + std::ptrdiff_t(row) * img.width,
                          img.pixels.begin() + std::ptrdiff_t(row + 1) * img.width);
    }
    return rawImage(img, minCodeSize, lzwEncode(stored, minCodeSize, img.deferClear, img.leadingClear));
}

GifBuilder& GifBuilder::raw(const Bytes& bytes)
{
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
    return *this;
}

// Works on a copy, so the builder can go on and give a longer stream later. Passing false leaves
// out the end marker.
Bytes GifBuilder::bytes(bool trailer) const
{
    Bytes out = m_head;
    out.insert(out.end(), m_body.begin(), m_body.end());
    if (trailer)
        out.push_back(0x3B);
    return out;
}

Image solidImage(int left, int top, int width, int height, int index)
{
    return Image{left, top, width, height, Bytes(std::size_t(width) * std::size_t(height), std::uint8_t(index))};
}

// Gives the same pixels for the same arguments on each platform, since the state wraps in 32 bits.
// colors must be from 1 to 256: it is a divisor, and indexes are stored in one byte.
Image patternImage(int left, int top, int width, int height, int colors, unsigned seed)
{
    Image img{left, top, width, height, {}};
    img.pixels.resize(std::size_t(width) * std::size_t(height));
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            // Mostly smooth bands with some noise, so the coder sees runs and fresh strings alike.
            const int band = (x / 3 + y / 2 + int(seed)) % colors;
            // About one pixel in seven takes a random index instead of its band.
            const int noise = (state >> 24) % 7 == 0 ? int((state >> 8) % unsigned(colors)) : band;
            img.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(noise);
        }
    return img;
}

// Spreads the entries over the colour range in a repeatable way; they do not form a smooth
// gradient. With seed 0 the first entry is black.
Palette rampPalette(int n, unsigned seed)
{
    Palette p;
    for (int i = 0; i < n; ++i) {
        const unsigned v = unsigned(i) * 2654435761u + seed * 40503u;
        p.push_back(((v >> 8) & 0xFF) << 16 | ((v >> 16) & 0xFF) << 8 | ((v >> 24) & 0xFF));
    }
    return p;
}

} // namespace giftest

namespace giftest {

std::vector<Sample> sampleAnimations()
{
    std::vector<Sample> samples;

    GifBuilder bands(64, 48);
    bands.globalPalette(rampPalette(16, 1)).loop(0);
    for (int i = 0; i < 3; ++i)
        bands.control(1, 10 + i).image(patternImage(0, 0, 64, 48, 16, unsigned(i)));
    samples.push_back({"bands", bands.bytes()});

    // No global palette, so each frame depends on its own table. The frames shrink as they move
    // and keep touching the right and bottom edges.
    GifBuilder interlaced(40, 37);
    for (int i = 0; i < 3; ++i) {
        Image img = patternImage(i * 3, i, 40 - i * 3, 37 - i, 8, unsigned(i + 5));
        img.interlaced = true;
        img.local = rampPalette(8, unsigned(i + 2));
        interlaced.control(1, 4).image(img);
    }
    samples.push_back({"interlaced", interlaced.bytes()});

    // Sprites moving over a picture, each with a transparent colour, through all disposal methods.
    GifBuilder sprites(60, 40);
    // The backdrop uses indexes 0 to 29, so its transparent index 31 never occurs and it covers
    // the screen fully. The sprites use 32 colours and do get holes.
    sprites.globalPalette(rampPalette(32, 9)).control(1, 6, 31).image(patternImage(0, 0, 60, 40, 30, 4));
    // Eight sprites go twice through disposals 0 to 3, with a local table on every second one. The
    // last starts at column 47 and is 14 wide, so it passes the 60-column screen by one.
    for (int i = 0; i < 8; ++i) {
        Image sprite = patternImage(5 + i * 6, 3 + (i % 3) * 9, 14, 12, 32, unsigned(20 + i));
        if (i % 2)
            sprite.local = rampPalette(32, unsigned(40 + i));
        sprites.control(i % 4, 7, 31).image(sprite);
    }
    samples.push_back({"sprites", sprites.bytes()});

    GifBuilder noise(128, 96);
    noise.globalPalette(rampPalette(256, 3));
    Image full = patternImage(0, 0, 128, 96, 256, 77);
    std::mt19937 rng(77);
    for (auto& p : full.pixels)
        p = std::uint8_t(rng()); // noise: the string table fills long before the end
    Image deferred = full;
    deferred.deferClear = true;
    // The same 12,288 pixels twice: once with a clear code when the table is full, once with the
    // full table kept to the end.
    noise.control(1, 20).image(full).control(1, 20).image(deferred);
    samples.push_back({"fulltable", noise.bytes()});

    GifBuilder twoColours(33, 17, "87a");
    twoColours.globalPalette({0xFFFFFF, 0x202020}).image(patternImage(0, 0, 33, 17, 2, 8));
    twoColours.image(patternImage(7, 3, 30, 14, 2, 9)); // reaches past the screen's edges
    samples.push_back({"twocolours", twoColours.bytes()});

    // Image data that starts with a pixel code instead of a clear code, as some encoders write it.
    GifBuilder noLeadingClear(64, 36);
    noLeadingClear.globalPalette(rampPalette(256, 21)).loop(0);
    // Varies one thing per frame: the second is interlaced, the third has its own table and
    // disposal 2, the fourth draws from 256 colours.
    for (int i = 0; i < 4; ++i) {
        Image img = patternImage(i * 4, i * 2, 64 - i * 8, 36 - i * 4, i == 3 ? 256 : 16, unsigned(30 + i));
        img.leadingClear = false;
        img.interlaced = i == 1;
        if (i == 2)
            img.local = rampPalette(16, 7);
        noLeadingClear.control(i == 2 ? 2 : 1, 5, 3).image(img);
    }
    samples.push_back({"noleadingclear", noLeadingClear.bytes()});

    return samples;
}

} // namespace giftest
