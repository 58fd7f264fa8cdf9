#pragma once

#include "platform/dao/Currency.h"
#include "platform/errors/Result.h"

#include <QString>

namespace data {
class DataGrid;
class RecordSource;
} // namespace data

// What the goods and the stockless entry screens share of their account panel.

// Lays out the list of the account's earlier movements: date, movement, quantity, debit and credit,
// with the movement's kind and number in hidden columns; read-only, bound to source.
void SetupEarlierMovementsGrid(data::DataGrid* grid, data::RecordSource* source);

// The account's net balance over its whole history, late-payment interest included (the
// program-wide balance results are set too); the database's message when it cannot be computed.
failure::Result<dao::Currency> EntryScreenBalance(const QString& CariID);
// The size of a balance in the money format.
QString BalanceMagnitude(dao::Currency balance);
