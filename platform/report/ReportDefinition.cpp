// Report definition files (Reports/<name>.rpt): UTF-8 text, one statement per line.
//
//   # a comment; blank lines are ignored
//   title       "İLAÇ / STOK LİSTESİ"        report title, printed at the top of every page
//   orientation landscape                    portrait (default) or landscape, A4
//   source      query Genel                  query <stored query> | table <table> | sql "<statement>"
//   source      query Genel ordered          the source gives the rows in the report's order (groups
//                                            and sort fields, ties as they are to print): they are
//                                            shown as they are read, and a row out of that order
//                                            fails the report
//   font        9                            body font size in points (6 to 24, default 9)
//   heading     "{Criteria}" bold 12 center  a line under the title on the first page; options in any
//                                            order: bold, a size, left|center|right (default 10, left)
//   heading     "KASA TOPLAMI" ":" "{Kasa}"  a line of several quoted texts: in consecutive lines of as
//                                            many texts each text stands in a column of its own, the
//                                            last one right-aligned (captions, colons and amounts)
//   group       Grup "TİPİ : {value}" "{value} TOPLAMI"
//                                            groups rows by a field (outermost first), header and
//                                            optional footer text; the footer carries the group's sums
//   sort        Adi Tarih                    orders the rows inside the groups (ascending)
//   column      Alis "ALIŞ FİYATI" 11 right money sum
//                                            field, caption, width in characters, then in any order:
//                                            left|center|right, text|date|money|number|integer|yesno,
//                                            sum; widths are stretched to the page width
//   total       "GENEL TOPLAM"               caption of the report totals line (default "GENEL TOPLAM"
//                                            when a column is summed, else no totals line)
//
// Words are separated by blanks; a quoted word may hold blanks, "" inside it is one quote.
// {Name} in title, heading, group and total texts is the value of the formula Name ("" when not
// passed), {value} the group's value and {count} the number of rows of the group or report;
// a heading whose placeholders all come out empty is left out.

#include "platform/report/ReportDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace report {

namespace {

// The readers of a line fail with what is wrong in it; parseReportDefinition adds the line's number.

// quoted, when given, tells for each word whether it was written between quotes.
failure::Result<QStringList> splitWords(const QString& line, QList<bool>* quoted = nullptr)
{
    QStringList words;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('#'))
            break;
        QString word;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += line[i++];
            }
            if (!closed)
                return failure::Failed{QStringLiteral("tırnak kapanmamış")};
            if (quoted)
                quoted->append(true);
        } else {
            if (quoted)
                quoted->append(false);
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        words << word;
    }
    return words;
}

failure::Result<double> readNumber(const QString& word, double min, double max)
{
    bool ok = false;
    const double v = QString(word).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < min || v > max)
        return failure::Failed{QStringLiteral("geçersiz sayı \"%1\"").arg(word)};
    return v;
}

