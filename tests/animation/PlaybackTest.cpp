/*
 * Plays small GIFs through the control and checks the timer intervals it sets, the pixels on its
 * surface and the order of its signals. Each test builds a stream with GifBuilder, writes it into
 * the TestControl's own folder and loads it from there. A successful load already shows frame 1,
 * so a test calls NextFrame once less than the number of the frame it wants, and one call more
 * after the last frame starts the next pass. Colours are compared as they stand on the surface,
 * where magenta marks whatever no frame has covered.
 */
#include "ControlHelpers.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using giftest::Bytes;
using giftest::GifBuilder;

namespace {

// Index 0 is the transparent index wherever a frame has one. Its black is in no expected row, so a
// transparent pixel painted as a solid one fails the comparison.
const giftest::Palette kColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const QRgb R = qRgb(255, 0, 0), G = qRgb(0, 255, 0), B = qRgb(0, 0, 255), K = kMagentaRgb;

// Reads the top line only, which is the whole picture for the 6 x 1 animations. The vector has one
// entry per surface column, so a comparison with six colours also fixes the width.
std::vector<QRgb> row(const QImage& image)
{
    std::vector<QRgb> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.pixel(x, 0));
    return out;
}

TEST(Playback, FrameDelaysBecomeTimerIntervals)
{
    // A GIF delay counts hundredths of a second, the interval milliseconds. 0 becomes 100; 1 and 4
    // would give 10 and 40 but are raised to 50; 5 and 250 convert exactly; 40000 would be 400000
    // and is held at 60000.
    const std::vector<std::pair<int, int>> delays = {{0, 100}, {1, 50}, {4, 50}, {5, 50}, {250, 2500}, {40000, 60000}};
    GifBuilder b(1, 1);
    b.globalPalette(kColors);
    for (const auto& [delay, interval] : delays)
        b.control(1, delay).image(giftest::solidImage(0, 0, 1, 1, 1));
    TestControl t(1, 1);
    // The timer is looked up by object name, so renaming it in the control stops the test here.
    auto* timer = t.control.findChild<QTimer*>(QStringLiteral("tmrDelay"));
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "delays.gif", b.bytes())));
    for (std::size_t i = 0; i < delays.size(); ++i) {
        if (i > 0)
            t.control.NextFrame();
        EXPECT_EQ(timer->interval(), delays[i].second) << "delay " << delays[i].first;
    }
}

// A frame's disposal takes effect before the next frame is laid, so the second one shows only in
// the third picture, at columns 2 and 3.
struct DisposalCase {
    const char* name;
    int firstDisposal, secondDisposal;
    std::vector<QRgb> third; // the picture after frame 3
};

class PlaybackDisposal : public ::testing::TestWithParam<DisposalCase> {};

// Frame 1 is red all over, frame 2 green at columns 2 and 3, frame 3 transparent but for a blue column 5.
Bytes disposalFixture(int firstDisposal, int secondDisposal)
{
    return GifBuilder(6, 1)
        .globalPalette(kColors)
        .control(firstDisposal, 10)
        .image(giftest::solidImage(0, 0, 6, 1, 1))
        .control(secondDisposal, 10)
        .image(giftest::solidImage(2, 0, 2, 1, 2))
        .control(1, 10, 0)
        .image(giftest::Image{0, 0, 6, 1, {0, 0, 0, 0, 0, 3}})
        .bytes();
}

TEST_P(PlaybackDisposal, EachFrameIsLaidOverTheDisposedPicture)
{
    const DisposalCase& c = GetParam();
    TestControl t;
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "disposal.gif", disposalFixture(c.firstDisposal, c.secondDisposal))));
    t.control.NextFrame();
    t.control.NextFrame();
    EXPECT_EQ(row(surface(t.control)), c.third);
}

// In RestoreBackground the green columns turn to the back colour, not to the red of frame 1
// beneath them; RestorePrevious brings that red back.
INSTANTIATE_TEST_SUITE_P(Methods, PlaybackDisposal,
                         ::testing::Values(DisposalCase{"KeepEveryFrame", 1, 1, {R, R, G, G, R, B}},
                                           DisposalCase{"Unspecified", 0, 0, {R, R, G, G, R, B}},
                                           DisposalCase{"RestoreBackground", 1, 2, {R, R, K, K, R, B}},
                                           DisposalCase{"RestorePrevious", 1, 3, {R, R, R, R, R, B}},
                                           DisposalCase{"UnknownMethodActsAsPrevious", 1, 5, {R, R, R, R, R, B}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Playback, LaterPassesComposeLikeTheFirst)
{
    // Frame 1 is disposed of, so frame 2 lies on the background; a leftover canvas would show through.
    for (int firstDisposal : {2, 3}) {
        TestControl t;
        const Bytes bytes = GifBuilder(6, 1)
                                .globalPalette(kColors)
                                .control(firstDisposal, 10)
                                .image(giftest::solidImage(0, 0, 4, 1, 1))
                                .control(1, 10, 0)
                                .image(giftest::Image{0, 0, 6, 1, {0, 2, 0, 0, 0, 0}})
                                .control(1, 10)
                                .image(giftest::solidImage(4, 0, 2, 1, 3))
                                .bytes();
        ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "passes.gif", bytes)));
        std::vector<std::vector<QRgb>> passes[2];
        for (auto& pass : passes)
            for (int frame = 0; frame < 3; ++frame) {
                // Only the very first picture comes from the load. Frame 0 of the second pass
                // needs a step too, the one that wraps from the last frame to the first.
                if (&pass != &passes[0] || frame > 0)
                    t.control.NextFrame();
                pass.push_back(row(surface(t.control)));
            }
        // Nothing lay under frame 1, so disposal 2 and 3 both leave the bare background, and frame
        // 2 adds just its green column 1.
        EXPECT_EQ(passes[0][1], (std::vector<QRgb>{K, G, K, K, K, K})) << "disposal " << firstDisposal;
        // Frame 3 leaves blue in columns 4 and 5, which frame 1 does not cover; a canvas kept over
        // the wrap would differ here.
        EXPECT_EQ(passes[1], passes[0]) << "disposal " << firstDisposal;
    }
}

