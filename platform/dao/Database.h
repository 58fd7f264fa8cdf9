#pragma once

#include "platform/dao/Currency.h"
#include "platform/errors/Result.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// Field types as the screens know them; read from the declared column type of the schema.
enum class FieldType { Unknown, Text, Memo, Currency, Date, YesNo, Long, Integer, Byte, Double, Single };

FieldType fieldTypeFromDeclared(const QString& declared);
// The characters a text column holds, as declared ("TEXT(200)" holds 200); 0 when not given.
int textWidthFromDeclared(const QString& declared);

struct OpenError {
    enum Kind { None, NotFound, Damaged, Locked, Other };
    Kind kind = None;
    QString message;
};

// Values bound to "?" (in order) or to ":name" parameters. Currency binds its ten-thousandths,
// QDate its ISO text, bool 0/1, a null QVariant NULL.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> positional) : m_positional(positional) {}
    Params& add(const QVariant& value) { m_positional.push_back(value); return *this; }
    Params& set(const QString& name, const QVariant& value) { m_named.insert(name, value); return *this; }
    const std::vector<QVariant>& positional() const { return m_positional; }
    const QHash<QString, QVariant>& named() const { return m_named; }
    bool isEmpty() const { return m_positional.empty() && m_named.isEmpty(); }

private:
    std::vector<QVariant> m_positional;
    QHash<QString, QVariant> m_named;
};

// The stored form of a value: what a column holds after it is written.
QVariant toStored(const QVariant& value);

// One value with its conversions.
class Value {
public:
    Value() = default;
    explicit Value(QVariant v) : m_v(std::move(v)) {}
    const QVariant& variant() const { return m_v; }
    bool isNull() const { return m_v.isNull(); }
    QString asString() const;
    Currency asCurrency() const;     // a money column or a money expression (ten-thousandths)
    qint64 asLong() const;
    int asInt() const { return int(asLong()); }
    double asDouble() const;
    bool asBool() const;             // 0/1, also "True"/"False"
    QDate asDate() const;            // ISO text or "dd.mm.yyyy"

private:
    QVariant m_v;
};

class Recordset;
class QueryDef;
class Database;

// What a one-value read found: a row, whose value may be NULL, no row, or a failure.
struct ScalarRead {
    Value value;      // null also when no row came or the read failed
    bool row = false; // a row came
    QString error;    // the failure, "" when the statement ran
    bool ok() const { return error.isEmpty(); }
};

// A prepared statement on a shared connection; finalised when the last owner goes.
class StatementHandle {
public:
    StatementHandle(StatementHandle&&) noexcept;
    StatementHandle& operator=(StatementHandle&&) noexcept;
    ~StatementHandle();
    bool isValid() const { return m_stmt != nullptr; }
    QString lastError() const { return m_error; }

protected:
    friend class Database;
    StatementHandle() = default;
    // Belongs to the connection as it is open now; false with the error set when it is not open.
    bool attach(const std::shared_ptr<struct Connection>& conn);
    void release();
    // The statement belongs to the connection as it is open now (not to one closed since).
    bool live() const;
    std::shared_ptr<struct Connection> m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    quint64 m_generation = 0;
    QString m_error;
    QString m_cacheKey; // the SQL text of a statement the connection takes back when it is done
};

// A forward-only reader for large results.
class Query : public StatementHandle {
public:
    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    // The declared type of the table column behind a result column; Unknown for an expression.
    FieldType fieldType(int i) const;
    Value value(int i) const;
    Value value(const QString& name) const;
    // A column's text as stored (UTF-8, numbers written out), without a copy: valid until the next
    // row. A null view for NULL.
    QByteArrayView utf8(int i) const;
    // value(i).asCurrency() without the intermediate value, for readers of many rows; the same
    // for value(i).asLong() and value(i).isNull().
    Currency currency(int i) const;
    qint64 integer(int i) const;
    bool isNull(int i) const;
    // Whether the column's value is a text (not a number, a blob or NULL).
    bool isText(int i) const;

private:
    friend class Database;
    Query() = default;
};

// A statement prepared once and run many times (bulk inserts, work-table refills).
class Statement : public StatementHandle {
public:
    bool execute(const Params& params);

private:
    friend class Database;
    Statement() = default;
};

