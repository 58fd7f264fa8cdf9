#include "platform/ini/IniFile.h"
#include "platform/files/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>


namespace ini {

namespace {

// The file as raw lines, so that lines we do not touch are written back unchanged
// whatever their encoding.
struct Lines {
    QList<QByteArray> lines;
    QByteArray eol = "\n";

    static Lines parse(const QByteArray& data)
    {
        Lines doc;
        if (data.contains("\r\n"))
            doc.eol = "\r\n";
        doc.lines = data.split('\n');
        if (!doc.lines.isEmpty() && doc.lines.last().isEmpty())
            doc.lines.removeLast(); // the text ended with a line break
        for (QByteArray& line : doc.lines)
            if (line.endsWith('\r'))
                line.chop(1);
        return doc;
    }

    QByteArray join() const
    {
        QByteArray out;
        for (const QByteArray& line : lines)
            out += line + eol;
        return out;
    }

    static QString text(const QByteArray& bytes)
    {
        QString s = QString::fromUtf8(bytes);
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s.trimmed();
    }

    // The section named by line i, or a null string when the line is no section header.
    QString sectionAt(int i) const
    {
        const QString line = text(lines[i]);
        if (!line.startsWith('['))
            return {};
        const int close = line.indexOf(']');
        return close < 0 ? QString() : line.mid(1, close - 1).trimmed();
    }

    int findSection(const QString& section) const
    {
        for (int i = 0; i < lines.size(); ++i) {
            const QString name = sectionAt(i);
            if (!name.isNull() && name.compare(section, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // One past the last line of the section whose header is at header.
    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < lines.size() && sectionAt(i).isNull())
            ++i;
        return i;
    }

    int findKey(int header, const QString& key) const
    {
        for (int i = header + 1, end = sectionEnd(header); i < end; ++i) {
            const int eq = lines[i].indexOf('=');
            if (eq > 0 && text(lines[i].left(eq)).compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

} // namespace

QString read(const QString& path, const QString& section, const QString& key)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const Lines doc = Lines::parse(file.readAll());
    const int header = doc.findSection(section);
    const int line = header < 0 ? -1 : doc.findKey(header, key);
    if (line < 0)
        return {};
    const QByteArray& bytes = doc.lines[line];
    QString value = Lines::text(bytes.mid(bytes.indexOf('=') + 1));
    if (value.size() > MaxValueLength) {
        int n = MaxValueLength;
        if (value[n - 1].isHighSurrogate())
            --n;
        value.truncate(n);
    }
    return value;
}

failure::Result<> write(const QString& path, const QList<Entry>& entries)
{
    const auto fail = [&](const QString& reason) { return failure::Failed{QStringLiteral("%1: %2").arg(path, reason)}; };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    Lines doc;
    QFile existing(path);
    // A link that points nowhere holds nothing to keep.
    if (QFileInfo::exists(path)) {
        if (QFileInfo(path).isDir())
            return fail(QStringLiteral("is a folder"));
        if (!existing.open(QIODevice::ReadOnly))
            return fail(existing.errorString());
        doc = Lines::parse(existing.readAll());
        existing.close();
    }

    for (const Entry& entry : entries) {
        // A line break inside the value would start a new line of the file: store only the part
        // that a read can give back.
        QString stored = entry.value;
        const qsizetype lineBreak = stored.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineBreak >= 0)
            stored.truncate(lineBreak);

        const QByteArray line = entry.key.toUtf8() + "=" + stored.toUtf8();
        const int header = doc.findSection(entry.section);
        if (header < 0) {
            doc.lines << "[" + entry.section.toUtf8() + "]" << line;
        } else if (const int at = doc.findKey(header, entry.key); at >= 0) {
            QByteArray& bytes = doc.lines[at];
            bytes = bytes.left(bytes.indexOf('=')).trimmed() + "=" + stored.toUtf8();
        } else {
            int insertAt = doc.sectionEnd(header);
            while (insertAt > header + 1 && doc.lines[insertAt - 1].trimmed().isEmpty())
                --insertAt;
            doc.lines.insert(insertAt, line);
        }
    }

    // A new file beside it, flushed and renamed over the name: never written in place, nor through
    // a link; a settings file the program makes is its user's alone, one that exists keeps its mode.
    return files::writeWhole(path, doc.join());
}

failure::Result<> write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    return write(path, {Entry{section, key, value}});
}

} // namespace ini
