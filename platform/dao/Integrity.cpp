#include "platform/dao/Integrity.h"
#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <thread>
#include <vector>

namespace dao {

namespace {

// The rows of a table or an index as a set: their count and the wrapping sum of their hashes, so
// that the order of a scan does not matter.
struct Digest {
    quint64 count = 0;
    quint64 sum = 0;
    bool operator==(const Digest&) const = default;
};

quint64 mix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// One value of a result row as a tag and a number; a number is alike whether it is stored as an
// integer or as a real.
struct Cell {
    char tag;
    quint64 value;
};

// Texts and blobs eight bytes at a time; the last word is filled up with zeros, the length tells
// them apart.
quint64 hashBytes(const void* data, int n)
{
    quint64 h = 0xcbf29ce484222325ULL ^ quint64(n);
    const auto* p = static_cast<const uchar*>(data);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        h = mix(h ^ word);
    }
    if (i < n) {
        quint64 word = 0;
        std::memcpy(&word, p + i, size_t(n - i));
        h = mix(h ^ word);
    }
    return h;
}

Cell cellOf(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return {'i', quint64(sqlite3_column_int64(st, i))};
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, i);
        if (v >= -9.2e18 && v <= 9.2e18 && double(qint64(v)) == v)
            return {'i', quint64(qint64(v))};
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return {'f', bits};
    }
    case SQLITE_TEXT: {
        const auto* p = sqlite3_column_text(st, i);
        return {'t', hashBytes(p, sqlite3_column_bytes(st, i))};
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st, i);
        return {'b', hashBytes(p, sqlite3_column_bytes(st, i))};
    }
    default:
        return {'n', 0};
    }
}

// A cell as one well-mixed word, worked out once per row however many indexes take the cell.
quint64 hashOf(const Cell& c)
{
    return mix(c.value + quint64(uchar(c.tag)) * 0x9e3779b97f4a7c15ULL);
}

// The hash of some cells of one row, in order: each step a rotation and a multiplication, the
// cells' own hashes being mixed already.
class RowHash {
public:
    void add(quint64 cellHash)
    {
        m_h ^= cellHash;
        m_h = ((m_h << 27) | (m_h >> 37)) * 0x9fb21c651e98df25ULL;
    }
    quint64 value() const { return mix(m_h); }

private:
    quint64 m_h = 0x9e3779b97f4a7c15ULL;
};

// The value of an index expression or a partial index's condition depends only on the columns it
// reads: a scan of a big table asks for it once per distinct set of their values. The scan's column
// is "CASE WHEN integrity_memo(?1, slot, columns...) THEN NULL ELSE (expression) END": the function
// looks the columns' values up, and only a miss evaluates the expression, on the row itself.
struct Memo {
    std::unordered_map<std::string, Cell> cells;
    std::string key; // the values of the row being read
    bool hit = false;
    Cell found{};
    // Rows rarely sharing their values make the look-up dearer than the expression: it stops.
    bool off = false;
    int asked = 0;
    int hits = 0;
};
struct Memos {
    std::vector<Memo> expressions;
};
constexpr size_t kMemoEntries = 1 << 16; // per expression; past that, misses are evaluated and not kept
constexpr int kMemoWindow = 8192;        // look-ups of which at least half must be found
const char* const kMemoPointer = "integrity_memo";

void appendBytes(std::string& key, const void* data, int n)
{
    const quint32 length = quint32(n);
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    if (n > 0)
        key.append(static_cast<const char*>(data), size_t(n));
}

