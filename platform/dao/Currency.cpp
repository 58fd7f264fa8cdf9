/*
 * Does money and number arithmetic on whole counts of ten-thousandths and converts such figures to
 * and from text in Turkish notation. Floating-point input passes through one rounding step, half
 * away from zero, that refuses what does not fit 64 bits; the plain conversions and the operators
 * then log and stop at the end of the range, while the try forms return nullopt. Formatting
 * reduces a pattern to a grouping flag and a count of decimals, rounds to that count and writes
 * the digits from an integer. Parsing goes the other way: one splitter settles sign, whole part
 * and fraction, and the amount and number readers build their values from those strings.
 */
#include "platform/dao/Currency.h"

#include <QLoggingCategory>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace dao {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

void reportOverflow(const char* what)
{
    qCritical("money overflow: %s beyond the 64-bit range of ten-thousandths, kept at its end", what);
}

// v rounded half away from zero; nullopt outside the 64-bit range (2^63 itself is out of it).
std::optional<std::int64_t> tryRoundHalfAway(long double v)
{
    // Works on the magnitude, so that both signs round the same way: 2.5 gives 3 and -2.5 gives
    // -3, where a plain floor(v + 0.5) would give -2.
    const long double r = v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
    // Written as a negated "in range" test because NaN fails every comparison: it lands here as
    // well instead of reaching the cast, which would be undefined for it.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        return std::nullopt;
    return std::int64_t(r);
}

std::int64_t roundHalfAway(long double v)
{
    if (const std::optional<std::int64_t> r = tryRoundHalfAway(v))
        return *r;
    reportOverflow("a conversion");
    // The sign picks the end of the range. NaN is not below zero, so it ends at kMax, after the
    // log line.
    return v < 0 ? kMin : kMax;
}

// A negative or zero n gives 1. The result fits up to n = 18; the callers here stay within 0 to 9.
constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

struct Pattern {
    bool grouping = false;
    int decimals = 0;
};

// Patterns use "." for the decimals and "," for grouping, the reverse of the text that is written.
// "##,##0.00" gives grouping and 2 decimals; counting stops at the first character that is neither
// "0" nor "#".
Pattern readPattern(const QString& pattern)
{
    Pattern p;
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    p.grouping = intPart.contains(QLatin1Char(','));
    if (dot >= 0)
        for (int i = dot + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
            ++p.decimals;
    return p;
}

// Formats an already rounded count of 10^-decimals units.
QString formatScaled(std::int64_t scaled, int decimals, bool grouping)
{
    const bool negative = scaled < 0;
    // Negating the lowest 64-bit value directly would overflow, so one is added before the
    // negation and given back in unsigned arithmetic.
    const std::uint64_t magnitude = negative ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    const std::uint64_t divisor = std::uint64_t(pow10(decimals));
    QString digits = QString::number(magnitude / divisor);
    // Walks from the right so that earlier insertions do not shift later positions. With 2
    // decimals, 1234567 splits into "12345" and 67 and comes out as "12.345,67".
    if (grouping)
        for (int i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char('.'));
    QString out = negative && magnitude != 0 ? QStringLiteral("-") + digits : digits;
    // The remainder is padded with zeros to the full width: 1205 with 2 decimals is "12,05", not
    // "12,5".
    if (decimals > 0)
        out += QLatin1Char(',') + QStringLiteral("%1").arg(magnitude % divisor, decimals, 10, QLatin1Char('0'));
    return out;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    return fromRaw(roundHalfAway((long double)value * Scale));
}

Currency Currency::product(Currency price, double factor)
{
    // The count of ten-thousandths is multiplied before anything is rounded, so there is a single
    // rounding: 12.50 x 0.18 is 125000 x 0.18 = 22500, that is 2.25.
    return fromRaw(roundHalfAway((long double)price.m_raw * factor));
}

Currency Currency::fromRawDouble(long double tenThousandths)
{
    return fromRaw(roundHalfAway(tenThousandths));
}

std::optional<Currency> Currency::tryFromDouble(double value)
{
    return tryFromRawDouble((long double)value * Scale);
}

std::optional<Currency> Currency::tryFromRawDouble(long double tenThousandths)
{
    const std::optional<std::int64_t> r = tryRoundHalfAway(tenThousandths);
    return r ? std::optional<Currency>(fromRaw(*r)) : std::nullopt;
}

std::optional<Currency> Currency::trySum(Currency a, Currency b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a.m_raw, b.m_raw, &r))
        return std::nullopt;
    return fromRaw(r);
}

