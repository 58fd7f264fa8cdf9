/*
 * Builds GIF streams in memory, loads them into a cGIF and checks what its accessors, decoded
 * bitmaps and drawing report. A test chains blocks on a GifBuilder, passes the bytes through load,
 * and reads the result by frame number, counted from 1; GifInternals and indexRaster give the
 * colour indexes behind a frame. The parameterized suites take their cases from tables here or
 * from GifEdgeCases. Several tests load into an object that already holds a stream, so they also
 * check that the earlier state is replaced or dropped.
 */
#include "AmbreloError.h"
#include "GifBuilder.h"
#include "GifEdgeCases.h"
#include "GifInternals.h"
#include "cGIF.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using giftest::Bytes;
using giftest::GifBuilder;

namespace {

bool load(cGIF& gif, const Bytes& bytes)
{
    return gif.LoadFromStream(bytes);
}

// Indexes 0 to 3 are black, red, green and blue. Entries are 0xRRGGBB, the order pixel24 returns,
// so drawn pixels compare with them directly; the palette accessors of cGIF put red in the lowest
// byte, so entry 1 reads there as 0x0000FF.
const giftest::Palette kColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

struct HeaderCase {
    const char* name;
    Bytes bytes;
    bool accepted;
};

// The six header bytes and a 1 x 1 screen descriptor, cut to extra bytes after the header.
Bytes withHeader(const char* header, std::size_t extra)
{
    // Exactly six characters are copied, so header must have at least that many.
    Bytes b(header, header + 6);
    // Width 1 and height 1, low byte first, then the flags, background and aspect bytes. An extra
    // of 7 keeps all of them, 13 bytes in total; an extra of 4 ends right after the height, at 10
    // bytes.
    b.insert(b.end(), {1, 0, 1, 0, 0, 0, 0});
    b.resize(6 + extra, 0);
    return b;
}

class GifHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(GifHeader, OnlyKnownSignaturesAreAccepted)
{
    cGIF gif;
    EXPECT_EQ(load(gif, GetParam().bytes), GetParam().accepted);
    // Zero holds for accepted and refused streams alike, because none of the cases contains an
    // image.
    EXPECT_EQ(gif.FramesCount(), 0);
}

// The lambda turns each case's name into the test's suffix, so names must be unique within the
// suite and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, GifHeader,
    ::testing::Values(HeaderCase{"Gif87a", withHeader("GIF87a", 7), true},
                      HeaderCase{"ExactlyThirteenBytes", withHeader("GIF89a", 7), true},
                      HeaderCase{"DescriptorCutAfterTheSize", withHeader("GIF89a", 4), true},
                      HeaderCase{"Version89b", withHeader("GIF89b", 7), false},
                      HeaderCase{"LowerCaseSignature", withHeader("gif89a", 7), false},
                      HeaderCase{"FiveBytes", Bytes{'G', 'I', 'F', '8', '9'}, false},
                      HeaderCase{"Empty", Bytes{}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, Gif87aWithoutExtensionsHasNoTimingOrTransparency)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(4, 2, "87a")
                              .globalPalette(kColors)
                              .image(giftest::solidImage(0, 0, 4, 2, 1))
                              .image(giftest::solidImage(1, 1, 2, 1, 2))
                              .bytes()));
    EXPECT_EQ(gif.FramesCount(), 2);
    EXPECT_EQ(gif.AnimationLoops(), 0);
    EXPECT_EQ(gif.ScreenWidth(), 4);
    EXPECT_EQ(gif.ScreenHeight(), 2);
    // Without a control block the timing, disposal and transparency fields must read as zero or
    // false, not as leftovers or random values.
    for (std::int16_t n : {1, 2}) {
        EXPECT_EQ(gif.FrameDelay(n), 0);
        EXPECT_EQ(gif.FrameDisposalMethod(n), 0);
        EXPECT_FALSE(gif.FrameUseTransparentColor(n));
        EXPECT_FALSE(gif.FrameUserInput(n));
    }
    EXPECT_EQ(gif.FrameLeft(2), 1);
    EXPECT_EQ(gif.FrameTop(2), 1);
    EXPECT_EQ(gif.FrameWidth(2), 2);
    // The raster has the frame's own size, 2 x 1, and not that of the 4 x 2 screen, so two indexes
    // are expected.
    EXPECT_EQ(indexRaster(GifInternals::image(gif, 2)), (Bytes{2, 2}));
}

