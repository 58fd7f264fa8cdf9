#pragma once

#include <QString>

namespace dao {

// Builds a new database file from a file of SQL statements, in one transaction.
// The target is written to a temporary name and renamed into place.
bool createDatabaseFromSqlFile(const QString& sqlFile, const QString& target, QString* error = nullptr);

} // namespace dao
