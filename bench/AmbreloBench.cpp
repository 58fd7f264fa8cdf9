// Decoding a large animation: the control's GIF decoder against giflib on the same stream.
#include "GifBuilder.h"
#include "GiflibReader.h"
#include "cGIF.h"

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

} // namespace