void memoLookUp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* memos = static_cast<Memos*>(sqlite3_value_pointer(argv[0], kMemoPointer));
    const int slot = sqlite3_value_int(argv[1]);
    if (!memos || slot < 0 || size_t(slot) >= memos->expressions.size()) {
        sqlite3_result_error(ctx, "integrity_memo: no such slot", -1);
        return;
    }
    Memo& m = memos->expressions[size_t(slot)];
    m.hit = false;
    if (m.off) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Each value by its storage class and its exact bytes.
    m.key.clear();
    for (int i = 2; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        m.key.push_back(char(type));
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            m.key.append(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[i]);
            m.key.append(reinterpret_cast<const char*>(&v), sizeof v);
        } else if (type == SQLITE_TEXT) {
            const unsigned char* p = sqlite3_value_text(argv[i]);
            appendBytes(m.key, p, sqlite3_value_bytes(argv[i]));
        } else if (type == SQLITE_BLOB) {
            const void* p = sqlite3_value_blob(argv[i]);
            appendBytes(m.key, p, sqlite3_value_bytes(argv[i]));
        }
    }
    const auto at = m.cells.find(m.key);
    m.hit = at != m.cells.end();
    if (m.hit)
        m.found = at->second;
    m.hits += m.hit ? 1 : 0;
    if (++m.asked == kMemoWindow) {
        m.off = m.hits < kMemoWindow / 2;
        m.asked = m.hits = 0;
    }
    sqlite3_result_int(ctx, m.hit ? 1 : 0);
}

QString quoteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString errorOf(sqlite3* db)
{
    return sqliteError(db);
}

// A statement that finalises itself.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
            st = nullptr;
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Runs sql and adds each row into the digests: groups[g] are the result columns of digest g; when
// (optional) the column that must be 1 for a row to count in digest g, -1 where every row counts.
// memos (optional) is bound as ?1; memoSlot[c] is the slot of result column c, -1 for a column
// read as it is.
QString digestRows(sqlite3* db, const QString& sql, const std::vector<std::vector<int>>& groups, std::vector<Digest*> out,
                   const std::vector<int>& when = {}, Memos* memos = nullptr, const std::vector<int>& memoSlot = {})
{
    Statement s(db, sql);
    if (!s.st)
        return errorOf(db);
    if (memos && sqlite3_bind_pointer(s.st, 1, memos, kMemoPointer, nullptr) != SQLITE_OK)
        return errorOf(db);
    // Each column is read once, also when several digests take it.
    std::vector<Cell> cells(size_t(sqlite3_column_count(s.st)));
    std::vector<quint64> hashes(cells.size());
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = cellOf(s.st, int(i));
        for (size_t i = 0; memos && i < memoSlot.size() && i < cells.size(); ++i) {
            if (memoSlot[i] < 0)
                continue;
            Memo& m = memos->expressions[size_t(memoSlot[i])];
            if (m.hit)
                cells[i] = m.found;
            else if (!m.off && m.cells.size() < kMemoEntries)
                m.cells.emplace(m.key, cells[i]);
        }
        for (size_t i = 0; i < cells.size(); ++i)
            hashes[i] = hashOf(cells[i]);
        for (size_t g = 0; g < groups.size(); ++g) {
            if (g < when.size() && when[g] >= 0 && !(cells[size_t(when[g])].tag == 'i' && cells[size_t(when[g])].value == 1))
                continue;
            RowHash h;
            for (int column : groups[g])
                h.add(hashes[size_t(column)]);
            out[g]->count += 1;
            out[g]->sum += h.value();
        }
    }
    return rc == SQLITE_DONE ? QString() : errorOf(db);
}

// The rows of a pragma that reports "ok" when it finds nothing.
QString pragmaFinding(sqlite3* db, const QString& sql)
{
    Statement s(db, sql);
    if (!s.st)
        return errorOf(db);
    const int rc = sqlite3_step(s.st);
    if (rc != SQLITE_ROW)
        return errorOf(db);
    const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
    return first == QLatin1String("ok") ? QString() : first;
}

struct Index {
    QString name;
    QStringList columns; // what each key reads: a quoted column name or an expression in brackets
    QStringList collations;
    bool unique = false;
    QString where; // the condition of a partial index, "" for a whole one
    std::vector<Digest> fromTable; // one for each part of the table's scan
    Digest fromIndex;
};

struct Table {
    QString name;
    QString rowid;       // a name that reads the rowid
    qint64 size = 0;     // the largest rowid, to start the big tables first
    bool byPragma = false; // checked by PRAGMA integrity_check(table)
    std::vector<Index> indexes;
};

using Job = std::function<QString(sqlite3*)>;

// A statement's progress handler that ends it once its check is asked to stop.
int askStopped(void* stopped)
{
    return (*static_cast<const std::function<bool()>*>(stopped))() ? 1 : 0;
}

// The most parts of one table's scan.
constexpr qint64 kMostParts = 16;

