// Report definition files (Reports/<name>.rpt): UTF-8 text, one statement per line.
//
//   # a comment; blank lines are ignored
//   title       "İLAÇ / STOK LİSTESİ"        report title, printed at the top of every page
//   orientation landscape                    portrait (default) or landscape, A4
//   source      query Genel                  query <stored query> | table <table> | sql "<statement>"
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

struct LineError {
    QString text;
};

// quoted, when given, tells for each word whether it was written between quotes.
QStringList splitWords(const QString& line, QList<bool>* quoted = nullptr)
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
                throw LineError{QStringLiteral("tırnak kapanmamış")};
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

double readNumber(const QString& word, double min, double max)
{
    bool ok = false;
    const double v = QString(word).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < min || v > max)
        throw LineError{QStringLiteral("geçersiz sayı \"%1\"").arg(word)};
    return v;
}

bool isNumber(const QString& word)
{
    bool ok = false;
    QString(word).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

void expectCount(const QStringList& w, int min, int max)
{
    if (w.size() - 1 < min)
        throw LineError{QStringLiteral("\"%1\" için değer eksik").arg(w[0])};
    if (w.size() - 1 > max)
        throw LineError{QStringLiteral("fazla değer \"%1\"").arg(w[max + 1])};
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

ReportColumn readColumn(const QStringList& w)
{
    expectCount(w, 3, 6);
    ReportColumn c;
    c.field = w[1];
    c.caption = w[2];
    c.width = readNumber(w[3], 0.5, 500);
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
            throw LineError{QStringLiteral("bilinmeyen seçenek \"%1\"").arg(w[i])};
    }
    const bool numeric = c.format == CellFormat::Money || c.format == CellFormat::Number || c.format == CellFormat::Integer;
    if (!aligned && numeric)
        c.align = Qt::AlignRight;
    if (c.sum && !numeric)
        throw LineError{QStringLiteral("toplam (sum) yalnız para ve sayı sütunlarında alınabilir")};
    return c;
}

ReportHeading readHeading(const QStringList& w, const QList<bool>& quoted)
{
    ReportHeading h;
    h.text = w.value(1);
    int i = 2;
    while (i < w.size() && quoted.value(i))
        h.cells << w[i++];
    expectCount(w, 1, i - 1 + 3);
    for (; i < w.size(); ++i) {
        if (w[i].compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0)
            h.bold = true;
        else if (isNumber(w[i]))
            h.size = readNumber(w[i], 6, 24);
        else if (!readAlign(w[i], h.align))
            throw LineError{QStringLiteral("bilinmeyen seçenek \"%1\"").arg(w[i])};
    }
    return h;
}

ReportSource readSource(const QStringList& w)
{
    expectCount(w, 2, 2);
    static const QHash<QString, ReportSource::Kind> kinds{
        {QStringLiteral("query"), ReportSource::Query},
        {QStringLiteral("table"), ReportSource::Table},
        {QStringLiteral("sql"), ReportSource::Sql},
    };
    const QString kind = w[1].toLower();
    if (!kinds.contains(kind))
        throw LineError{QStringLiteral("bilinmeyen veri kaynağı \"%1\" (query, table ya da sql)").arg(w[1])};
    if (w[2].trimmed().isEmpty())
        throw LineError{QStringLiteral("veri kaynağı boş")};
    return ReportSource{kinds.value(kind), w[2]};
}

void readLine(const QStringList& w, const QList<bool>& quoted, ReportDefinition& d, QSet<QString>& seen)
{
    const QString key = w[0].toLower();
    static const QSet<QString> once{QStringLiteral("title"), QStringLiteral("orientation"), QStringLiteral("source"),
                                    QStringLiteral("font"), QStringLiteral("total")};
    if (once.contains(key)) {
        if (seen.contains(key))
            throw LineError{QStringLiteral("\"%1\" birden fazla verilmiş").arg(w[0])};
        seen.insert(key);
    }
    if (key == QLatin1String("title")) {
        expectCount(w, 1, 1);
        d.title = w[1];
    } else if (key == QLatin1String("orientation")) {
        expectCount(w, 1, 1);
        const QString o = w[1].toLower();
        if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
            throw LineError{QStringLiteral("geçersiz sayfa yönü \"%1\" (portrait ya da landscape)").arg(w[1])};
        d.landscape = o == QLatin1String("landscape");
    } else if (key == QLatin1String("source")) {
        d.source = readSource(w);
    } else if (key == QLatin1String("font")) {
        expectCount(w, 1, 1);
        d.fontSize = readNumber(w[1], 6, 24);
    } else if (key == QLatin1String("heading")) {
        d.headings.push_back(readHeading(w, quoted));
    } else if (key == QLatin1String("group")) {
        expectCount(w, 2, 3);
        d.groups.push_back(ReportGroup{w[1], w[2], w.value(3)});
    } else if (key == QLatin1String("sort")) {
        expectCount(w, 1, 20);
        d.sortFields << w.mid(1);
    } else if (key == QLatin1String("column")) {
        d.columns.push_back(readColumn(w));
    } else if (key == QLatin1String("total")) {
        expectCount(w, 1, 1);
        d.totalCaption = w[1];
    } else {
        throw LineError{QStringLiteral("bilinmeyen komut \"%1\"").arg(w[0])};
    }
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

bool parseReportDefinition(const QString& text, ReportDefinition& out, QString* error)
{
    ReportDefinition d;
    d.name = out.name;
    QSet<QString> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        try {
            QList<bool> quoted;
            const QStringList words = splitWords(lines[i], &quoted);
            if (!words.isEmpty())
                readLine(words, quoted, d, seen);
        } catch (const LineError& e) {
            if (error)
                *error = QStringLiteral("satır %1: %2").arg(i + 1).arg(e.text);
            return false;
        }
    }
    QString missing;
    if (d.title.isEmpty())
        missing = QStringLiteral("başlık (title)");
    else if (!seen.contains(QStringLiteral("source")))
        missing = QStringLiteral("veri kaynağı (source)");
    else if (d.columns.empty())
        missing = QStringLiteral("sütun (column)");
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 tanımlanmamış").arg(missing);
        return false;
    }
    out = d;
    return true;
}

bool loadReportDefinition(const QString& path, ReportDefinition& out, QString* error)
{
    const QString name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Rapor dosyası okunamadı: %1").arg(path);
        return false;
    }
    ReportDefinition d;
    d.name = name;
    QString detail;
    if (!parseReportDefinition(QString::fromUtf8(f.readAll()), d, &detail)) {
        if (error)
            *error = QStringLiteral("Rapor tanımı hatalı (%1), %2.").arg(QFileInfo(path).fileName(), detail);
        return false;
    }
    out = d;
    return true;
}

} // namespace report
