/*
 * Drives the GIF control through its public calls and checks the frame counter, the signals and
 * the pixels it paints. Most tests build a small GIF in memory, write it into the temporary folder
 * of a TestControl and load it from there. The control's magenta back colour occurs in no picture
 * here, so a fully magenta surface means that nothing of an earlier picture is left. The last test
 * reaches the control as a host does, by library symbol and by names in its meta-object.
 */
#include "AmbreloError.h"
#include "ControlHelpers.h"
#include "GifEdgeCases.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using giftest::Bytes;
using giftest::GifBuilder;

namespace {

// The tests name colours by index: 1 is red, 2 green and 3 blue.
const giftest::Palette kColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

Bytes stillPicture()
{
    return GifBuilder(6, 1).globalPalette(kColors).image(giftest::solidImage(0, 0, 6, 1, 1)).bytes();
}

// Three full frames of red, green and blue.
Bytes threeFrames()
{
    GifBuilder b(6, 1);
    b.globalPalette(kColors);
    // The counter doubles as the palette index, so it starts at 1: frame 1 is red, frame 3 blue.
    for (int i = 1; i <= 3; ++i)
        b.control(1, 10).image(giftest::solidImage(0, 0, 6, 1, i));
    return b.bytes();
}

// One pixel is enough to tell the frame, because every picture read this way is filled with a
// single colour.
QRgb shownColour(ucAmbrelo& control)
{
    return surface(control).pixel(0, 0);
}

TEST(Control, OneFrameWithAutoPlayIsShownOnceAndDoesNotPlay)
{
    TestControl t;
    // Set before the load, since it is the load that would start the playing.
    t.control.setAutoPlay(true);
    QSignalSpy rendered(&t.control, &ucAmbrelo::GIFFrameRendered);
    EXPECT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "still.gif", stillPicture())));
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_FALSE(t.control.GIFIsPlaying());
    EXPECT_EQ(shownColour(t.control), qRgb(255, 0, 0));
    t.control.Play();
    EXPECT_FALSE(t.control.GIFIsPlaying());
}

TEST(Control, WithoutAutoPlayFramesAdvanceOneAtATime)
{
    TestControl t;
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "three.gif", threeFrames())));
    EXPECT_TRUE(t.control.GIFLoaded());
    EXPECT_EQ(t.control.GIFFrames(), 3);
    EXPECT_EQ(t.control.GIFWidth(), 6);
    EXPECT_EQ(t.control.GIFHeight(), 1);
    EXPECT_FALSE(t.control.GIFIsPlaying());
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // GIFCurrentFrame gives the frame that comes next, not the one on the surface: with red, the
    // first, shown it is 2, and with blue, the last, it has wrapped to 1.
    const short after[] = {2, 3, 1};
    // Step 0 checks what the load itself painted. Step 3 is the wrap: 3 % 3 = 0 expects red and
    // counter 2 again.
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            t.control.NextFrame();
        EXPECT_EQ(shownColour(t.control), colours[step % 3]) << "step " << step;
        EXPECT_EQ(t.control.GIFCurrentFrame(), after[step % 3]) << "step " << step;
    }
}

TEST(Control, NextFrameNeedsAPausedLoadedPicture)
{
    TestControl t;
    t.control.NextFrame();
    EXPECT_EQ(t.control.GIFCurrentFrame(), 0);

    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "three.gif", threeFrames())));
    t.control.Play();
    EXPECT_TRUE(t.control.GIFIsPlaying());
    // Ignored while playing: the counter stays at the 2 the load left. Control does not return to
    // the event loop between Play and Pause.
    t.control.NextFrame();
    EXPECT_EQ(t.control.GIFCurrentFrame(), 2);
    t.control.Pause();
    EXPECT_FALSE(t.control.GIFIsPlaying());
    t.control.NextFrame();
    EXPECT_EQ(t.control.GIFCurrentFrame(), 3);
}

TEST(Control, RewindTakesEffectAtTheNextFrame)
{
    TestControl t;
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "three.gif", threeFrames())));
    t.control.NextFrame();
    ASSERT_EQ(shownColour(t.control), qRgb(0, 255, 0));
    // Rewind moves only the counter, from 3 back to 1; green stays on the surface until the next
    // frame is drawn.
    t.control.Rewind();
    EXPECT_EQ(t.control.GIFCurrentFrame(), 1);
    EXPECT_EQ(shownColour(t.control), qRgb(0, 255, 0));
    t.control.NextFrame();
    EXPECT_EQ(shownColour(t.control), qRgb(255, 0, 0));
}