// Runs the jobs, the first ones first, on up to workers threads, each with a connection of its own
// to path (first is one of them, the others opened with options) prepared by setup; gives each
// job's finding. opening tells why a connection could not be opened, when one could not. Once
// stopped (optional) says so, the statements running are interrupted (a pragma's check hears no
// progress handler) and every job left finds the interruption.
std::vector<QString> runJobs(const QString& path, const Database& first, int options,
                             const std::vector<std::pair<qint64, Job>>& jobs, int workers,
                             const std::function<void(Database&)>& setup, QString* opening,
                             const std::function<bool()>& stopped = {})
{
    std::vector<Database> connections;
    for (int i = 0; i < std::min<int>(workers, int(jobs.size())); ++i) {
        OpenError e;
        Database c = i == 0 ? first : Database::open(path, &e, options);
        if (!c.isOpen()) {
            *opening = e.message;
            return {};
        }
        if (setup)
            setup(c);
        connections.push_back(c);
    }
    std::vector<QString> findings(jobs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> ended{false}, interrupted{false};
    std::vector<std::thread> threads;
    for (const Database& c : connections) {
        threads.emplace_back([&, handle = c.handle()] {
            for (size_t j = next++; j < jobs.size(); j = next++)
                findings[j] = interrupted ? QStringLiteral("interrupted") : jobs[j].second(handle);
        });
    }
    std::thread watch;
    if (stopped)
        watch = std::thread([&] {
            while (!ended) {
                if (stopped()) {
                    interrupted = true;
                    for (const Database& c : connections)
                        sqlite3_interrupt(c.handle());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    for (std::thread& t : threads)
        t.join();
    ended = true;
    if (watch.joinable())
        watch.join();
    return findings;
}

// The keys of an index as its definition writes them, each without ASC or DESC; empty when the
// definition cannot be read.
QStringList definedKeys(const QString& sql)
{
    const qsizetype on = sql.indexOf(QLatin1String(" ON "), 0, Qt::CaseInsensitive);
    const qsizetype open = on < 0 ? -1 : sql.indexOf(QLatin1Char('('), on);
    if (open < 0)
        return {};
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList keys = splitTerms(sql.mid(open + 1));
    for (QString& key : keys)
        key.remove(direction);
    return keys;
}

// Reads the tables and their indexes; a table whose indexes are not all columns or expressions read
// through a covering scan goes to the pragma.
QString readSchema(Database& db, std::vector<Table>& tables)
{
    Query list = db.query(QStringLiteral("SELECT name, type, wr FROM pragma_table_list WHERE schema = 'main'"));
    if (!list.isValid())
        return list.lastError();
    while (list.next()) {
        Table t;
        t.name = list.value(0).asString();
        const QString type = list.value(1).asString();
        const bool table = type == QLatin1String("table") || type == QLatin1String("shadow");
        if (!table || t.name.startsWith(QLatin1String("sqlite_schema")) || t.name.startsWith(QLatin1String("sqlite_temp")))
            continue;
        t.byPragma = list.value(2).asBool();
        tables.push_back(t);
    }
    for (Table& t : tables) {
        const QStringList columns = db.fieldNames(t.name);
        for (const char* name : {"rowid", "_rowid_", "oid"}) {
            if (!columns.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) {
                t.rowid = QString::fromLatin1(name);
                break;
            }
        }
        if (t.rowid.isEmpty())
            t.byPragma = true;
        if (t.byPragma)
            continue;
        t.size = db.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(t.rowid, quoteName(t.name))).asLong();
        Query indexes = db.query(QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?)"), {t.name});
        while (indexes.next()) {
            Index ix;
            ix.name = indexes.value(0).asString();
            ix.unique = indexes.value(1).asBool();
            if (indexes.value(2).asBool()) {
                // A partial index holds the rows of its condition, which its definition ends with.
                const QString sql =
                    db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {ix.name}).asString();
                const qsizetype at = sql.indexOf(QLatin1String(") WHERE "), 0, Qt::CaseInsensitive);
                ix.where = at < 0 ? QString() : sql.mid(at + 8);
                if (ix.where.isEmpty())
                    t.byPragma = true;
            }
            Query parts = db.query(QStringLiteral("SELECT cid, name, coll FROM pragma_index_xinfo(?) WHERE key ORDER BY seqno"),
                                   {ix.name});
            QStringList keys;
            while (parts.next()) {
                const qint64 column = parts.value(0).asLong();
                if (column == -2 && keys.isEmpty()) // an expression: as the definition writes it
                    keys = definedKeys(db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                                 {ix.name})
                                           .asString());
                if (column == -1 || (column == -2 && ix.columns.size() >= keys.size()))
                    t.byPragma = true; // the rowid as a key, or an expression not read
                ix.columns << (column == -2 ? QStringLiteral("(%1)").arg(keys.value(ix.columns.size())) : quoteName(parts.value(1).asString()));
                ix.collations << parts.value(2).asString();
            }
            t.indexes.push_back(ix);
        }
        if (t.byPragma)
            continue;
        for (const Index& ix : t.indexes) {
            Query plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT %1, %2 FROM %3 INDEXED BY %4%5")
                                      .arg(ix.columns.join(QLatin1String(", ")), t.rowid, quoteName(t.name), quoteName(ix.name),
                                           ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where));
            bool covering = false;
            while (plan.next())
                covering = covering || plan.value(QStringLiteral("detail")).asString().contains(QLatin1String("COVERING INDEX"));
            if (!covering)
                t.byPragma = true;
        }
    }
    return {};
}

// The columns that expression, read in a scan of t, reads, when its value is worth keeping for the
// rows that share their values: it calls a function (a plain comparison is quicker evaluated than
// looked up) and reads only columns that are not keys of the table (never the rowid, which no two
// rows share). Empty when it is not.
std::optional<QStringList> memoColumns(Database& db, const Table& t, const QString& expression)
{
    struct Reads {
        QStringList columns;
        bool calls = false;
    } reads;
    sqlite3* handle = db.handle();
    sqlite3_set_authorizer(handle, [](void* data, int action, const char*, const char* name, const char*, const char*) {
        auto* r = static_cast<Reads*>(data);
        if (action == SQLITE_READ && name)
            r->columns << QString::fromUtf8(name);
        else if (action == SQLITE_FUNCTION)
            r->calls = true;
        return SQLITE_OK;
    }, &reads);
    const bool prepared = Statement(handle, QStringLiteral("SELECT %1 FROM %2").arg(expression, quoteName(t.name))).st != nullptr;
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (!prepared || !reads.calls)
        return std::nullopt;
    const QStringList fields = db.fieldNames(t.name);
    QStringList keys;
    for (Query pk = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {t.name}); pk.next();)
        keys << pk.value(0).asString();
    QStringList columns;
    for (const QString& c : std::as_const(reads.columns)) {
        if (!fields.contains(c, Qt::CaseInsensitive) || keys.contains(c, Qt::CaseInsensitive))
            return std::nullopt;
        const QString quoted = quoteName(c);
        if (!columns.contains(quoted))
            columns << quoted;
    }
    return columns;
}

