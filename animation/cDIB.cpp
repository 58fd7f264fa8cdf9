/*
 * Keeps a bitmap in a QImage with its own record of size, depth and row length, and copies or
 * stretches it onto another bitmap or a painter. Create must succeed before the drawing and
 * palette methods do anything; until then they return at once. Bitmap-to-bitmap drawing goes
 * through runTransfer, which turns the source palette into destination values, then picks a
 * transfer template by source depth, destination depth and raster operation. Pixels travel as raw
 * values, so a paletted source needs one table lookup per pixel instead of a colour search.
 */
#include "cDIB.h"

#include "AmbreloError.h"

#include <QPainter>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// The chosen formats must lay out bytes as readRaw and writeRaw address them, for instance blue
// first at 24 bits. An unsupported depth gives Format_Invalid, which makes Create fail.
QImage::Format formatFor(int bpp)
{
    switch (bpp) {
    case 1: return QImage::Format_Mono;
    case 8: return QImage::Format_Indexed8;
    case 16: return QImage::Format_RGB555;
    case 24: return QImage::Format_BGR888;
    case 32: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid; // 4 bits has no image format here
    }
}

constexpr bool paletted(int bpp) { return bpp <= 8; }

// Narrows a size computed in 64 bits and throws instead of letting it wrap, so Create never works
// with a truncated row length or total.
int checked32(std::int64_t v)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw AmbreloError(AmbreloError::Overflow, "Overflow");
    return int(v);
}

