/*
 * Checks cDIB through its public methods: row padding, refused and overflowing sizes, palettes,
 * fills, copies and stretches. A test creates a bitmap, sets its bits or palette, runs an
 * operation and reads pixels back through pixel24 or bit1. The small tests compare with fixed
 * numbers, while the paletted transfer test works out each destination pixel itself before it
 * calls Stretch. Two colour orders meet here: Cls takes red in the lowest byte, while pixel24 and
 * paletteColor give red in the highest of three.
 */
#include "AmbreloError.h"
#include "GifInternals.h"
#include "cDIB.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// bpp is in bits, the last two fields in bytes. Ten pixels at 24 bits take 30 bytes, padded to 32,
// so three rows make 96; 33 pixels at 1 bit take 5 bytes, padded to 8.
struct StrideCase {
    int width, height, bpp, bytesPerScanline, size;
};

class DibStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(DibStride, RowsArePaddedToWholeWords)
{
    const StrideCase c = GetParam();
    cDIB dib;
    ASSERT_TRUE(dib.Create(c.width, c.height, c.bpp));
    EXPECT_EQ(dib.BytesPerScanline(), c.bytesPerScanline);
    EXPECT_EQ(dib.Size(), c.size);
    EXPECT_EQ(dib.BPP(), c.bpp);
    EXPECT_NE(dib.lpBits(), nullptr);
    // The handle is the object's own address, and the tests below take a null handle as the sign
    // that there is no bitmap.
    EXPECT_EQ(dib.hDC(), &dib);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DibStride,
                         ::testing::Values(StrideCase{1, 1, 24, 4, 4}, StrideCase{10, 3, 24, 32, 96},
                                           StrideCase{1, 5, 1, 4, 20}, StrideCase{33, 2, 1, 8, 16},
                                           StrideCase{5, 2, 8, 8, 16}, StrideCase{3, 1, 32, 12, 12}));

TEST(Dib, RefusedDepthsAndSizesLeaveTheObjectEmpty)
{
    cDIB dib;
    // The last case needs 400,000,000 bytes, which still fits a signed 32-bit number, so it must
    // be refused with false and not raise an overflow.
    for (const auto& [w, h, bpp] : {std::tuple{4, 4, 3}, {4, 4, 4}, {0, 4, 8}, {4, -1, 8}, {20000, 20000, 8}}) {
        EXPECT_FALSE(dib.Create(w, h, bpp)) << w << "x" << h << "x" << bpp;
        EXPECT_EQ(dib.hDC(), nullptr);
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_EQ(dib.Size(), 0);
    }
    // Destroying an object that holds nothing, even twice in a row, must leave it empty.
    dib.Destroy();
    dib.Destroy();
    EXPECT_EQ(dib.lpBits(), nullptr);
}

TEST(Dib, SizesOutsideThirtyTwoBitsRaiseOverflow)
{
    cDIB dib;
    // At 24 bits the first case has rows of 120,000 bytes and needs 4,800,000,000 in all. The
    // second would need only 300,000,000 bytes, but its row is 2,400,000,000 bits long, already
    // past 2,147,483,647, so the limit applies to the intermediate bit count too.
    for (const auto& [w, h] : {std::pair{40000, 40000}, {100000000, 1}}) {
        try {
            dib.Create(w, h, 24);
            ADD_FAILURE() << "no overflow for " << w << "x" << h;
        } catch (const AmbreloError& e) {
            EXPECT_EQ(e.number(), AmbreloError::Overflow);
        }
        EXPECT_EQ(dib.hDC(), nullptr);
    }
}

