/*
 * Averages the due days of dated amounts, weighted by amount, and writes a date out in Turkish
 * words.
 */
#include "payments/mdlValor.h"

#include "platform/dao/Dates.h"

#include <QLocale>
#include <cmath>

std::optional<int> ValorHesapla(const std::vector<ValorSatiri>& satirlar, const QDate& bugun)
{
    if (satirlar.empty())
        return std::nullopt;
    // Exact sums in ten-thousandths; the products stay far inside 64 bits for any real amount.
    qint64 toplam = 0;
    __int128 agirlikli = 0;
    for (const ValorSatiri& s : satirlar) {
        const QDate tarih = dao::parseDate(s.Tarih);
        if (!tarih.isValid())
            return std::nullopt;
        const qint64 gun = bugun.daysTo(tarih);
        if (gun > 32767 || gun < -32768)
            return std::nullopt;
        toplam += s.Miktar.raw();
        agirlikli += __int128(gun) * s.Miktar.raw();
    }
    if (toplam == 0)
        return std::nullopt;
    const double bolum = double(agirlikli) / double(toplam);
    // Rounding to 15 digits drops the division's last-bit noise before the cut: 29.999999999999996
    // becomes 30, where trunc alone would give 29.
    const double onBesHane = QString::number(bolum, 'g', 15).toDouble();
    const double gun = std::trunc(onBesHane);
    // Amounts of opposite sign can carry the average beyond the days checked above: 100 due today
    // and -99 due in 1000 days give -99000.
    if (gun > 32767 || gun < -32768)
        return std::nullopt;
    return int(gun);
}

QString UzunTarih(const QDate& tarih)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(tarih, QStringLiteral("dd MMMM yyyy dddd"));
}