// Raw pixel values: a palette index, a 5-5-5 word, or blue | green << 8 | red << 16.
template <int Bpp>
inline std::uint32_t readRaw(const std::uint8_t* row, int x)
{
    // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 and shifts it right by 5.
    if constexpr (Bpp == 1)
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    else if constexpr (Bpp == 8)
        return row[x];
    else if constexpr (Bpp == 16)
        return row[2 * x] | (row[2 * x + 1] << 8);
    else {
        const std::uint8_t* p = row + x * (Bpp / 8);
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
}

template <int Bpp>
inline void writeRaw(std::uint8_t* row, int x, std::uint32_t v)
{
    // Eight pixels share the byte, so only this pixel's bit may change.
    if constexpr (Bpp == 1) {
        const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
    } else if constexpr (Bpp == 8) {
        row[x] = std::uint8_t(v);
    } else if constexpr (Bpp == 16) {
        row[2 * x] = std::uint8_t(v);
        row[2 * x + 1] = std::uint8_t(v >> 8);
    } else {
        std::uint8_t* p = row + x * (Bpp / 8);
        p[0] = std::uint8_t(v);
        p[1] = std::uint8_t(v >> 8);
        p[2] = std::uint8_t(v >> 16);
        if constexpr (Bpp == 32)
            p[3] = 0;
    }
}

template <int Bpp>
QRgb rawToColor(std::uint32_t v)
{
    if constexpr (Bpp == 16) {
        // Each 5-bit channel moves to the top of its 8-bit place and the low three bits stay zero,
        // so 31 becomes 248, not 255.
        const std::uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return (r << 19) | (g << 11) | (b << 3);
    } else {
        return v & 0xFFFFFFu;
    }
}

// Searches the whole palette for the smallest squared RGB distance. The strict comparison lets the
// lowest index win a tie, so an all-black palette gives 0. The cost is up to 256 steps per call,
// which is why runTransfer does it once per source entry for paletted sources.
int nearestEntry(const cDIB& dib, QRgb c)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < (1 << dib.BPP()); ++i) {
        const QRgb e = dib.paletteColor(i);
        const long dr = qRed(e) - qRed(c), dg = qGreen(e) - qGreen(c), db = qBlue(e) - qBlue(c);
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The raw value that colour c takes in the destination bitmap.
std::uint32_t colorToRaw(const cDIB& dst, QRgb c)
{
    // The result depends on the destination's current palette at 1 and 8 bits, so that palette has
    // to be set before drawing. At 16 bits the low three bits of each channel are dropped.
    switch (dst.BPP()) {
    case 1:
    case 8: return std::uint32_t(nearestEntry(dst, c));
    case 16: return ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
    default: return c & 0xFFFFFFu;
    }
}

enum class Rop { Copy, And, Or };

// Works on raw destination values. On a paletted destination And and Or therefore combine indexes,
// not colours.
template <Rop Op>
inline std::uint32_t combine(std::uint32_t d, std::uint32_t s)
{
    if constexpr (Op == Rop::Copy)
        return s;
    else if constexpr (Op == Rop::And)
        return d & s;
    else
        return d | s;
}

// The arguments of one transfer. It only borrows both bitmaps and the table, which lives on
// runTransfer's stack, so it must not outlive that call. All four sizes are above zero by the time
// it is built, and the transfers divide by dw and dh.
struct Blit {
    const cDIB& src;
    cDIB& dst;
    int dx, dy, dw, dh, sx, sy, sw, sh;
    const std::uint32_t* lut; // source index -> destination raw value, for paletted sources
};

// Unscaled transfers with a row routine of their own: paletted sources onto 24 bits, which is how frames
// and their masks are drawn, and 8 bits onto 1 bit, which is how masks are made.
template <int SB, int DB, Rop Op>
constexpr bool hasRowRoutine = (DB == 24 && (SB == 1 || SB == 8)) || (SB == 8 && DB == 1 && Op == Rop::Copy);

// Whether combining with v leaves a 24-bit pixel as it is.
template <Rop Op>
inline bool leavesAlone(std::uint32_t v)
{
    // And with white and Or with black change nothing, so the row routines skip those pixels
    // without touching the destination.
    return (Op == Rop::And && v == 0xFFFFFFu) || (Op == Rop::Or && v == 0);
}

template <Rop Op>
inline void combine24(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (Op == Rop::Copy) {
        p[0] = std::uint8_t(v);
        p[1] = std::uint8_t(v >> 8);
        p[2] = std::uint8_t(v >> 16);
    } else if constexpr (Op == Rop::And) {
        p[0] &= std::uint8_t(v);
        p[1] &= std::uint8_t(v >> 8);
        p[2] &= std::uint8_t(v >> 16);
    } else {
        p[0] |= std::uint8_t(v);
        p[1] |= std::uint8_t(v >> 8);
        p[2] |= std::uint8_t(v >> 16);
    }
}

// n pixels from column sx of a source row onto column dx of a destination row.
template <int SB, int DB, Rop Op>
void transferRow(const std::uint8_t* srow, int sx, std::uint8_t* drow, int dx, int n, const std::uint32_t* lut)
{
    if constexpr (DB == 24 && SB == 8) {
        // Any byte is a valid index here, since the table has 256 entries.
        const std::uint8_t* s = srow + sx;
        std::uint8_t* d = drow + 3 * dx;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = lut[s[i]];
            if (!leavesAlone<Op>(v))
                combine24<Op>(d + 3 * i, v);
        }
    } else if constexpr (DB == 24 && SB == 1) {
        std::uint8_t* d = drow + 3 * dx;
        for (int i = 0; i < n;) {
            const int x = sx + i;
            const std::uint8_t bits = srow[x >> 3];
            // The shortcut needs a source column on a byte boundary and at least eight pixels
            // left; otherwise the loop moves one pixel at a time until both hold.
            if ((x & 7) == 0 && n - i >= 8 && (bits == 0 || bits == 0xFF)) {
                // eight pixels of one value, as masks mostly are
                const std::uint32_t v = lut[bits & 1];
                if (!leavesAlone<Op>(v))
                    for (int k = 0; k < 8; ++k)
                        combine24<Op>(d + 3 * (i + k), v);
                i += 8;
                continue;
            }
            const std::uint32_t v = lut[(bits >> (7 - (x & 7))) & 1];
            if (!leavesAlone<Op>(v))
                combine24<Op>(d + 3 * i, v);
            ++i;
        }
    } else {
        // Whole destination bytes are replaced below, which is right only for a plain copy; And
        // and Or onto 1 bit take the general loop in transfer.
        static_assert(SB == 8 && DB == 1 && Op == Rop::Copy);
        const std::uint8_t* s = srow + sx;
        int i = 0;
        // Single pixels up to a byte boundary, then whole bytes, then the remainder. With dx = 5
        // and n = 20 that is 3 pixels, 2 bytes and 1 pixel.
        for (; i < n && ((dx + i) & 7) != 0; ++i)
            writeRaw<1>(drow, dx + i, lut[s[i]]);
        for (; n - i >= 8; i += 8) {
            std::uint8_t byte = 0;
            for (int k = 0; k < 8; ++k)
                byte = std::uint8_t(byte | ((lut[s[i + k]] & 1u) << (7 - k)));
            drow[(dx + i) >> 3] = byte;
        }
        for (; i < n; ++i)
            writeRaw<1>(drow, dx + i, lut[s[i]]);
    }
}