// An open database file. Copies share one connection, like object references.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&);
    Database& operator=(const Database&);

    // InOrder: the file and the files it attaches are read a block ahead and written in runs of
    // pages, for a connection that reads or writes whole files in order (a compaction).
    // An opening keeps the file in the mode it has (see readAndWriteSideBySide).
    enum Option { NoOptions = 0, NoCheck = 1, InOrder = 2 };
    // Never creates a missing file. On failure the result is closed and error tells why.
    static Database open(const QString& path, OpenError* error = nullptr, int options = NoOptions);
    // Holds the lock of the file at path as an open connection does, without opening the file: a
    // closed object that names the file and keeps other programs out while this one works on the
    // file or replaces it. No connection of it holds the file's log open meanwhile. Holds nothing
    // when another program holds the lock.
    static Database holdLock(const QString& path);

    bool isOpen() const;
    void close();
    // Puts the open file in write-ahead mode where its folder shares memory (a company once it has
    // opened), so that works read it while the screens write: it stays so, and every connection on
    // it then reads and writes so. Whether the file is in that mode now.
    bool readAndWriteSideBySide();
    // Opens the file again on this same connection, closing it first when it is open: every copy
    // of this object (record sets, stored queries, the screens' references) works on the reopened
    // file. Statements and transactions begun before are over. False (and closed) on failure.
    bool reopen(OpenError* error = nullptr, int options = NoOptions);
    // The same on the file at path, which this object then names also when it could not be opened.
    bool reopen(const QString& path, OpenError* error = nullptr, int options = NoOptions);
    QString path() const;
    // The failure of the last call on the connection (execute, a read, a prepare, a recordset's
    // opening, a commit): each of them clears it as it starts. "" when that call succeeded.
    QString lastError() const;

    bool execute(const QString& sql, const Params& params = {});
    // Runs several ";"-separated statements (no parameters).
    bool executeScript(const QString& sql);
    qint64 rowsAffected() const;
    qint64 lastInsertId() const;
    // A transaction is open on the connection (its changes are seen by it alone).
    bool inTransaction() const;
    // First column of the first row, or a null value (also for no row or a failure).
    Value scalar(const QString& sql, const Params& params = {});
    // The same, telling a row, no row and a failure apart.
    ScalarRead scalarRead(const QString& sql, const Params& params = {});
    Query query(const QString& sql, const Params& params = {});
    // The same for a fixed statement run over and over: the connection keeps it prepared between
    // runs (one at a time; a second reader of the same text while one is open prepares its own).
    Query cachedQuery(const QString& sql, const Params& params = {});
    // A statement that comes from a file (a report's source, a stored query) rather than from the
    // code: prepared only when SQLite says it leaves the database as it is and it returns rows;
    // otherwise invalid, its error a Turkish sentence naming source.
    Query readOnlyQuery(const QString& sql, const QString& source, const Params& params = {});
    Statement prepare(const QString& sql);

    enum OpenMode { Dynaset, Snapshot };
    // AllAtOnce reads every row at opening. OnDemand reads the first rows at opening and the others
    // as they are asked for, a page at a time, each page by the statement run again from its
    // position (a page read later shows the database as it is then); the count is one COUNT
    // statement. A dynaset that can be changed is always read at once.
    // OnDemandOrdered is OnDemand for a statement whose ORDER BY gives every row a place of its own
    // (its last key is unique): once the count is known, rows nearer the end than the start are read
    // by the statement in reverse order from the end, so the last rows cost no pass over the others.
    // Such a statement may pick its rows by a subquery sorted in the same order and bounded by
    // "LIMIT :rows_needed" (kRowsNeeded): each page read binds it to the rows it needs from that end
    // of the order and a page more, so that a sort no index gives keeps only those; a page that
    // comes short is read again unbounded. The subquery's ORDER BY is turned round with the
    // statement's own, and every other run of the statement reads it unbounded.
    enum Reading { AllAtOnce, OnDemand, OnDemandOrdered };
    static constexpr const char* kRowsNeeded = ":rows_needed";
    // sqlOrTable: a table name or an SQL text. Dynaset recordsets over one table can be changed.
    Recordset openRecordset(const QString& sqlOrTable, OpenMode mode = Dynaset, const Params& params = {},
                            Reading reading = AllAtOnce);

    QueryDef queryDef(const QString& name);
    QStringList tableNames() const;
    QStringList fieldNames(const QString& table) const;
    // The caption (validation text) of a field, "" when none.
    QString fieldCaption(const QString& table, const QString& field) const;
    // Decimal places of a field, -1 when automatic.
    int decimalPlaces(const QString& table, const QString& field) const;

    // Consistent copy of the open database into a new file. progress (optional) is told the pages
    // copied of all after each part and at the end; false stops the copy, which then fails and leaves no file.
    failure::Result<> copyTo(const QString& target, const std::function<bool(qint64 done, qint64 total)>& progress = {});

    sqlite3* handle() const;