TEST(Dib, PaletteRules)
{
    cDIB dib;
    ASSERT_TRUE(dib.Create(4, 4, 8));
    std::vector<std::uint8_t> palette;
    dib.GetPalette(palette);
    // The empty vector comes back with 256 entries of four bytes, all zero until a palette is set.
    EXPECT_EQ(palette, std::vector<std::uint8_t>(1024, 0));

    // Elements 0 to 5 hold one whole entry; the rest is dropped.
    dib.SetPalette(std::vector<std::uint8_t>{10, 20, 30, 0, 99, 99});
    dib.GetPalette(palette);
    EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.begin() + 8),
              (std::vector<std::uint8_t>{10, 20, 30, 0, 0, 0, 0, 0}));

    std::vector<std::uint8_t> full(1024);
    // Each entry gets its own number in three bytes and 0 in the fourth: bytes 40 to 43 become 10,
    // 10, 10, 0.
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = i % 4 == 3 ? 0 : std::uint8_t(i / 4);
    dib.SetPalette(full);
    dib.GetPalette(palette);
    EXPECT_EQ(palette, full);

    cDIB rgb;
    ASSERT_TRUE(rgb.Create(2, 2, 24));
    std::vector<std::uint8_t> untouched{1, 2, 3};
    // A 24-bit bitmap has no colour table, so setting one has no effect and reading one must leave
    // the caller's vector as it was, not clear it.
    rgb.SetPalette(full);
    rgb.GetPalette(untouched);
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(Dib, ClsFillsWithTheTranslatedColour)
{
    cDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 24));
    dib.Cls(0x00332211); // OLE colours keep red in the lowest byte
    EXPECT_EQ(pixel24(dib, 2, 1), 0x112233u);
    // With the high bit set the value is a system colour index instead of a colour; 15 is the
    // button face, taken here from the Qt palette.
    dib.Cls(0x8000000F);
    EXPECT_EQ(pixel24(dib, 0, 0), QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu);
}

TEST(Dib, LoadBltWithZeroSizesCopiesTheWholeBitmap)
{
    cDIB src, dst;
    ASSERT_TRUE(src.Create(5, 4, 24));
    ASSERT_TRUE(dst.Create(5, 4, 24));
    src.Cls(0x00445566);
    EXPECT_NE(dst.LoadBlt(src.hDC(), 0, 0, 0, 0), 0);
    EXPECT_EQ(pixel24(dst, 0, 0), 0x665544u);
    EXPECT_EQ(pixel24(dst, 4, 3), 0x665544u);

    // A missing bitmap on either side gives 0, whether it is the destination or the source.
    cDIB empty;
    EXPECT_EQ(empty.LoadBlt(src.hDC(), 0, 0, 0, 0), 0);
    EXPECT_EQ(dst.LoadBlt(empty.hDC(), 0, 0, 0, 0), 0);
}

TEST(Dib, StretchScalesTheWholeSectionAndAppliesTheRasterOperation)
{
    cDIB src, dst;
    ASSERT_TRUE(src.Create(2, 1, 24));
    ASSERT_TRUE(dst.Create(6, 2, 24));
    std::uint8_t* p = src.lpBits();
    p[0] = 0x0F, p[1] = 0x0F, p[2] = 0x0F; // left pixel 0x0F0F0F
    p[3] = 0xF0, p[4] = 0xF0, p[5] = 0xF0; // right pixel 0xF0F0F0
    dst.Cls(0x003C3C3C);
    // The rectangle covers columns 1 to 4, so each source pixel becomes two columns wide. In
    // columns 1 and 2, 0x3C & 0x0F gives 0x0C; in columns 3 and 4, 0x3C & 0xF0 gives 0x30. Zero
    // source sizes stand for the whole bitmap.
    EXPECT_NE(src.Stretch(dst.hDC(), 1, 0, 4, 2, 0, 0, 0, 0, SRCAND), 0);
    EXPECT_EQ(pixel24(dst, 0, 0), 0x3C3C3Cu); // outside the rectangle
    EXPECT_EQ(pixel24(dst, 1, 1), 0x0C0C0Cu);
    EXPECT_EQ(pixel24(dst, 2, 0), 0x0C0C0Cu);
    EXPECT_EQ(pixel24(dst, 3, 1), 0x303030u);
    EXPECT_EQ(pixel24(dst, 4, 0), 0x303030u);
    EXPECT_EQ(pixel24(dst, 5, 0), 0x3C3C3Cu);
    src.Stretch(dst.hDC(), 1, 0, 4, 2, 0, 0, 0, 0, SRCPAINT);
    EXPECT_EQ(pixel24(dst, 1, 0), 0x0F0F0Fu | 0x0C0C0Cu);
    // The left source pixel falls on column -1 and is cut off, so column 0 must show the right
    // one, 0xF0. Clipping may not shift the source.
    src.Stretch(dst.hDC(), -1, 0, 2, 1, 0, 0, 0, 0, SRCCOPY); // clipped on the left
    EXPECT_EQ(pixel24(dst, 0, 0), 0xF0F0F0u);
}