// Nearest-neighbour transfer (the stretch mode "colour on colour"), clipped to both bitmaps.
template <int SB, int DB, Rop Op>
void transfer(const Blit& b)
{
    if constexpr (hasRowRoutine<SB, DB, Op>) {
        // Without scaling, clipping can be settled once for the whole rectangle, so the row
        // routine needs no test per pixel.
        if (b.sw == b.dw && b.sh == b.dh) {
            // Destination columns and rows whose source lies inside the source bitmap.
            const auto low = [](std::int64_t d, std::int64_t s) { return int(std::max<std::int64_t>({d, 0, d - s})); };
            const auto high = [](std::int64_t d, std::int64_t size, std::int64_t limit, std::int64_t s, std::int64_t srcSize) {
                return int(std::min<std::int64_t>({d + size, limit, d - s + srcSize}));
            };
            // The range is cut to the destination and to the columns that have a source. With dx =
            // 10, dw = 20, sx = -4 and a source 8 wide, columns 14 to 21 take source columns 0 to
            // 7, if the destination is wide enough.
            const int x0 = low(b.dx, b.sx), x1 = high(b.dx, b.dw, b.dst.Width(), b.sx, b.src.Width());
            const int y0 = low(b.dy, b.sy), y1 = high(b.dy, b.dh, b.dst.Height(), b.sy, b.src.Height());
            // The column test belongs here because an empty clip can leave x1 below x0, which
            // would pass a negative count.
            for (int y = y0; x0 < x1 && y < y1; ++y) {
                const std::uint8_t* srow = b.src.lpBits() + std::int64_t(b.sy + y - b.dy) * b.src.BytesPerScanline();
                std::uint8_t* drow = b.dst.lpBits() + std::int64_t(y) * b.dst.BytesPerScanline();
                transferRow<SB, DB, Op>(srow, b.sx + x0 - b.dx, drow, x0, x1 - x0, b.lut);
            }
            return;
        }
    }
    // These bounds clip to the destination only; source rows and columns outside the bitmap are
    // skipped inside the loops, leaving their pixels as they were.
    const int x0 = std::max(b.dx, 0), x1 = int(std::min<std::int64_t>(std::int64_t(b.dx) + b.dw, b.dst.Width()));
    const int y0 = std::max(b.dy, 0), y1 = int(std::min<std::int64_t>(std::int64_t(b.dy) + b.dh, b.dst.Height()));
    const bool sameWidth = b.sw == b.dw;
    const std::uint8_t* srcBits = b.src.lpBits();
    std::uint8_t* dstBits = b.dst.lpBits();
    for (int y = y0; y < y1; ++y) {
        // The product is taken in 64 bits so that large sizes don't overflow. Stretching 4 rows
        // onto 6 reads rows 0, 0, 1, 2, 2, 3.
        const int srcY = b.sy + int(std::int64_t(y - b.dy) * b.sh / b.dh);
        if (srcY < 0 || srcY >= b.src.Height())
            continue;
        const std::uint8_t* srow = srcBits + std::int64_t(srcY) * b.src.BytesPerScanline();
        std::uint8_t* drow = dstBits + std::int64_t(y) * b.dst.BytesPerScanline();
        if constexpr (SB == DB && SB >= 24 && Op == Rop::Copy) {
            // Equal depth and width let the visible part of a row move as one block, even when the
            // height is scaled. memmove also copes with source and destination overlapping in one
            // row.
            if (sameWidth) {
                const int first = std::max(x0, b.dx - b.sx), last = std::min(x1, b.dx - b.sx + b.src.Width());
                if (first < last)
                    std::memmove(drow + first * (DB / 8), srow + (first - b.dx + b.sx) * (SB / 8),
                                 std::size_t(last - first) * (DB / 8));
                continue;
            }
        }
        // The source column, sx + (x - dx) * sw / dw rounded down, stepped along without a division.
        const std::int64_t start = std::int64_t(x0 - b.dx) * b.sw;
        // Before each pixel, column and rest are the quotient and remainder of (x - dx) * sw / dw,
        // with rest below dw. For sw = 3 and dw = 2 the columns are 0, 1, 3, 4.
        std::int64_t column = start / b.dw, rest = start % b.dw;
        const std::int64_t step = b.sw / b.dw, restStep = b.sw % b.dw;
        for (int x = x0; x < x1; ++x) {
            const int srcX = b.sx + int(column);
            // The stepping comes before the range test, so a skipped pixel still advances the
            // source column.
            column += step;
            rest += restStep;
            if (rest >= b.dw) {
                rest -= b.dw;
                ++column;
            }
            if (srcX < 0 || srcX >= b.src.Width())
                continue;
            // A paletted source uses the prepared table, while a direct-colour source drawn onto a
            // palette searches for the nearest entry at every pixel, which is far slower.
            const std::uint32_t raw = readRaw<SB>(srow, srcX);
            std::uint32_t s;
            if constexpr (paletted(SB))
                s = b.lut[raw];
            else if constexpr (paletted(DB))
                s = colorToRaw(b.dst, rawToColor<SB>(raw));
            else if constexpr (DB == 16)
                s = SB == 16 ? raw : colorToRaw(b.dst, rawToColor<SB>(raw));
            else
                s = rawToColor<SB>(raw);
            const std::uint32_t d = Op == Rop::Copy ? 0 : readRaw<DB>(drow, x);
            writeRaw<DB>(drow, x, combine<Op>(d, s));
        }
    }
}