struct LoopCase {
    const char* name;
    Bytes blocks;
    int loops;
};

// Puts the extension's introducer, label and 11-byte application name before data. The caller
// supplies everything after the name: each sub-block with its length byte, and the terminator. In
// {3, 1, 0x10, 0x00, 0} three bytes follow the length, the sub-block id 1 and the count 0x0010 =
// 16 with its low byte first; the last 0 ends the block.
Bytes loopingBlock(Bytes data)
{
    Bytes b = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class GifLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GifLoops, LoopCountFromTheLoopingBlock)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(1, 1).raw(GetParam().blocks).bytes()));
    EXPECT_EQ(gif.AnimationLoops(), GetParam().loops);
}

// Counts above 32767 are ignored rather than clamped or wrapped: bytes 0x00, 0x80 make 32768 and
// leave the count at 0. A sub-block of two bytes has room for the id and only half a count, so it
// is ignored too.
INSTANTIATE_TEST_SUITE_P(
    Blocks, GifLoops,
    ::testing::Values(LoopCase{"Sixteen", loopingBlock({3, 1, 0x10, 0x00, 0}), 16},
                      LoopCase{"TooLargeIsNotTaken", loopingBlock({3, 1, 0x00, 0x80, 0}), 0},
                      LoopCase{"TooLargeKeepsEarlier",
                               [] {
                                   // The first block sets 5; the second asks for 65535, which is
                                   // not taken and must not reset the 5.
                                   Bytes b = loopingBlock({3, 1, 5, 0, 0});
                                   Bytes c = loopingBlock({3, 1, 0xFF, 0xFF, 0});
                                   b.insert(b.end(), c.begin(), c.end());
                                   return b;
                               }(),
                               5},
                      LoopCase{"TooFewBytes", loopingBlock({2, 1, 7, 0}), 0},
                      LoopCase{"OtherApplication",
                               [] {
                                   Bytes b = loopingBlock({3, 1, 9, 0, 0});
                                   // Offset 3 is the first letter of the application name, after
                                   // the introducer, the label and the length byte. With another
                                   // name the block must be skipped, although its data would be a
                                   // valid count of 9.
                                   b[3] = 'X';
                                   return b;
                               }(),
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

// If the decoder lost its place in a skipped block, it would miss the second image or read it
// wrongly, so both frame count and pixels are checked. The two zero bytes belong to no block and
// must not end the stream.
TEST(GifDecoder, CommentsAndStrayBytesBetweenImagesArePassedOver)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(2, 2)
                              .globalPalette(kColors)
                              .image(giftest::solidImage(0, 0, 2, 2, 1))
                              .comment("made by the tests")
                              .raw({0x00, 0x00})
                              .raw({0x21, 0x01, 3, 'a', 'b', 'c', 0}) // plain text block
                              .image(giftest::solidImage(0, 0, 2, 2, 3))
                              .bytes()));
    ASSERT_EQ(gif.FramesCount(), 2);
    EXPECT_EQ(indexRaster(GifInternals::image(gif, 1)), Bytes(4, 1));
    EXPECT_EQ(indexRaster(GifInternals::image(gif, 2)), Bytes(4, 3));
}

TEST(GifDecoder, ControlBlockBelongsToTheImageAfterIt)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(2, 1)
                              .globalPalette(kColors)
                              .control(1, 20, 3)
                              .image(giftest::solidImage(0, 0, 2, 1, 1))
                              .control(2, 35, -1, true)
                              .image(giftest::solidImage(0, 0, 2, 1, 2))
                              .control(3, 7, 2)
                              .bytes()));
    ASSERT_EQ(gif.FramesCount(), 2);
    EXPECT_EQ(gif.FrameDelay(1), 20);
    EXPECT_EQ(gif.FrameDisposalMethod(1), 1);
    EXPECT_TRUE(gif.FrameUseTransparentColor(1));
    EXPECT_EQ(gif.FrameTransparentColorIndex(1), 3);
    EXPECT_FALSE(gif.FrameUserInput(1));
    EXPECT_EQ(gif.FrameDelay(2), 35);
    EXPECT_EQ(gif.FrameDisposalMethod(2), 2);
    EXPECT_FALSE(gif.FrameUseTransparentColor(2));
    // With transparency off the index reads 0, and neither the -1 given to the builder nor the 3
    // of frame 1 shows through.
    EXPECT_EQ(gif.FrameTransparentColorIndex(2), 0);
    EXPECT_TRUE(gif.FrameUserInput(2));
    // A control block without its image waits in the record after the last frame.
    EXPECT_EQ(gif.FrameDelay(3), 7);
    EXPECT_EQ(gif.FrameDisposalMethod(3), 3);
}