TEST(Dib, StretchOntoAPainterRestoresItsMode)
{
    cDIB src;
    ASSERT_TRUE(src.Create(2, 2, 8));
    // Palette bytes run blue, green, red, unused, so entry 0 is red. No pixel is written, so the
    // red expected below also relies on a new bitmap holding index 0 everywhere.
    src.SetPalette(std::vector<std::uint8_t>{0, 0, 255, 0});
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    EXPECT_NE(src.Stretch(&painter, 0, 0, 4, 4, 0, 0, 0, 0, SRCCOPY), 0);
    EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    painter.end();
    EXPECT_EQ(target.pixel(3, 3), qRgb(255, 0, 0));
}

// Destination rectangle first, then source rectangle. Either may reach outside its bitmap.
struct RectCase {
    const char* name;
    int dx, dy, dw, dh, sx, sy, sw, sh;
};

class DibPalettedTransfer : public ::testing::TestWithParam<RectCase> {};

// The colour of a pixel of a paletted bitmap.
std::uint32_t sourceColour(const cDIB& src, int x, int y)
{
    // At 1 bit the leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted
    // right by 5.
    const std::uint8_t* row = src.lpBits() + y * src.BytesPerScanline();
    return src.paletteColor(src.BPP() == 8 ? row[x] : (row[x / 8] >> (7 - x % 8)) & 1);
}

