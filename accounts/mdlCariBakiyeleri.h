#pragma once

#include "accounts/mdlCalculatings.h"

#include <QHash>

// Every account's balance in one pass: the movements of all accounts are gathered by a few grouped
// statements and summed per account as CalcCariBalance sums one (same sources, dates, rounding and
// interest), without touching the work tables. Accounts without movements are missing from the
// result (their balance is zero).
struct CariBakiyeleriSonucu {
    QHash<QString, CariBakiyeSonucu> bakiyeler; // by CariID, as tblCari spells it
    QString error;
    bool ok() const { return error.isEmpty(); }
};

CariBakiyeleriSonucu CalcAllCariBalances(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                         bool blnVadeFarki, bool blnBilesik, const QDate& today = QDate::currentDate());