// A usable number runs from 1 to the last record. After one image number 2 is already out of
// range, unlike in the test above, where a trailing control block leaves a record behind the last
// frame.
TEST(GifDecoder, FrameNumbersOutsideTheTableAreCheckedErrors)
{
    cGIF gif;
    const auto expectOutOfRange = [&](std::int16_t n) {
        try {
            gif.FrameDelay(n);
            // Reaching this line means nothing was thrown. The failure is recorded without
            // stopping, so the remaining numbers are still tried.
            ADD_FAILURE() << "frame " << n;
        } catch (const AmbreloError& e) {
            EXPECT_EQ(e.number(), AmbreloError::SubscriptOutOfRange);
        }
    };
    expectOutOfRange(1); // a new object has no records at all
    ASSERT_TRUE(load(gif, GifBuilder(2, 1).globalPalette(kColors).image(giftest::solidImage(0, 0, 2, 1, 1)).bytes()));
    for (std::int16_t n : {std::int16_t(0), std::int16_t(-1), std::int16_t(2), std::int16_t(32767)})
        expectOutOfRange(n);
    cDIB canvas;
    // The canvas is valid, which leaves the frame number as the reason for the exception when
    // drawing.
    ASSERT_TRUE(canvas.Create(2, 1, 24));
    EXPECT_THROW(gif.FrameDraw(canvas.hDC(), 2, 0, 0, 1.0f, false), AmbreloError);
    EXPECT_THROW(gif.FrameMask(0, 0), AmbreloError);
}

// The LocalPalette accessors report the table a frame really uses. Frame 1 has none of its own, so
// they give the global table's entries, count and sorted flag, while LocalPaletteUsed alone tells
// that it is not local.
TEST(GifDecoder, ColourTablesPerFrame)
{
    cGIF gif;
    giftest::Image local = giftest::solidImage(0, 0, 2, 1, 1);
    local.local = {0x102030, 0x405060};
    local.sortedLocal = true;
    ASSERT_TRUE(load(gif, GifBuilder(2, 1)
                              .globalPalette(kColors, true)
                              .image(giftest::solidImage(0, 0, 2, 1, 2))
                              .image(local)
                              .bytes()));
    EXPECT_TRUE(gif.GlobalPaletteExists());
    EXPECT_TRUE(gif.GlobalPaletteSorted());
    EXPECT_EQ(gif.GlobalPaletteEntries(), 4);
    EXPECT_EQ(gif.GlobalPaletteRGBEntry(1), 0x0000FFu); // red in the lowest byte
    EXPECT_FALSE(gif.LocalPaletteUsed(1));
    EXPECT_TRUE(gif.LocalPaletteSorted(1));
    EXPECT_EQ(gif.LocalPaletteEntries(1), 4);
    EXPECT_EQ(gif.LocalPaletteRGBEntry(1, 2), 0x00FF00u);
    EXPECT_TRUE(gif.LocalPaletteUsed(2));
    EXPECT_EQ(gif.LocalPaletteEntries(2), 2);
    EXPECT_EQ(gif.LocalPaletteRGBEntry(2, 1), 0x605040u);
    // The local table has two entries, so entry 2 is black; the global table's green at that index
    // must not show through.
    EXPECT_EQ(gif.LocalPaletteRGBEntry(2, 2), 0u);

    // Loading into the same object must also drop the tables of the stream before. With neither a
    // global nor a local table the frame's 256 entries are all zero.
    ASSERT_TRUE(load(gif, GifBuilder(2, 1).image(giftest::solidImage(0, 0, 2, 1, 1)).bytes()));
    EXPECT_FALSE(gif.GlobalPaletteExists());
    EXPECT_EQ(gif.LocalPaletteEntries(1), 0);
    // The counter is an int because a std::uint8_t could never reach 256 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(gif.LocalPaletteRGBEntry(1, std::uint8_t(i)), 0u);
}

