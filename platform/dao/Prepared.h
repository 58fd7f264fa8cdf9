#pragma once

#include "platform/dao/Connection.h"
#include "platform/dao/Database.h"

#include <sqlite3.h>

#include <QVariant>

// Prepared statements as the files of the database layer share them; not for use outside it.
namespace dao {

// Prepared statement that finalises itself.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { sqlite3_finalize(st); }
};

// A result column's value as stored: integer, double, text, blob or null.
QVariant columnValue(sqlite3_stmt* st, int i);

// Prepares sql on c and binds params (positional values in order, named ones by name); false with
// c's error set when the connection is closed or busy, or the statement or a value is refused.
bool prepareStmt(Connection& c, const QString& sql, const Params& params, Stmt& out);

} // namespace dao
