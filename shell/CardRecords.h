#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>

// Makes one row the only one whose yes/no flag is set: clears the flag on every row of the table
// and sets it on the row whose key is id, both through the stored query Genel and in one
// transaction, so that a failure leaves the flags as they were. Table, key and flag are the
// caller's own names, never user text. Fails with the database's message.
failure::Result<> SetOnlyDefault(dao::Database& db, const QString& table, const QString& keyField, const QString& flagField,
                                 qint64 id);
