#include "mGIFLZWDec.h"

#include <algorithm>

namespace {

constexpr int MaxCodeSize = 12;
constexpr int TableSize = 1 << MaxCodeSize; // codes 0..4095
constexpr int StackSize = TableSize + 1;    // the longest string, plus one for a code not yet in the table

class CodeReader
{
public:
    explicit CodeReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // False when the code would need a byte past the end of the data.
    bool read(int codeSize, int& code)
    {
        while (m_bitCount < codeSize) {
            if (m_pos >= m_data.size())
                return false;
            m_buffer |= std::uint32_t(m_data[m_pos++]) << m_bitCount;
            m_bitCount += 8;
        }
        code = int(m_buffer & ((1u << codeSize) - 1));
        m_buffer >>= codeSize;
        m_bitCount -= codeSize;
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::uint32_t m_buffer = 0;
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

    void put(std::uint8_t index)
    {
        if (m_remaining <= 0)
            return;
        *claim(1) = index;
    }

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
    for (int root = 0; root < clearCode; ++root) {
        prefix[root] = 0;
        suffix[root] = std::uint8_t(root);
        length[root] = 1;
    }
    std::uint8_t stack[StackSize];

    const int initialCodeSize = minimumCodeSize + 1;
    int codeSize = initialCodeSize;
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

    int code;
    while (!out.done() && reader.read(codeSize, code)) {
        if (code == endCode)
            break;
        if (code == clearCode) {
            firstCode = true;
            codeSize = initialCodeSize;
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
            out.put(firstChar);
            continue;
        }
        if (code > nextFree) {
            result.defined = false;
            break;
        }
        // A code equal to the next free code stands for the old string and its own first character.
        const bool pending = code == nextFree;
        const int stringLength = pending ? length[oldCode] + 1 : length[code];
        if (stringLength <= out.roomInRow()) {
            // The whole string lies in the current row: written there from its end backwards.
            std::uint8_t* at = out.claim(stringLength);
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
            firstChar = at[0];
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
            firstChar = stack[top];
            for (int i = top; i >= 0 && !out.done(); --i)
                out.put(stack[i]);
        }
        result.largestIndex = std::max(result.largestIndex, firstChar);
        // A full table takes no more entries; codes go on at 12 bits until a clear code.
        if (nextFree < TableSize) {
            prefix[nextFree] = std::uint16_t(oldCode);
            suffix[nextFree] = firstChar;
            length[nextFree] = std::uint16_t(length[oldCode] + 1);
            ++nextFree;
            if (nextFree > (1 << codeSize) - 1 && codeSize < MaxCodeSize)
                ++codeSize;
        }
        oldCode = code;
    }
    return result;
}
