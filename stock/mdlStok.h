#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>

// Stock quantities are never stored: each call sums the goods movement lines again.

// What came into one warehouse (Giren), went out of it (Cikan) and is left there (Net) of one
// item, from the goods documents stored with exactly that warehouse id. The recordset, opened on
// the stored query Genel, has no row when the item has no line there; callers count with 0.
dao::Recordset GetDepoStock(const QString& StokID, qint16 DepoID);

// The same figures over every warehouse.
dao::Recordset GetStokToplam(const QString& StokID);

// Every stock card with a code, with its Giren, Cikan and Net over all goods documents (0 when the
// item has no line).
QString StokListesiSql();

// False while the program has no stock movement ledger: F12 of the stock card and of the stock
// finder then opens nothing and changes nothing.
bool HasStockLedger();
// Opens the stock movement ledger on one item.
void ShowStokDefteri(const QString& StokID);
