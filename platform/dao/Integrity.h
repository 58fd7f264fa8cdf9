#pragma once

#include <QString>

#include <functional>

namespace dao {

// The full check of a database file: everything PRAGMA integrity_check verifies (pages, records,
// NOT NULL and CHECK constraints, the content of every index against its table, unique indexes),
// found with sequential scans spread over several threads instead of one index look-up per row.
// A table of more than rowsPerPart rows is scanned in parts, by ranges of its rowids. The file
// must not be written meanwhile. Gives "ok" or the first finding. stopped (optional) is asked as
// the check goes, a few thousand steps apart: true ends it at once, with an interruption's finding.
QString integrityCheck(const QString& path, qint64 rowsPerPart = 500000, const std::function<bool()>& stopped = {});

// PRAGMA quick_check of every table with its indexes, the tables spread over several threads; the
// schema table's check takes in the freelist. Pages that two tables share or that none uses are
// not looked for: meant for a file just written by a compaction of a file that passed the full
// check. Gives "ok" or the first finding. stopped (optional) is asked as in integrityCheck.
QString quickCheck(const QString& path, const std::function<bool()>& stopped = {});

} // namespace dao
