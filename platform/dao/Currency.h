#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace dao {

// Money: a 64-bit count of ten-thousandths, stored the same way in the database.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to the nearest ten-thousandth.
    static Currency fromDouble(double value);
    // Rounds a product (quantity x price, amount x rate) once, half away from zero.
    static Currency product(Currency price, double factor);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounds half away from zero to the given number of decimals (0 to 4).
    Currency rounded(int decimals) const;
    // Cuts (towards zero) to the given number of decimals.
    Currency truncated(int decimals) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    friend constexpr Currency operator*(Currency a, std::int64_t n) { return fromRaw(a.m_raw * n); }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t m_raw = 0;
};

// Formats with a display pattern such as "##,##0.00" or "##,##0.000": "." groups thousands, "," is the
// decimal sign (Turkish), rounding half away from zero.
QString formatAmount(Currency value, const QString& pattern);
QString formatNumber(double value, const QString& pattern);

// The one reader of typed amounts, rates and quantities: "0,5", "0.5", "12,50", "1.250,75" ("." before
// exactly three digits groups thousands), optional sign, blanks around; text read no one way: nullopt.
std::optional<Currency> parseAmount(const QString& text);
std::optional<double> parseNumber(const QString& text);
// A number as the database gives it, with the decimal comma and no grouping: 10, 2,5, -3.
QString plainNumber(double value);

} // namespace dao

Q_DECLARE_METATYPE(dao::Currency)
