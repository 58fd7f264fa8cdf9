#pragma once

#include <QString>

// What a failure of the database, the file system or the system tells the dealer: a Turkish
// sentence that says what is wrong and what to do, then the technical text in brackets.
namespace failure {

// sentence, then " (detail)" when there is a detail.
QString withDetail(const QString& sentence, const QString& detail);

// A database failure by SQLite's extended result code, with the library's own text as detail.
QString database(int extendedCode, const QString& detail);

// A database file that fails its check, with the check's finding as detail.
QString damagedDatabase(const QString& detail);

// A statement on a database that is not open.
QString databaseClosed();

// A file-system failure by its errno value. general is the sentence for an errno without one of
// its own.
QString file(int errnum, const QString& detail, const QString& general);

// The same for a failure known only by its text (a QFile error string): the errno is the one whose
// text (the C library's or Qt's) the detail ends with.
QString fileText(const QString& detail, const QString& general);

// The errno whose text (the C library's or Qt's) a failure's detail ends with, among those with a
// sentence of their own; 0 when none.
int errnoOfText(const QString& detail);

// Whether a text of this module tells of a full disk (the database's or the file system's).
bool tellsDiskFull(const QString& text);

// Whether the text (of database() or file()) tells that a file could not be used for a cause outside
// it: in use, a full disk, no permission, a read-only disk; not that the file is damaged.
bool tellsOutsideCause(const QString& text);

// The sentence for a duplicate key that a case-insensitive key refuses: the two codes differ only
// in the case of their letters.
QString caseDuplicate(const QString& table, const QString& first, const QString& second, const QString& detail);

} // namespace failure
