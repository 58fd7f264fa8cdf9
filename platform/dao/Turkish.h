#pragma once

#include <QString>

namespace dao {

// Turkish case mapping: i <-> İ and ı <-> I are kept apart.
QString trUpper(const QString& text);
QString trLower(const QString& text);
// Turkish alphabetical order (a b c ç d e f g ğ h ı i j ... ö ... ş ... ü ...), letters before their
// case variants only when otherwise equal.
int trCompare(const QString& a, const QString& b);
// LIKE with % and _, case-insensitive the Turkish way; escape (if not null) quotes the next character.
bool trLike(const QString& pattern, const QString& text, QChar escape = QChar());

} // namespace dao
