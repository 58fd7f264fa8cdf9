/*
 * Checks the fixed-point money type, the functions that format and read numbers, and the date
 * helpers, all without a database. Amounts are whole ten-thousandths in 64 bits: fromRaw counts
 * those and fromUnits counts whole units, so expected amounts are compared exactly. The tests go
 * from arithmetic and the ends of the range to text, where a pattern turns a number into text,
 * parsing reads it back, and several tests make that round trip.
 */
#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dao;

TEST(Currency, SumsStayExact)
{
    Currency sum;
    // 0.1 becomes raw 1000, so 100,000 additions end at raw 100,000,000, which is 10,000 units.
    // Adding the double 0.1 as often would drift.
    for (int i = 0; i < 100000; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromUnits(10000));
    EXPECT_EQ(Currency::product(Currency::fromDouble(3.3333), 3), Currency::fromDouble(9.9999));
    // 0.00005 is half of one ten-thousandth, the tie that shows the rounding direction; the next
    // line shows it mirrored for negatives.
    EXPECT_EQ(Currency::fromDouble(0.00005), Currency::fromRaw(1)) << "half away from zero";
    EXPECT_EQ(Currency::fromDouble(-0.00005), Currency::fromRaw(-1));
}

// Conversions and arithmetic beyond the 64-bit range are caught, never undefined: the try* forms
// refuse, the operators stop at the end of the range.
TEST(Currency, OverflowIsCheckedNotUndefined)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    // 1e15 units would be raw 1e19, above the 64-bit end of about 9.22e18, while 1e14 gives raw
    // 1e18 and still fits below. NaN compares false with any bound, so a plain range test could
    // let it through.
    for (double beyond : {1e15, -1e15, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(Currency::tryFromDouble(beyond)) << beyond;
    EXPECT_EQ(Currency::tryFromDouble(1e14), Currency::fromRaw(1'000'000'000'000'000'000));
    EXPECT_EQ(Currency::fromDouble(1e300), max);
    EXPECT_EQ(Currency::fromDouble(-1e300), min);
    EXPECT_EQ(Currency::product(Currency::fromUnits(1'000'000'000), 1e12), max);
    EXPECT_FALSE(Currency::trySum(max, Currency::fromRaw(1)));
    EXPECT_FALSE(Currency::trySum(min, Currency::fromRaw(-1)));
    EXPECT_EQ(Currency::trySum(max, Currency::fromRaw(-1)), Currency::fromRaw(max.raw() - 1));
    EXPECT_EQ(max + Currency::fromRaw(1), max);
    EXPECT_EQ(min - Currency::fromRaw(1), min);
    // The lowest raw value has no positive counterpart in 64 bits, so negating it has to stop at
    // max.
    EXPECT_EQ(-min, max);
    EXPECT_EQ(max * 2, max);
    EXPECT_EQ(min * 2, min);
    Currency sum = max;
    sum += max;
    EXPECT_EQ(sum, max);
    // Rounding at the ends of the range cuts instead of overflowing.
    EXPECT_EQ(max.rounded(2).raw() % 100, 0);
    // min is -922,337,203,685,477.5808 units, and rounding it to the nearest whole unit would
    // leave the range. The result may therefore lie above min, by at most one unit (raw 10,000).
    EXPECT_LE(min.rounded(0), Currency::fromRaw(min.raw() + 10000));
    EXPECT_EQ(formatAmount(min, "##,##0.00"), "-922.337.203.685.477,58");
}

// The limit of a typed amount leaves far more than a large company's year of documents summable.
TEST(Currency, SumsAtTheAmountLimitStayExact)
{
    EXPECT_EQ(formatAmount(MaxAmount, "##,##0.00"), "999.999.999,99");
    Currency sum;
    // 900,000 times raw 9,999,999,999,900 is 8,999,999,999,910,000,000, still under the 64-bit
    // end, so trySum has a value in every round and may be dereferenced.
    for (int i = 0; i < 900'000; ++i)
        sum = *Currency::trySum(sum, MaxAmount);
    EXPECT_EQ(sum, MaxAmount * 900'000);
    EXPECT_EQ(sum.raw(), 9'999'999'999'900 * 900'000);
    EXPECT_TRUE(withinAmountLimit(-MaxAmount));
    // The limit itself is allowed, with either sign; one ten-thousandth more is refused.
    EXPECT_FALSE(withinAmountLimit(MaxAmount + Currency::fromRaw(1)));
}

TEST(Currency, FormatsInBothMoneyFormats)
{
    struct Case { double value; const char* pattern; const char* text; };
    // The pattern sets the number of decimals and the grouping. Rounding can carry into a new
    // group (999.9995 gives 1.000,00), and a negative value that rounds to zero loses its minus
    // sign.
    const Case cases[] = {
        {1234.5, "##,##0.00", "1.234,50"},
        {0, "##,##0.00", "0,00"},
        {-1234567.891, "##,##0.00", "-1.234.567,89"},
        {0.005, "##,##0.00", "0,01"},
        {-0.004, "##,##0.00", "0,00"},
        {999.9995, "##,##0.00", "1.000,00"},
        {1234.5, "##,##0.000", "1.234,500"},
        {12.3456, "##,##0.000", "12,346"},
        {100, "0.00", "100,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatAmount(Currency::fromDouble(c.value), c.pattern), QString::fromLatin1(c.text)) << c.value << " " << c.pattern;
    EXPECT_EQ(formatNumber(1234.5, "##,##0.000"), "1.234,500");
}

// A value rounded as shown is the one its shown text reads back as.
TEST(Currency, RoundedAsShownIsWhatTheShownTextReadsBack)
{
    const double values[] = {0, 1.005, 2.675, -2.675, 0.125, 1234.5678, 12.3449999, 999999999.995, 1e-9, 0.1 + 0.2};
    for (const char* pattern : {"##,##0.00", "##,##0.000", "#,#0", "0.000000000"})
        for (double v : values) {
            // The comparison is exact, not approximate: a value kept after rounding must be the
            // very double that its shown text gives.
            EXPECT_EQ(roundedAsShown(v, pattern), parseNumber(formatNumber(v, pattern)).value()) << v << " " << pattern;
            const Currency c = Currency::fromDouble(v);
            // The Currency overload is held to its own text, since conversion already rounds to
            // four decimals: 12.3449999 becomes raw 123450 before the pattern is applied.
            EXPECT_EQ(roundedAsShown(c, pattern), parseAmount(formatAmount(c, pattern)).value()) << v << " " << pattern;
        }
    for (double v : {2.3 + 1, 0.1 + 0.2, -7.25, 1e14 + 0.5, 18.0, 1.0 / 3})
        EXPECT_EQ(roundedAsPlain(v), parseNumber(plainNumber(v)).value()) << v;
}

// The one reader of what a dealer types into amount, rate and quantity boxes.
TEST(Currency, ReadsTypedNumbersOneWayOrRefusesThem)
{
    struct Case { const char* text; std::optional<double> value; };
    // A dot before three digits is still decimal when what stands before it cannot be a first
    // group: 1234.567 has four digits there and 0.500 a lone zero, while 1.250 is 1250.
    const Case cases[] = {
        // decimal comma, and a dot that does not stand before exactly three digits
        {"0,5", 0.5}, {"0.5", 0.5}, {"12,50", 12.5}, {"12.50", 12.5}, {"1250,75", 1250.75}, {",5", 0.5}, {".5", 0.5},
        {"12,", 12}, {"-7,25", -7.25}, {"+3", 3}, {"  12 ", 12}, {"1234.567", 1234.567}, {"0.500", 0.5},
        // a dot before exactly three digits groups thousands
        {"1.250", 1250}, {"1.250,75", 1250.75}, {"1.234,567", 1234.567}, {"1.250.000", 1250000}, {"-12.345,6", -12345.6},
        // read no one way
        {"1,2,3", std::nullopt}, {"1.25.0", std::nullopt}, {"12a", std::nullopt}, {"1,250.75", std::nullopt},
        {"12.50,3", std::nullopt}, {"1.2345.678", std::nullopt}, {"1 250", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {",", std::nullopt}, {"1..5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto amount = parseAmount(QString::fromLatin1(c.text));
        const auto number = parseNumber(QString::fromLatin1(c.text));
        // Both readers must accept and refuse the same texts. These checks also guard the
        // dereferences below, which need a value.
        ASSERT_EQ(amount.has_value(), c.value.has_value()) << c.text;
        ASSERT_EQ(number.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(*amount, Currency::fromDouble(*c.value)) << c.text;
            EXPECT_DOUBLE_EQ(*number, *c.value) << c.text;
        }
    }
    EXPECT_EQ(parseAmount("0,00005"), Currency::fromRaw(1)) << "rounded once to ten-thousandths";
    // What is shown reads back the same, in both money formats.
    for (const char* pattern : {"##,##0.00", "##,##0.000"}) {
        // Two decimals fit both patterns, so nothing is lost in showing the value. 1250 below is
        // shown with a dot before three digits, which must be read back as grouping.
        const Currency v = Currency::fromDouble(-98765.43);
        EXPECT_EQ(parseAmount(formatAmount(v, pattern)), v) << pattern;
        EXPECT_EQ(parseAmount(formatAmount(Currency::fromDouble(1250), pattern)), Currency::fromUnits(1250)) << pattern;
    }
    EXPECT_EQ(parseNumber(plainNumber(0.5)), 0.5);
}

TEST(Dates, DottedTextAndStoredForm)
{
    EXPECT_EQ(parseDate("05.01.2026"), QDate(2026, 1, 5));
    EXPECT_EQ(parseDate("5.1.2026"), QDate(2026, 1, 5));
    // Refused are a day the month lacks, other separators or orders, empty text and a two-digit
    // year, while a one-digit day or month is accepted above.
    for (const char* bad : {"31.02.2026", "2026-01-05", "05/01/2026", "", "5.1.26"})
        EXPECT_FALSE(parseDate(bad).isValid()) << bad;
    EXPECT_EQ(formatDate(QDate(2026, 1, 5)), "05.01.2026");
    EXPECT_EQ(dateFromStored("2026-01-05 10:00:00"), QDate(2026, 1, 5));
}
