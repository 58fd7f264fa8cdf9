#pragma once

#include "platform/dao/Currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The average due date ("valör") of a set of documents.

// One listed document: its date as typed and its amount.
struct ValorSatiri {
    QString Tarih; // "dd.mm.yyyy"
    dao::Currency Miktar;
};

// The amount-weighted average of the days from today to the documents' dates, taken to 15
// significant digits and cut toward zero. nullopt when there is no result: no rows, amounts
// summing to zero, a date that is not a date or lies more than 32767 days away.
std::optional<int> ValorHesapla(const std::vector<ValorSatiri>& satirlar, const QDate& bugun);

// "24 Aralık 2026 Perşembe".
QString UzunTarih(const QDate& tarih);