Currency operator+(Currency a, Currency b)
{
    std::int64_t r;
    if (!__builtin_add_overflow(a.m_raw, b.m_raw, &r))
        return Currency::fromRaw(r);
    reportOverflow("a sum");
    // A sum can only overflow when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return Currency::fromRaw(b.m_raw < 0 ? kMin : kMax);
}

Currency operator-(Currency a, Currency b)
{
    std::int64_t r;
    if (!__builtin_sub_overflow(a.m_raw, b.m_raw, &r))
        return Currency::fromRaw(r);
    reportOverflow("a difference");
    // Subtracting a positive b can only run out at the bottom, a negative one only at the top.
    return Currency::fromRaw(b.m_raw > 0 ? kMin : kMax);
}

Currency operator*(Currency a, std::int64_t n)
{
    std::int64_t r;
    if (!__builtin_mul_overflow(a.m_raw, n, &r))
        return Currency::fromRaw(r);
    reportOverflow("a product");
    return Currency::fromRaw((a.m_raw < 0) != (n < 0) ? kMin : kMax);
}

Currency Currency::rounded(int decimals) const
{
    // The number of raw units in one step of the wanted precision: 2 decimals give 100, so raw
    // 12345 becomes 12300 and raw 12350 becomes 12400.
    const std::int64_t step = pow10(4 - std::clamp(decimals, 0, 4));
    const std::int64_t half = step / 2;
    // In unsigned magnitudes, so that the ends of the range round without overflowing.
    const bool negative = m_raw < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-(m_raw + 1)) + 1 : std::uint64_t(m_raw);
    // With 4 decimals step is 1 and half is 0, and the remainder 0 would pass the ">= half" test;
    // the "half > 0" condition keeps such values unchanged.
    std::uint64_t q = (magnitude / std::uint64_t(step) + (magnitude % std::uint64_t(step) >= std::uint64_t(half) && half > 0 ? 1 : 0))
        * std::uint64_t(step);
    if (q > (negative ? std::uint64_t(kMax) + 1 : std::uint64_t(kMax)))
        q -= std::uint64_t(step); // the end of the range: cut rather than overflow
    return fromRaw(negative ? std::int64_t(0 - q) : std::int64_t(q));
}

QString formatAmount(Currency value, const QString& pattern)
{
    const Pattern p = readPattern(pattern);
    const int decimals = std::min(p.decimals, 4);
    const Currency r = value.rounded(decimals);
    // The division is exact, since rounded() has already left a multiple of the divisor: 1.2345
    // with 2 decimals is raw 12300, then 123, then "1,23".
    return formatScaled(r.raw() / pow10(4 - decimals), decimals, p.grouping);
}

QString formatNumber(double value, const QString& pattern)
{
    const Pattern p = readPattern(pattern);
    const int decimals = std::min(p.decimals, 9);
    const long double scaled = (long double)value * pow10(decimals);
    // 9e18 lies just inside the 64-bit range, so the rounding below cannot hit its end. Larger
    // figures, infinities and NaN are written by Qt without the pattern.
    if (!std::isfinite(value) || std::fabs((double)scaled) > 9e18)
        return QString::number(value);
    return formatScaled(roundHalfAway(scaled), decimals, p.grouping);
}

Currency roundedAsShown(Currency value, const QString& pattern)
{
    return value.rounded(std::min(readPattern(pattern).decimals, 4));
}

double roundedAsShown(double value, const QString& pattern)
{
    // Must use the same limit of decimals and the same cut-off as formatNumber, or the value would
    // part from the text shown. 0.125 with 2 decimals scales to 12.5, rounds to 13 and returns
    // 0.13.
    const int decimals = std::min(readPattern(pattern).decimals, 9);
    const long double scaled = (long double)value * pow10(decimals);
    if (!std::isfinite(value) || std::fabs((double)scaled) > 9e18)
        return value;
    const std::int64_t shown = roundHalfAway(scaled);
    if (std::llabs(shown) >= (std::int64_t(1) << 53)) // beyond the doubles' exact whole numbers
        return parseNumber(formatScaled(shown, decimals, false)).value_or(value);
    // Both exact, so the quotient is the double nearest the decimal formatNumber writes.
    return double(shown) / double(pow10(decimals));
}

