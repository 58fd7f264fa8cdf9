#include "mGIFLZWDec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Short strings are stored eight pixels to a 64-bit word, the first pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);

constexpr int MaxCodeSize = 12;
constexpr int TableSize = 1 << MaxCodeSize; // codes 0..4095
constexpr int StackSize = TableSize + 1;    // the longest string, plus one for a code not yet in the table

class CodeReader
{
public:
    explicit CodeReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // False when the code would need a byte past the end of the data. The largest code is the code size's
    // mask, 2 to the power of the size, minus 1.
    bool read(int codeSize, int largestCode, int& code)
    {
        if (m_bitCount < codeSize) {
            // Take in whole bytes while they fit, so that most codes need no reading at all.
            while (m_bitCount <= 56 && m_pos < m_data.size()) {
                m_buffer |= std::uint64_t(m_data[m_pos++]) << m_bitCount;
                m_bitCount += 8;
            }
            if (m_bitCount < codeSize)
                return false;
        }
        code = int(m_buffer & std::uint64_t(largestCode));
        m_buffer >>= codeSize;
        m_bitCount -= codeSize;
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::uint64_t m_buffer = 0; // bits taken but not yet used, the oldest lowest
    int m_bitCount = 0;
};

// Places pixels in row order, or in the four passes of an interlaced frame.
class PixelWriter
{
public:
    PixelWriter(cDIB& image, bool interlaced)
        : m_bits(image.lpBits()), m_stride(image.BytesPerScanline()), m_width(image.Width()),
          m_lastRow(image.Height() - 1), m_remaining(std::int64_t(image.Width()) * image.Height()),
          m_passes(interlaced ? 4 : 1), m_next(m_bits)
    {
    }

    bool done() const { return m_remaining <= 0; }

    // Pixels that can still go into the current row.
    int roomInRow() const { return m_remaining > 0 ? m_width - m_column : 0; }

    // The place of the next n pixels, all in the current row (n at most roomInRow()); they count as written.
    std::uint8_t* claim(int n)
    {
        std::uint8_t* at = m_next;
        m_next += n;
        m_remaining -= n;
        m_column += n;
        if (m_column == m_width)
            nextRow();
        return at;
    }

private:
    void nextRow()
    {
        m_column = 0;
        m_row += m_passes == 1 ? 1 : Step[m_pass];
        while (m_row > m_lastRow && m_remaining > 0) {
            if (++m_pass >= m_passes) {
                m_remaining = 0; // every row visited
                return;
            }
            m_row = Start[m_pass];
        }
        m_next = m_bits + std::int64_t(m_row) * m_stride;
    }

    static constexpr int Start[4] = {0, 4, 2, 1};
    static constexpr int Step[4] = {8, 8, 4, 2};

    std::uint8_t* m_bits;
    int m_stride;
    int m_width;
    int m_lastRow;
    std::int64_t m_remaining;
    int m_passes;
    int m_pass = 0;
    int m_row = 0;
    int m_column = 0;
    std::uint8_t* m_next; // the pixel at (m_column, m_row)
};

} // namespace