private:
    friend class Transaction;
    friend class Recordset;
    friend class QueryDef;
    friend class StatementWatch;
    friend class WorkConnection;
    explicit Database(std::shared_ptr<struct Connection> conn);
    std::shared_ptr<struct Connection> d;
};

// Scoped transaction: rolls back unless committed. A nested one joins the outer; if it is left
// without commit the outer one can only roll back.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool commit();

private:
    bool live() const;
    std::shared_ptr<struct Connection> m_conn;
    quint64 m_generation = 0;
    bool m_outer = false;
    bool m_done = false;
};

// Materialised rows of a query; changeable when opened as a dynaset over one table.
class Recordset {
public:
    enum EditMode { EditNone, EditInProgress, EditAdd };

    Recordset();
    bool isOpen() const { return m_open; }
    QString lastError() const { return m_error; }
    bool updatable() const { return !m_table.isEmpty(); }
    // The statement read and its parameters.
    QString sql() const { return m_sql; }
    const Params& params() const { return m_params; }
    QString tableName() const { return m_table; }
    // The database the rows are read from.
    const Database& database() const { return m_db; }
    // Reads (and changes) the rows on db from now on: another connection on the same file, as a
    // list read on a work's connection is handed to the screens' one.
    void setDatabase(const Database& db) { m_db = db; }
    // The same statement with none of the rows read so far but the page of rows before position
    // (what reading on from there in order looks at), on no connection: what reads more of the
    // list elsewhere, at no cost of copying the rows. takeRows takes in the rows it read.
    Recordset reader(int position = -1) const;
    void takeRows(const Recordset& reader);

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return i >= 0 && i < int(m_names.size()) ? m_names[i] : QString(); }
    FieldType fieldType(int i) const { return i >= 0 && i < int(m_types.size()) ? m_types[i] : FieldType::Unknown; }
    // The characters the table column behind a text field holds; 0 when not declared.
    int fieldWidth(int i) const { return i >= 0 && i < int(m_widths.size()) ? m_widths[i] : 0; }
    int fieldIndex(const QString& name) const;   // case-insensitive, -1 when unknown

    Value operator[](const QString& name) const { return value(name); }
    Value value(const QString& name) const;
    Value value(int i) const;
    // During edit or add: sets a field of the buffer.
    bool setValue(const QString& name, const QVariant& value);

    int recordCount() const;
    // A field of the row at a 0-based position, without moving (grids); the current row gives its
    // pending buffer while an edit is in progress.
    Value valueAt(int position, int field) const;
    // Whether rows are read on demand, whether a row exists at position (reading it when needed),
    // and how many rows are known without counting (all of them once read to the end or counted).
    bool readsOnDemand() const { return m_onDemand; }
    bool hasRow(int position) const;
    int knownRows() const;
    bool countKnown() const { return !m_onDemand || m_count >= 0; }
    // Rows read on demand are counted by counter when it gives a count (a screen that counts them
    // along with its totals in one statement), otherwise by a COUNT statement. Kept by requery().
    void setCounter(std::function<std::optional<int>()> counter) { m_counter = std::move(counter); }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // 0-based position of the current row, -1 when there is none.
    int absolutePosition() const;
    bool setAbsolutePosition(int position);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Moves to the first row that matches; noMatch() tells when none did (the position is kept).
    bool findFirst(const std::function<bool(const Recordset&)>& match);
    bool findFirst(const QString& field, const QVariant& value);
    bool noMatch() const { return m_noMatch; }

    EditMode editMode() const { return m_editMode; }
    bool addNew();
    bool edit();
    bool update();
    void cancelUpdate();
    bool deleteCurrent();
    // Moves to the row last added or changed.
    bool moveToLastModified();
    bool requery();

