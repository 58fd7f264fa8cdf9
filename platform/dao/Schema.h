#pragma once

#include "platform/errors/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {

// Builds a new database file from a file of SQL statements, in one transaction.
// The target is written to a temporary name and renamed into place.
failure::Result<> createDatabaseFromSqlFile(const QString& sqlFile, const QString& target);

// Read-only looks into a database file (never created when missing), for tools and tests.

// The column names of a table in table order; empty when the file or the table is missing.
QStringList columnNames(const QString& dbFile, const QString& table);

// The first column of the first row of a query; invalid when there is no row.
failure::Result<QVariant> firstValue(const QString& dbFile, const QString& sql);

// One object of a database's schema: a table or an index with the statement that made it.
struct SchemaEntry {
    QString type;  // "table", "index" or "trigger"
    QString name;
    QString table; // the table an index or trigger belongs to; the table's own name for a table
    QString sql;
};

// The tables and indexes of a database file made by statements (SQLite's own objects left out), in
// the order they were made; fails when the file cannot be read.
failure::Result<QList<SchemaEntry>> schemaEntries(const QString& dbFile);

// Whether a statement compiles against the database, failing with why not; nothing is run.
failure::Result<> statementCompiles(const QString& dbFile, const QString& sql);

} // namespace dao
