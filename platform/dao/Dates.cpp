/*
 * Converts dates between the dotted form people type and read and the ISO form that is stored;
 * text that cannot be read becomes an invalid QDate, and an invalid date becomes an empty string.
 */
#include "platform/dao/Dates.h"

#include <QStringList>

namespace dao {

QDate parseDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[2].size() != 4 || parts[0].isEmpty() || parts[0].size() > 2
        || parts[1].isEmpty() || parts[1].size() > 2)
        return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY)
        return {};
    // Ranges are left to QDate: "30.02.2023" passes the checks above, yet gives an invalid date.
    return QDate(y, m, d);
}

QString formatDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // The digits below have room for exactly four year places, so 824 becomes "0824".
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    // Written digit by digit: lists format a date per row.
    const char text[10] = {char('0' + d / 10), char('0' + d % 10), '.', char('0' + m / 10), char('0' + m % 10), '.',
                           char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10)};
    // The length is passed because the array has no terminating zero.
    return QString::fromLatin1(text, 10);
}

QString isoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString isoDateTime(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate dateFromStored(const QString& text)
{
    const QString t = text.trimmed();
    // The size test guards t[4]; in "05.03.2024" that character is '3', so the text goes to
    // parseDate.
    if (t.size() >= 10 && t[4] == QLatin1Char('-'))
        return QDate::fromString(t.left(10), Qt::ISODate);
    return parseDate(t);
}

} // namespace dao
