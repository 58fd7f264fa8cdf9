#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {

// Builds a new database file from a file of SQL statements, in one transaction.
// The target is written to a temporary name and renamed into place.
bool createDatabaseFromSqlFile(const QString& sqlFile, const QString& target, QString* error = nullptr);

// Read-only looks into a database file (never created when missing), for tools and tests.

// The column names of a table in table order; empty when the file or the table is missing.
QStringList columnNames(const QString& dbFile, const QString& table);

// The first column of the first row of a query; invalid when there is no row or the query fails.
QVariant firstValue(const QString& dbFile, const QString& sql, QString* error = nullptr);

// One object of a database's schema: a table or an index with the statement that made it.
struct SchemaEntry {
    QString type;  // "table" or "index"
    QString name;
    QString table; // the table an index belongs to; the table's own name for a table
    QString sql;
};

// The tables and indexes of a database file made by statements (SQLite's own objects left out), in
// the order they were made; empty with error set when the file cannot be read.
QList<SchemaEntry> schemaEntries(const QString& dbFile, QString* error = nullptr);

// Whether a statement compiles against the database; nothing is run.
bool statementCompiles(const QString& dbFile, const QString& sql, QString* error = nullptr);

} // namespace dao
