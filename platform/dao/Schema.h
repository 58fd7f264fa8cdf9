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

// Whether a statement compiles against the database; nothing is run.
bool statementCompiles(const QString& dbFile, const QString& sql, QString* error = nullptr);

} // namespace dao
