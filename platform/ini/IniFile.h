#pragma once

#include "platform/errors/Result.h"

#include <QList>
#include <QString>

// Private-profile settings files: "[section]" lines, then "key=value" lines, UTF-8 text.
// Section and key names match without regard to case; the first match wins.
namespace ini {

// Longest value a read gives back; a longer stored value is cut to this length.
inline constexpr int MaxValueLength = 254;

// The value of key in section, trimmed; "" when the file, the section or the key is missing.
QString read(const QString& path, const QString& section, const QString& key);

// Replaces the value of key in section, or adds the key (and the section and the file).
// An empty value is written as "key=". Never deletes anything; every other line is kept
// byte for byte. The new text is written to a file beside it, flushed to the disk and renamed over
// the old one. Fails when it cannot be written, with the file's name and the system's reason; the
// file is then left as it was.
failure::Result<> write(const QString& path, const QString& section, const QString& key, const QString& value);

struct Entry {
    QString section;
    QString key;
    QString value;
};

// Writes every entry as write() does one, in one replacement of the file: all of them are
// stored or none.
failure::Result<> write(const QString& path, const QList<Entry>& entries);

} // namespace ini
