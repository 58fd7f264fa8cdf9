#pragma once

#include "accounts/mdlCalculatings.h"

#include <QHash>

#include <functional>

// Every account's balance in one pass: the movements of all accounts are gathered by a few grouped
// statements and summed per account as CalcCariBalance sums one (same sources, dates, rounding and
// interest), without touching the work tables. Accounts without movements are missing from the
// result (their balance is zero). Fails with the database's message.
struct CariBakiyeleriSonucu {
    QHash<QString, CariBakiyeSonucu> bakiyeler; // by CariID, as tblCari spells it
    bool durduruldu = false; // the progress asked to stop; bakiyeler is then empty
};

// How far a long pass is (done of total); false asks it to stop.
using Ilerleme = std::function<bool(qint64 done, qint64 total)>;

// The movements are read source by source, each a slice of some ten thousand rows at a time;
// ilerleme (optional) is told after each slice. okuyucular readers take the slices side by side,
// the first on db, the others each on a thread and connection of its own to db's file: only for a
// connection that holds no change of its own uncommitted, which the others would not see. With
// more than one, ilerleme is told from their threads, one at a time.
failure::Result<CariBakiyeleriSonucu> CalcAllCariBalances(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                                          bool blnVadeFarki, bool blnBilesik,
                                                          const QDate& today = QDate::currentDate(), const Ilerleme& ilerleme = {},
                                                          int okuyucular = 1);