// Turns the run-time operation code into a template argument, so the pixel loops hold no switch.
// An unknown code draws nothing and gives false.
template <int SB, int DB>
bool withRop(const Blit& b, std::uint32_t rop)
{
    switch (rop) {
    case SRCCOPY: transfer<SB, DB, Rop::Copy>(b); return true;
    case SRCAND: transfer<SB, DB, Rop::And>(b); return true;
    case SRCPAINT: transfer<SB, DB, Rop::Or>(b); return true;
    default: return false;
    }
}

template <int SB>
bool withDestination(const Blit& b, std::uint32_t rop)
{
    switch (b.dst.BPP()) {
    case 1: return withRop<SB, 1>(b, rop);
    case 8: return withRop<SB, 8>(b, rop);
    case 16: return withRop<SB, 16>(b, rop);
    case 24: return withRop<SB, 24>(b, rop);
    case 32: return withRop<SB, 32>(b, rop);
    default: return false;
    }
}

// Gives 1 when the depths and the operation are supported, else 0. Both callers have already
// checked that the bitmaps exist.
int runTransfer(const cDIB& src, cDIB& dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                std::uint32_t rop)
{
    std::uint32_t lut[256] = {};
    if (paletted(src.BPP()))
        for (int i = 0; i < (1 << src.BPP()); ++i)
            lut[i] = colorToRaw(dst, src.paletteColor(i));
    // An empty rectangle counts as success if the operation is known. Leaving here also keeps zero
    // out of the divisions in transfer.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT; // nothing to draw
    const Blit b{src, dst, dx, dy, dw, dh, sx, sy, sw, sh, lut};
    bool done = false;
    switch (src.BPP()) {
    case 1: done = withDestination<1>(b, rop); break;
    case 8: done = withDestination<8>(b, rop); break;
    case 16: done = withDestination<16>(b, rop); break;
    case 24: done = withDestination<24>(b, rop); break;
    case 32: done = withDestination<32>(b, rop); break;
    }
    return done ? 1 : 0;
}

} // namespace

