#pragma once

#include <QString>

// The statements the database layer writes from a statement it is given: read backwards, counted,
// read a page at a time. Text only; nothing here runs a statement.
namespace dao {

// A text with a space or a line break is a statement; otherwise it names a table.
bool looksLikeSql(const QString& text);
// A name as one quoted SQL identifier ("..." with quotes doubled).
QString quoteIdentifier(const QString& name);

// The statement with its ORDER BY turned round (each key's ASC and DESC, NULLS FIRST and LAST
// swapped), and that of each subquery bounded by Database::kRowsNeeded; "" when it has no ORDER BY
// of its own or a bounded subquery has none.
QString reversedStatement(const QString& sql);
// The statement that counts the statement's rows.
QString countStatement(const QString& sql);
// The statement's rows from offset on, at most count of them.
QString pageStatement(const QString& sql, int count, int offset);
// A SELECT whose text leaves each row one row of its table: no grouping and no DISTINCT. Whether
// the rows come from one table, the columns tell.
bool plainSelect(const QString& sql);

} // namespace dao
