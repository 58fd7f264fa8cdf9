/*
 * Walks a GIF held in memory block by block, decodes its images into 8-bit bitmaps, adds 1-bit
 * masks where pixels are see-through, and draws frames at a given scale. LoadFromFile hands its
 * bytes to LoadFromStream, which checks the signature and starts scan; scan fills the frame
 * records and has DecodeFrame unpack the pixels. A control block precedes its image, so its
 * settings wait in the record after the last counted frame. A failed load leaves the object
 * cleared by Destroy, which does not touch the error code.
 */
#include "cGIF.h"

#include "AmbreloError.h"
#include "mGIFLZWDec.h"

#include <QFile>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Bytes past the end of the stream read as 0, so a block cut short takes 0 for what is missing.
class Bytes
{
public:
    explicit Bytes(std::span<const std::uint8_t> s) : m_s(s) {}
    std::uint8_t at(std::int64_t p) const { return p >= 0 && p < size() ? m_s[std::size_t(p)] : 0; }
    // The low byte comes first: bytes 0x2C 0x01 give 300.
    std::uint16_t word(std::int64_t p) const { return std::uint16_t(at(p) | (at(p + 1) << 8)); }
    std::int64_t size() const { return std::int64_t(m_s.size()); }
    bool matches(std::int64_t p, const char* text) const
    {
        for (std::size_t i = 0; text[i]; ++i)
            if (at(p + std::int64_t(i)) != std::uint8_t(text[i]))
                return false;
        return true;
    }

    // Joins the sub-blocks from the size byte at p; p is left on the terminator.
    void readSubBlocks(std::int64_t& p, std::vector<std::uint8_t>* data) const
    {
        // The walk ends even on a truncated stream, because a size byte read past the end is 0; p
        // may then lie beyond size(). With a null data pointer the blocks are only skipped.
        for (std::uint8_t n = at(p); n != 0; n = at(p)) {
            if (data && p + 1 < size()) {
                const std::int64_t end = std::min(p + 1 + n, size());
                data->insert(data->end(), m_s.begin() + (p + 1), m_s.begin() + end);
            }
            p += n + 1;
        }
    }

    // Red, green, blue triples into a table of blue, green, red, 0.
    void readColorTable(std::int64_t p, int entries, std::array<std::uint8_t, 1024>& table) const
    {
        for (int i = 0; i < entries; ++i) {
            table[4 * i] = at(p + 3 * i + 2);
            table[4 * i + 1] = at(p + 3 * i + 1);
            table[4 * i + 2] = at(p + 3 * i);
        }
    }

private:
    std::span<const std::uint8_t> m_s;
};

// Whether any pixel of an 8-bit bitmap has an index of at least entries; only a table of 1 to 255 entries
// can be left.
bool hasIndexAtLeast(const cDIB& image, int entries)
{
    if (!image.lpBits() || entries <= 0 || entries >= 256)
        return false;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.lpBits() + std::int64_t(y) * image.BytesPerScanline();
        if (*std::max_element(row, row + image.Width()) >= entries)
            return true;
    }
    return false;
}

std::uint32_t rgbEntry(const std::array<std::uint8_t, 1024>& table, std::uint8_t nEntry)
{
    const std::uint8_t* e = &table[std::size_t(nEntry) * 4];
    // Red goes to the low byte, so the result is 0x00BBGGRR, the reverse order of
    // cDIB::paletteColor: pure red gives 255.
    return e[2] + 256u * e[1] + 65536u * e[0];
}

int roundToInt(float v)
{
    const float r = std::nearbyint(v); // halves to even
    // The range test is negated so that NaN, which compares false, throws too. The upper bound is
    // 2147483648 and exclusive because the largest int has no exact float.
    if (!(r >= float(std::numeric_limits<int>::min()) && r < 2147483648.0f))
        throw AmbreloError(AmbreloError::Overflow, "Overflow");
    return int(r);
}

} // namespace

int GetBits(int value, int mask)
{
    // A zero mask has no lowest set bit to shift down to, and the shift count would be the full
    // width of an int. With a usable mask, value 0x09 and mask 0x1C give 8 >> 2 = 2.
    if (mask < 1)
        return 0;
    return (value & mask) >> std::countr_zero(unsigned(mask));
}

