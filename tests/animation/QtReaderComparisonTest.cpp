// The first pass of each sample animation, as the control composes it, equals the frames of Qt's own
// GIF reader (its transparent pixels standing for the control's back colour).
#include "ControlHelpers.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace {

TEST(QtReaderComparison, FirstPassComposesLikeQt)
{
    for (const giftest::Sample& sample : giftest::sampleAnimations()) {
        SCOPED_TRACE(sample.name);
        QTemporaryDir dir;
        const QString file = writeGif(dir, QString::fromStdString(sample.name) + ".gif", sample.bytes);
        QImageReader reference(file, "gif");
        ASSERT_TRUE(reference.canRead());

        ucAmbrelo control;
        control.setBackColor(kMagenta);
        const QSize screen = reference.size();
        control.resize(screen);
        ASSERT_TRUE(control.LoadFromFile(file));
        ASSERT_EQ(control.GIFFrames(), reference.imageCount());
        for (int frame = 1; frame <= control.GIFFrames(); ++frame) {
            if (frame > 1)
                control.NextFrame();
            QImage expected = reference.read().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(expected.size(), screen);
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    if (qAlpha(expected.pixel(x, y)) == 0)
                        expected.setPixel(x, y, kMagentaRgb);
            const QImage shown = surface(control);
            ASSERT_TRUE(shown == expected.convertToFormat(QImage::Format_RGB32)) << "frame " << frame;
        }
    }
}

} // namespace
