/*
 * Draws small GIFs built in memory onto a 24-bit canvas and checks where the pixels land and which
 * ones let the background through. Each test builds a stream with GifBuilder, loads it into a
 * cGIF, fills a canvas with a colour missing from the frame's palette and calls FrameDraw on frame
 * 1, the first frame. Placement is judged by the box of changed pixels, transparency pixel by
 * pixel. The mask tests look at the frame's mask and bitmap through GifInternals instead of
 * drawing.
 */
#include "GifBuilder.h"
#include "GifInternals.h"
#include "cGIF.h"

#include <QRect>
#include <gtest/gtest.h>

using giftest::Bytes;
using giftest::GifBuilder;

namespace {

// Stored as 0xRRGGBB. White is left out on purpose for paintedArea, which takes a white pixel as
// not painted.
const giftest::Palette kColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The bounding box of the canvas pixels that differ from white.
QRect paintedArea(const cDIB& canvas)
{
    // Starts as a null rectangle, which adds nothing to a union. An untouched canvas therefore
    // returns QRect(), the value expected when nothing is drawn.
    QRect area;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (pixel24(canvas, x, y) != kWhite)
                area |= QRect(x, y, 1, 1);
    return area;
}

// The frame fields are in GIF screen pixels; left and top are canvas pixels and are not scaled.
// MovedAndDoubled lands at 100 + 10 * 2 = 120 and 50 + 5 * 2 = 60, with size 8 x 6.
struct DrawCase {
    const char* name;
    int frameLeft, frameTop, frameWidth, frameHeight;
    std::int16_t left, top;
    float scale;
    bool crop;
    QRect expected; // empty: nothing drawn
};

class FrameDrawPlacement : public ::testing::TestWithParam<DrawCase> {};

TEST_P(FrameDrawPlacement, LandsOnTheScaledRectangle)
{
    const DrawCase& c = GetParam();
    cGIF gif;
    // The screen is 40 x 30, which sets the crop limit: a frame from column 30 with width 30 keeps
    // 40 - 30 = 10 columns.
    ASSERT_TRUE(gif.LoadFromStream(GifBuilder(40, 30)
                                       .globalPalette(kColors)
                                       .image(giftest::solidImage(c.frameLeft, c.frameTop, c.frameWidth, c.frameHeight, 1))
                                       .bytes()));
    cDIB canvas;
    // Larger than the GIF screen, so drawing past the screen's edge still shows on the canvas.
    ASSERT_TRUE(canvas.Create(200, 200, 24));
    canvas.Cls(kWhite);
    gif.FrameDraw(canvas.hDC(), 1, c.left, c.top, c.scale, c.crop);
    EXPECT_EQ(paintedArea(canvas), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDrawPlacement,
    ::testing::Values(DrawCase{"MovedAndDoubled", 10, 5, 4, 3, 100, 50, 2.0f, false, QRect(120, 60, 8, 6)},
                      DrawCase{"Unscaled", 3, 4, 5, 6, 0, 0, 1.0f, false, QRect(3, 4, 5, 6)},
                      DrawCase{"CropCutsTwentyColumns", 30, 0, 30, 4, 0, 0, 1.0f, true, QRect(30, 0, 10, 4)},
                      DrawCase{"NoCropDrawsPastTheScreen", 30, 0, 30, 4, 0, 0, 1.0f, false, QRect(30, 0, 30, 4)},
                      DrawCase{"WhollyRightOfTheScreen", 45, 0, 5, 5, 0, 0, 1.0f, true, QRect()},
                      // 5 x 0.5 = 2.5 goes to 2, 7 x 0.5 = 3.5 goes to 4: halves to even.
                      DrawCase{"HalfRoundsDown", 5, 7, 2, 2, 0, 0, 0.5f, false, QRect(2, 4, 1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4 x 1 frame with colour indexes 0, 1, 2, 3, transparent at the given index.
void loadTransparentFrame(cGIF& gif, int transparent)
{
    // Each pixel's column equals its colour index, so the tests can compare x directly with the
    // transparent index.
    giftest::Image img{0, 0, 4, 1, {0, 1, 2, 3}};
    EXPECT_TRUE(gif.LoadFromStream(GifBuilder(4, 1).globalPalette(kColors).control(0, 0, transparent).image(img).bytes()));
}

TEST(FrameMask, MarksExactlyTheTransparentPixels)
{
    // Index 0 is already black, so only index 2 shows the difference between the two tables: green
    // in the frame's, black in the bitmap's.
    for (int transparent : {0, 2}) {
        cGIF gif;
        loadTransparentFrame(gif, transparent);
        const cDIB& mask = GifInternals::mask(gif, 1);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bit1(mask, x, 0), x == transparent ? 1 : 0) << "index " << transparent;
        // The frame's table keeps the real colour; only the bitmap's own table has it black.
        EXPECT_EQ(gif.LocalPaletteRGBEntry(1, std::uint8_t(transparent)), transparent == 2 ? 0x00FF00u : 0u);
        EXPECT_EQ(GifInternals::image(gif, 1).paletteColor(transparent), 0u);
    }
}

TEST(FrameMask, OpaqueFrameGetsABlackMaskAndItsOwnTable)
{
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(GifBuilder(4, 1).globalPalette(kColors).image(giftest::Image{0, 0, 4, 1, {0, 1, 2, 3}}).bytes()));
    // Asks for a mask with index 2 on a frame that declares no transparent colour. The request
    // must mark nothing, and entry 2 must stay green in the bitmap's table.
    gif.FrameMask(1, 2);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bit1(GifInternals::mask(gif, 1), x, 0), 0);
    EXPECT_EQ(GifInternals::image(gif, 1).paletteColor(2), 0x00FF00u);
}

TEST(FrameDraw, TransparentPixelsKeepTheBackground)
{
    // Index 0 must count as a real transparent index and not as none.
    for (int transparent : {0, 2}) {
        cGIF gif;
        loadTransparentFrame(gif, transparent);
        cDIB canvas;
        ASSERT_TRUE(canvas.Create(4, 1, 24));
        canvas.Cls(0x00808080);
        gif.FrameDraw(canvas.hDC(), 1, 0, 0, 1.0f, false);
        std::vector<std::uint32_t> once;
        for (int x = 0; x < 4; ++x)
            once.push_back(pixel24(canvas, x, 0));
        const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(once[std::size_t(x)], x == transparent ? 0x808080u : colours[x]) << "index " << transparent;
        // A second draw over the result must change nothing: opaque pixels replace what is there
        // instead of mixing with it, and the transparent one still shows grey.
        gif.FrameDraw(canvas.hDC(), 1, 0, 0, 1.0f, false);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel24(canvas, x, 0), once[std::size_t(x)]) << "drawn twice";
    }
}

} // namespace

namespace {

// transparent is -1 for a frame without a control block. pixels may hold indexes the table does
// not reach, such as 5 and 7 with four colours.
struct OutsideCase {
    const char* name;
    giftest::Palette table; // empty: no colour table at all
    int transparent;
    Bytes pixels;
    std::vector<std::uint32_t> drawn; // over a grey canvas
};

class FrameDrawOutsideTable : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(FrameDrawOutsideTable, IndexesPastTheTableShowWhatIsBehind)
{
    const OutsideCase& c = GetParam();
    GifBuilder b(4, 1);
    // An empty palette must not reach globalPalette, which would still write a table of two black
    // entries. Indexes 5 and 7 would then lie outside a table instead of in a file that has none.
    if (!c.table.empty())
        b.globalPalette(c.table);
    if (c.transparent >= 0)
        b.control(0, 0, c.transparent);
    cGIF gif;
    ASSERT_TRUE(gif.LoadFromStream(b.image(giftest::Image{0, 0, 4, 1, c.pixels}).bytes()));
    cDIB canvas;
    ASSERT_TRUE(canvas.Create(4, 1, 24));
    canvas.Cls(0x00808080);
    gif.FrameDraw(canvas.hDC(), 1, 0, 0, 1.0f, false);
    std::vector<std::uint32_t> drawn;
    for (int x = 0; x < 4; ++x)
        drawn.push_back(pixel24(canvas, x, 0));
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(gif.FrameUseTransparentColor(1), c.transparent >= 0); // the file's own flag stays
}

constexpr std::uint32_t kGrey = 0x808080;

// With four colours, indexes 5 and 7 stay grey. WithTransparentIndex has both reasons side by
// side: index 1 is the declared transparent colour and 6 lies past the table.
INSTANTIATE_TEST_SUITE_P(
    Tables, FrameDrawOutsideTable,
    ::testing::Values(OutsideCase{"FourColours", kColors, -1, {0, 5, 1, 7}, {0x000000, kGrey, 0xFF0000, kGrey}},
                      OutsideCase{"WithTransparentIndex", kColors, 1, {0, 1, 6, 3}, {0x000000, kGrey, kGrey, 0x0000FF}},
                      OutsideCase{"TwoColours", {0xFFFFFF, 0x00FF00}, -1, {1, 2, 3, 0}, {0x00FF00, kGrey, kGrey, 0xFFFFFF}},
                      // Without any table every entry is black, indexes included.
                      OutsideCase{"NoTable", {}, -1, {0, 5, 1, 7}, {0, 0, 0, 0}},
                      OutsideCase{"AllInside", kColors, -1, {3, 2, 1, 0}, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