bool cGIF::LoadFromFile(const QString& Filename)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly)) {
        Destroy();
        m_error = Error::Unreadable;
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return the part read before an error, so the file's error state is checked along
    // with the length.
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError) {
        Destroy();
        m_error = Error::Unreadable;
        return false;
    }
    return LoadFromStream({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
}

bool cGIF::LoadFromStream(std::span<const std::uint8_t> Stream)
{
    Destroy();
    const Bytes s(Stream);
    if (s.size() < 6 || !s.matches(0, "GIF") || !(s.matches(3, "87a") || s.matches(3, "89a"))) {
        m_error = Error::NotGif;
        return false;
    }
    std::memcpy(m_signature.data(), Stream.data(), 3);
    std::memcpy(m_version.data(), Stream.data() + 3, 3);
    m_error = scan(Stream);
    if (m_error != Error::None) {
        Destroy(); // nothing of a refused stream is kept
        return false;
    }
    return true;
}

cGIF::Error cGIF::scan(std::span<const std::uint8_t> stream)
{
    const Bytes s(stream);
    std::int64_t p = 6;
    m_screenWidth = s.word(p);
    m_screenHeight = s.word(p + 2);
    m_screenFlags = s.at(p + 4);
    m_backgroundIndex = s.at(p + 5);
    m_aspect = s.at(p + 6);
    p = 13;

    if (m_screenWidth == 0 || m_screenHeight == 0)
        return Error::EmptyScreen;
    // The size is charged against the budget before any bitmap is created. A 100 by 100 screen has
    // rows of 300 bytes, so 30000 per buffer and 90000 for the three.
    std::int64_t bytes = ScreenBuffers * cDIB::SectionBytes(m_screenWidth, m_screenHeight, 24);
    if (bytes > MaxDecodedBytes)
        return Error::OverBudget;

    m_globalExists = GetBits(m_screenFlags, 0x80) != 0;
    if (m_globalExists) {
        m_globalSorted = GetBits(m_screenFlags, 0x08) != 0;
        m_globalEntries = std::int16_t(1 << (GetBits(m_screenFlags, 0x07) + 1));
        s.readColorTable(p, m_globalEntries, m_globalPalette);
        p += 3 * m_globalEntries;
    }

    std::vector<std::uint8_t> data;
    // Each block's branch leaves p on the block's last byte, and the shared step at the bottom
    // moves to the next introducer. An unknown byte is skipped alone. Reaching 0x3B or the end of
    // the stream both count as success, even with no image found.
    for (;;) {
        const std::uint8_t introducer = s.at(p);
        if (introducer == 0x21) {
            ++p;
            const std::uint8_t label = s.at(p);
            if (label == 0xF9) {
                // After the last frame number the block has no record to go to; an image after it is refused.
                const bool keep = m_frameCount < MaxFrames;
                // m_frameCount is raised only by an image, so the settings go to the record one
                // past it. Two control blocks in a row write to the same record.
                if (keep && m_frames.size() < std::size_t(m_frameCount) + 1)
                    m_frames.resize(std::size_t(m_frameCount) + 1);
                ++p;
                const std::uint8_t packed = s.at(p + 1);
                const auto delay = std::int16_t(s.word(p + 2));
                const std::uint8_t transparentIndex = s.at(p + 4);
                p += 5;
                if (keep) {
                    tGIFFrame& coming = m_frames[std::size_t(m_frameCount)];
                    coming.Delay = delay;
                    coming.DisposalMethod = std::uint8_t(GetBits(packed, 0x1C));
                    coming.UserInput = GetBits(packed, 0x02) != 0;
                    coming.UseTransparentColor = GetBits(packed, 0x01) != 0;
                    if (coming.UseTransparentColor)
                        coming.TransparentColorIndex = transparentIndex;
                }
            } else if (label == 0xFF) {
                ++p;
                const bool looping = s.matches(p + 1, "NETSCAPE2.0");
                p += 12;
                data.clear();
                s.readSubBlocks(p, &data);
                // data[0] is passed over and the count follows low byte first: 1, 5, 0 gives 5. A
                // count above 32767 does not fit the field and leaves m_loopCount as it was.
                if (looping && data.size() >= 3) {
                    const int loops = data[1] | (data[2] << 8);
                    if (loops <= std::numeric_limits<std::int16_t>::max())
                        m_loopCount = std::int16_t(loops);
                }
            } else {
                ++p;
                s.readSubBlocks(p, nullptr);
            }
        } else if (introducer == 0x2C) {
            ++p;
            if (m_frameCount == MaxFrames)
                return Error::TooManyImages;
            ++m_frameCount;
            if (m_frames.size() < std::size_t(m_frameCount))
                m_frames.resize(std::size_t(m_frameCount));
            const std::uint16_t width = s.word(p + 4);
            const std::uint16_t height = s.word(p + 6);
            const std::uint8_t packed = s.at(p + 8);
            const bool hasLocalTable = GetBits(packed, 0x80) != 0;
            const int localEntries = hasLocalTable ? 1 << (GetBits(packed, 0x07) + 1) : 0;
            tGIFFrame& f = m_frames[std::size_t(m_frameCount) - 1];
            f.Left = s.word(p);
            f.Top = s.word(p + 2);
            f.Interlaced = GetBits(packed, 0x40) != 0;
            f.LocalPalette = hasLocalTable;
            if (hasLocalTable) {
                f.PaletteSorted = GetBits(packed, 0x20) != 0;
                f.PaletteEntries = std::int16_t(localEntries);
                s.readColorTable(p + 9, localEntries, f.Palette);
            } else {
                f.PaletteSorted = m_globalSorted;
                f.PaletteEntries = m_globalEntries;
                f.Palette = m_globalPalette;
            }
            // An image of zero width or height keeps its record and number but gets no bitmaps.
            // For 10 by 10 pixels the charge is 120 bytes of picture and 40 of mask, added to the
            // running total.
            if (width > 0 && height > 0) {
                bytes += cDIB::SectionBytes(width, height, 8) + cDIB::SectionBytes(width, height, 1);
                if (bytes > MaxDecodedBytes)
                    return Error::OverBudget;
                f.Image.Create(width, height, 8);
                f.Mask.Create(width, height, 1);
            }
            p += 9 + 3 * localEntries;
            // A stream cut short before the code size leaves the frame without data, not broken.
            const int minimumCodeSize = s.at(p);
            if (p < s.size() && (minimumCodeSize < 2 || minimumCodeSize > 11))
                return Error::BadCodeSize;
            ++p;
            data.clear();
            s.readSubBlocks(p, &data);
            if (!DecodeFrame(m_frameCount, minimumCodeSize, data))
                return Error::UndefinedCode;
        } else if (introducer == 0x3B) {
            break;
        }
        ++p;
        if (p >= s.size())
            break;
    }
    return Error::None;
}

bool cGIF::DecodeFrame(std::int16_t nFrame, int minimumCodeSize, std::span<const std::uint8_t> data)
{
    tGIFFrame& f = frame(nFrame);
    // Works on a copy so that f.Palette keeps the stream's colours for the getters and for
    // FrameMask. The transparent entry turns black because FrameDraw ORs the picture onto the
    // target, and black adds nothing.
    std::array<std::uint8_t, 1024> table = f.Palette;
    if (f.UseTransparentColor)
        std::memset(&table[std::size_t(f.TransparentColorIndex & 0xFF) * 4], 0, 3);
    f.Image.SetPalette(table);
    static const std::uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    f.Mask.SetPalette(blackWhite);
    const LzwResult decoded = DecodeLZW(f, f.Interlaced, minimumCodeSize, data);
    // The pixel scan runs only when the decoder's largest index reaches the table size. The flag
    // must be set before FrameMask, which reads it.
    f.IndexesOutsideTable = decoded.largestIndex >= f.PaletteEntries && hasIndexAtLeast(f.Image, f.PaletteEntries);
    if (f.UseTransparentColor || f.IndexesOutsideTable)
        FrameMask(nFrame, std::uint8_t(f.TransparentColorIndex));
    return decoded.defined;
}

void cGIF::Destroy()
{
    m_signature.fill(0);
    m_version.fill(0);
    m_screenWidth = m_screenHeight = 0;
    m_screenFlags = m_backgroundIndex = m_aspect = 0;
    m_globalPalette.fill(0);
    m_globalExists = m_globalSorted = false;
    m_globalEntries = 0;
    m_loopCount = 0;
    m_frames.clear();
    // One fresh record stays ready for a control block or image although m_frameCount is 0, so
    // frame(1) does not throw after Destroy.
    m_frames.resize(1);
    m_frameCount = 0;
}

const tGIFFrame& cGIF::frame(std::int16_t nFrame) const
{
    // The limit is the record table, not m_frameCount, so a record made by a control block with no
    // image after it is reachable too.
    if (nFrame < 1 || std::size_t(nFrame) > m_frames.size())
        throw AmbreloError(AmbreloError::SubscriptOutOfRange, "Subscript out of range");
    return m_frames[std::size_t(nFrame) - 1];
}

tGIFFrame& cGIF::frame(std::int16_t nFrame)
{
    return const_cast<tGIFFrame&>(std::as_const(*this).frame(nFrame));
}

std::uint32_t cGIF::GlobalPaletteRGBEntry(std::uint8_t nEntry) const
{
    return m_globalExists ? rgbEntry(m_globalPalette, nEntry) : 0;
}

std::uint16_t cGIF::FrameWidth(std::int16_t nFrame) const
{
    return std::uint16_t(frame(nFrame).Image.Width());
}

std::uint16_t cGIF::FrameHeight(std::int16_t nFrame) const
{
    return std::uint16_t(frame(nFrame).Image.Height());
}

std::uint8_t cGIF::FrameTransparentColorIndex(std::int16_t nFrame) const
{
    return std::uint8_t(frame(nFrame).TransparentColorIndex);
}

std::uint32_t cGIF::LocalPaletteRGBEntry(std::int16_t nFrame, std::uint8_t nEntry) const
{
    return rgbEntry(frame(nFrame).Palette, nEntry);
}

void cGIF::FrameMask(std::int16_t nFrame, std::uint8_t TransparentColorIndex)
{
    tGIFFrame& f = frame(nFrame);
    // Starts from f.Palette, not from the bitmap's current colours, so a second call with another
    // index brings the first one's colour back.
    std::array<std::uint8_t, 1024> opaque = f.Palette;
    // Indexes past a colour table of 2 to 255 entries show what lies behind, like the transparent one.
    const int tableEnd = f.IndexesOutsideTable ? f.PaletteEntries : 256;
    if (f.UseTransparentColor || tableEnd < 256) {
        std::array<std::uint8_t, 1024> whiteWhereTransparent{};
        if (f.UseTransparentColor) {
            std::memset(&opaque[std::size_t(TransparentColorIndex) * 4], 0, 3);
            std::memset(&whiteWhereTransparent[std::size_t(TransparentColorIndex) * 4], 255, 3);
        }
        // With a 16-entry table and a stray index 20, entries 16 to 255 become black in the
        // picture and white in the mask.
        for (int i = tableEnd; i < 256; ++i) {
            std::memset(&opaque[std::size_t(i) * 4], 0, 3);
            std::memset(&whiteWhereTransparent[std::size_t(i) * 4], 255, 3);
        }
        // Only those entries are white, so the copy into the 1-bit mask sets exactly their pixels.
        f.Image.SetPalette(whiteWhereTransparent);
        // Sizes of 0 stand for the whole bitmap. The copy has to run before the opaque palette
        // replaces the black and white one.
        f.Mask.LoadBlt(f.Image.hDC(), 0, 0, 0, 0);
        f.Image.SetPalette(opaque);
    } else {
        f.Mask.Cls(0);
        f.Image.SetPalette(opaque);
    }
}

void cGIF::FrameDraw(cDIB* hDC, std::int16_t nFrame, std::int16_t Left, std::int16_t Top, float ScaleFactor,
                     bool ScreenCrop) const
{
    const tGIFFrame& f = frame(nFrame);
    int w = f.Image.Width();
    int h = f.Image.Height();
    if (ScreenCrop) {
        // Cropping is done in source pixels, before scaling: on a screen 100 wide, a frame 20 wide
        // at 90 keeps 10.
        if (f.Left + w > m_screenWidth)
            w = m_screenWidth - f.Left;
        if (f.Top + h > m_screenHeight)
            h = m_screenHeight - f.Top;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    // The frame's own offset is scaled, the caller's is not: offset 10 at scale 2 with Left 5
    // gives 25.
    const int x = roundToInt(float(f.Left) * ScaleFactor + float(Left));
    const int y = roundToInt(float(f.Top) * ScaleFactor + float(Top));
    const int width = roundToInt(float(w) * ScaleFactor);
    const int height = roundToInt(float(h) * ScaleFactor);
    if (f.UseTransparentColor || f.IndexesOutsideTable) {
        // White mask pixels keep the target and black ones clear it; the picture, black where
        // transparent, is then ORed into the cleared places. In the opposite order the AND would
        // wipe out what was just painted.
        f.Mask.Stretch(hDC, x, y, width, height, 0, 0, w, h, SRCAND);
        f.Image.Stretch(hDC, x, y, width, height, 0, 0, w, h, SRCPAINT);
    } else {
        f.Image.Stretch(hDC, x, y, width, height, 0, 0, w, h, SRCCOPY);
    }
}
