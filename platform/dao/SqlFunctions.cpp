/*
 * Gives a SQLite connection the SQL functions and the collation that the program's statements use:
 * dates, Turkish case and order, text pieces, conditions and money. registerSqlFunctions ties each
 * SQL name and argument count to a callback, which SQLite then calls for each evaluation. The
 * callbacks read their arguments through textArg or SQLite's own accessors and leave their answer
 * in the context. They keep no state between calls, which their registration as deterministic
 * depends on. Most pass a NULL argument on as NULL; IsDate, Val, IIf and Nz answer it with a
 * value.
 */
#include "platform/dao/Connection.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"

#include <sqlite3.h>

#include <QString>

namespace dao {

namespace {

// The text is fetched before its length: sqlite3_value_text may convert the value, and
// sqlite3_value_bytes then counts the bytes of the converted form. NULL gives a null QString.
QString textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this returns.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// DateValue('dd.mm.yyyy') or an ISO text -> 'yyyy-mm-dd'; NULL when not a date.
void fnDateValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QDate d = dateFromStored(textArg(argv[0]));
    if (isNull(argv[0]) || !d.isValid())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, isoDate(d));
}

void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Answers 0 or 1, for NULL too, so it can be negated in a condition without turning into NULL.
    sqlite3_result_int(ctx, !isNull(argv[0]) && dateFromStored(textArg(argv[0])).isValid());
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, trUpper(textArg(argv[0])));
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, trLower(textArg(argv[0])));
}

// Val: the leading number of a text ("12abc" -> 12, "abc" -> 0); "." is the decimal point.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QString t = textArg(argv[0]);
    // Spaces go wherever they stand, so "1 234" gives 1234.
    t.remove(QLatin1Char(' '));
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    bool dot = false;
    // Stops at the first character that cannot continue the number, a second point included:
    // "1.2.3" is read as 1.2.
    while (i < t.size() && (t[i].isDigit() || (t[i] == QLatin1Char('.') && !dot))) {
        dot = dot || t[i] == QLatin1Char('.');
        ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    // With nothing to read (NULL, an empty text, a lone sign) the answer is 0. A whole number
    // written without a point stays an integer, while "12.0" gives the real 12.0.
    if (!ok)
        sqlite3_result_int(ctx, 0);
    else if (!dot && v == double(qint64(v)))
        sqlite3_result_int64(ctx, qint64(v));
    else
        sqlite3_result_double(ctx, v);
}

// Text counts as true when it reads "true" in any case or is a number other than zero: " True "
// and "-1" are true, "0" and "abc" are not. NULL is false.
bool truthy(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    default: {
        const QString t = textArg(v).trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (t.toDouble() != 0.0);
    }
    }
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The chosen value is passed on with its type. SQLite has worked out both branches before the
    // call, so an error in the one not chosen still fails the statement.
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

// Registered for one and for two arguments; argv[1] exists only in the second form, hence the look
// at argc.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // A negative count is raised to 0, because QString::left would return the whole text for it.
    resultText(ctx, textArg(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // SQL positions start at 1, QString's at 0: Mid('abcdef', 2, 3) takes 3 characters from index
    // 1, "bcd". A start below 1 counts as 1, and a length of -1 tells QString::mid to go on to the
    // end.
    const int start = std::max(1, sqlite3_value_int(argv[1])) - 1;
    const int len = argc > 2 ? std::max(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, textArg(argv[0]).mid(start, len));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Counts UTF-16 units, so a character outside the basic plane counts as two. A number is
    // measured as its text: Len(123) is 3.
    sqlite3_result_int(ctx, int(textArg(argv[0]).size()));
}

// The ASCII digits of a text, in order (phone numbers compared without their separators).
void fnDigits(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString digits;
    // "0532-11 a" gives "053211"; a text without digits gives an empty text, not NULL.
    for (QChar c : textArg(argv[0]))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    resultText(ctx, digits);
}

// The shared body of Year, Month and Day: part is the QDate getter to call, and its declared type
// picks the one without arguments where QDate overloads the name.
void datePart(sqlite3_context* ctx, sqlite3_value* v, int (QDate::*part)() const)
{
    const QDate d = dateFromStored(textArg(v));
    if (isNull(v) || !d.isValid())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, (d.*part)());
}

void fnYear(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], &QDate::year); }
void fnMonth(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], &QDate::month); }
void fnDay(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], &QDate::day); }

// LIKE with Turkish case folding; the 3-argument form carries the ESCAPE character.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite turns "x LIKE y" into like(y, x), so argv[0] is the pattern and argv[1] the text.
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    // Stays the null character in the two-argument form.
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(ctx, trLike(textArg(argv[0]), textArg(argv[1]), escape));
}

// FormatAmount(stored amount, pattern): the amount in the money format, as formatAmount writes it.
void fnFormatAmount(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // An integer is taken as the raw stored amount. Any other type, such as the real that AVG
    // gives over stored amounts, is still in raw units and is divided by Scale before fromDouble.
    const Currency amount = sqlite3_value_type(argv[0]) == SQLITE_INTEGER
        ? Currency::fromRaw(sqlite3_value_int64(argv[0]))
        : Currency::fromDouble(sqlite3_value_double(argv[0]) / Currency::Scale);
    resultText(ctx, formatAmount(amount, textArg(argv[1])));
}

// The lengths are in bytes and the texts need not end in a NUL, so both lengths have to be passed
// on. Indexes built with this collation are sorted by its answers: after a change to the ordering
// they need a REINDEX.
int collateTurkish(void*, int lenA, const void* a, int lenB, const void* b)
{
    return trCompareUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

} // namespace

// Registrations belong to one connection, so each new connection needs this call before its first
// statement that uses them.
void registerSqlFunctions(sqlite3* db)
{
    struct Fn {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // SQLite keeps a separate entry for each argument count, so Nz, Mid and like are listed twice.
    // The like entries replace the built-in function behind the LIKE operator for the whole
    // connection.
    static const Fn functions[] = {
        {"DateValue", 1, fnDateValue}, {"IsDate", 1, fnIsDate},
        {"TrUpper", 1, fnUpper}, {"UCase", 1, fnUpper}, {"TrLower", 1, fnLower}, {"LCase", 1, fnLower},
        {"Val", 1, fnVal}, {"IIf", 3, fnIIf}, {"Nz", 1, fnNz}, {"Nz", 2, fnNz},
        {"Left", 2, fnLeft}, {"Right", 2, fnRight}, {"Mid", 2, fnMid}, {"Mid", 3, fnMid}, {"Len", 1, fnLen},
        {"Year", 1, fnYear}, {"Month", 1, fnMonth}, {"Day", 1, fnDay},
        {"like", 2, fnLike}, {"like", 3, fnLike},
        {"Digits", 1, fnDigits}, {"FormatAmount", 2, fnFormatAmount},
    };
    // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments and allows the functions
    // in indexes, so a callback added here must depend on its arguments alone.
    for (const Fn& f : functions)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "TURKISH", SQLITE_UTF8, nullptr, collateTurkish, nullptr);
}

} // namespace dao