void addJobs(Table& t, std::vector<std::pair<qint64, Job>>& jobs, Database& planner, qint64 rowsPerPart)
{
    const QString table = quoteName(t.name);
    // What each job costs, roughly: rows times the values it reads.
    const qint64 rows = std::clamp<qint64>(t.size, 0, qint64(1) << 40); // rowids far apart are no more rows
    if (t.byPragma) {
        // Each row looked up in each index: dearer than a scan.
        jobs.emplace_back(rows * 16 * qint64(t.indexes.size() + 1),
                          [table](sqlite3* db) { return pragmaFinding(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(table)); });
        return;
    }
    if (t.indexes.empty())
        return;
    // One scan of the table gives the expected content of every index.
    QStringList selected;
    std::vector<std::vector<int>> groups;
    for (Index& ix : t.indexes) {
        std::vector<int> group;
        for (const QString& c : ix.columns) {
            int at = int(selected.indexOf(c));
            if (at < 0) {
                at = int(selected.size());
                selected << c;
            }
            group.push_back(at);
        }
        groups.push_back(group);
    }
    const int rowid = int(selected.size());
    for (auto& g : groups)
        g.push_back(rowid);
    // A partial index's condition is one more column of the scan: the rows it holds count.
    std::vector<int> when;
    QStringList results = selected;
    results << t.rowid;
    for (const Index& ix : t.indexes) {
        when.push_back(ix.where.isEmpty() ? -1 : int(results.size()));
        if (!ix.where.isEmpty())
            results << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(ix.where);
    }
    std::vector<int> memoSlot(size_t(results.size()), -1);
    int memoCount = 0;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (i == rowid)
            continue;
        const std::optional<QStringList> read = memoColumns(planner, t, results[i]);
        if (!read)
            continue;
        memoSlot[size_t(i)] = memoCount++;
        results[i] = QStringLiteral("CASE WHEN integrity_memo(?1, %1%2) THEN NULL ELSE %3 END")
                         .arg(memoSlot[size_t(i)])
                         .arg(read->isEmpty() ? QString() : QStringLiteral(", ") + read->join(QLatin1String(", ")), results[i]);
    }
    // A big table is scanned in parts, by ranges of its rowids, on as many workers as are free;
    // each part adds into digests of its own, summed at the end. The first and the last part
    // are open-ended, so that every row falls in one part.
    const qint64 parts = std::clamp<qint64>(rows / std::max<qint64>(rowsPerPart, 1) + 1, 1, kMostParts);
    const qint64 step = rows / parts + 1;
    for (Index& ix : t.indexes)
        ix.fromTable.assign(size_t(parts), Digest{});
    for (qint64 part = 0; part < parts; ++part) {
        QStringList range;
        if (part > 0)
            range << QStringLiteral("%1 >= %2").arg(t.rowid).arg(part * step);
        if (part + 1 < parts)
            range << QStringLiteral("%1 < %2").arg(t.rowid).arg((part + 1) * step);
        const QString scan = QStringLiteral("SELECT %1 FROM %2 NOT INDEXED%3")
                                 .arg(results.join(QLatin1String(", ")), table,
                                      range.isEmpty() ? QString() : QStringLiteral(" WHERE ") + range.join(QLatin1String(" AND ")));
        std::vector<Digest*> out;
        for (Index& ix : t.indexes)
            out.push_back(&ix.fromTable[size_t(part)]);
        auto memos = std::make_shared<Memos>();
        memos->expressions.resize(size_t(memoCount));
        jobs.emplace_back(step * results.size(), [scan, groups, out, when, memos, memoSlot](sqlite3* db) {
            return digestRows(db, scan, groups, out, when, memos->expressions.empty() ? nullptr : memos.get(), memoSlot);
        });
    }

    for (Index& ix : t.indexes) {
        QStringList columns, notNull, grouped;
        std::vector<int> group;
        for (int i = 0; i < ix.columns.size(); ++i) {
            columns << ix.columns[i];
            notNull << ix.columns[i] + QStringLiteral(" IS NOT NULL");
            grouped << ix.columns[i] + QStringLiteral(" COLLATE ") + quoteName(ix.collations[i]);
            group.push_back(i);
        }
        group.push_back(int(ix.columns.size()));
        const QString index = quoteName(ix.name);
        const QString partial = ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where;
        const QString read =
            QStringLiteral("SELECT %1, %2 FROM %3 INDEXED BY %4%5").arg(columns.join(QLatin1String(", ")), t.rowid, table, index, partial);
        Digest* digest = &ix.fromIndex;
        jobs.emplace_back(rows * (ix.columns.size() + 1),
                          [read, group, digest](sqlite3* db) { return digestRows(db, read, {group}, {digest}); });
        if (!ix.unique)
            continue;
        if (!ix.where.isEmpty())
            notNull << QStringLiteral("(%1)").arg(ix.where);
        const QString twice = QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 GROUP BY %4 HAVING count(*) > 1 LIMIT 1")
                                  .arg(table, index, notNull.join(QLatin1String(" AND ")), grouped.join(QLatin1String(", ")));
        const QString name = ix.name;
        jobs.emplace_back(rows * ix.columns.size(), [twice, name](sqlite3* db) {
            Statement s(db, twice);
            if (!s.st)
                return errorOf(db);
            const int rc = sqlite3_step(s.st);
            if (rc == SQLITE_ROW)
                return QStringLiteral("non-unique entry in index %1").arg(name);
            return rc == SQLITE_DONE ? QString() : errorOf(db);
        });
    }
}

} // namespace

