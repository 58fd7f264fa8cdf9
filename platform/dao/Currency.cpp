#include "platform/dao/Currency.h"

#include <cmath>
#include <limits>

namespace dao {

namespace {

std::int64_t roundHalfAway(long double v)
{
    return std::int64_t(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L));
}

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
    const std::uint64_t magnitude = negative ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    const std::uint64_t divisor = std::uint64_t(pow10(decimals));
    QString digits = QString::number(magnitude / divisor);
    if (grouping)
        for (int i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char('.'));
    QString out = negative && magnitude != 0 ? QStringLiteral("-") + digits : digits;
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
    return fromRaw(roundHalfAway((long double)price.m_raw * factor));
}

Currency Currency::rounded(int decimals) const
{
    const std::int64_t step = pow10(4 - std::clamp(decimals, 0, 4));
    const std::int64_t half = step / 2;
    const std::int64_t q = m_raw >= 0 ? (m_raw + half) / step : -((-m_raw + half) / step);
    return fromRaw(q * step);
}

Currency Currency::truncated(int decimals) const
{
    const std::int64_t step = pow10(4 - std::clamp(decimals, 0, 4));
    return fromRaw(m_raw / step * step);
}

QString formatAmount(Currency value, const QString& pattern)
{
    const Pattern p = readPattern(pattern);
    const int decimals = std::min(p.decimals, 4);
    const Currency r = value.rounded(decimals);
    return formatScaled(r.raw() / pow10(4 - decimals), decimals, p.grouping);
}

QString formatNumber(double value, const QString& pattern)
{
    const Pattern p = readPattern(pattern);
    const int decimals = std::min(p.decimals, 9);
    const long double scaled = (long double)value * pow10(decimals);
    if (!std::isfinite(value) || std::fabs((double)scaled) > 9e18)
        return QString::number(value);
    return formatScaled(roundHalfAway(scaled), decimals, p.grouping);
}

namespace {

// Splits Turkish number text into sign, integer digits and fraction digits.
bool splitNumber(const QString& text, bool& negative, QString& whole, QString& fraction)
{
    QString t = text.trimmed();
    negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1).trimmed();
    }
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma != t.lastIndexOf(QLatin1Char(',')))
        return false;
    whole = comma < 0 ? t : t.left(comma);
    fraction = comma < 0 ? QString() : t.mid(comma + 1);
    whole.remove(QLatin1Char('.'));
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    for (const QString* s : {&whole, &fraction})
        for (QChar c : *s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    return true;
}

} // namespace

std::optional<Currency> parseAmount(const QString& text)
{
    bool negative;
    QString whole, fraction;
    if (!splitNumber(text, negative, whole, fraction))
        return std::nullopt;
    if (whole.size() > 14)
        return std::nullopt;
    std::int64_t raw = (whole.isEmpty() ? 0 : whole.toLongLong()) * Currency::Scale;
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
    const double v = QString(whole + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

QString plainNumber(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace dao
