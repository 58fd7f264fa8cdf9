#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace dao {

// Money: a 64-bit count of ten-thousandths, stored the same way in the database.
//
// Arithmetic never overflows undefined: a conversion or a sum beyond the 64-bit range stops at its
// end and says so in the log; the try* forms give nullopt instead. What a dealer types is kept far
// from that range by the limits below, refused where it is typed.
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
    // A count of ten-thousandths given as a floating-point figure, rounded half away from zero.
    static Currency fromRawDouble(long double tenThousandths);
    // The same, nullopt when the value (or NaN) lies outside the 64-bit range.
    static std::optional<Currency> tryFromDouble(double value);
    static std::optional<Currency> tryFromRawDouble(long double tenThousandths);
    static std::optional<Currency> trySum(Currency a, Currency b);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounds half away from zero to the given number of decimals (0 to 4).
    Currency rounded(int decimals) const;

    Currency operator-() const { return fromRaw(0) - *this; }
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, std::int64_t n);
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    std::int64_t m_raw = 0;
};

// The limits of what a dealer types, chosen so that every sum of stored amounts stays exact:
// - an amount (a price, a line, a document's total, a payment) is below 10^9 TL, 10^13
//   ten-thousandths: a line's product, computed in doubles, is exact to the ten-thousandth below
//   2^53, and 900,000 documents at the limit (far more than a large company's year) still sum
//   within the 64-bit range of SQLite's SUM and of Currency;
// - a quantity is below 10^9: a year of stock movements at the limit sums exactly in doubles;
// - a rate (VAT, discount, interest) is at most 1000 %.
inline constexpr Currency MaxAmount = Currency::fromRaw(9'999'999'999'900); // 999.999.999,99 TL
inline constexpr double MaxQuantity = 999'999'999;
inline constexpr double MaxRate = 1000;
// Whether an amount lies within the limit, either sign.
inline bool withinAmountLimit(Currency value) { return value <= MaxAmount && value >= -MaxAmount; }

// Formats with a display pattern such as "##,##0.00" or "##,##0.000": "." groups thousands, "," is the
// decimal sign (Turkish), rounding half away from zero.
QString formatAmount(Currency value, const QString& pattern);
QString formatNumber(double value, const QString& pattern);
// The value as those show it: rounded to the pattern's decimals, as the text they give reads back.
Currency roundedAsShown(Currency value, const QString& pattern);
double roundedAsShown(double value, const QString& pattern);

// The one reader of typed amounts, rates and quantities: "0,5", "0.5", "12,50", "1.250,75" ("." before
// exactly three digits groups thousands), optional sign, blanks around; text read no one way: nullopt.
std::optional<Currency> parseAmount(const QString& text);
std::optional<double> parseNumber(const QString& text);
// A number as the database gives it, with the decimal comma and no grouping: 10, 2,5, -3.
QString plainNumber(double value);
// The value as plainNumber shows it (15 significant digits), as that text reads back.
double roundedAsPlain(double value);

} // namespace dao

Q_DECLARE_METATYPE(dao::Currency)