TEST(Control, DestroyAndFailedLoadsLeaveAnEmptyClearedControl)
{
    TestControl t;
    const QString good = writeGif(t.dir, "three.gif", threeFrames());
    // A full 13-byte header and screen descriptor whose signature ends in b where GIF89a has an a,
    // so the signature alone is at fault.
    const QString notGif = writeGif(t.dir, "bad.gif", Bytes{'G', 'I', 'F', '8', '9', 'b', 1, 0, 1, 0, 0, 0, 0});
    const QString empty = writeGif(t.dir, "empty.gif", Bytes{});

    // Each way of losing the picture starts from a loaded, playing control, so it has to stop the
    // playing as well as clear the surface.
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] { t.control.Destroy(); },
             [&] { EXPECT_FALSE(t.control.LoadFromFile(notGif)); },
             [&] { EXPECT_FALSE(t.control.LoadFromFile(empty)); },
             [&] { EXPECT_FALSE(t.control.LoadFromFile(t.dir.filePath("missing.gif"))); }}) {
        ASSERT_TRUE(t.control.LoadFromFile(good));
        t.control.Play();
        spoil();
        EXPECT_FALSE(t.control.GIFLoaded());
        EXPECT_EQ(t.control.GIFFrames(), 0);
        EXPECT_FALSE(t.control.GIFIsPlaying());
        EXPECT_TRUE(allPixels(surface(t.control), kMagentaRgb));
        // Play must find nothing left to start from.
        t.control.Play();
        EXPECT_FALSE(t.control.GIFIsPlaying());
    }
}

TEST(Control, AcceptedStreamWithoutImagesPaintsTheBackgroundAndReturnsFalse)
{
    TestControl t(7, 3);
    QSignalSpy rendered(&t.control, &ucAmbrelo::GIFFrameRendered);
    // The header and palette are accepted, so the width is kept and one rendering is signalled,
    // yet without a frame the picture does not count as loaded. A refused stream leaves width 0
    // instead.
    EXPECT_FALSE(t.control.LoadFromFile(writeGif(t.dir, "none.gif", GifBuilder(7, 3).globalPalette(kColors).bytes())));
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_EQ(t.control.GIFWidth(), 7);
    EXPECT_FALSE(t.control.GIFLoaded());
    EXPECT_TRUE(allPixels(surface(t.control), kMagentaRgb));
}

class ControlRefused : public ::testing::TestWithParam<giftest::RefusedCase> {};

TEST_P(ControlRefused, BrokenOrExcessiveFilesFailToLoad)
{
    TestControl t;
    // A good picture plays first, so the zero sizes and the magenta surface below prove that the
    // refusal removed it.
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "three.gif", threeFrames())));
    t.control.Play();
    EXPECT_FALSE(t.control.LoadFromFile(writeGif(t.dir, "refused.gif", GetParam().bytes)));
    EXPECT_FALSE(t.control.GIFLoaded());
    EXPECT_EQ(t.control.GIFWidth(), 0);
    EXPECT_EQ(t.control.GIFHeight(), 0);
    EXPECT_FALSE(t.control.GIFIsPlaying());
    EXPECT_TRUE(allPixels(surface(t.control), kMagentaRgb));
}

// The case's name becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, ControlRefused, ::testing::ValuesIn(giftest::refusedStreams()),
                         [](const auto& info) { return info.param.name; });

class ControlWide : public ::testing::TestWithParam<giftest::WideCase> {};

// Sizes up to 65535 load and show; the 16-bit signed properties stop at 32767 and never go negative.
TEST_P(ControlWide, SizesStayPositive)
{
    const giftest::WideCase& c = GetParam();
    TestControl t(40, 30);
    ASSERT_TRUE(t.control.LoadFromFile(writeGif(t.dir, "wide.gif", c.bytes)));
    EXPECT_TRUE(t.control.GIFLoaded());
    // A screen 40000 wide must read 32767; squeezed into 16 signed bits it would read -25536.
    EXPECT_EQ(t.control.GIFWidth(), std::min(c.screenWidth, 32767));
    EXPECT_EQ(t.control.GIFHeight(), std::min(c.screenHeight, 32767));
}

INSTANTIATE_TEST_SUITE_P(Streams, ControlWide, ::testing::ValuesIn(giftest::wideStreams()),
                         [](const auto& info) { return info.param.name; });