private:
    friend class Database;
    friend class QueryDef;
    bool load(const QString& sql, const Params& params, bool onDemand = false, bool dynaset = true, bool ordered = false);
    bool fail(const QString& message);
    const std::vector<QVariant>* pageRow(int position) const;
    bool readPages(int first) const;
    bool readPagesFromEnd(int last) const;
    bool hasCurrent() const;
    void settle(int index, int direction);
    bool fetchRow(qint64 rowid, std::vector<QVariant>& into);
    int indexOfPosition(int position) const;

    struct Row {
        qint64 rowid = 0;
        bool deleted = false;
        std::vector<QVariant> values;
    };
    Database m_db;
    bool m_open = false;
    mutable QString m_error;
    QString m_sql;
    Params m_params;
    QString m_table;
    std::vector<QString> m_names;
    std::vector<FieldType> m_types;
    std::vector<int> m_widths;
    std::vector<QString> m_columns;   // column of m_table behind each field ("" for expressions)
    std::vector<Row> m_rows;
    int m_cur = -1;
    int m_deleted = 0; // rows marked deleted; positions are direct indexes while it is 0
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    EditMode m_editMode = EditNone;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_dirty;
    qint64 m_lastModified = -1;
    // Reading on demand: rows by page, the statement's row count (-1 until read to the end or
    // counted) and one past the last row read.
    bool m_onDemand = false;
    mutable std::map<int, std::vector<std::vector<QVariant>>> m_pages;
    mutable int m_count = -1;
    mutable int m_read = 0;
    // The statement in reverse order (OnDemandOrdered), "" when its order cannot be reversed.
    QString m_reverseSql;
    std::function<std::optional<int>()> m_counter;
};

// A stored query: its SQL lives in the database under its name.
class QueryDef {
public:
    QueryDef() = default;
    QString name() const { return m_name; }
    // The same stored query on another connection of the file (a work's).
    QueryDef on(const Database& db) const
    {
        QueryDef copy = *this;
        copy.m_db = db;
        return copy;
    }
    bool exists() const;
    QString sql() const;
    bool setSql(const QString& sql);
    void setParameter(const QString& name, const QVariant& value) { m_params.set(name, value); }
    Recordset openRecordset(Database::OpenMode mode = Database::Snapshot, Database::Reading reading = Database::AllAtOnce);
    bool execute();

private:
    friend class Database;
    Database m_db;
    QString m_name;
    Params m_params;
};

// Quotes a text as one SQL literal ('...' with quotes doubled): the only way user text may enter
// a statement kept as text.
QString quote(const QString& text);
// Escapes %, _ and \ for LIKE ... ESCAPE '\'.
QString likeEscape(const QString& text);

// Closes every database open in this process, so that no lock file stays behind when the program
// ends without running its destructors.
void closeAllDatabases();

// Whether a running program holds the lock file of the database file at path; a lock file left by
// a killed one is removed.
bool lockHeld(const QString& path);

// Whether the lock of the database file at path is held by this program or by a running one that
// its lock file names; a lock file that names no holder, or one that has ended, holds nothing.
// Reads only: no lock is taken and no file is removed.
bool lockLive(const QString& path);

// File-level operations on closed databases.
OpenError checkDatabaseFile(const QString& path);
// A rollback journal or a write-ahead log with frames beside path: SQLite would apply it to any
// file that takes path's name, so no file may be put there meanwhile.
bool hasLeftoverLog(const QString& path);
// Removes the empty log and its index left beside path by connections on the file that another
// took the place of (they leave them, as the file they had open has moved): a database just put in
// place is one file.
void dropEmptyLog(const QString& path);
// Notes that the closed database at path has just passed its check (the structure check that
// opening runs, or more): until the file is written, replaced or left with a journal, opening it
// skips the check. The note, a small file beside the database, records what the file system and
// SQLite's header say of the file (device, inode, size, change and modification times to the
// nanosecond, the header's change counter); any write changes one of them. Not noted where the
// file system keeps no sub-second times.
void noteChecked(const QString& path);
// The note of noteChecked still describes the file at path.
bool checkedSinceWritten(const QString& path);
// Writes a compacted copy of source to the new file target, without flushing it to the disk.
// stopped (optional) is asked as it goes: true ends it at once, failing, with no target left.
failure::Result<> compactDatabase(const QString& source, const QString& target, const std::function<bool()>& stopped = {});
failure::Result<> repairDatabase(const QString& path);

} // namespace dao
