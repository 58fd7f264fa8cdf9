#include "platform/dao/SqlText.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Database.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace dao {

QStringList splitTerms(const QString& text)
{
    QStringList terms;
    int depth = 0;
    qsizetype from = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth-- == 0) {
            return terms << text.mid(from, i - from).trimmed();
        } else if (c == QLatin1Char(',') && depth == 0) {
            terms << text.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    return terms << text.mid(from).trimmed();
}

bool looksLikeSql(const QString& text)
{
    const QString t = text.trimmed();
    return t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char('\n'));
}

QString quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {

// Where a quoted name or text, or a comment, that starts at i ends (its last character); i when
// none starts there, -1 when a quote is not closed.
int quotedEnd(const QString& sql, int i)
{
    const int n = int(sql.size());
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        return int(sql.indexOf(close, i + 1));
    }
    if (sql.mid(i, 2) == QLatin1String("--")) {
        const int end = int(sql.indexOf(QLatin1Char('\n'), i));
        return end < 0 ? n : end;
    }
    if (sql.mid(i, 2) == QLatin1String("/*")) {
        const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
        return end < 0 ? n : end + 1;
    }
    return i;
}

// The statement with each comment blanked out, and each quoted name or text too when names; "" when
// a quote is not closed.
QString blankedOut(const QString& sql, bool names)
{
    QString out = sql;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        if (!QStringView(u"'\"`[-/").contains(sql[i]))
            continue;
        const int end = quotedEnd(sql, i);
        if (end < 0)
            return {};
        if (end != i) {
            if (names || sql[i] == QLatin1Char('-') || sql[i] == QLatin1Char('/')) {
                const int length = std::min(end, n - 1) - i + 1;
                out.replace(i, length, QString(length, QLatin1Char(' ')));
            }
            i = end;
        }
    }
    return out;
}

// The statement without its comments (text written after it would be part of one) and without the
// semicolons that end it.
QString bareStatement(const QString& sql)
{
    const QString plain = blankedOut(sql, false);
    QString t = (plain.isEmpty() ? sql : plain).trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.chopped(1).trimmed();
    return t;
}

// Where the statement's own ORDER BY clause starts (the last one outside parentheses, quotes and
// comments), -1 when it has none or when a LIMIT follows it.
int orderByStart(const QString& sql)
{
    int depth = 0, order = -1;
    const int n = int(sql.size());
    auto wordAt = [&](int i, QLatin1String word) {
        return sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
            && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')))
            && (i + word.size() >= n || !(sql[i + word.size()].isLetterOrNumber() || sql[i + word.size()] == QLatin1Char('_')));
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (const int end = quotedEnd(sql, i); end != i) {
            if (end < 0)
                return -1;
            i = end;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && wordAt(i, QLatin1String("ORDER"))) {
            int j = i + 5;
            while (j < n && sql[j].isSpace())
                ++j;
            if (j > i + 5 && wordAt(j, QLatin1String("BY")))
                order = i;
        } else if (depth == 0 && order >= 0 && (wordAt(i, QLatin1String("LIMIT")) || wordAt(i, QLatin1String("OFFSET")))) {
            return -1;
        }
    }
    return order;
}

// Where the parenthesis that holds position at opens (outside quotes and comments), -1 when none does.
int enclosingParenthesis(const QString& sql, int at)
{
    std::vector<int> open;
    for (int i = 0; i < at; ++i) {
        if (const int end = quotedEnd(sql, i); end != i) {
            if (end < 0 || end >= at)
                return -1;
            i = end;
        } else if (sql[i] == QLatin1Char('(')) {
            open.push_back(i);
        } else if (sql[i] == QLatin1Char(')') && !open.empty()) {
            open.pop_back();
        }
    }
    return open.empty() ? -1 : open.back();
}

// The statement with its own ORDER BY turned round; "" when it has none.
QString reversedOrder(const QString& sql)
{
    const QString bare = bareStatement(sql);
    const int at = orderByStart(bare);
    if (at < 0)
        return {};
    static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    const QString clause = bare.mid(at).remove(orderBy);
    const QStringList keys = splitTerms(clause);
    static const QRegularExpression nulls(QStringLiteral("\\s+NULLS\\s+(FIRST|LAST)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList turned;
    for (QString key : keys) {
        if (key.isEmpty())
            return {};
        QString tail;
        if (const QRegularExpressionMatch m = nulls.match(key); m.hasMatch()) {
            tail = m.captured(1).compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" NULLS LAST")
                                                                                             : QStringLiteral(" NULLS FIRST");
            key.chop(m.capturedLength());
        }
        QString way = QStringLiteral(" DESC");
        if (const QRegularExpressionMatch m = direction.match(key); m.hasMatch()) {
            if (m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
                way = QStringLiteral(" ASC");
            key.chop(m.capturedLength());
        }
        turned << key + way + tail;
    }
    return bare.left(at) + QStringLiteral("ORDER BY ") + turned.join(QStringLiteral(", "));
}

} // namespace

// The statement with its ORDER BY turned round (each key's ASC and DESC, NULLS FIRST and LAST
// swapped), and that of each subquery bounded by kRowsNeeded, which keeps the rows from the end the
// statement reads; "" when it has no ORDER BY of its own.
QString reversedStatement(const QString& sql)
{
    QString turned = reversedOrder(sql);
    static const QRegularExpression bound(QStringLiteral("\\bLIMIT\\s+%1\\b").arg(QLatin1String(Database::kRowsNeeded)),
                                          QRegularExpression::CaseInsensitiveOption);
    int from = int(turned.size());
    while (!turned.isEmpty()) {
        QRegularExpressionMatch last;
        for (QRegularExpressionMatchIterator all = bound.globalMatch(turned.left(from)); all.hasNext();)
            last = all.next();
        if (!last.hasMatch())
            break;
        const int open = enclosingParenthesis(turned, int(last.capturedStart()));
        const QString inner = open < 0 ? QString() : reversedOrder(turned.mid(open + 1, last.capturedStart() - open - 1));
        if (inner.isEmpty())
            return {};
        turned.replace(open + 1, last.capturedStart() - open - 1, inner + QLatin1Char(' '));
        from = open;
    }
    return turned;
}

// The statement that counts the statement's rows: its ORDER BY left out, which changes no count.
QString countStatement(const QString& sql)
{
    const QString bare = bareStatement(sql);
    const int at = orderByStart(bare);
    return QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(at < 0 ? bare : bare.left(at).trimmed());
}

// The statement's rows from offset on, at most count of them.
QString pageStatement(const QString& sql, int count, int offset)
{
    const QString bare = bareStatement(sql);
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString rows = QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(offset);
    return bare.contains(limit) ? QStringLiteral("SELECT * FROM (%1)").arg(bare) + rows : bare + rows;
}

bool plainSelect(const QString& sql)
{
    // A grouping or DISTINCT anywhere, in a subquery too, keeps the statement from being changed.
    static const QRegularExpression grouping(QStringLiteral("\\b(?:GROUP\\s+BY|DISTINCT)\\b"),
                                             QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString words = blankedOut(sql, true);
    return sql.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) && !words.isEmpty() && !words.contains(grouping);
}

} // namespace dao
