/*
 * Checks the calculation behind the average day without any screen: each row's distance in days
 * from a given day is weighted by its amount, and the mean is cut to a whole number. No result is
 * an empty optional, which is distinct from an average of 0.
 */
#include "payments/mdlValor.h"

#include <gtest/gtest.h>

using dao::Currency;

namespace {

// A fixed day keeps the cases independent of the clock.
const QDate kToday(2026, 12, 14);

QString in(int days)
{
    return kToday.addDays(days).toString("dd.MM.yyyy");
}

TEST(ValorTest, WeightedAverageDaysCutTowardZero)
{
    struct Case {
        const char* what;
        std::vector<ValorSatiri> rows;
        std::optional<int> days;
    };
    // Cutting toward zero shows below zero: (-3 x 3 - 4 x 7) / 10 = -3,7 gives -3, where rounding
    // down would give -4. The thirds case is (0,1 + 0,8) / 0,3 = 3 exactly; binary fractions can
    // land just under 3 and be cut to 2.
    const Case cases[] = {
        {"1.000 in 30 days, 3.000 in 10", {{in(30), Currency::fromUnits(1000)}, {in(10), Currency::fromUnits(3000)}}, 15},
        {"1,67 days shows 1", {{in(1), Currency::fromUnits(100)}, {in(2), Currency::fromUnits(200)}}, 1},
        {"five days ago", {{in(-5), Currency::fromUnits(500)}}, -5},
        {"-3,7 gives -3", {{in(-3), Currency::fromUnits(3)}, {in(-4), Currency::fromUnits(7)}}, -3},
        {"0,10 in 3 days is exactly 3", {{in(3), Currency::fromDouble(0.10)}}, 3},
        {"thirds of 0,10 and 0,20", {{in(1), Currency::fromDouble(0.1)}, {in(4), Currency::fromDouble(0.2)}}, 3},
        {"tiny average is 0", {{in(1), Currency::fromRaw(1)}, {in(0), Currency::fromUnits(10000)}}, 0},
        {"amounts summing to zero", {{in(1), Currency::fromUnits(100)}, {in(9), Currency::fromUnits(-100)}}, std::nullopt},
        {"a half-typed date", {{"12..", Currency::fromUnits(100)}}, std::nullopt},
        {"too far away", {{in(40000), Currency::fromUnits(100)}}, std::nullopt},
        {"nothing listed", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ValorHesapla(c.rows, kToday), c.days);
    }
}

TEST(ValorTest, DatesAreWrittenInTurkish)
{
    EXPECT_EQ(UzunTarih(QDate(2026, 12, 24)), "24 Aralık 2026 Perşembe");
}

} // namespace
