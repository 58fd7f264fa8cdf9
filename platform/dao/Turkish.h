#pragma once

#include <QString>

namespace dao {

// Turkish case mapping: i <-> İ and ı <-> I are kept apart.
QString trUpper(const QString& text);
QString trLower(const QString& text);
// A key on which texts that the TURKISH collation holds equal are equal: for matching rows grouped
// byte by byte (grouping by the collation costs a comparison function call per row).
QString trKey(const QString& text);
// Turkish alphabetical order (a b c ç d e f g ğ h ı i j ... ö ... ş ... ü ...) with Turkish case
// folding: texts that differ only in case compare equal ("ab1" = "AB1", "ılık" = "ILIK", but
// "i" <> "I"). The TURKISH collation of every text column compares this way.
int trCompare(const QString& a, const QString& b);
// Whether text begins with prefix as trCompare compares them ("ZİRAAT" begins with "zi").
bool trStartsWith(const QString& text, const QString& prefix);
// The same on UTF-8 bytes, without building strings.
int trCompareUtf8(const char* a, int lenA, const char* b, int lenB);
// LIKE with % and _, case-insensitive the Turkish way; escape (if not null) quotes the next character.
bool trLike(const QString& pattern, const QString& text, QChar escape = QChar());

} // namespace dao
