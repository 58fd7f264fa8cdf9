#pragma once
// A device-independent bitmap: top-down pixel memory with 32-bit aligned rows and, for 1 and 8 bits per
// pixel, a colour table. The bitmap is its own drawing surface, so hDC() is the bitmap itself; block
// transfers with the raster operations run on the pixel data.
#include "OleColor.h"

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;

constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;

class cDIB
{
public:
    // Sections above this many bytes of pixel memory are refused like an allocation failure.
    static constexpr std::int64_t MaxSectionBytes = std::int64_t(1) << 28;

    cDIB() = default;
    ~cDIB();
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;
    cDIB(cDIB&& other) noexcept { *this = std::move(other); }
    cDIB& operator=(cDIB&& other) noexcept;

    // Bytes of pixel memory a section of this size takes, rows padded to 32 bits.
    static constexpr std::int64_t SectionBytes(int width, int height, int bpp)
    {
        return (std::int64_t(width) * bpp + 31) / 32 * 4 * height;
    }

    // Throws AmbreloError(Overflow) when the row stride or byte count leaves the signed 32-bit range.
    bool Create(int NewWidth, int NewHeight, int Newbpp);
    void Destroy();
    int LoadBlt(const cDIB* hSrcDC, int x, int y, int nWidth, int nHeight);
    int Stretch(cDIB* hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                int nSrcHeight, std::uint32_t lROP) const;
    int Stretch(QPainter* hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                int nSrcHeight, std::uint32_t lROP) const;
    void Cls(OLE_COLOR BackColor);
    void SetPalette(std::span<const std::uint8_t> Palette);
    void GetPalette(std::vector<std::uint8_t>& Palette) const;

    cDIB* hDC() { return m_image.isNull() ? nullptr : this; }
    const cDIB* hDC() const { return m_image.isNull() ? nullptr : this; }
    const QImage* hDIB() const { return m_image.isNull() ? nullptr : &m_image; }
    std::uint8_t* lpBits() { return m_image.isNull() ? nullptr : m_image.bits(); }
    const std::uint8_t* lpBits() const { return m_image.isNull() ? nullptr : m_image.constBits(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BPP() const { return m_bpp; }
    int BytesPerScanline() const { return m_bytesPerScanline; }
    int Size() const { return m_size; }

    // Colour of palette entry i as 0x00RRGGBB.
    QRgb paletteColor(int i) const;

private:
    void wholeWhenBelowOne(int& width, int& height) const; // sizes below 1 mean the whole bitmap

    QImage m_image; // its colour table is the section's colour table
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_bytesPerScanline = 0;
    int m_size = 0;
};
