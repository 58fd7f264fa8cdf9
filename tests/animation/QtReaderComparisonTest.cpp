// The first pass of each sample animation, as the control composes it, equals the frames of Qt's own
// GIF reader (its transparent pixels standing for the control's back colour).
#include "ControlHelpers.h"
#include "GifEdgeCases.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// How many pixels of two images of one size differ, and the first of them.
std::string difference(const QImage& shown, const QImage& expected)
{
    // The count rises only for a differing pixel, and the text is made when it was still 0, so it
    // describes the first one in row order. Both images must have the size of the expected one.
    int count = 0;
    QString first;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && count++ == 0)
                first = QStringLiteral("(%1, %2) shown %3, expected %4")
                            .arg(x)
                            .arg(y)
                            .arg(shown.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    return std::to_string(count) + " pixels differ, first " + first.toStdString();
}

// A failed ASSERT leaves only this function, so the caller goes on with the next sample; the trace
// names the one that failed.
void compareWithQt(const std::string& name, const giftest::Bytes& bytes)
{
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const QString file = writeGif(dir, QString::fromStdString(name) + ".gif", bytes);
    QImageReader reference(file, "gif");
    ASSERT_TRUE(reference.canRead());

    ucAmbrelo control;
    // Must come before the load, since a later change does not reach the picture.
    control.setBackColor(kMagenta);
    const QSize screen = reference.size();
    // At exactly the picture's size there is no centring offset, and coordinates match one to one.
    control.resize(screen);
    ASSERT_TRUE(control.LoadFromFile(file));
    ASSERT_EQ(control.GIFFrames(), reference.imageCount());
    for (int frame = 1; frame <= control.GIFFrames(); ++frame) {
        if (frame > 1)
            control.NextFrame();
        // Each read moves the reader on by one frame, in step with NextFrame. ARGB32 keeps the
        // alpha that the loop below tests.
        QImage expected = reference.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), screen);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (qAlpha(expected.pixel(x, y)) == 0)
                    expected.setPixel(x, y, kMagentaRgb);
        const QImage shown = surface(control);
        // Images of different formats never compare equal, hence the conversion.
        ASSERT_TRUE(shown == expected.convertToFormat(QImage::Format_RGB32))
            << "frame " << frame << ": " << difference(shown, expected.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(QtReaderComparison, FirstPassComposesLikeQt)
{
    for (const giftest::Sample& sample : giftest::sampleAnimations())
        compareWithQt(sample.name, sample.bytes);
}

// GIF sizes are unsigned 16-bit numbers; taken as signed, 40000 would become -25536.
TEST(QtReaderComparison, SizesAbove32767ComposeLikeQt)
{
    for (const giftest::WideCase& wide : giftest::wideStreams())
        compareWithQt(wide.name, wide.bytes);
}

} // namespace
