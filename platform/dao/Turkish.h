#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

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

// Texts as written (UTF-8) matched against a table keyed by trKey, as a join on a TURKISH column
// matches them, each spelling looked up once: for the codes of many rows. One per thread.
class TrKeyLookup {
public:
    explicit TrKeyLookup(const QHash<QString, qsizetype>& byKey) : m_byKey(byKey) {}
    // The value of utf8's key; -1 for none.
    qsizetype find(QByteArrayView utf8);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const QHash<QString, qsizetype>& m_byKey;
    std::unordered_map<std::string, qsizetype, Hash, std::equal_to<>> m_seen;
};

} // namespace dao
