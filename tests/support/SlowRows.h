#pragma once

#include "platform/dao/Database.h"

#include <QString>

namespace testing_engine {

// Makes each row that event ("INSERT", "UPDATE" or "DELETE") meets in table take a while, as a
// large company's work does: a trigger counts to steps first. Esc interrupts it as any statement.
inline bool slowRows(dao::Database& db, const QString& table, const QString& event, int steps = 2000000)
{
    return db.execute(QStringLiteral("CREATE TRIGGER slow_%1_%2 BEFORE %2 ON %1 BEGIN "
                                     "SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                     "FROM c WHERE x < %3) SELECT x FROM c); END")
                          .arg(table, event)
                          .arg(steps));
}

// Makes every statement that reads table take a while, as a large company's list does: the table
// goes under another name and a view of its rows in its place counts to steps once a statement.
// Esc interrupts it as any statement.
inline bool slowReads(dao::Database& db, const QString& table, int steps = 3000000)
{
    return db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_rows").arg(table))
        && db.execute(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1_rows WHERE (SELECT count(*) FROM (WITH RECURSIVE "
                                     "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %2) SELECT x FROM c)) > 0")
                          .arg(table)
                          .arg(steps));
}

} // namespace testing_engine
