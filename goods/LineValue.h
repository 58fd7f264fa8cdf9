#pragma once

#include "platform/dao/Currency.h"

#include <QString>

#include <optional>
#include <type_traits>

// A number of an entry line: its value, none in an empty cell, and the form the line's cell shows
// it in: as the dealer typed it, in the money format, or as a plain number.
template <class T>
struct LineValue {
    std::optional<T> value;
    QString typed;      // the text its cell's commit gave it (as typed, or one such as "1,00" for a
                        // text that is no number), shown as it stands; empty when the program set it
    bool money = false; // shown in the money format

    static LineValue plain(T v)
    {
        if constexpr (std::is_same_v<T, dao::Currency>)
            return {v, {}, false};
        else
            return {dao::roundedAsPlain(v), {}, false};
    }
    static LineValue asTyped(T v, const QString& text) { return {v, text, false}; }
    // The value as the money format shows it, rounded to its decimals.
    static LineValue inMoneyFormat(T v, const QString& tutarFormat) { return {dao::roundedAsShown(v, tutarFormat), {}, true}; }
    // The value kept whole (a stored line's), the money format only showing it.
    static LineValue shownInMoneyFormat(T v) { return {v, {}, true}; }

    bool isEmpty() const { return !value; }
    T valueOrZero() const { return value.value_or(T()); }
    // The cell's text.
    QString text(const QString& tutarFormat) const
    {
        if (!typed.isEmpty() || !value)
            return typed;
        if constexpr (std::is_same_v<T, dao::Currency>)
            return money ? dao::formatAmount(*value, tutarFormat) : dao::plainNumber(value->toDouble());
        else
            return money ? dao::formatNumber(*value, tutarFormat) : dao::plainNumber(double(*value));
    }

    friend bool operator==(const LineValue&, const LineValue&) = default;
};
using LineNumber = LineValue<double>;
using LineAmount = LineValue<dao::Currency>;
