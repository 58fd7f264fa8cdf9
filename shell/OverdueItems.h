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

// The due items between two due dates (both included) of accounts that still exist: cheques and
// bonds waiting at their due date, goods documents on open account with the total of their lines,
// and card instalments, in that order, added to items. Fails when a query fails; items then holds
// what was found before.
failure::Result<> CollectOverdueItems(dao::Database& db, const QDate& first, const QDate& last, std::vector<OverdueItem>& items);
