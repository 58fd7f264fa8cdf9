// Feeds the decoder mutated GIF streams for a bounded time. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer, so any out-of-bounds access or undefined behaviour ends the run with a failure.
// Usage: ambrelo_decoder_fuzz [seconds] [seed]
#include "AmbreloError.h"
#include "GifBuilder.h"
#include "GifEdgeCases.h"
#include "cGIF.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

using giftest::Bytes;
using giftest::GifBuilder;

namespace {

std::vector<Bytes> seedCorpus()
{
    std::vector<Bytes> corpus;
    for (const giftest::Sample& sample : giftest::sampleAnimations())
        corpus.push_back(sample.bytes);
    const giftest::Palette colors = giftest::rampPalette(4);
    giftest::Image interlaced = giftest::patternImage(1, 1, 5, 9, 4, 3);
    interlaced.interlaced = true;
    interlaced.local = giftest::rampPalette(4, 2);
    corpus.push_back(GifBuilder(8, 12)
                         .globalPalette(colors)
                         .loop(3)
                         .comment("seed")
                         .control(2, 3, 1, true)
                         .image(interlaced)
                         .control(3, 0)
                         .image(giftest::solidImage(0, 0, 8, 12, 2))
                         .control(1, 1)
                         .bytes());
    corpus.push_back(GifBuilder(3, 3, "87a").image(giftest::solidImage(0, 0, 3, 3, 1)).bytes(false));
    for (const giftest::WideCase& wide : giftest::wideStreams())
        corpus.push_back(wide.bytes);
    for (const giftest::RefusedCase& refused : giftest::refusedStreams())
        corpus.push_back(refused.bytes);
    return corpus;
}

class Mutator
{
public:
    explicit Mutator(std::uint64_t seed) : m_rng(seed) {}

    std::size_t below(std::size_t n) { return n ? std::size_t(m_rng() % n) : 0; }

    void mutate(Bytes& data)
    {
        static const std::uint8_t interesting[] = {0, 1, 2, 3, 7, 8, 11, 12, 0x21, 0x2C, 0x3B, 0xF9, 0xFE, 0xFF, 0x7F, 0x80};
        const int steps = 1 + int(below(8));
        for (int i = 0; i < steps; ++i) {
            const std::size_t at = below(data.size() + 1);
            switch (below(7)) {
            case 0:
                if (at < data.size())
                    data[at] ^= std::uint8_t(1u << below(8));
                break;
            case 1:
                if (at < data.size())
                    data[at] = interesting[below(sizeof interesting)];
                break;
            case 2: {
                Bytes extra(1 + below(16));
                for (auto& b : extra)
                    b = std::uint8_t(m_rng());
                data.insert(data.begin() + std::ptrdiff_t(at), extra.begin(), extra.end());
                break;
            }
            case 3:
                data.erase(data.begin() + std::ptrdiff_t(at),
                           data.begin() + std::ptrdiff_t(std::min(data.size(), at + 1 + below(32))));
                break;
            case 4:
                data.resize(at);
                break;
            case 5: { // repeat a stretch somewhere else
                const std::size_t from = below(data.size()), n = below(std::min<std::size_t>(data.size() - from, 64) + 1);
                const Bytes chunk(data.begin() + std::ptrdiff_t(from), data.begin() + std::ptrdiff_t(from + n));
                data.insert(data.begin() + std::ptrdiff_t(below(data.size() + 1)), chunk.begin(), chunk.end());
                break;
            }
            default: { // an extreme 16-bit field
                static const std::uint16_t words[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x1000, 300};
                const std::uint16_t w = words[below(std::size(words))];
                if (at + 1 < data.size()) {
                    data[at] = std::uint8_t(w);
                    data[at + 1] = std::uint8_t(w >> 8);
                }
                break;
            }
            }
        }
    }

private:
    std::mt19937_64 m_rng;
};

// Loads the stream and uses every member on every frame number near the table.
void exercise(const Bytes& data, Mutator& pick)
{
    cGIF gif;
    gif.LoadFromStream(data);
    cDIB canvas;
    canvas.Create(48, 40, 24);
    static const float scales[] = {1.0f, 0.5f, 2.0f, 3.7f, 0.0f, -1.0f, 1e9f};
    volatile std::uint32_t sink = gif.GlobalPaletteRGBEntry(std::uint8_t(pick.below(256))) + std::uint32_t(gif.AnimationLoops());
    const int last = std::min<int>(gif.FramesCount() + 2, 40);
    for (int n = -1; n <= last; ++n) {
        const auto frame = std::int16_t(n);
        try {
            sink = sink + std::uint32_t(gif.FrameDelay(frame) + gif.FrameWidth(frame) + gif.FrameHeight(frame)) +
                   gif.LocalPaletteRGBEntry(frame, std::uint8_t(pick.below(256))) + gif.FrameTransparentColorIndex(frame);
            gif.FrameDraw(canvas.hDC(), frame, std::int16_t(pick.below(40)) - 20, std::int16_t(pick.below(40)) - 20,
                          scales[pick.below(std::size(scales))], pick.below(2) == 0);
            if (pick.below(8) == 0)
                gif.FrameMask(frame, std::uint8_t(pick.below(256)));
        } catch (const AmbreloError&) {
            // frame numbers outside the table and coordinates outside 32 bits are checked errors
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240601;
    std::vector<Bytes> corpus;
    Mutator mutator(seed);
    // Every seed runs once as it is. Only the smaller ones are mutated: a stream of tens of thousands of
    // images takes a second a run under the sanitizers and would use up the time on itself.
    for (const Bytes& input : seedCorpus()) {
        exercise(input, mutator);
        if (input.size() <= 100000)
            corpus.push_back(input);
    }
    const std::size_t seeds = corpus.size(); // kept; only mutants make way for newer ones

    const auto start = std::chrono::steady_clock::now();
    long runs = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        Bytes input = corpus[mutator.below(corpus.size())];
        mutator.mutate(input);
        exercise(input, mutator);
        // Some mutants become parents, so damage can pile up over generations.
        if (mutator.below(16) == 0) {
            if (corpus.size() < seeds + 256)
                corpus.push_back(std::move(input));
            else
                corpus[seeds + mutator.below(corpus.size() - seeds)] = std::move(input);
        }
        ++runs;
    }
    std::printf("%ld mutated streams decoded without a fault (seed %llu)\n", runs, static_cast<unsigned long long>(seed));
    return 0;
}
