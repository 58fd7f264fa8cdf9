// Decoding a large animation: the control's GIF decoder against giflib on the same stream; and showing
// every frame of an animation: the control against Qt's own GIF reader on the same file.
#include "GifBuilder.h"
#include "GiflibReader.h"
#include "cGIF.h"
#include "ucAmbrelo.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using giftest::Bytes;

// 40 frames of 480 x 360 in 256 colours: full pictures, interlaced ones and transparent sprites.
const Bytes& largeAnimation()
{
    static const Bytes bytes = [] {
        giftest::GifBuilder b(480, 360);
        b.globalPalette(giftest::rampPalette(256, 11)).loop(0);
        for (int i = 0; i < 40; ++i) {
            giftest::Image img = i % 4 == 3 ? giftest::patternImage(40 + i * 5, 30 + i * 3, 160, 120, 256, unsigned(i))
                                            : giftest::patternImage(0, 0, 480, 360, 256, unsigned(i));
            img.interlaced = i % 4 == 1;
            b.control(i % 4 == 3 ? 2 : 1, 4, i % 4 == 3 ? 255 : -1).image(img);
        }
        return b.bytes();
    }();
    return bytes;
}

// 40 full frames of 480 x 360: an opaque figure moving over a transparent ground, each frame disposed of
// to the background before the next.
Bytes transparentAnimation()
{
    giftest::GifBuilder b(480, 360);
    b.globalPalette(giftest::rampPalette(256, 13)).loop(0);
    for (int i = 0; i < 40; ++i) {
        giftest::Image img = giftest::patternImage(0, 0, 480, 360, 255, unsigned(i));
        const int cx = 120 + i * 6, cy = 180, r = 110;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 480; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
                    img.pixels[std::size_t(y) * 480 + std::size_t(x)] = 255;
        b.control(2, 4, 255).image(img);
    }
    return b.bytes();
}

// 40 frames of 160 x 120 moving over a 480 x 360 screen: a figure on a transparent ground, each frame's
// rectangle disposed of to the background before the next.
Bytes spriteAnimation()
{
    giftest::GifBuilder b(480, 360);
    b.globalPalette(giftest::rampPalette(256, 19)).loop(0);
    for (int i = 0; i < 40; ++i) {
        giftest::Image img = giftest::patternImage(i * 8, i * 6, 160, 120, 255, unsigned(i));
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if ((x - 80) * (x - 80) + (y - 60) * (y - 60) > 55 * 55)
                    img.pixels[std::size_t(y) * 160 + std::size_t(x)] = 255;
        b.control(2, 4, 255).image(img);
    }
    return b.bytes();
}

// 40 full opaque frames of 480 x 360, each kept under the next.
Bytes opaqueAnimation()
{
    giftest::GifBuilder b(480, 360);
    b.globalPalette(giftest::rampPalette(256, 17)).loop(0);
    for (int i = 0; i < 40; ++i)
        b.control(1, 4).image(giftest::patternImage(0, 0, 480, 360, 256, unsigned(i)));
    return b.bytes();
}

// The animations written once to files, as both readers take them.
QString animationFile(const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name) + ".gif");
    if (!QFile::exists(path)) {
        const Bytes bytes = qstrcmp(name, "transparent") == 0 ? transparentAnimation()
                            : qstrcmp(name, "sprites") == 0   ? spriteAnimation()
                                                              : opaqueAnimation();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    return path;
}

void AmbreloDecodeLargeAnimation(benchmark::State& state)
{
    const Bytes& bytes = largeAnimation();
    for (auto _ : state) {
        cGIF gif;
        benchmark::DoNotOptimize(gif.LoadFromStream(bytes));
        benchmark::DoNotOptimize(gif.FramesCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(AmbreloDecodeLargeAnimation)->Unit(benchmark::kMillisecond);

void GiflibDecodeLargeAnimation(benchmark::State& state)
{
    const Bytes& bytes = largeAnimation();
    for (auto _ : state) {
        giftest::GiflibInput input{&bytes};
        int error = 0;
        GifFileType* file = giftest::openWithGiflib(input, &error);
        benchmark::DoNotOptimize(DGifSlurp(file));
        benchmark::DoNotOptimize(file->ImageCount);
        DGifCloseFile(file, &error);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(GiflibDecodeLargeAnimation)->Unit(benchmark::kMillisecond);

// Loads the file into the control and composes every frame once.
void AmbreloShowEveryFrame(benchmark::State& state, const char* name)
{
    const QString file = animationFile(name);
    ucAmbrelo control;
    control.resize(480, 360);
    for (auto _ : state) {
        if (!control.LoadFromFile(file)) {
            state.SkipWithError("not loaded");
            return;
        }
        for (int frame = 2; frame <= control.GIFFrames(); ++frame)
            control.NextFrame();
        benchmark::DoNotOptimize(control.GIFCurrentFrame());
    }
}
BENCHMARK_CAPTURE(AmbreloShowEveryFrame, transparent_disposal2, "transparent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AmbreloShowEveryFrame, transparent_sprites_disposal2, "sprites")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AmbreloShowEveryFrame, opaque, "opaque")->Unit(benchmark::kMillisecond);

// Qt's GIF reader composing every frame of the same file.
void QtReaderEveryFrame(benchmark::State& state, const char* name)
{
    const QString file = animationFile(name);
    for (auto _ : state) {
        QImageReader reader(file, "gif");
        QImage image;
        int frames = 0;
        while (reader.read(&image))
            ++frames;
        if (frames != 40) {
            state.SkipWithError("frames missing");
            return;
        }
    }
}
BENCHMARK_CAPTURE(QtReaderEveryFrame, transparent_disposal2, "transparent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtReaderEveryFrame, transparent_sprites_disposal2, "sprites")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtReaderEveryFrame, opaque, "opaque")->Unit(benchmark::kMillisecond);

} // namespace