TEST(GifDecoder, DestroyClearsEverything)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(2, 1).globalPalette(kColors).loop(3).image(giftest::solidImage(0, 0, 2, 1, 1)).bytes()));
    gif.Destroy();
    EXPECT_FALSE(gif.GlobalPaletteExists());
    EXPECT_EQ(gif.GlobalPaletteEntries(), 0);
    EXPECT_EQ(gif.FramesCount(), 0);
    EXPECT_EQ(gif.AnimationLoops(), 0);
    EXPECT_EQ(gif.ScreenWidth(), 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(gif.GlobalPaletteRGBEntry(std::uint8_t(i)), 0u);
    // Frame 1 can be read after Destroy and gives zeros, whereas on a newly constructed object the
    // same number throws.
    EXPECT_EQ(gif.FrameWidth(1), 0); // one empty record remains
}

TEST(GifDecoder, TruncatedStreamsKeepTheFramesReadSoFar)
{
    giftest::Image second = giftest::patternImage(0, 0, 16, 16, 4, 1);
    const Bytes full = GifBuilder(16, 16)
                           .globalPalette(kColors)
                           .loop(0)
                           .control(1, 5, 0)
                           .image(giftest::solidImage(0, 0, 16, 16, 1))
                           .comment("cut")
                           .control(1, 5)
                           .image(second)
                           .bytes();
    // Tries each prefix from the bare signature to the whole stream, so the cut falls once at
    // every position inside the tables, control blocks, comment and image data. Width takes bytes
    // 6 and 7 and height starts at byte 8: with 9 bytes the low half of the height, 16, is there
    // and the load succeeds.
    for (std::size_t length = 6; length <= full.size(); ++length) {
        cGIF gif;
        // Until the screen's height has a byte the screen is empty, and the stream is refused.
        ASSERT_EQ(load(gif, Bytes(full.begin(), full.begin() + std::ptrdiff_t(length))), length > 8) << length;
        ASSERT_LE(gif.FramesCount(), 2);
        if (gif.FramesCount() == 2) {
            // Whatever was decoded of the cut frame is the start of the picture; the rest is index 0.
            const Bytes raster = indexRaster(GifInternals::image(gif, 2));
            // Counts the leading pixels that match the source. After the first mismatch only index
            // 0 may follow, so a wrong colour or a picture that resumes after the cut fails.
            std::size_t same = 0;
            while (same < raster.size() && raster[same] == second.pixels[same])
                ++same;
            for (std::size_t i = same; i < raster.size(); ++i)
                ASSERT_EQ(raster[i], 0) << "length " << length << " pixel " << i;
        }
    }
}

// An image of width 0 still takes a frame number, so the next one stays frame 2 and must decode
// normally. Its height reads 0 as well, although the descriptor says 3.
TEST(GifDecoder, ImagesWithoutSizeStayUndecoded)
{
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(4, 4)
                              .globalPalette(kColors)
                              .image(giftest::solidImage(0, 0, 0, 3, 1))
                              .image(giftest::solidImage(0, 0, 1, 1, 2))
                              .bytes()));
    ASSERT_EQ(gif.FramesCount(), 2);
    EXPECT_EQ(gif.FrameWidth(1), 0);
    EXPECT_EQ(gif.FrameHeight(1), 0);
    EXPECT_EQ(gif.FrameWidth(2), 1);
    cDIB canvas;
    ASSERT_TRUE(canvas.Create(4, 4, 24));
    canvas.Cls(0x00FFFFFF);
    // Drawing the empty frame must neither throw nor touch the canvas, which stays white.
    gif.FrameDraw(canvas.hDC(), 1, 0, 0, 1.0f, false);
    EXPECT_EQ(pixel24(canvas, 0, 0), 0xFFFFFFu);
}

class GifRefused : public ::testing::TestWithParam<giftest::RefusedCase> {};

TEST_P(GifRefused, LoadFailsWithItsErrorAndKeepsNothing)
{
    cGIF gif;
    // A good stream goes in first, so the zeros below show that the failed load cleared the
    // earlier frames, size and palette, not merely that nothing was added.
    ASSERT_TRUE(load(gif, GifBuilder(2, 1).globalPalette(kColors).image(giftest::solidImage(0, 0, 2, 1, 1)).bytes()));
    EXPECT_FALSE(load(gif, GetParam().bytes));
    EXPECT_EQ(gif.LastError(), GetParam().error);
    EXPECT_EQ(gif.FramesCount(), 0);
    EXPECT_EQ(gif.ScreenWidth(), 0);
    EXPECT_FALSE(gif.GlobalPaletteExists());
}