// Paletted sources onto 24 bits and 8 bits onto 1 bit, with every raster operation, against the
// nearest-neighbour rule worked out pixel by pixel: offsets, clipping on each side and odd bit positions.
TEST_P(DibPalettedTransfer, AgreesWithThePixelRule)
{
    const RectCase& r = GetParam();
    std::uint32_t seed = 12345;
    // Returns the upper 16 bits, because the low bits of such a generator repeat after short
    // periods. The fixed seed makes each run use the same data.
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };

    cDIB indexed, bits;
    ASSERT_TRUE(indexed.Create(21, 5, 8));
    ASSERT_TRUE(bits.Create(21, 5, 1));
    std::vector<std::uint8_t> palette(1024);
    for (auto& b : palette)
        b = std::uint8_t(next());
    indexed.SetPalette(palette);
    bits.SetPalette(std::vector<std::uint8_t>{0x10, 0x80, 0xF0, 0, 0xFF, 0x0F, 0x33, 0});
    // Runs over the whole row of 24 bytes, so the three padding bytes after the 21 pixels hold
    // noise as well.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < indexed.BytesPerScanline(); ++x)
            indexed.lpBits()[y * indexed.BytesPerScanline() + x] = std::uint8_t(next());
    for (int i = 0; i < bits.Size(); ++i)
        bits.lpBits()[i] = std::uint8_t(i % 3 ? next() : i % 2 ? 0xFF : 0x00); // whole bytes of one value too

    for (const cDIB* src : {&indexed, &bits})
        for (std::uint32_t rop : {SRCCOPY, SRCAND, SRCPAINT}) {
            // Names the source depth and operation in a failure, since the six combinations share
            // the same assertions.
            SCOPED_TRACE(std::to_string(src->BPP()) + " bits, operation " + std::to_string(rop));
            cDIB dst;
            ASSERT_TRUE(dst.Create(19, 6, 24));
            for (int i = 0; i < dst.Size(); ++i)
                dst.lpBits()[i] = std::uint8_t(next());
            // Has to be filled before Stretch runs, because SRCAND and SRCPAINT combine the source
            // with the old destination pixel.
            std::vector<std::uint32_t> expected;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 19; ++x) {
                    std::uint32_t v = pixel24(dst, x, y);
                    // Multiplies before dividing, so the fraction is dropped only once. In
                    // ScaledUpAndCut column 0 reads 2 + 3 * 11 / 30 = 3 and column 18 reads 2 + 21
                    // * 11 / 30 = 9.
                    const int srcX = r.sx + (x - r.dx) * r.sw / r.dw, srcY = r.sy + (y - r.dy) * r.sh / r.dh;
                    // Pixels whose source lies outside the 21 x 5 bitmap keep their old value. In
                    // SourceBeforeItsStart that holds for columns 0 to 2 and row 0.
                    if (x >= r.dx && x < r.dx + r.dw && y >= r.dy && y < r.dy + r.dh && srcX >= 0 && srcX < 21 &&
                        srcY >= 0 && srcY < 5) {
                        const std::uint32_t c = sourceColour(*src, srcX, srcY);
                        v = rop == SRCCOPY ? c : rop == SRCAND ? (v & c) : (v | c);
                    }
                    expected.push_back(v);
                }
            src->Stretch(dst.hDC(), r.dx, r.dy, r.dw, r.dh, r.sx, r.sy, r.sw, r.sh, rop);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 19; ++x)
                    ASSERT_EQ(pixel24(dst, x, y), expected[std::size_t(y * 19 + x)]) << x << "," << y;
        }

    // Onto 1 bit with a table of only black and white entries, so that every colour has an exact match.
    for (int i = 0; i < 256; ++i)
        std::fill_n(palette.begin() + 4 * i, 3, std::uint8_t(i % 2 ? 255 : 0));
    indexed.SetPalette(palette);
    cDIB mask;
    ASSERT_TRUE(mask.Create(19, 6, 1));
    // Entry 0 is black and entry 1 white, so a white source pixel must set the bit and a black one
    // clear it.
    mask.SetPalette(std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0});
    for (int i = 0; i < mask.Size(); ++i)
        mask.lpBits()[i] = std::uint8_t(next());
    std::vector<int> expected;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 19; ++x) {
            // Starts from the old bit, which must survive wherever nothing is copied, including
            // next to copied bits in the same byte.
            int bit = bit1(mask, x, y);
            const int srcX = r.sx + (x - r.dx) * r.sw / r.dw, srcY = r.sy + (y - r.dy) * r.sh / r.dh;
            if (x >= r.dx && x < r.dx + r.dw && y >= r.dy && y < r.dy + r.dh && srcX >= 0 && srcX < 21 && srcY >= 0 &&
                srcY < 5)
                bit = sourceColour(indexed, srcX, srcY) == 0xFFFFFFu;
            expected.push_back(bit);
        }
    indexed.Stretch(mask.hDC(), r.dx, r.dy, r.dw, r.dh, r.sx, r.sy, r.sw, r.sh, SRCCOPY);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 19; ++x)
            ASSERT_EQ(bit1(mask, x, y), expected[std::size_t(y * 19 + x)]) << "mask " << x << "," << y;
}

// The destinations are 19 x 6 and the sources 21 x 5, so even Whole loses two columns on the right
// and leaves the last row untouched.
INSTANTIATE_TEST_SUITE_P(Rectangles, DibPalettedTransfer,
                         ::testing::Values(RectCase{"Whole", 0, 0, 21, 5, 0, 0, 21, 5},
                                           RectCase{"InnerOddBits", 3, 1, 10, 3, 2, 1, 10, 3},
                                           RectCase{"LeftAndTopCut", -4, -2, 21, 5, 0, 0, 21, 5},
                                           RectCase{"RightAndBottomCut", 5, 2, 21, 5, 0, 0, 21, 5},
                                           RectCase{"SourceBeforeItsStart", 0, 0, 10, 4, -3, -1, 10, 4},
                                           RectCase{"SourcePastItsEnd", 1, 0, 16, 5, 9, 0, 16, 5},
                                           RectCase{"ScaledDown", 2, 1, 9, 3, 0, 0, 18, 6},
                                           RectCase{"ScaledUpAndCut", -3, 1, 30, 7, 2, 1, 11, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
