#include "GifBuilder.h"
#include "GifInternals.h"
#include "mGIFLZWDec.h"

#include <gtest/gtest.h>
#include <random>

using giftest::Bytes;

namespace {

// The colour indexes decoded; defined, when given, receives whether every code read was defined.
Bytes decode(int width, int height, int minCodeSize, const Bytes& data, bool interlaced = false, bool* defined = nullptr)
{
    tGIFFrame frame;
    EXPECT_TRUE(frame.Image.Create(width, height, 8));
    const LzwResult result = DecodeLZW(frame, interlaced, minCodeSize, data);
    if (defined)
        *defined = result.defined;
    return indexRaster(frame.Image);
}

Bytes noise(std::size_t n, int colors, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = std::uint8_t(rng() % unsigned(colors));
    return out;
}

struct CodeCase {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> codes; // minimum code size 2: clear 4, end 5
    Bytes expected;
    bool defined = true; // false: decoding stops at a code that is not defined
};

class LzwCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LzwCodes, DecodesHandCodedStreams)
{
    const CodeCase& c = GetParam();
    bool defined = false;
    EXPECT_EQ(decode(c.width, c.height, 2, giftest::packCodes(c.codes), false, &defined), c.expected);
    EXPECT_EQ(defined, c.defined);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, LzwCodes,
    ::testing::Values(
        CodeCase{"OnePixel", 1, 1, {{4, 3}, {2, 3}, {5, 3}}, {2}},
        // Code 6 is the next free code: the old string plus its own first character.
        CodeCase{"CodeNotYetInTable", 3, 1, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}},
        // After the clear code 6 is free again, so it stands for 3,3 and not for 1,2.
        CodeCase{"ClearInMidFrame", 5, 1, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {6, 3}, {5, 3}}, {1, 2, 3, 3, 3}},
        CodeCase{"EndCodeFirst", 2, 1, {{4, 3}, {5, 3}, {1, 3}}, {0, 0}},
        CodeCase{"CodeAboveNextFree", 3, 1, {{4, 3}, {1, 3}, {7, 3}, {1, 3}}, {1, 0, 0}, false},
        CodeCase{"FirstCodeAfterClearNotARoot", 3, 1, {{4, 3}, {6, 3}, {1, 3}, {5, 3}}, {0, 0, 0}, false},
        // Data may begin straight with a pixel code; the table starts as after a clear code.
        CodeCase{"FirstCodeIsAPixel", 3, 1, {{1, 3}, {2, 3}, {3, 3}, {5, 3}}, {1, 2, 3}},
        CodeCase{"FirstCodeThenNextFree", 3, 1, {{2, 3}, {6, 3}, {5, 3}}, {2, 2, 2}},
        CodeCase{"FirstCodeIsTheEnd", 2, 1, {{5, 3}, {1, 3}}, {0, 0}},
        CodeCase{"FirstCodeNotARoot", 3, 1, {{7, 3}, {1, 3}, {5, 3}}, {0, 0, 0}, false},
        // Surplus codes after the last pixel never wrap round to the top.
        CodeCase{"SurplusCodesIgnored", 2, 1, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 3}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lzw, InterlacedRowsArriveInPassOrder)
{
    EXPECT_EQ(giftest::interlacedRowOrder(10), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    EXPECT_EQ(giftest::interlacedRowOrder(3), (std::vector<int>{0, 2, 1}));
    for (int height : {1, 2, 3, 4, 5, 8, 9, 10, 17}) {
        Bytes stored, expected;
        for (int row : giftest::interlacedRowOrder(height))
            stored.insert(stored.end(), 3, std::uint8_t(row));
        for (int row = 0; row < height; ++row)
            expected.insert(expected.end(), 3, std::uint8_t(row));
        EXPECT_EQ(decode(3, height, 5, giftest::lzwEncode(stored, 5), true), expected) << "height " << height;
    }
}

TEST(Lzw, CodeSizeGrowsAtTheRightCode)
{
    // Minimum code size 8: 9-bit codes until entry 511 is stored, then 10 bits and more.
    for (const auto& [colors, deferClear] : {std::pair{256, false}, {256, true}, {4, false}, {2, true}}) {
        const Bytes pixels = noise(160 * 120, colors, unsigned(colors));
        const int minCodeSize = colors == 256 ? 8 : 2;
        EXPECT_EQ(decode(160, 120, minCodeSize, giftest::lzwEncode(pixels, minCodeSize, deferClear)), pixels)
            << colors << " colours, deferred clear " << deferClear;
    }
}

TEST(Lzw, LongStringsAcrossRowsAndPasses)
{
    // Runs of one colour give strings hundreds of pixels long, which cross rows and interlace passes.
    // Index 0 is left out, so a string taken from row padding or unwritten pixels shows.
    for (int width : {13, 37, 64}) {
        std::mt19937 rng{unsigned(width)};
        const int height = 20000 / width;
        Bytes pixels;
        while (pixels.size() < std::size_t(width * height))
            pixels.insert(pixels.end(), 1 + rng() % 120, std::uint8_t(1 + rng() % 3));
        pixels.resize(std::size_t(width * height));
        for (bool interlaced : {false, true}) {
            Bytes stored = pixels;
            if (interlaced) {
                stored.clear();
                for (int row : giftest::interlacedRowOrder(height))
                    stored.insert(stored.end(), pixels.begin() + row * width, pixels.begin() + (row + 1) * width);
            }
            EXPECT_EQ(decode(width, height, 2, giftest::lzwEncode(stored, 2), interlaced), pixels)
                << "width " << width << ", interlaced " << interlaced;
        }
    }
}

TEST(Lzw, FullTableGoesOnWithoutAClearCode)
{
    // Noise fills the 4096-entry table long before the end; the encoder never clears it.
    const Bytes pixels = noise(128 * 128, 256, 7);
    const Bytes data = giftest::lzwEncode(pixels, 8, true);
    EXPECT_EQ(decode(128, 128, 8, data), pixels);
}

TEST(Lzw, DataCutShortKeepsWhatWasDecoded)
{
    const Bytes pixels = noise(32 * 32, 16, 3);
    const Bytes data = giftest::lzwEncode(pixels, 4);
    const Bytes out = decode(32, 32, 4, Bytes(data.begin(), data.begin() + std::ptrdiff_t(data.size() / 2)));
    std::size_t decoded = 0;
    while (decoded < out.size() && out[decoded] == pixels[decoded])
        ++decoded;
    EXPECT_GT(decoded, 32u * 4);
    EXPECT_LT(decoded, pixels.size());
    for (std::size_t i = decoded; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "pixel " << i;
}

TEST(Lzw, FirstCodeAfterClearAbove255EndsTheFrame)
{
    // With 8-bit roots code 300 is not defined; with 9-bit roots it is a colour index no table holds.
    bool defined = true;
    EXPECT_EQ(decode(2, 1, 8, giftest::packCodes({{256, 9}, {300, 9}, {1, 9}}), false, &defined), (Bytes{0, 0}));
    EXPECT_FALSE(defined);
    EXPECT_EQ(decode(2, 1, 9, giftest::packCodes({{512, 10}, {300, 10}, {1, 10}}), false, &defined), (Bytes{0, 0}));
    EXPECT_TRUE(defined);
}

TEST(Lzw, UnusableCodeSizesAndBitmapsAreLeftAlone)
{
    for (int minCodeSize : {0, 1, 9, 11, 12, 13, 255})
        decode(7, 5, minCodeSize, noise(64, 256, unsigned(minCodeSize)));

    tGIFFrame empty;
    DecodeLZW(empty, false, 2, giftest::packCodes({{4, 3}, {1, 3}}));
    tGIFFrame rgb;
    ASSERT_TRUE(rgb.Image.Create(2, 1, 24));
    DecodeLZW(rgb, false, 2, giftest::packCodes({{4, 3}, {1, 3}, {1, 3}}));
    EXPECT_EQ(rgb.Image.lpBits()[0], 0);
}

} // namespace
