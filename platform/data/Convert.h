#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QVariant>
#include <optional>

// Texts of field values as bound controls and grids show and take them.
namespace data {

// Display formats of bound controls and grid columns.
enum class Format {
    Plain,   // money as "1234,5", numbers as "12,5", Yes/No as "True"/"False"
    Grouped2, // two decimals with digit grouping: "1.234,50"
    // For expressions, whose column declares no type: a money value (ten-thousandths) shown as
    // Grouped2, and a stored date shown as "dd.mm.yyyy".
    Money2,
    ShortDate
};

// A number as the database gives it, with the decimal comma: 10, 2,5, -3.
QString plainNumber(double value);

// Dates show as "dd.mm.yyyy" and are read back from that text.
QString displayText(const dao::Value& value, dao::FieldType type, Format format = Format::Plain);

// The stored value of a typed text for a field of this type: an empty text is null, text fields
// take the text as it is; nullopt when the text does not fit the type.
std::optional<QVariant> fromText(const QString& text, dao::FieldType type);

// The description shown when a typed value does not fit its field.
QString conversionError(const QString& field);

} // namespace data
