/*
 * Works out a goods line's money in C++ and as SQL text, with the same steps in the same order, so
 * a change to one needs the same change in the other. lineTotal returns the unrounded figure;
 * GoodsLineTotal turns it into money, while GoodsLineWithinLimit tests it before any conversion.
 */
#include "books/LineTotal.h"

#include <cmath>

namespace {

// In ten-thousandths and in the order of the SQL expression, so both give the same figure.
double lineTotal(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet)
{
    double total = double(fiyat.raw());
    if (kdvDahil)
        total /= 1 + kdv / 100;
    // A price of 120 including 20% VAT, discount 10%, quantity 2: 1200000 / 1.2 = 1000000, less
    // discount 900000, with VAT 1080000, times 2 = 2160000, which is 216.00.
    return total * (100 - iskontoOrani) / 100 * (1 + kdv / 100) * adet;
}

} // namespace

dao::Currency GoodsLineTotal(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet)
{
    return dao::Currency::fromRawDouble(lineTotal(fiyat, kdv, kdvDahil, iskontoOrani, adet));
}

bool GoodsLineWithinLimit(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet)
{
    return std::fabs(lineTotal(fiyat, kdv, kdvDahil, iskontoOrani, adet)) <= double(dao::MaxAmount.raw());
}

QString LineLimitMessage()
{
    return QStringLiteral("Satırın tutarı çok büyük: bir satırın tutarı en çok %1 olabilir.")
        .arg(dao::formatAmount(dao::MaxAmount, QStringLiteral("##,##0.00")));
}

QString DocumentLimitMessage()
{
    return QStringLiteral("Belgenin toplamı çok büyük: bir belgenin toplamı en çok %1 olabilir.")
        .arg(dao::formatAmount(dao::MaxAmount, QStringLiteral("##,##0.00")));
}

dao::Currency GoodsLineNet(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet)
{
    double net = double(fiyat.raw());
    if (kdvDahil)
        net /= 1 + kdv / 100;
    // The same line gives 1800000 here, or 180.00, leaving 36.00 as its VAT.
    net = net * (100 - iskontoOrani) / 100 * adet;
    return dao::Currency::fromRawDouble(net);
}

QString GoodsLineTotalSql(const QString& fiyat, const QString& kdv, const QString& kdvDahil, const QString& iskontoOrani,
                          const QString& adet)
{
    // The factor 1.0 makes the arithmetic floating point even though the price is stored as an
    // integer.
    return QStringLiteral("CAST(ROUND(IFNULL(%1, 0) * 1.0 / (CASE WHEN IFNULL(%3, 0) THEN 1 + IFNULL(%2, 0) / 100.0 ELSE 1 END)"
                          " * (100 - IFNULL(%4, 0)) / 100.0 * (1 + IFNULL(%2, 0) / 100.0) * IFNULL(%5, 0)) AS INTEGER)")
        .arg(fiyat, kdv, kdvDahil, iskontoOrani, adet);
}