LzwResult DecodeLZW(tGIFFrame& frame, bool interlaced, int minimumCodeSize, std::span<const std::uint8_t> data)
{
    LzwResult result;
    cDIB& image = frame.Image;
    if (!image.lpBits() || image.BPP() != 8)
        return result;
    // Roots need at least one code of their own below the 12-bit limit.
    if (minimumCodeSize < 0 || minimumCodeSize >= MaxCodeSize)
        return result;

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;

    // Each code's string: its last character, the code of the rest, and its length. A root is its own
    // colour index, one pixel long.
    std::uint16_t prefix[TableSize];
    std::uint8_t suffix[TableSize];
    std::uint16_t length[TableSize];
    // The string's first eight pixels, all of a shorter one with 0 after it; the first in the lowest byte.
    std::uint64_t head[TableSize];
    // Where the string of each code already stands unbroken in the bitmap, or null. Every pixel is
    // written once, so a place once recorded keeps its string until the code is defined anew.
    const std::uint8_t* copy[TableSize];
    for (int root = 0; root < clearCode; ++root) {
        prefix[root] = 0;
        suffix[root] = std::uint8_t(root);
        length[root] = 1;
        head[root] = std::uint8_t(root);
        copy[root] = nullptr;
    }
    // The last string written, when it went unbroken into one row: its first pixel and the pixel after it.
    const std::uint8_t* lastStart = nullptr;
    const std::uint8_t* lastEnd = nullptr;
    std::uint8_t stack[StackSize];

    const int initialCodeSize = minimumCodeSize + 1;
    int codeSize = initialCodeSize;
    int largestCode = (1 << codeSize) - 1;
    int nextFree = clearCode + 2;
    bool firstCode = true; // the data starts as if after a clear code
    int oldCode = 0;
    std::uint8_t firstChar = 0;

    CodeReader reader(data);
    PixelWriter out(image, interlaced);

    // Expands code onto the stack from index top upwards, last character first; returns the index of
    // the first character, or -1 when the string would not fit.
    const auto pushString = [&](int top, int code) {
        while (code >= clearCode) {
            if (top >= StackSize - 1)
                return -1;
            stack[top++] = suffix[code];
            code = prefix[code];
        }
        stack[top] = std::uint8_t(code);
        return top;
    };

    // Pixels in order into as many rows as they take; what lies past the last pixel is dropped.
    const auto writeRows = [&](const std::uint8_t* pixels, int n) {
        while (n > 0 && !out.done()) {
            const int part = std::min(n, out.roomInRow());
            std::memcpy(out.claim(part), pixels, std::size_t(part));
            pixels += part;
            n -= part;
        }
    };

    int code;
    while (!out.done() && reader.read(codeSize, largestCode, code)) {
        if (code == endCode)
            break;
        if (code == clearCode) {
            firstCode = true;
            codeSize = initialCodeSize;
            largestCode = (1 << codeSize) - 1;
            nextFree = clearCode + 2;
            continue;
        }
        if (firstCode) {
            if (code > endCode) {
                result.defined = false; // the table is empty: only roots are defined
                break;
            }
            if (code > 255)
                break;
            firstCode = false;
            oldCode = code;
            firstChar = std::uint8_t(code);
            result.largestIndex = std::max(result.largestIndex, firstChar);
            std::uint8_t* at = out.claim(1);
            *at = firstChar;
            lastStart = at;
            lastEnd = at + 1;
            continue;
        }
        if (code > nextFree) {
            result.defined = false;
            break;
        }
        // A code equal to the next free code stands for the old string and its own first character.
        const bool pending = code == nextFree;
        const int stringLength = pending ? length[oldCode] + 1 : length[code];
        const int known = pending ? stringLength - 1 : stringLength; // the part that is a defined string
        const std::uint8_t* from = copy[pending ? oldCode : code];
        const std::uint8_t* newEntry = nullptr; // where the string of the entry added below stands
        if (stringLength <= out.roomInRow()) {
            // The whole string lies in the current row: stored whole when short, copied from where it stands
            // already when long, or else written from its end backwards.
            const bool roomForEight = out.roomInRow() >= 8;
            std::uint8_t* at = out.claim(stringLength);
            if (stringLength <= 8 && roomForEight) {
                // A short string in one store of eight bytes; those past it are pixels of this row still
                // to come, which keep their 0 until then.
                const std::uint64_t pixels =
                    pending ? head[oldCode] | std::uint64_t(firstChar) << (8 * known) : head[code];
                std::memcpy(at, &pixels, sizeof pixels);
            } else if (from && known >= 8) {
                std::memcpy(at, from, std::size_t(known));
                if (pending)
                    at[known] = at[0];
            } else {
                int i = stringLength - 1;
                int c = code;
                if (pending) {
                    at[i--] = firstChar;
                    c = oldCode;
                }
                for (; i > 0; --i) {
                    at[i] = suffix[c];
                    c = prefix[c];
                }
                at[0] = suffix[c];
            }
            firstChar = at[0];
            // The entry is the old string and this first pixel: the string just written when the code was
            // the entry itself, otherwise unbroken when the old string ended right here.
            newEntry = pending ? at : lastEnd == at ? lastStart : nullptr;
            copy[code] = at;
            lastStart = at;
            lastEnd = at + stringLength;
        } else {
            // The string goes on into the following rows.
            if (from) {
                firstChar = from[0];
                writeRows(from, known);
                if (pending)
                    writeRows(&firstChar, 1);
            } else {
                int top;
                if (pending) {
                    stack[0] = firstChar;
                    top = pushString(1, oldCode);
                } else {
                    top = pushString(0, code);
                }
                if (top < 0)
                    break;
                std::reverse(stack, stack + top + 1);
                firstChar = stack[0];
                writeRows(stack, top + 1);
            }
            lastStart = lastEnd = nullptr;
        }
        result.largestIndex = std::max(result.largestIndex, firstChar);
        // A full table takes no more entries; codes go on at 12 bits until a clear code.
        if (nextFree < TableSize) {
            prefix[nextFree] = std::uint16_t(oldCode);
            suffix[nextFree] = firstChar;
            length[nextFree] = std::uint16_t(length[oldCode] + 1);
            head[nextFree] = length[oldCode] < 8 ? head[oldCode] | std::uint64_t(firstChar) << (8 * length[oldCode])
                                                 : head[oldCode];
            copy[nextFree] = newEntry;
            ++nextFree;
            if (nextFree > largestCode && codeSize < MaxCodeSize) {
                ++codeSize;
                largestCode = (1 << codeSize) - 1;
            }
        }
        oldCode = code;
    }
    return result;
}