INSTANTIATE_TEST_SUITE_P(Streams, GifRefused, ::testing::ValuesIn(giftest::refusedStreams()),
                         [](const auto& info) { return info.param.name; });

struct BudgetCase {
    const char* name;
    int screenWidth, screenHeight;
    int frames, frameWidth, frameHeight;
    bool accepted;
};

class GifBudget : public ::testing::TestWithParam<BudgetCase> {};

// The budget holds the three 24-bit buffers of the screen (3800 x 3800 takes 130.0 MB of the 134.2 MB)
// and each frame's 8-bit picture and 1-bit mask (1.1 MB for 1000 x 1000).
TEST_P(GifBudget, CountsScreenBuffersAndFrameBitmapsTogether)
{
    const BudgetCase& c = GetParam();
    GifBuilder b(c.screenWidth, c.screenHeight);
    b.globalPalette(kColors);
    // The data is just a clear code and an end code, 4 and 5 at 3 bits for minimum code size 2. It
    // holds no pixels, so the stream stays tiny while the descriptor's size alone drives the
    // budget.
    for (int i = 0; i < c.frames; ++i)
        b.rawImage(giftest::Image{0, 0, c.frameWidth, c.frameHeight, {}}, 2, giftest::packCodes({{4, 3}, {5, 3}}));
    cGIF gif;
    EXPECT_EQ(load(gif, b.bytes()), c.accepted);
    EXPECT_EQ(gif.LastError(), c.accepted ? cGIF::Error::None : cGIF::Error::OverBudget);
    // Going over the budget drops the whole stream, including frames before the one that exceeded
    // it.
    EXPECT_EQ(gif.FramesCount(), c.accepted ? c.frames : 0);
}