QString integrityCheck(const QString& path, qint64 rowsPerPart, const std::function<bool()>& stopped)
{
    // The scans read the tables and indexes in their order, which on a file compacted before is
    // the order of the file: a block at a time.
    const int options = Database::NoCheck | Database::InOrder;
    OpenError e;
    Database planner = Database::open(path, &e, options);
    if (!planner.isOpen())
        return e.message;
    std::vector<Table> tables;
    if (const QString error = readSchema(planner, tables); !error.isEmpty())
        return error;

    std::vector<std::pair<qint64, Job>> jobs;
    jobs.emplace_back(std::numeric_limits<qint64>::max(),
                      [](sqlite3* db) { return pragmaFinding(db, QStringLiteral("PRAGMA quick_check(1)")); });
    for (Table& t : tables)
        addJobs(t, jobs, planner, rowsPerPart);
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // Every worker reads through a connection of its own. Three end the check before the
    // compaction that runs beside it, also on a busy machine, without slowing the compaction down.
    // The workers read through their small page caches, not a mapping of the file: each mapping
    // keeps the pages it touched resident, and the kernel maps the neighbours of every page touched
    // too, so that a worker scanning the big tables of a file never compacted soon holds nearly all
    // of it, and every worker so.
    QString opening;
    const std::vector<QString> findings = runJobs(path, planner, options, jobs, 3, [&stopped](Database& c) {
        sqlite3_create_function_v2(c.handle(), "integrity_memo", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, memoLookUp,
                                   nullptr, nullptr, nullptr);
        if (stopped)
            sqlite3_progress_handler(c.handle(), 4000, askStopped, const_cast<std::function<bool()>*>(&stopped));
    }, &opening, stopped);
    if (!opening.isEmpty())
        return opening;
    for (const QString& finding : findings)
        if (!finding.isEmpty())
            return finding;
    for (const Table& t : tables) {
        for (const Index& ix : t.indexes) {
            if (t.byPragma)
                continue;
            Digest fromTable;
            for (const Digest& part : ix.fromTable) {
                fromTable.count += part.count;
                fromTable.sum += part.sum;
            }
            if (fromTable.count != ix.fromIndex.count)
                return QStringLiteral("wrong # of entries in index %1").arg(ix.name);
            if (!(fromTable == ix.fromIndex))
                return QStringLiteral("index %1 does not match table %2").arg(ix.name, t.name);
        }
    }
    return QStringLiteral("ok");
}