TEST(Control, ResourcesOfTheLibrary)
{
    TestControl t(32, 32);
    EXPECT_TRUE(t.control.LoadFromResource("SPINNER", "GIF"));
    EXPECT_EQ(t.control.GIFFrames(), 8);
    EXPECT_TRUE(t.control.LoadFromResource("leaf", "gif"));
    EXPECT_EQ(t.control.GIFFrames(), 1);
    try {
        // A missing resource throws, unlike a missing file, which returns false; the leaf picture
        // loaded before is gone all the same.
        t.control.LoadFromResource("NOSUCH", "GIF");
        ADD_FAILURE() << "no error for a missing resource";
    } catch (const AmbreloError& e) {
        EXPECT_EQ(e.number(), AmbreloError::ResourceNotFound);
    }
    EXPECT_FALSE(t.control.GIFLoaded());
    EXPECT_TRUE(allPixels(surface(t.control), kMagentaRgb));
}

TEST(Control, StoredPropertiesLeaveDefaultsOut)
{
    ucAmbrelo fresh;
    fresh.InitProperties();
    EXPECT_TRUE(fresh.WriteProperties().isEmpty());

    ucAmbrelo loaded;
    loaded.setAutoPlay(true);
    loaded.setEnabled(false);
    // A key absent from the map resets its property to the default and does not keep the current
    // value, so an empty map undoes both setters above.
    loaded.ReadProperties({});
    EXPECT_FALSE(loaded.AutoPlay());
    EXPECT_EQ(loaded.BackColor(), 0x8000000Fu);
    EXPECT_EQ(loaded.BorderStyle(), ucAmbrelo::None);
    EXPECT_TRUE(loaded.Enabled());

    // All four values differ from their defaults; one equal to its default would be left out by
    // WriteProperties and the maps would not match.
    const QVariantMap changed{{"AutoPlay", true}, {"BackColor", 0x00123456u}, {"BorderStyle", 1}, {"Enabled", false}};
    loaded.ReadProperties(changed);
    EXPECT_EQ(loaded.WriteProperties(), changed);
    EXPECT_EQ(loaded.contentsRect().topLeft(), QPoint(1, 1));
}

TEST(Control, SurfaceMouseEventsReachTheHost)
{
    TestControl t(40, 30);
    t.control.setBorderStyle(ucAmbrelo::FixedSingle);
    // Both signals go into one list, so it also keeps their order: press first, then release.
    QList<QList<QVariant>> events;
    for (auto signal : {&ucAmbrelo::MouseDown, &ucAmbrelo::MouseUp})
        QObject::connect(&t.control, signal, [&](short button, short shift, float x, float y) {
            events.append({button, shift, x, y});
        });
    QSignalSpy clicks(&t.control, &ucAmbrelo::Click);
    QSignalSpy doubleClicks(&t.control, &ucAmbrelo::DblClick);
    QTest::mouseClick(&t.control, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(11, 21));
    ASSERT_EQ(events.size(), 2);
    // Button 2 is the right one and shift 3 is Shift with Ctrl. The click at (11, 21) arrives as
    // (10, 20), as the border takes one pixel.
    EXPECT_EQ(events[0], (QList<QVariant>{short(2), short(3), 10.0f, 20.0f})); // inside the border
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(&t.control, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubleClicks.count(), 1);

    t.control.setEnabled(false);
    // The double click has added entries of its own, which would hide whether the disabled control
    // stays silent.
    events.clear();
    QTest::mouseClick(&t.control, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(events.isEmpty());
}

TEST(Control, HostsCreateItThroughTheLibraryFactory)
{
    QLibrary library(QStringLiteral(AMBRELO_LIBRARY_FILE));
    using Factory = QWidget* (*)(QWidget*);
    // The lookup goes by plain symbol name and knows no types, so Factory has to be kept equal to
    // the exported function's signature by hand.
    const auto create = reinterpret_cast<Factory>(library.resolve("CreateAmbrelo"));
    ASSERT_NE(create, nullptr) << library.errorString().toStdString();
    std::unique_ptr<QWidget> control(create(nullptr));
    bool loaded = false;
    // The assertion covers only that the method was found by name and called; its own result
    // arrives in loaded.
    ASSERT_TRUE(QMetaObject::invokeMethod(control.get(), "LoadFromResource", Q_RETURN_ARG(bool, loaded),
                                          Q_ARG(QString, "SPINNER"), Q_ARG(QString, "GIF")));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(control->property("GIFFrames").toInt(), 8);
    // setProperty returns true only for a property the class declares; for an unknown name it
    // would add a dynamic one and return false.
    EXPECT_TRUE(control->setProperty("AutoPlay", true));
    EXPECT_TRUE(control->property("AutoPlay").toBool());
}

} // namespace