// Three 1000 x 1000 frames add about 3.4 MB to the screen's 130.0 and stay just under 134.2; a
// fourth brings the sum to about 134.5. One 2000 x 2000 frame takes about 4.5 MB and fails alone.
// The 3900 x 3900 screen needs 136.9 MB before any frame.
INSTANTIATE_TEST_SUITE_P(Sizes, GifBudget,
                         ::testing::Values(BudgetCase{"ScreenFits", 3800, 3800, 0, 0, 0, true},
                                           BudgetCase{"ScreenOver", 3900, 3900, 0, 0, 0, false},
                                           BudgetCase{"ThreeFramesFitBesideTheScreen", 3800, 3800, 3, 1000, 1000, true},
                                           BudgetCase{"FourFramesDoNot", 3800, 3800, 4, 1000, 1000, false},
                                           BudgetCase{"OneLargeFrameDoesNot", 3800, 3800, 1, 2000, 2000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class GifWide : public ::testing::TestWithParam<giftest::WideCase> {};

TEST_P(GifWide, SizesAndPositionsAreUnsigned)
{
    const giftest::WideCase& c = GetParam();
    cGIF gif;
    ASSERT_TRUE(load(gif, c.bytes));
    // Read as a signed 16-bit number, a width of 40000 would come out as -25536.
    EXPECT_EQ(gif.ScreenWidth(), c.screenWidth);
    EXPECT_EQ(gif.ScreenHeight(), c.screenHeight);
    ASSERT_EQ(gif.FramesCount(), 1);
    EXPECT_EQ(gif.FrameLeft(1), c.left);
    EXPECT_EQ(gif.FrameTop(1), c.top);
    ASSERT_EQ(gif.FrameWidth(1), c.width);
    ASSERT_EQ(gif.FrameHeight(1), c.height);

    // Drawn at its place on a canvas of the screen's size, the frame covers exactly its rectangle.
    cDIB canvas;
    ASSERT_TRUE(canvas.Create(c.screenWidth, c.screenHeight, 24));
    // White is in neither palette, so a white pixel is one the frame did not draw.
    canvas.Cls(0x00FFFFFF);
    gif.FrameDraw(canvas.hDC(), 1, 0, 0, 1.0f, false);
    // The left and upper neighbours of the frame's corner must still be white. The position is
    // tested first because a frame at 0 has no neighbour there and the lookup would leave the
    // bitmap.
    EXPECT_FALSE(c.left > 0 && pixel24(canvas, c.left - 1, c.top) != 0xFFFFFFu);
    EXPECT_FALSE(c.top > 0 && pixel24(canvas, c.left, c.top - 1) != 0xFFFFFFu);
    const Bytes indexes = indexRaster(GifInternals::image(gif, 1));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(pixel24(canvas, c.left + x, c.top + y),
                      kColors[indexes[std::size_t(y) * std::size_t(c.width) + std::size_t(x)]])
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Streams, GifWide, ::testing::ValuesIn(giftest::wideStreams()),
                         [](const auto& info) { return info.param.name; });

// Exactly MaxFrames images must load; refusedStreams holds the counterpart with one more, which
// fails with TooManyImages.
TEST(GifDecoder, AsManyImagesAsFrameNumbersLoad)
{
    GifBuilder builder(2, 2);
    builder.globalPalette(kColors).image(giftest::solidImage(0, 0, 2, 2, 3));
    const Bytes tiny = [] {
        GifBuilder one(1, 1);
        one.control(0, 1).image(giftest::solidImage(1, 1, 1, 1, 2));
        const Bytes b = one.bytes(false);
        // Drops the 6 header and 7 screen descriptor bytes, leaving the control block and image to
        // be appended repeatedly. The cut at 13 is right only while this builder has no global
        // palette, which would follow the descriptor.
        return Bytes(b.begin() + 13, b.end());
    }();
    // Starts at 1 because the builder already holds the 2 x 2 image.
    for (int i = 1; i < cGIF::MaxFrames; ++i)
        builder.raw(tiny);
    cGIF gif;
    ASSERT_TRUE(load(gif, builder.bytes()));
    EXPECT_EQ(gif.FramesCount(), cGIF::MaxFrames);
    EXPECT_EQ(indexRaster(GifInternals::image(gif, 1)), Bytes(4, 3));
    EXPECT_EQ(gif.FrameLeft(cGIF::MaxFrames), 1);
    EXPECT_EQ(gif.FrameDelay(cGIF::MaxFrames), 1);
}

TEST(GifDecoder, LoadFromFile)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("a.gif"), empty = dir.filePath("empty.gif");
    const Bytes bytes = GifBuilder(2, 1).globalPalette(kColors).image(giftest::solidImage(0, 0, 2, 1, 1)).bytes();
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // Closing flushes the buffered bytes to disk; the load below opens the file by name and could
    // otherwise find it incomplete.
    f.close();
    // Opening for writing creates the file with no content, and the temporary closes it at once.
    QFile(empty).open(QIODevice::WriteOnly);

    cGIF gif;
    EXPECT_TRUE(gif.LoadFromFile(good));
    EXPECT_EQ(gif.FramesCount(), 1);
    // An empty file, a missing one and a directory must all fail, and the first failure must also
    // drop the frame loaded above.
    for (const QString& bad : {empty, dir.filePath("missing.gif"), dir.path()}) {
        EXPECT_FALSE(gif.LoadFromFile(bad)) << bad.toStdString();
        EXPECT_EQ(gif.FramesCount(), 0);
    }
}

// GetBits masks the value and shifts the field down to bit 0: 0xFF with mask 0x1C leaves 0x1C, and
// two places down that is 7. A mask of zero or below gives 0.
TEST(GifDecoder, PackedFieldsAndAspect)
{
    for (const auto& [value, mask, expected] :
         {std::tuple{0xFF, 0x1C, 7}, {0x04, 0x1C, 1}, {0x80, 0x80, 1}, {0x35, 0x07, 5}, {0xFF, 0, 0}, {0xFF, -1, 0}})
        EXPECT_EQ(GetBits(value, mask), expected) << value << "&" << mask;
    cGIF gif;
    ASSERT_TRUE(load(gif, GifBuilder(1, 1).aspect(49).bytes()));
    // The ratio is (value + 15) / 64, so 49 gives 64 / 64. The second stream sets no aspect, and
    // its 0 passes through the same formula to give 15 / 64.
    EXPECT_FLOAT_EQ(gif.ScreenPixelAspectRatio(), 1.0f);
    ASSERT_TRUE(load(gif, GifBuilder(1, 1).background(7).bytes()));
    EXPECT_FLOAT_EQ(gif.ScreenPixelAspectRatio(), 15.0f / 64.0f);
    EXPECT_EQ(gif.ScreenBackgroundColorIndex(), 7);
}

} // namespace
