#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"

#include <gtest/gtest.h>

using namespace dao;

TEST(Currency, SumsStayExact)
{
    Currency sum;
    for (int i = 0; i < 100000; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromUnits(10000));
    EXPECT_EQ(Currency::product(Currency::fromDouble(3.3333), 3), Currency::fromDouble(9.9999));
    EXPECT_EQ(Currency::fromDouble(0.00005), Currency::fromRaw(1)) << "half away from zero";
    EXPECT_EQ(Currency::fromDouble(-0.00005), Currency::fromRaw(-1));
}

TEST(Currency, FormatsInBothMoneyFormats)
{
    struct Case { double value; const char* pattern; const char* text; };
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

TEST(Currency, ParsesTurkishAmountText)
{
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"1.234,50", 1234.5}, {"1234,5", 1234.5}, {"  12 ", 12}, {"-7,25", -7.25}, {",5", 0.5},
        {"1.234,567", 1234.567}, {"0,00005", 0.0001}, {"12.5", 125},
        {"", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt}, {"1,2,3", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parseAmount(QString::fromLatin1(c.text));
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(*got, Currency::fromDouble(*c.value)) << c.text;
        }
    }
    // What is shown reads back the same.
    const Currency v = Currency::fromDouble(-98765.43);
    EXPECT_EQ(parseAmount(formatAmount(v, "##,##0.00")), v);
}

TEST(Dates, DottedTextAndStoredForm)
{
    EXPECT_EQ(parseDate("05.01.2026"), QDate(2026, 1, 5));
    EXPECT_EQ(parseDate("5.1.2026"), QDate(2026, 1, 5));
    for (const char* bad : {"31.02.2026", "2026-01-05", "05/01/2026", "", "5.1.26"})
        EXPECT_FALSE(parseDate(bad).isValid()) << bad;
    EXPECT_EQ(formatDate(QDate(2026, 1, 5)), "05.01.2026");
    EXPECT_EQ(dateFromStored("2026-01-05 10:00:00"), QDate(2026, 1, 5));
}
