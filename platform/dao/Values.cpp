/*
 * Translates between declared column types, Qt values and the few plain forms the database stores:
 * whole numbers, doubles, text and bytes. toStored flattens a value on its way in, and the Value
 * readers turn what comes back into the type the caller asks for, with a null giving zero, false
 * or an empty result. The last two functions prepare text for use inside SQL.
 */
#include "platform/dao/Database.h"
#include "platform/dao/Dates.h"

#include <QRegularExpression>

namespace dao {

// VARCHAR(50) gives 50. A type without a length gives 0, and so does LONGTEXT(50), as the pattern
// is tied to the start of the declaration.
int textWidthFromDeclared(const QString& declared)
{
    static const QRegularExpression width(QStringLiteral("^\\s*(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = width.match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

FieldType fieldTypeFromDeclared(const QString& declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.startsWith(QLatin1String("LONGTEXT")) || t == QLatin1String("MEMO"))
        return FieldType::Memo;
    if (t.startsWith(QLatin1String("TEXT")) || t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")))
        return FieldType::Text;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return FieldType::Currency;
    if (t.startsWith(QLatin1String("DATE")))
        return FieldType::Date;
    if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("BOOLEAN"))
        return FieldType::YesNo;
    // FieldType::Integer is the small integer here: INTEGER falls to the INT prefix below and
    // becomes Long.
    if (t == QLatin1String("SMALLINT"))
        return FieldType::Integer;
    if (t == QLatin1String("BYTE"))
        return FieldType::Byte;
    if (t.startsWith(QLatin1String("INT")) || t == QLatin1String("COUNTER") || t == QLatin1String("LONG"))
        return FieldType::Long;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT"))
        return FieldType::Double;
    if (t == QLatin1String("REAL") || t == QLatin1String("SINGLE"))
        return FieldType::Single;
    return FieldType::Unknown;
}

QVariant toStored(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return isoDate(value.toDate());
    case QMetaType::QDateTime:
        return isoDateTime(value.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        return value;
    default:
        break;
    }
    // Currency is no built-in meta type, so the switch cannot name it. It must be caught before
    // the toString fallback: it is stored as its raw scaled integer, which asCurrency reads back
    // with fromRaw.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return qlonglong(value.value<Currency>().raw());
    return value.toString();
}

QString Value::asString() const
{
    return m_v.isNull() ? QString() : m_v.toString();
}

Currency Value::asCurrency() const
{
    if (m_v.isNull())
        return {};
    if (m_v.metaType() == QMetaType::fromType<Currency>())
        return m_v.value<Currency>();
    // A double is still in raw units, as AVG over stored amounts gives, so the scale is taken out
    // before fromDouble.
    if (m_v.typeId() == QMetaType::Double)
        return Currency::fromDouble(m_v.toDouble() / Currency::Scale);
    return Currency::fromRaw(m_v.toLongLong());
}

// Fractions are cut towards zero: 2.9 gives 2, and so does the text "2.9". The text "true" gives
// -1, although toStored writes a true bool as 1, so test for non-zero and not for one value. Other
// text that is no number gives 0.
qint64 Value::asLong() const
{
    if (m_v.typeId() == QMetaType::Double)
        return qint64(m_v.toDouble());
    if (m_v.typeId() == QMetaType::QString) {
        const QString t = m_v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return -1;
        return qint64(t.toDouble());
    }
    return m_v.toLongLong();
}

double Value::asDouble() const
{
    return m_v.isNull() ? 0.0 : m_v.toDouble();
}

// Any non-zero number is true, so 1 and -1 both are; text counts as true when it reads "true" in
// any case or as a non-zero number.
bool Value::asBool() const
{
    if (m_v.typeId() == QMetaType::QString) {
        const QString t = m_v.toString().trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toDouble() != 0.0;
    }
    return !m_v.isNull() && m_v.toDouble() != 0.0;
}

QDate Value::asDate() const
{
    return m_v.isNull() ? QDate() : dateFromStored(m_v.toString());
}

// O'Brien becomes 'O''Brien', outer quotes included.
QString quote(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// 50%_a becomes 50\%\_a. SQLite's LIKE has no escape character by default, so the statement must
// say ESCAPE '\'. Single quotes are left alone, so the result still has to go through quote.
QString likeEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace dao