bool isNumber(const QString& word)
{
    bool ok = false;
    QString(word).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

failure::Result<> expectCount(const QStringList& w, int min, int max)
{
    if (w.size() - 1 < min)
        return failure::Failed{QStringLiteral("\"%1\" için değer eksik").arg(w[0])};
    if (w.size() - 1 > max)
        return failure::Failed{QStringLiteral("fazla değer \"%1\"").arg(w[max + 1])};
    return {};
}

bool readAlign(const QString& word, Qt::Alignment& align)
{
    static const QHash<QString, Qt::Alignment> names{
        {QStringLiteral("left"), Qt::AlignLeft},
        {QStringLiteral("center"), Qt::AlignHCenter},
        {QStringLiteral("right"), Qt::AlignRight},
    };
    const auto it = names.constFind(word.toLower());
    if (it == names.constEnd())
        return false;
    align = *it;
    return true;
}

failure::Result<ReportColumn> readColumn(const QStringList& w)
{
    if (const failure::Result<> counted = expectCount(w, 3, 6); !counted.ok())
        return failure::Failed{counted.error()};
    ReportColumn c;
    c.field = w[1];
    c.caption = w[2];
    const failure::Result<double> width = readNumber(w[3], 0.5, 500);
    if (!width.ok())
        return failure::Failed{width.error()};
    c.width = width.value();
    static const QHash<QString, CellFormat> formats{
        {QStringLiteral("text"), CellFormat::Text},       {QStringLiteral("date"), CellFormat::Date},
        {QStringLiteral("money"), CellFormat::Money},     {QStringLiteral("number"), CellFormat::Number},
        {QStringLiteral("integer"), CellFormat::Integer}, {QStringLiteral("yesno"), CellFormat::YesNo},
    };
    bool aligned = false;
    for (int i = 4; i < w.size(); ++i) {
        const QString word = w[i].toLower();
        if (readAlign(word, c.align))
            aligned = true;
        else if (formats.contains(word))
            c.format = formats.value(word);
        else if (word == QLatin1String("sum"))
            c.sum = true;
        else
            return failure::Failed{QStringLiteral("bilinmeyen seçenek \"%1\"").arg(w[i])};
    }
    const bool numeric = c.format == CellFormat::Money || c.format == CellFormat::Number || c.format == CellFormat::Integer;
    if (!aligned && numeric)
        c.align = Qt::AlignRight;
    if (c.sum && !numeric)
        return failure::Failed{QStringLiteral("toplam (sum) yalnız para ve sayı sütunlarında alınabilir")};
    return c;
}

failure::Result<ReportHeading> readHeading(const QStringList& w, const QList<bool>& quoted)
{
    ReportHeading h;
    h.text = w.value(1);
    int i = 2;
    while (i < w.size() && quoted.value(i))
        h.cells << w[i++];
    if (const failure::Result<> counted = expectCount(w, 1, i - 1 + 3); !counted.ok())
        return failure::Failed{counted.error()};
    for (; i < w.size(); ++i) {
        if (w[i].compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0) {
            h.bold = true;
        } else if (isNumber(w[i])) {
            const failure::Result<double> size = readNumber(w[i], 6, 24);
            if (!size.ok())
                return failure::Failed{size.error()};
            h.size = size.value();
        } else if (!readAlign(w[i], h.align)) {
            return failure::Failed{QStringLiteral("bilinmeyen seçenek \"%1\"").arg(w[i])};
        }
    }
    return h;
}

failure::Result<ReportSource> readSource(const QStringList& w)
{
    if (const failure::Result<> counted = expectCount(w, 2, 3); !counted.ok())
        return failure::Failed{counted.error()};
    const bool ordered = w.size() > 3;
    if (ordered && w[3].toLower() != QLatin1String("ordered"))
        return failure::Failed{QStringLiteral("bilinmeyen veri kaynağı seçeneği \"%1\" (ordered)").arg(w[3])};
    static const QHash<QString, ReportSource::Kind> kinds{
        {QStringLiteral("query"), ReportSource::Query},
        {QStringLiteral("table"), ReportSource::Table},
        {QStringLiteral("sql"), ReportSource::Sql},
    };
    const QString kind = w[1].toLower();
    if (!kinds.contains(kind))
        return failure::Failed{QStringLiteral("bilinmeyen veri kaynağı \"%1\" (query, table ya da sql)").arg(w[1])};
    if (w[2].trimmed().isEmpty())
        return failure::Failed{QStringLiteral("veri kaynağı boş")};
    return ReportSource{kinds.value(kind), w[2], ordered};
}

failure::Result<> readLine(const QStringList& w, const QList<bool>& quoted, ReportDefinition& d, QSet<QString>& seen)
{
    const QString key = w[0].toLower();
    static const QSet<QString> once{QStringLiteral("title"), QStringLiteral("orientation"), QStringLiteral("source"),
                                    QStringLiteral("font"), QStringLiteral("total")};
    if (once.contains(key)) {
        if (seen.contains(key))
            return failure::Failed{QStringLiteral("\"%1\" birden fazla verilmiş").arg(w[0])};
        seen.insert(key);
    }
    // The number of values of the statements that have no reader of their own.
    failure::Result<> counted;
    if (key == QLatin1String("title") || key == QLatin1String("orientation") || key == QLatin1String("font")
        || key == QLatin1String("total"))
        counted = expectCount(w, 1, 1);
    else if (key == QLatin1String("group"))
        counted = expectCount(w, 2, 3);
    else if (key == QLatin1String("sort"))
        counted = expectCount(w, 1, 20);
    if (!counted.ok())
        return counted;

    if (key == QLatin1String("title")) {
        d.title = w[1];
    } else if (key == QLatin1String("orientation")) {
        const QString o = w[1].toLower();
        if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
            return failure::Failed{QStringLiteral("geçersiz sayfa yönü \"%1\" (portrait ya da landscape)").arg(w[1])};
        d.landscape = o == QLatin1String("landscape");
    } else if (key == QLatin1String("source")) {
        const failure::Result<ReportSource> source = readSource(w);
        if (!source.ok())
            return failure::Failed{source.error()};
        d.source = source.value();
    } else if (key == QLatin1String("font")) {
        const failure::Result<double> size = readNumber(w[1], 6, 24);
        if (!size.ok())
            return failure::Failed{size.error()};
        d.fontSize = size.value();
    } else if (key == QLatin1String("heading")) {
        const failure::Result<ReportHeading> heading = readHeading(w, quoted);
        if (!heading.ok())
            return failure::Failed{heading.error()};
        d.headings.push_back(heading.value());
    } else if (key == QLatin1String("group")) {
        d.groups.push_back(ReportGroup{w[1], w[2], w.value(3)});
    } else if (key == QLatin1String("sort")) {
        d.sortFields << w.mid(1);
    } else if (key == QLatin1String("column")) {
        const failure::Result<ReportColumn> column = readColumn(w);
        if (!column.ok())
            return failure::Failed{column.error()};
        d.columns.push_back(column.value());
    } else if (key == QLatin1String("total")) {
        d.totalCaption = w[1];
    } else {
        return failure::Failed{QStringLiteral("bilinmeyen komut \"%1\"").arg(w[0])};
    }
    return {};
}

} // namespace