namespace {

// The digits of a whole part written with "." between groups of three ("1.250.000"); empty when
// the text is not grouped that way.
QString ungrouped(const QString& whole)
{
    const QStringList groups = whole.split(QLatin1Char('.'));
    const QString& first = groups.front();
    // The leading group needs one to three digits and no leading zero. That is why "0.500" is not
    // taken as grouped, and splitNumber reads it as one half.
    if (first.isEmpty() || first.size() > 3 || (first.size() > 1 && first[0] == QLatin1Char('0')) || first == QLatin1String("0"))
        return {};
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return {};
    return groups.join(QString());
}

// Splits number text as a Turkish dealer types it into sign, integer digits and fraction digits.
// "," is the decimal sign; "." groups thousands where it stands before exactly three digits
// ("1.250", "1.250,75", "1.250.000") and is the decimal sign otherwise ("0.5", "12.50"). Text that
// reads no one way ("1,2,3", "1.25.0", "12a", "1,250.75") is refused.
bool splitNumber(const QString& text, bool& negative, QString& whole, QString& fraction)
{
    QString t = text.trimmed();
    negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1).trimmed();
    }
    // Only ASCII digits and the two separators pass, so a second sign, an exponent or a blank
    // inside the number refuses the text.
    for (QChar c : t)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return false;
    const qsizetype commas = t.count(QLatin1Char(','));
    const qsizetype dots = t.count(QLatin1Char('.'));
    if (commas > 1)
        return false;
    if (commas == 1) {
        const qsizetype comma = t.indexOf(QLatin1Char(','));
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
        if (fraction.contains(QLatin1Char('.')))
            return false;
        // Dots before a comma can only be grouping, so a whole part such as "12.50" in "12.50,5"
        // is refused. Without dots the whole part is taken as typed.
        if (dots > 0 && (whole = ungrouped(whole)).isEmpty())
            return false;
    } else if (dots == 1) {
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        // A single dot groups only before three digits and after a valid leading group: "1.250"
        // becomes whole "1250", while "12.50" and "0.125" keep the dot as decimal sign.
        const QString grouped = t.mid(dot + 1).size() == 3 ? ungrouped(t) : QString();
        whole = grouped.isEmpty() ? t.left(dot) : grouped;
        fraction = grouped.isEmpty() ? t.mid(dot + 1) : QString();
    } else {
        whole = dots > 1 ? ungrouped(t) : t;
        fraction.clear();
        if (dots > 1 && whole.isEmpty())
            return false;
    }
    // One side may be missing, as in ",5" or "5,", but not both, which also refuses empty text and
    // a lone sign.
    return !(whole.isEmpty() && fraction.isEmpty());
}

} // namespace

std::optional<Currency> parseAmount(const QString& text)
{
    bool negative;
    QString whole, fraction;
    if (!splitNumber(text, negative, whole, fraction))
        return std::nullopt;
    // Fourteen digits times 10000 stay below 10^18, so the multiplication and the additions below
    // cannot overflow. Leading zeros count towards the length.
    if (whole.size() > 14)
        return std::nullopt;
    std::int64_t raw = (whole.isEmpty() ? 0 : whole.toLongLong()) * Currency::Scale;
    // Four digits are kept and the fifth decides the rounding: "0,12345" gives 1234 + 1 = 1235,
    // and "0,99999" carries over to 10000. The sign comes last, so halves round away from zero.
    QString frac = fraction.left(5).leftJustified(5, QLatin1Char('0'));
    raw += frac.left(4).toLongLong();
    if (frac[4] >= QLatin1Char('5'))
        raw += 1;
    return Currency::fromRaw(negative ? -raw : raw);
}

std::optional<double> parseNumber(const QString& text)
{
    bool negative;
    QString whole, fraction;
    if (!splitNumber(text, negative, whole, fraction))
        return std::nullopt;
    bool ok = false;
    // The added "0" guarantees a digit after the dot when no fraction was typed: "5" is read as
    // "5.0".
    const double v = QString(whole + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

QString plainNumber(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is written "0,3".
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

double roundedAsPlain(double value)
{
    // Must return early for the same whole numbers that plainNumber writes as integers, so that
    // value and text agree.
    if (!std::isfinite(value) || (value == std::floor(value) && std::fabs(value) < 1e15))
        return value;
    return QString::number(value, 'g', 15).toDouble();
}

} // namespace dao
