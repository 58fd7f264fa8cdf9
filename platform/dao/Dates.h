#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace dao {

// "dd.mm.yyyy" as the program shows and reads dates; one-digit day and month are accepted.
QDate parseDate(const QString& text);
QString formatDate(const QDate& date);
// The stored form: "yyyy-mm-dd", with " hh:mm:ss" where a time is kept.
QString isoDate(const QDate& date);
QString isoDateTime(const QDateTime& dateTime);
// Reads a stored value or a "dd.mm.yyyy" text; an invalid QDate when it is neither.
QDate dateFromStored(const QString& text);

} // namespace dao
