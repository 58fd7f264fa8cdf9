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
    return QDate(y, m, d);
}

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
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
    if (t.size() >= 10 && t[4] == QLatin1Char('-'))
        return QDate::fromString(t.left(10), Qt::ISODate);
    return parseDate(t);
}

} // namespace dao