// pictureAt is the picture's top left corner on the surface, negative where the surface is the
// smaller. Halves are cut towards zero: (31 - 10) / 2 gives 10 and (5 - 10) / 2 gives -2.
struct CentringCase {
    int width, height;
    QPoint pictureAt;
};

class PlaybackCentring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(PlaybackCentring, PictureIsCentredOnTheSurface)
{
    const CentringCase& c = GetParam();
    // 10 x 10: every column has its own colour index, so the visible columns tell the offset.
    giftest::Image picture{0, 0, 10, 10, {}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.pixels.push_back(std::uint8_t(x));
    TestControl t(c.width, c.height);
    ASSERT_TRUE(t.control.LoadFromFile(
        writeGif(t.dir, "ten.gif", GifBuilder(10, 10).globalPalette(giftest::rampPalette(16, 5)).image(picture).bytes())));
    const QImage shown = surface(t.control);
    const giftest::Palette colors = giftest::rampPalette(16, 5);
    for (int x = 0; x < c.width; ++x) {
        // With width 5 and offset -2, x 0 shows column 2 and x 4 shows column 6.
        const int column = x - c.pictureAt.x();
        const QRgb expected = column >= 0 && column < 10 ? (0xFF000000u | colors[std::size_t(column)]) : K;
        ASSERT_EQ(shown.pixel(x, c.pictureAt.y() + 1), expected) << "x " << x;
    }
    // Without a margin above, the line before the picture would lie outside the image.
    if (c.pictureAt.y() > 0) {
        EXPECT_EQ(shown.pixel(c.pictureAt.x() + 2, c.pictureAt.y() - 1), K);
    }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PlaybackCentring,
                         ::testing::Values(CentringCase{31, 20, {10, 5}}, CentringCase{5, 20, {-2, 5}},
                                           CentringCase{10, 10, {0, 0}}, CentringCase{13, 13, {1, 1}}));

TEST(Playback, BackColourChangesReachThePictureOnlyAtTheNextLoad)
{
    // The 6 x 1 picture sits at (1, 1) on this surface, leaving a border of one pixel all round.
    TestControl t(8, 3);
    const QString file = writeGif(t.dir, "transparent.gif",
                                  GifBuilder(6, 1).globalPalette(kColors).control(1, 1, 0)
                                      .image(giftest::Image{0, 0, 6, 1, {0, 1, 1, 1, 1, 0}}).bytes());
    ASSERT_TRUE(t.control.LoadFromFile(file));
    // The value is laid out as 0x00BBGGRR, the reverse of QRgb.
    t.control.setBackColor(0x00FFFF00); // cyan
    const QRgb cyan = qRgb(0, 255, 255);
    QImage shown = surface(t.control);
    EXPECT_EQ(shown.pixel(0, 0), cyan);       // around the picture
    EXPECT_EQ(shown.pixel(1, 1), K);          // the picture's own background
    EXPECT_EQ(shown.pixel(2, 1), R);
    ASSERT_TRUE(t.control.LoadFromFile(file));
    EXPECT_EQ(surface(t.control).pixel(1, 1), cyan);
}

TEST(Playback, FrameRenderedComesBeforeTheFrameAdvances)
{
    TestControl t;
    const Bytes two = GifBuilder(6, 1)
                            .globalPalette(kColors)
                            .image(giftest::solidImage(0, 0, 6, 1, 1))
                            .image(giftest::solidImage(0, 0, 6, 1, 2))
                            .bytes();
    // The slot is connected before the load because loading emits the signal for frame 1.
    std::vector<std::pair<short, short>> seen; // frame rendered, current frame at that moment
    QObject::connect(&t.control, &ucAmbrelo::GIFFrameRendered,
                     [&](short frame) { seen.emplace_back(frame, t.control.GIFCurrentFrame()); });
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "two.gif", two)));
    t.control.NextFrame();
    t.control.NextFrame();
    EXPECT_EQ(seen, (std::vector<std::pair<short, short>>{{1, 1}, {2, 2}, {1, 1}}));
    // The last signal told of frame 1 while it was current; the counter moved on to 2 only
    // afterwards.
    EXPECT_EQ(t.control.GIFCurrentFrame(), 2);
}

TEST(Playback, TheTimerPlaysTheFramesInTurn)
{
    TestControl t;
    GifBuilder b(6, 1);
    b.globalPalette(kColors);
    for (int i = 1; i <= 3; ++i)
        b.control(1, 1).image(giftest::solidImage(0, 0, 6, 1, i));
    // Set before the load, which then starts playing by itself.
    t.control.setAutoPlay(true);
    QSignalSpy rendered(&t.control, &ucAmbrelo::GIFFrameRendered);
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "fast.gif", b.bytes())));
    EXPECT_TRUE(t.control.GIFIsPlaying());
    // Waiting this way runs the event loop, without which the timer would not fire. At 50 ms a
    // frame, five frames need a fraction of the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rendered.count() >= 5; }, 5000));
    QList<int> frames;
    for (const auto& args : rendered)
        frames.append(args.at(0).toInt());
    // More frames may have arrived by now, so only the first five are compared.
    EXPECT_EQ(frames.mid(0, 5), (QList<int>{1, 2, 3, 1, 2}));
    t.control.Pause();
    EXPECT_FALSE(t.control.GIFIsPlaying());
}

} // namespace
