#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <vector>

// One due item of the overdue list: what is to be paid (Odenecek) or received (Alinacak).
struct OverdueItem {
    QDate vade;
    QString islem;
    QString aciklama;
    dao::Currency odenecek;
    dao::Currency alinacak;
};

namespace dao {
class WorkState;
}

// The due items between two due dates (both included) of accounts that still exist: cheques and
// bonds waiting at their due date, goods documents on open account with the total of their lines,
// and card instalments, added to items latest due date first; items of one day in that order, then
// in the order of their rows. readers connections read side by side: db and, for each other, a
// connection of its own to db's file, which hears state's stop when a state is given. Fails when a
// query fails or the work is stopped; items then holds what was found before.
failure::Result<> CollectOverdueItems(dao::Database& db, const QDate& first, const QDate& last, std::vector<OverdueItem>& items,
                                      int readers = 1, dao::WorkState* state = nullptr);
