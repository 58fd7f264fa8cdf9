#include "platform/dao/Turkish.h"

#include <array>

namespace dao {

qsizetype TrKeyLookup::find(QByteArrayView utf8)
{
    const std::string_view written(utf8.data(), std::size_t(utf8.size()));
    auto seen = m_seen.find(written);
    if (seen == m_seen.end()) {
        const auto found = m_byKey.constFind(trKey(QString::fromUtf8(utf8)));
        seen = m_seen.emplace(std::string(written), found == m_byKey.constEnd() ? -1 : *found).first;
    }
    return seen->second;
}

QString trKey(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')))
            return trUpper(text);
    }
    return text;
}

QString trUpper(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(u'i'))
            out += QChar(u'İ');
        else if (c == QChar(u'ı'))
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

QString trLower(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(u'I'))
            out += QChar(u'ı');
        else if (c == QChar(u'İ'))
            out += QChar(u'i');
        else
            out += c.toLower();
    }
    return out;
}

namespace {

// Sort weight of a code point after Turkish upper-casing: the 29 letters of the alphabet (and Q, W,
// X) come after every other character, in alphabetical order.
char32_t weight(char32_t c)
{
    constexpr char32_t Letters = 0x110000;   // above every code point
    static const std::array<char32_t, 128> ascii = [] {
        std::array<char32_t, 128> w{};
        for (char32_t i = 0; i < 128; ++i)
            w[i] = i;
        // A B C Ç D E F G Ğ H I İ J K L M N O Ö P Q R S Ş T U Ü V W X Y Z
        const char* order = "ABC_DEFG_HI_JKLMNO_PQRS_TU_VWXYZ";
        for (char32_t i = 0; order[i]; ++i)
            if (order[i] != '_') {
                w[char32_t(order[i])] = Letters + i;
                w[char32_t(order[i]) + 32] = Letters + i;
            }
        w[U'i'] = Letters + 11;              // i folds to İ
        return w;
    }();
    if (c < 128)
        return ascii[c];
    switch (c) {
    case U'Ç': case U'ç': return Letters + 3;
    case U'Ğ': case U'ğ': return Letters + 8;
    case U'ı': return Letters + 10;          // ı folds to I
    case U'İ': return Letters + 11;
    case U'Ö': case U'ö': return Letters + 18;
    case U'Ş': case U'ş': return Letters + 23;
    case U'Ü': case U'ü': return Letters + 26;
    default: return QChar::toUpper(c);
    }
}

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return b;
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return c;
}

char32_t nextUtf16(const QChar*& p, const QChar* end)
{
    const QChar c = *p++;
    if (c.isHighSurrogate() && p < end && p->isLowSurrogate())
        return QChar::surrogateToUcs4(c, *p++);
    return c.unicode();
}

} // namespace

int trCompare(const QString& a, const QString& b)
{
    const QChar *pa = a.constData(), *pb = b.constData();
    const QChar *endA = pa + a.size(), *endB = pb + b.size();
    while (pa < endA && pb < endB) {
        const char32_t wa = weight(nextUtf16(pa, endA)), wb = weight(nextUtf16(pb, endB));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < endA)
        return 1;
    return pb < endB ? -1 : 0;
}

bool trStartsWith(const QString& text, const QString& prefix)
{
    return text.size() >= prefix.size() && trCompare(text.left(prefix.size()), prefix) == 0;
}

int trCompareUtf8(const char* a, int lenA, const char* b, int lenB)
{
    auto pa = reinterpret_cast<const unsigned char*>(a), pb = reinterpret_cast<const unsigned char*>(b);
    const unsigned char *endA = pa + lenA, *endB = pb + lenB;
    while (pa < endA && pb < endB) {
        if (*pa == *pb && *pa < 0x80) {   // the same ASCII character: codes and numbers go fast
            ++pa;
            ++pb;
            continue;
        }
        const char32_t wa = weight(nextUtf8(pa, endA)), wb = weight(nextUtf8(pb, endB));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < endA)
        return 1;
    return pb < endB ? -1 : 0;
}

bool trLike(const QString& pattern, const QString& text, QChar escape)
{
    const QString p = trUpper(pattern), t = trUpper(text);
    // Iterative matcher with backtracking on the last %.
    int pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < t.size()) {
        if (pi < p.size()) {
            QChar pc = p[pi];
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == QLatin1Char('_') || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

} // namespace dao
