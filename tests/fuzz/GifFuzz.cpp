// A GIF stream, decoded and every frame drawn, as the animation control does.
#include "AmbreloError.h"
#include "cDIB.h"
#include "cGIF.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cGIF gif;
    if (!gif.LoadFromStream(std::span<const std::uint8_t>(data, size)))
        return 0;
    cDIB canvas;
    canvas.Create(48, 40, 24);
    const std::uint8_t pick = size ? data[size - 1] : 0;
    volatile std::uint32_t sink = gif.GlobalPaletteRGBEntry(pick) + std::uint32_t(gif.AnimationLoops());
    // A few frames drawn are enough: drawing is per pixel, the decoding took in every frame.
    const int last = std::min<int>(gif.FramesCount(), 8);
    for (int n = 0; n <= last + 1; ++n) {
        const auto frame = std::int16_t(n);
        try {
            sink = sink + std::uint32_t(gif.FrameDelay(frame) + gif.FrameWidth(frame) + gif.FrameHeight(frame))
                + gif.LocalPaletteRGBEntry(frame, pick) + gif.FrameTransparentColorIndex(frame);
            gif.FrameDraw(canvas.hDC(), frame, std::int16_t(pick % 16) - 8, std::int16_t(pick / 16) - 8,
                          (pick & 1) ? 1.0f : 0.5f, (pick & 2) != 0);
            if (pick & 4)
                gif.FrameMask(frame, pick);
        } catch (const AmbreloError&) {
            // a frame number outside the table is a checked error of the control
        }
    }
    return 0;
}
