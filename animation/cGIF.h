#pragma once
// Reads a GIF87a or GIF89a file or stream and keeps every frame decoded, with its transparency mask,
// ready to draw.
#include "tGIFFrame.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class cGIF
{
public:
    // Bytes of bitmaps a stream may take: every frame's picture and mask, and the three 24-bit buffers of
    // the logical screen's size that the viewer composes in. A stream over it is refused.
    static constexpr std::int64_t MaxDecodedBytes = std::int64_t(1) << 27;
    static constexpr int ScreenBuffers = 3;
    static constexpr std::int16_t MaxFrames = 32767;

    // Why the last load gave no.
    enum class Error {
        None,
        Unreadable,     // missing, empty or unreadable file
        NotGif,         // wrong signature or version, or shorter than 6 bytes
        EmptyScreen,    // logical screen 0 pixels wide or high
        OverBudget,     // bitmaps over MaxDecodedBytes
        BadCodeSize,    // minimum code size outside 2 to 11
        UndefinedCode,  // image data with a code not yet in the string table
        TooManyImages,  // more than MaxFrames images
    };

    cGIF() = default;
    ~cGIF() { Destroy(); }
    cGIF(const cGIF&) = delete;
    cGIF& operator=(const cGIF&) = delete;

    bool LoadFromFile(const QString& Filename);
    bool LoadFromStream(std::span<const std::uint8_t> Stream);
    Error LastError() const { return m_error; }
    void Destroy();
    void FrameDraw(cDIB* hDC, std::int16_t nFrame, std::int16_t Left, std::int16_t Top, float ScaleFactor,
                   bool ScreenCrop) const;
    void FrameMask(std::int16_t nFrame, std::uint8_t TransparentColorIndex);

    std::int16_t AnimationLoops() const { return m_loopCount; }
    // Sizes and positions are the stream's unsigned 16-bit values.
    std::uint16_t ScreenWidth() const { return m_screenWidth; }
    std::uint16_t ScreenHeight() const { return m_screenHeight; }
    std::uint8_t ScreenBackgroundColorIndex() const { return m_backgroundIndex; }
    float ScreenPixelAspectRatio() const { return (float(m_aspect) + 15.0f) / 64.0f; }
    const std::uint8_t* lpGlobalPalette() const { return m_globalPalette.data(); }
    std::uint32_t GlobalPaletteRGBEntry(std::uint8_t nEntry) const;
    bool GlobalPaletteExists() const { return m_globalExists; }
    bool GlobalPaletteSorted() const { return m_globalSorted; }
    std::int16_t GlobalPaletteEntries() const { return m_globalEntries; }
    std::int16_t FramesCount() const { return m_frameCount; }

    // Frame getters throw AmbreloError(SubscriptOutOfRange) for a number outside the frame table.
    std::int16_t FrameDelay(std::int16_t nFrame) const { return frame(nFrame).Delay; }
    bool FrameInterlaced(std::int16_t nFrame) const { return frame(nFrame).Interlaced; }
    std::uint16_t FrameLeft(std::int16_t nFrame) const { return frame(nFrame).Left; }
    std::uint16_t FrameTop(std::int16_t nFrame) const { return frame(nFrame).Top; }
    std::uint16_t FrameWidth(std::int16_t nFrame) const;
    std::uint16_t FrameHeight(std::int16_t nFrame) const;
    std::int32_t FrameDisposalMethod(std::int16_t nFrame) const { return frame(nFrame).DisposalMethod; }
    bool FrameUseTransparentColor(std::int16_t nFrame) const { return frame(nFrame).UseTransparentColor; }
    std::uint8_t FrameTransparentColorIndex(std::int16_t nFrame) const;
    bool FrameUserInput(std::int16_t nFrame) const { return frame(nFrame).UserInput; }
    const std::uint8_t* lpLocalPalette(std::int16_t nFrame) const { return frame(nFrame).Palette.data(); }
    std::uint32_t LocalPaletteRGBEntry(std::int16_t nFrame, std::uint8_t nEntry) const;
    bool LocalPaletteUsed(std::int16_t nFrame) const { return frame(nFrame).LocalPalette; }
    bool LocalPaletteSorted(std::int16_t nFrame) const { return frame(nFrame).PaletteSorted; }
    std::int16_t LocalPaletteEntries(std::int16_t nFrame) const { return frame(nFrame).PaletteEntries; }

private:
    friend struct GifInternals; // read access for tests

    const tGIFFrame& frame(std::int16_t nFrame) const;
    tGIFFrame& frame(std::int16_t nFrame);
    Error scan(std::span<const std::uint8_t> stream);
    bool DecodeFrame(std::int16_t nFrame, int minimumCodeSize, std::span<const std::uint8_t> data);

    std::array<char, 3> m_signature{};
    std::array<char, 3> m_version{};
    std::uint16_t m_screenWidth = 0;
    std::uint16_t m_screenHeight = 0;
    std::uint8_t m_screenFlags = 0;
    std::uint8_t m_backgroundIndex = 0;
    std::uint8_t m_aspect = 0;
    std::int16_t m_loopCount = 0;
    bool m_globalExists = false;
    bool m_globalSorted = false;
    std::int16_t m_globalEntries = 0;
    std::array<std::uint8_t, 1024> m_globalPalette{};
    std::int16_t m_frameCount = 0;
    std::vector<tGIFFrame> m_frames; // frame n is m_frames[n - 1]
    Error m_error = Error::None;
};

// Value AND mask, shifted down to the mask's lowest set bit; 0 for a mask below 1.
int GetBits(int value, int mask);