cDIB::~cDIB()
{
    Destroy();
}

// Takes over the image and its measures together and leaves other as after Destroy, so its methods
// see no bitmap.
cDIB& cDIB::operator=(cDIB&& other) noexcept
{
    m_image = std::move(other.m_image);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_bpp = std::exchange(other.m_bpp, 0);
    m_bytesPerScanline = std::exchange(other.m_bytesPerScanline, 0);
    m_size = std::exchange(other.m_size, 0);
    other.m_image = QImage();
    return *this;
}

// Rows are padded to 4 bytes: 5 pixels at 24 bits make 120 bits, hence 16 bytes, not 15. Gives
// false for an unsupported depth, a size below one, too many bytes or a failed allocation, and
// throws AmbreloError when a size exceeds 32 bits.
bool cDIB::Create(int NewWidth, int NewHeight, int Newbpp)
{
    // The old bitmap goes first, so after a failure or an exception the object is empty and not
    // half changed.
    Destroy();
    const int bits = checked32(std::int64_t(NewWidth) * Newbpp);
    const int bytesPerScanline = checked32((std::int64_t(checked32(std::int64_t(bits) + 31)) / 32) * 4);
    const int size = checked32(std::int64_t(bytesPerScanline) * NewHeight);
    const QImage::Format format = formatFor(Newbpp);
    if (format == QImage::Format_Invalid || NewWidth <= 0 || NewHeight <= 0 || size > MaxSectionBytes)
        return false;
    m_image = QImage(NewWidth, NewHeight, format);
    // Every row address is computed from m_bytesPerScanline, so an image with another row length
    // can't be used.
    if (m_image.isNull() || m_image.bytesPerLine() != bytesPerScanline) {
        Destroy();
        return false;
    }
    // A new QImage has undefined contents; clearing them gives black, or index 0 in a palette that
    // is all black until SetPalette.
    std::memset(m_image.bits(), 0, std::size_t(size));
    if (paletted(Newbpp))
        m_image.setColorTable(QList<QRgb>(1 << Newbpp, qRgb(0, 0, 0)));
    m_width = NewWidth;
    m_height = NewHeight;
    m_bpp = Newbpp;
    m_bytesPerScanline = bytesPerScanline;
    m_size = size;
    return true;
}

void cDIB::Destroy()
{
    m_image = QImage();
    m_width = m_height = m_bpp = m_bytesPerScanline = m_size = 0;
}

QRgb cDIB::paletteColor(int i) const
{
    // The alpha byte is removed so that the value has the same 0x00RRGGBB form as rawToColor
    // gives.
    return m_image.color(i) & 0xFFFFFFu;
}

// A width or height below one stands for this bitmap's full extent, each judged on its own. The
// offset is not subtracted; the transfer clips what runs past the edge.
void cDIB::wholeWhenBelowOne(int& width, int& height) const
{
    if (width < 1)
        width = m_width;
    if (height < 1)
        height = m_height;
}

// Copies without scaling, using x and y as the corner in both bitmaps. Missing sizes come from
// this bitmap, the destination, not from the source.
int cDIB::LoadBlt(const cDIB* hSrcDC, int x, int y, int nWidth, int nHeight)
{
    if (!hDC() || !hSrcDC || !hSrcDC->hDC())
        return 0;
    wholeWhenBelowOne(nWidth, nHeight);
    return runTransfer(*hSrcDC, *this, x, y, nWidth, nHeight, x, y, nWidth, nHeight, SRCCOPY);
}

