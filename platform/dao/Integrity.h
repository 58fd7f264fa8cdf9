#pragma once

#include <QString>

namespace dao {

// The full check of a database file: everything PRAGMA integrity_check verifies (pages, records,
// NOT NULL and CHECK constraints, the content of every index against its table, unique indexes),
// found with sequential scans spread over several threads instead of one index look-up per row.
// The file must not be written meanwhile. Gives "ok" or the first finding.
QString integrityCheck(const QString& path);

} // namespace dao