bool ReportDefinition::hasSums() const
{
    for (const ReportColumn& c : columns)
        if (c.sum)
            return true;
    return false;
}

QStringList ReportDefinition::fields() const
{
    QStringList out;
    auto add = [&out](const QString& f) {
        for (const QString& have : out)
            if (have.compare(f, Qt::CaseInsensitive) == 0)
                return;
        out << f;
    };
    for (const ReportGroup& g : groups)
        add(g.field);
    for (const QString& s : sortFields)
        add(s);
    for (const ReportColumn& c : columns)
        add(c.field);
    return out;
}

failure::Result<ReportDefinition> parseReportDefinition(const QString& text)
{
    ReportDefinition d;
    QSet<QString> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QList<bool> quoted;
        const failure::Result<QStringList> words = splitWords(lines[i], &quoted);
        failure::Result<> read;
        if (!words.ok())
            read = failure::Failed{words.error()};
        else if (!words.value().isEmpty())
            read = readLine(words.value(), quoted, d, seen);
        if (!read.ok())
            return failure::Failed{QStringLiteral("satır %1: %2").arg(i + 1).arg(read.error())};
    }
    QString missing;
    if (d.title.isEmpty())
        missing = QStringLiteral("başlık (title)");
    else if (!seen.contains(QStringLiteral("source")))
        missing = QStringLiteral("veri kaynağı (source)");
    else if (d.columns.empty())
        missing = QStringLiteral("sütun (column)");
    if (!missing.isEmpty())
        return failure::Failed{QStringLiteral("%1 tanımlanmamış").arg(missing)};
    return d;
}

failure::Result<ReportDefinition> loadReportDefinition(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failure::Failed{QStringLiteral("Rapor dosyası okunamadı: %1").arg(path)};
    const failure::Result<ReportDefinition> parsed = parseReportDefinition(QString::fromUtf8(f.readAll()));
    if (!parsed.ok())
        return failure::Failed{
            QStringLiteral("Rapor tanımı hatalı (%1), %2.").arg(QFileInfo(path).fileName(), parsed.error())};
    ReportDefinition d = parsed.value();
    d.name = QFileInfo(path).completeBaseName();
    return d;
}

} // namespace report