QString quickCheck(const QString& path, const std::function<bool()>& stopped)
{
    OpenError e;
    Database planner = Database::open(path, &e, Database::NoCheck);
    if (!planner.isOpen())
        return e.message;
    std::vector<std::pair<qint64, Job>> jobs;
    // The schema table's check takes in the freelist.
    jobs.emplace_back(0, [](sqlite3* db) { return pragmaFinding(db, QStringLiteral("PRAGMA quick_check(sqlite_schema)")); });
    Query list = planner.query(QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table'"
                                              " AND name <> 'sqlite_schema'"));
    if (!list.isValid())
        return list.lastError();
    while (list.next()) {
        const QString table = quoteName(list.value(0).asString());
        // The largest rowid tells the big tables, which start first; a table without one is small.
        const qint64 size = planner.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(table)).asLong();
        jobs.emplace_back(size, [table](sqlite3* db) { return pragmaFinding(db, QStringLiteral("PRAGMA quick_check(%1)").arg(table)); });
    }
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Mapped: the file just written lies in order, so that the mappings together hold no more than
    // the file once, and reading takes no copy of the pages.
    QString opening;
    const std::vector<QString> findings = runJobs(path, planner, Database::NoCheck, jobs, 4, [&stopped](Database& c) {
        c.execute(QStringLiteral("PRAGMA mmap_size = 1073741824"));
        c.execute(QStringLiteral("PRAGMA cache_size = -4096"));
        if (stopped)
            sqlite3_progress_handler(c.handle(), 4000, askStopped, const_cast<std::function<bool()>*>(&stopped));
    }, &opening, stopped);
    if (!opening.isEmpty())
        return opening;
    for (const QString& finding : findings)
        if (!finding.isEmpty())
            return finding;
    return QStringLiteral("ok");
}

} // namespace dao
