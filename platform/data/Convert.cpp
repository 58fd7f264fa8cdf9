/*
 * Turns stored field values into the text that controls show, and typed text back into values to
 * store. displayText chooses the text by field type, once the requested format has had its chance
 * to overrule that type. fromText goes the other way and answers in three ways: a value, a null,
 * or nullopt for a text that does not fit, for which conversionError words the message. The
 * functions share no state, so they can be called in any order.
 */
#include "platform/data/Convert.h"

#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"

#include <cmath>

namespace data {

QString plainNumber(double value)
{
    return dao::plainNumber(value);
}

QString displayText(const dao::Value& value, dao::FieldType type, Format format)
{
    if (value.isNull())
        return {};
    // Decided ahead of the switch, so the type passed in plays no part.
    if (format == Format::Money2)
        return dao::formatAmount(value.asCurrency(), QStringLiteral("##,##0.00"));
    // Replaces just the type; the Date case below does the rest, including its fallback to the
    // stored string.
    if (format == Format::ShortDate)
        type = dao::FieldType::Date;
    switch (type) {
    case dao::FieldType::Currency: {
        if (format == Format::Grouped2)
            return dao::formatAmount(value.asCurrency(), QStringLiteral("##,##0.00"));
        return plainNumber(value.asCurrency().toDouble());
    }
    case dao::FieldType::YesNo:
        return value.asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case dao::FieldType::Date: {
        const QDate date = value.asDate();
        // A value that yields no valid date stays visible as its own text instead of turning
        // blank.
        return date.isValid() ? dao::formatDate(date) : value.asString();
    }
    case dao::FieldType::Long:
    case dao::FieldType::Integer:
    case dao::FieldType::Byte:
    case dao::FieldType::Double:
    case dao::FieldType::Single:
    case dao::FieldType::Unknown: {
        // A text held in a numeric or untyped column is returned before the conversion to double,
        // so it shows as it stands even when Grouped2 is asked for.
        const QVariant& v = value.variant();
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        if (format == Format::Grouped2)
            return dao::formatNumber(value.asDouble(), QStringLiteral("##,##0.00"));
        return plainNumber(value.asDouble());
    }
    default:
        return value.asString();
    }
}

std::optional<QVariant> fromText(const QString& text, dao::FieldType type)
{
    // The optional is filled here, with an invalid QVariant meaning null, so callers must test the
    // optional and not the variant. Text made of blanks counts as empty for text fields too.
    if (text.trimmed().isEmpty())
        return QVariant();
    switch (type) {
    case dao::FieldType::Currency:
        if (const auto c = dao::parseAmount(text))
            return QVariant::fromValue(*c);
        return std::nullopt;
    case dao::FieldType::YesNo: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        // Numbers are taken as well: 0 becomes false, while 1, -1 or 2 becomes true.
        if (const auto n = dao::parseNumber(t))
            return QVariant(*n != 0.0);
        return std::nullopt;
    }
    case dao::FieldType::Long:
    case dao::FieldType::Integer:
    case dao::FieldType::Byte: {
        const auto n = dao::parseNumber(text);
        // A number with a fraction is refused, not rounded: 12 passes, twelve and a half gives
        // nullopt.
        if (!n || *n != std::floor(*n))
            return std::nullopt;
        return QVariant(qint64(*n));
    }
    case dao::FieldType::Double:
    case dao::FieldType::Single:
        if (const auto n = dao::parseNumber(text))
            return QVariant(*n);
        return std::nullopt;
    case dao::FieldType::Date: {
        const QDate date = dao::parseDate(text);
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date);
    }
    default:
        return QVariant(text);
    }
}

QString conversionError(const QString& field)
{
    return QStringLiteral("Veri türü uyuşmazlığı: %1 alanına yazılan değer bu alana uymuyor.").arg(field);
}

} // namespace data