int cDIB::Stretch(cDIB* hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, std::uint32_t lROP) const
{
    if (!hDC() || !hDstDC || !hDstDC->hDC())
        return 0;
    // Only the source size has a default; a destination size below one draws nothing.
    wholeWhenBelowOne(nSrcWidth, nSrcHeight);
    return runTransfer(*this, *hDstDC, x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lROP);
}

int cDIB::Stretch(QPainter* hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, std::uint32_t lROP) const
{
    if (!hDC() || !hDstDC)
        return 0;
    wholeWhenBelowOne(nSrcWidth, nSrcHeight);
    // The mode is settled before the painter is touched, so an unknown code returns with its state
    // unchanged.
    QPainter::CompositionMode mode;
    switch (lROP) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    default: return 0;
    }
    hDstDC->save(); // the painter's own scaling mode and composition come back afterwards
    // Smoothing is off because blended edge pixels would spoil the And and Or steps of masked
    // drawing.
    hDstDC->setRenderHint(QPainter::SmoothPixmapTransform, false);
    hDstDC->setCompositionMode(mode);
    hDstDC->drawImage(QRect(x, y, nWidth, nHeight), m_image, QRect(xSrc, ySrc, nSrcWidth, nSrcHeight));
    hDstDC->restore();
    return 1;
}

// Builds the first row pixel by pixel and copies it to the others. On a paletted bitmap the
// nearest entry of the current palette is used, so the palette must be set first.
void cDIB::Cls(OLE_COLOR BackColor)
{
    if (!hDC())
        return;
    const std::uint32_t raw = colorToRaw(*this, OleTranslateColor(BackColor) & 0xFFFFFFu);
    std::uint8_t* bits = m_image.bits();
    for (int x = 0; x < m_width; ++x) {
        switch (m_bpp) {
        case 1: writeRaw<1>(bits, x, raw); break;
        case 8: writeRaw<8>(bits, x, raw); break;
        case 16: writeRaw<16>(bits, x, raw); break;
        case 24: writeRaw<24>(bits, x, raw); break;
        case 32: writeRaw<32>(bits, x, raw); break;
        }
    }
    for (int y = 1; y < m_height; ++y)
        std::memcpy(bits + std::int64_t(y) * m_bytesPerScanline, bits, std::size_t(m_bytesPerScanline));
}

// Takes four bytes per entry: blue, green, red and one that is ignored. Surplus entries are
// dropped and a short span leaves the remaining ones as they were. Pixel indexes stay the same, so
// existing pixels change colour.
void cDIB::SetPalette(std::span<const std::uint8_t> Palette)
{
    if (!hDC() || m_bpp > 8)
        return;
    const int entries = std::min<int>(int(Palette.size() / 4), 1 << m_bpp);
    for (int i = 0; i < entries; ++i)
        m_image.setColor(i, qRgb(Palette[4 * i + 2], Palette[4 * i + 1], Palette[4 * i]));
}

// Writes the layout that SetPalette reads, with the fourth byte 0: 8 bytes at 1 bit, 1024 at 8
// bits. Without a bitmap, or above 8 bits, the vector keeps its old contents.
void cDIB::GetPalette(std::vector<std::uint8_t>& Palette) const
{
    if (!hDC() || m_bpp > 8)
        return;
    Palette.assign(std::size_t(4) << m_bpp, 0);
    for (int i = 0; i < (1 << m_bpp); ++i) {
        const QRgb c = paletteColor(i);
        Palette[4 * i] = std::uint8_t(qBlue(c));
        Palette[4 * i + 1] = std::uint8_t(qGreen(c));
        Palette[4 * i + 2] = std::uint8_t(qRed(c));
    }
}
