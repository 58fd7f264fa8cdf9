/*
 * Runs SQL on an SQLite connection that the copies of a Database share, and hands results and
 * failures back as Qt values. A call clears the shared error, prepares the text, binds the
 * parameters and either steps the statement to its end or gives it to a Query, whose next() must
 * be called before a row can be read. Handles remember the connection's generation, so a statement
 * outlived by a closing is neither stepped nor finalised again. Transactions nest through a depth
 * counter: the outermost one alone talks to SQLite, and an inner one that is abandoned dooms the
 * whole. Stored queries keep their SQL in the QueryDefs table and run through the same calls.
 */
#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Prepared.h"
#include "platform/errors/Failure.h"

#include <sqlite3.h>

namespace dao {

// ---------------------------------------------------------------- statements

QString sqliteError(sqlite3* db)
{
    // SQLite keeps the code and text of a failure only until a later call on the connection
    // replaces them, so callers must take this before they finalise or roll back.
    return db ? failure::database(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))) : failure::databaseClosed();
}

// Goes by the type stored in this row, since SQLite types values rather than columns. Text and
// blobs are copied and outlive the next step; NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return {};
    }
}

namespace {

int bindOne(sqlite3_stmt* st, int index, const QVariant& raw)
{
    const QVariant v = toStored(raw);
    if (v.isNull())
        return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::LongLong: return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b is gone when
        // this function returns, before the statement runs. The text case below relies on the
        // same.
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// Binds positional values in order to the unnamed parameters and named ones by name.
bool bindAll(sqlite3_stmt* st, const Params& params, QString* error)
{
    // Counts the positional values used so far. SQLite numbers parameters from 1, and a named one
    // that occurs several times has a single number, so it is bound once.
    size_t next = 0;
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        QVariant v;
        // A numbered parameter such as "?2" has a name as well, but one that starts with "?"; it
        // takes the next positional value like a plain "?".
        if (name && (name[0] == ':' || name[0] == '@' || name[0] == '$')) {
            const QString key = QString::fromUtf8(name + 1);
            auto it = params.named().constFind(key);
            if (it == params.named().constEnd() && qstrcmp(name, Database::kRowsNeeded) == 0) {
                v = qint64(-1); // a bounded sort read whole; page reads bind their own bound
            } else if (it == params.named().constEnd()) {
                // Parameter names are case-insensitive.
                bool found = false;
                // The exact lookup above is the fast path; this scan runs only when the spelling
                // of the name differs.
                for (auto j = params.named().constBegin(); j != params.named().constEnd(); ++j)
                    if (j.key().compare(key, Qt::CaseInsensitive) == 0) {
                        v = j.value();
                        found = true;
                        break;
                    }
                // Named parameters without a value of that name fall back to the positional list
                // in order of appearance: ":a" and ":b" given {1, 2} become a = 1 and b = 2.
                if (!found && next < params.positional().size())
                    v = params.positional()[next++];
                else if (!found) {
                    *error = QStringLiteral("parameter %1 has no value").arg(key);
                    return false;
                }
            } else {
                v = it.value();
            }
        } else {
            if (next >= params.positional().size()) {
                *error = QStringLiteral("too few parameters");
                return false;
            }
            v = params.positional()[next++];
        }
        if (bindOne(st, i, v) != SQLITE_OK) {
            *error = QStringLiteral("cannot bind parameter %1").arg(i);
            return false;
        }
    }
    return true;
}

// A statement asked for while a statement watch ticks on the connection (see StatementWatch), or
// inside a transaction whose BEGIN failed: outside a transaction it would be stored on its own.
bool refused(Connection& c)
{
    // Sets the connection's error as well as answering, so that callers only have to stop. A
    // running tick takes precedence in the message.
    if (c.ticking)
        c.error = QStringLiteral("Veritabanı başka bir işle meşgul.");
    else if (!c.beginError.isEmpty())
        c.error = c.beginError;
    return c.ticking || !c.beginError.isEmpty();
}

} // namespace

bool prepareStmt(Connection& c, const QString& sql, const Params& params, Stmt& out)
{
    if (!c.db) {
        c.error = failure::databaseClosed();
        return false;
    }
    if (refused(c))
        return false;
    const QByteArray utf8 = sql.toUtf8();
    // The null last argument drops the position where parsing stopped: only the first statement of
    // the text is compiled. Several statements belong in executeScript().
    if (sqlite3_prepare_v2(c.db, utf8.constData(), int(utf8.size()), &out.st, nullptr) != SQLITE_OK) {
        c.error = sqliteError(c.db);
        return false;
    }
    // Blank text or a lone comment compiles without an error but yields no statement, which would
    // otherwise fail later in a less obvious way.
    if (!out.st) {
        c.error = QStringLiteral("empty statement");
        return false;
    }
    return bindAll(out.st, params, &c.error);
}

namespace {

// A statement kept prepared for many runs; null with the connection's error set on failure.
sqlite3_stmt* preparePersistent(Connection& c, const QString& sql)
{
    // The connection must be open here; both callers establish that through attach() first.
    if (refused(c))
        return nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long, so it avoids
    // spending the connection's small fast memory pool on it.
    if (sqlite3_prepare_v3(c.db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        c.error = sqliteError(c.db);
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st)
        c.error = QStringLiteral("empty statement");
    return st;
}

QString readOnlyRefusal(const QString& source)
{
    return QStringLiteral("\"%1\" içindeki komut verileri değiştirebilir; yalnızca okuyan komutlar çalıştırılır.").arg(source);
}

} // namespace

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(std::shared_ptr<Connection> conn) : d(std::move(conn)) {}

QString Database::path() const { return d ? d->path : QString(); }
QString Database::lastError() const { return d ? d->error : failure::databaseClosed(); }
sqlite3* Database::handle() const { return d ? d->db : nullptr; }
qint64 Database::rowsAffected() const { return d ? d->changes : 0; }
qint64 Database::lastInsertId() const { return isOpen() ? sqlite3_last_insert_rowid(d->db) : 0; }
// Asks SQLite itself rather than txDepth: a BEGIN run as plain SQL counts too, while a Transaction
// whose BEGIN failed does not.
bool Database::inTransaction() const { return isOpen() && sqlite3_get_autocommit(d->db) == 0; }

bool Database::execute(const QString& sql, const Params& params)
{
    if (!d)
        return false;
    d->error.clear(); // an error belongs to the call that met it
    Stmt st;
    if (!prepareStmt(*d, sql, params, st))
        return false;
    int rc;
    // Rows are passed over; the statement is complete only when a step returns SQLITE_DONE.
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        d->error = sqliteError(d->db);
        return false;
    }
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, so after another kind of
    // statement this is still the earlier figure.
    d->changes = sqlite3_changes64(d->db);
    return true;
}

bool Database::executeScript(const QString& sql)
{
    if (d)
        d->error.clear();
    if (!isOpen() || refused(*d))
        return false;
    char* message = nullptr;
    // Statements run one after another up to the first failure. Outside a transaction, those
    // before it stay stored.
    if (sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        d->error = failure::database(sqlite3_extended_errcode(d->db), QString::fromUtf8(message));
        // SQLite allocated the message, and it has been copied into the error by now.
        sqlite3_free(message);
        return false;
    }
    return true;
}

Value Database::scalar(const QString& sql, const Params& params)
{
    return scalarRead(sql, params).value;
}

// Keeps apart three outcomes that scalar() merges into a null value: no row (row false, error
// empty), a row holding NULL (row true) and a failure (error set). Only the first column of the
// first row is read.
ScalarRead Database::scalarRead(const QString& sql, const Params& params)
{
    ScalarRead r;
    if (!d) {
        r.error = failure::databaseClosed();
        return r;
    }
    d->error.clear();
    Stmt st;
    if (!prepareStmt(*d, sql, params, st)) {
        r.error = d->error;
        return r;
    }
    const int rc = sqlite3_step(st.st);
    if (rc == SQLITE_ROW) {
        r.row = true;
        r.value = Value(columnValue(st.st, 0));
    } else if (rc != SQLITE_DONE) {
        d->error = r.error = sqliteError(d->db);
    }
    return r;
}

Query Database::query(const QString& sql, const Params& params)
{
    Query q;
    q.m_conn = d;
    // Ties the Query to this opening of the connection; see live().
    q.m_generation = d ? d->generation : 0;
    if (!d) {
        q.m_error = failure::databaseClosed();
        return q;
    }
    d->error.clear();
    Stmt st;
    if (!prepareStmt(*d, sql, params, st)) {
        q.m_error = d->error;
        return q;
    }
    q.m_stmt = st.st;
    // The Query owns the statement from here and gives it up in release(), so the local Stmt must
    // let go of it. No step has been taken yet: failures while running show up at next().
    st.st = nullptr;
    return q;
}

Query Database::readOnlyQuery(const QString& sql, const QString& source, const Params& params)
{
    // A query that failed to prepare has no statement and passes through with its own error; the
    // read-only check applies to what SQLite compiled, not to the wording of the text.
    Query q = query(sql, params);
    // A statement with no result column (BEGIN, ATTACH, SAVEPOINT) counts as read-only to SQLite,
    // yet changes what the connection does next.
    if (q.m_stmt && (!sqlite3_stmt_readonly(q.m_stmt) || sqlite3_column_count(q.m_stmt) == 0)) {
        q.release();
        q.m_error = readOnlyRefusal(source);
    }
    return q;
}

Query Database::cachedQuery(const QString& sql, const Params& params)
{
    Query q;
    if (!q.attach(d))
        return q;
    d->error.clear();
    if (refused(*d)) {
        q.m_error = d->error;
        return q;
    }
    // The statement leaves the cache while it is in use, so running the same SQL again inside the
    // loop prepares a second one instead of disturbing the first. release() puts it back.
    sqlite3_stmt* st = d->cached.take(sql);
    if (!st && !(st = preparePersistent(*d, sql))) {
        q.m_error = d->error;
        return q;
    }
    q.m_stmt = st;
    // Set before the binding, so that a statement whose parameters did not fit still returns to
    // the cache: it is compiled correctly and can serve the next call.
    q.m_cacheKey = sql;
    if (!bindAll(st, params, &d->error)) {
        q.m_error = d->error;
        q.release();
    }
    return q;
}

namespace {

// The schema readers leave the error of the caller's last call as it was.
struct KeepError {
    // Holds a reference of its own to the connection, so that it still exists when the destructor
    // restores the error.
    explicit KeepError(const std::shared_ptr<Connection>& conn) : c(conn), saved(conn ? conn->error : QString()) {}
    ~KeepError()
    {
        if (c)
            c->error = saved;
    }
    std::shared_ptr<Connection> c;
    QString saved;
};

} // namespace

QStringList Database::tableNames() const
{
    const KeepError keep(d);
    QStringList names;
    if (!isOpen())
        return names;
    // query() is not const; the copy shares the same connection, so this reads exactly what the
    // caller's object would.
    Database self(*this);
    // The underscore is escaped because LIKE takes a bare one as any character: a table named
    // "sqlites1" would otherwise be left out along with SQLite's own.
    Query q = self.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (q.next())
        names << q.value(0).asString();
    return names;
}

QStringList Database::fieldNames(const QString& table) const
{
    const KeepError keep(d);
    QStringList names;
    Database self(*this);
    Query q = self.query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        names << q.value(0).asString();
    return names;
}

QString Database::fieldCaption(const QString& table, const QString& field) const
{
    const KeepError keep(d);
    Database self(*this);
    return self.scalar(QStringLiteral("SELECT Caption FROM FieldProps WHERE TableName = ? COLLATE NOCASE AND FieldName = ? COLLATE NOCASE"),
                       {table, field}).asString();
}

int Database::decimalPlaces(const QString& table, const QString& field) const
{
    const KeepError keep(d);
    Database self(*this);
    const Value v = self.scalar(QStringLiteral("SELECT DecimalPlaces FROM FieldProps WHERE TableName = ? COLLATE NOCASE AND FieldName = ? COLLATE NOCASE"),
                                {table, field});
    // -1 means that no setting is stored, which keeps 0 free to mean "no decimals".
    return v.isNull() ? -1 : v.asInt();
}

// ---------------------------------------------------------------- query

StatementHandle::StatementHandle(StatementHandle&& o) noexcept
    : m_conn(std::move(o.m_conn)), m_stmt(o.m_stmt), m_generation(o.m_generation), m_error(std::move(o.m_error)),
      m_cacheKey(std::move(o.m_cacheKey))
{
    // The source must forget the statement, or both destructors would release it.
    o.m_stmt = nullptr;
}

StatementHandle& StatementHandle::operator=(StatementHandle&& o) noexcept
{
    if (this != &o) {
        // Has to come first: giving up the old statement needs the old connection, generation and
        // cache key, which the next lines overwrite.
        release();
        m_conn = std::move(o.m_conn);
        m_stmt = o.m_stmt;
        m_generation = o.m_generation;
        m_error = std::move(o.m_error);
        m_cacheKey = std::move(o.m_cacheKey);
        o.m_stmt = nullptr;
    }
    return *this;
}

StatementHandle::~StatementHandle() { release(); }

bool StatementHandle::attach(const std::shared_ptr<Connection>& conn)
{
    m_conn = conn;
    m_generation = conn ? conn->generation : 0;
    if (!conn || !conn->db) {
        m_error = failure::databaseClosed();
        return false;
    }
    return true;
}

void StatementHandle::release()
{
    // A statement of a connection closed since was finalised by the closing.
    if (m_stmt && m_conn && m_conn->generation == m_generation) {
        // Only statements from cachedQuery() carry a key. When two with the same SQL were in use
        // at once, the first to finish takes the place in the cache and the other is finalised.
        if (!m_cacheKey.isEmpty() && m_conn->db && !m_conn->cached.contains(m_cacheKey)) {
            // The reset ends the read, so an idle cached statement holds no lock; clearing the
            // bindings keeps old values from reaching the next run.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
            m_conn->cached.insert(m_cacheKey, m_stmt);
        } else {
            sqlite3_finalize(m_stmt);
        }
    }
    m_stmt = nullptr;
}

bool StatementHandle::live() const
{
    // An open connection is not enough: after a close and reopen db is set again, but the
    // statement belonged to the earlier opening. Only the generation shows that.
    return m_stmt && m_conn && m_conn->db && m_conn->generation == m_generation;
}

bool Query::next()
{
    if (!live()) {
        // A statement still held means the connection was closed in the middle of reading. A query
        // that ended or failed before holds none, and keeps its error when next() is called again.
        if (m_stmt)
            m_error = failure::databaseClosed();
        release();
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Read before release(), whose reset or finalise may replace SQLite's error.
    if (rc != SQLITE_DONE)
        m_error = sqliteError(m_conn ? m_conn->db : nullptr);
    // Gives the statement up at the end of the rows rather than with the object, which ends the
    // read early. From then on values and column details come back empty.
    release();
    return false;
}

int Query::columnCount() const { return live() ? sqlite3_column_count(m_stmt) : 0; }
QString Query::columnName(int i) const { return live() ? QString::fromUtf8(sqlite3_column_name(m_stmt, i)) : QString(); }
FieldType Query::fieldType(int i) const
{
    // SQLite knows a declared type only for a column taken straight from a table; for an
    // expression such as COUNT(*) it returns null, passed on as an empty text.
    const char* decl = live() ? sqlite3_column_decltype(m_stmt, i) : nullptr;
    return fieldTypeFromDeclared(decl ? QString::fromUtf8(decl) : QString());
}
Value Query::value(int i) const { return live() ? Value(columnValue(m_stmt, i)) : Value(); }

// The readers of many rows take the column's value object once and read it without the checks
// that every sqlite3_column_* call repeats: a connection is used by one thread at a time, opened
// without a mutex, so the value needs no protecting.
QByteArrayView Query::utf8(int i) const
{
    if (!live())
        return {};
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    // The text is fetched before its length, because a number is converted to text by this call.
    // The view points into SQLite's memory and holds only until the next step or the release.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QByteArrayView(text, sqlite3_value_bytes(v)) : QByteArrayView();
}

Currency Query::currency(int i) const
{
    if (!live())
        return {};
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    switch (sqlite3_value_type(v)) {
    // A stored integer already is the count of ten-thousandths: 12345 is 1.2345. NULL reads as
    // zero, and reals and text take the slower way through Value.
    case SQLITE_INTEGER: return Currency::fromRaw(sqlite3_value_int64(v));
    case SQLITE_NULL: return {};
    default: return value(i).asCurrency();
    }
}

qint64 Query::integer(int i) const
{
    if (!live())
        return 0;
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    case SQLITE_NULL: return 0;
    default: return value(i).asLong();
    }
}

bool Query::isNull(int i) const { return !live() || sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

bool Query::isText(int i) const { return live() && sqlite3_column_type(m_stmt, i) == SQLITE_TEXT; }

Value Query::value(const QString& name) const
{
    // Compares the names again at each call and returns the first match, so with duplicate column
    // names the leftmost wins. Loops over many rows are cheaper by index.
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    return {};
}

// ---------------------------------------------------------------- prepared statement

Statement Database::prepare(const QString& sql)
{
    Statement s;
    if (!s.attach(d))
        return s;
    d->error.clear();
    // No cache key is set, so release() finalises this statement instead of keeping it on the
    // connection.
    s.m_stmt = preparePersistent(*d, sql);
    if (!s.m_stmt)
        s.m_error = d->error;
    return s;
}

bool Statement::execute(const Params& params)
{
    if (!live()) {
        m_error = failure::databaseClosed();
        return false;
    }
    // Prepared before a transaction whose BEGIN failed, it is refused as any other statement.
    if (!m_conn->beginError.isEmpty()) {
        m_error = m_conn->beginError;
        return false;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this must
    // precede bindAll().
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!bindAll(m_stmt, params, &m_error))
        return false;
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        m_error = sqliteError(m_conn->db);
        return false;
    }
    m_conn->changes = sqlite3_changes64(m_conn->db);
    return true;
}

// ---------------------------------------------------------------- transaction

Transaction::Transaction(Database& db) : m_conn(db.d)
{
    // On a closed connection nothing is counted; live() stays false, so commit() returns false and
    // the destructor does nothing.
    if (!m_conn || !m_conn->db)
        return;
    m_generation = m_conn->generation;
    m_outer = m_conn->txDepth == 0;
    // IMMEDIATE takes the write lock at once, so a database locked by another writer is reported
    // here and not at the first write halfway through.
    if (m_outer && sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_conn->beginError = sqliteError(m_conn->db);
        m_conn->rollbackOnly = true;
    }
    // Counted also when BEGIN failed, so that a transaction opened inside this one does not take
    // itself for the outermost and send a BEGIN of its own.
    ++m_conn->txDepth;
}

bool Transaction::live() const
{
    return m_conn && m_conn->db && m_conn->generation == m_generation;
}

Transaction::~Transaction()
{
    if (m_done || !live())
        return;
    --m_conn->txDepth;
    if (m_outer) {
        // After a failed BEGIN there is no transaction to roll back.
        if (m_conn->beginError.isEmpty())
            sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_conn->rollbackOnly = false;
        m_conn->beginError.clear();
    } else {
        // There are no savepoints, so an inner part cannot be undone alone. If A commits and B is
        // abandoned inside the same outer transaction, the outer commit rolls back both.
        m_conn->rollbackOnly = true;
    }
}

namespace {

// Why a transaction that cannot commit stores nothing: its BEGIN's failure, or a part that failed.
QString rollbackReason(const Connection& c)
{
    if (!c.beginError.isEmpty())
        return c.beginError;
    return failure::withDetail(QStringLiteral("Kaydın bir bölümü yapılamadığı için hiçbiri saklanmadı. İşlemi yeniden deneyiniz."),
                               QStringLiteral("transaction rolled back"));
}

} // namespace

bool Transaction::commit()
{
    if (m_done || !live()) {
        if (m_conn && !m_done)
            m_conn->error = failure::databaseClosed();
        return false;
    }
    // Marks the object as finished before anything can fail, so that the destructor neither lowers
    // the depth a second time nor rolls back.
    m_done = true;
    --m_conn->txDepth;
    m_conn->error.clear();
    if (!m_outer) {
        // Success of an inner commit only says that nothing has failed so far; its changes are
        // stored when the outermost one commits.
        if (m_conn->rollbackOnly)
            m_conn->error = rollbackReason(*m_conn);
        return !m_conn->rollbackOnly;
    }
    bool ok = !m_conn->rollbackOnly;
    if (!ok) {
        m_conn->error = rollbackReason(*m_conn);
        if (m_conn->beginError.isEmpty())
            sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        m_conn->error = sqliteError(m_conn->db);
        // A COMMIT that fails, for instance because the database is busy, can leave the
        // transaction open; without this the next BEGIN would fail. The error is taken beforehand.
        sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Both marks belong to the transaction that ended here; left set, they would doom or refuse
    // what follows.
    m_conn->rollbackOnly = false;
    m_conn->beginError.clear();
    return ok;
}

// ---------------------------------------------------------------- stored queries

QueryDef Database::queryDef(const QString& name)
{
    // Nothing is looked up yet, so a name that is not stored shows only at exists() or when the
    // query is run.
    QueryDef q;
    q.m_db = *this;
    q.m_name = name;
    return q;
}

bool QueryDef::exists() const
{
    Database db = m_db;
    return !db.scalar(QStringLiteral("SELECT 1 FROM QueryDefs WHERE Name = ?"), {m_name}).isNull();
}

QString QueryDef::sql() const
{
    Database db = m_db;
    return db.scalar(QStringLiteral("SELECT SQL FROM QueryDefs WHERE Name = ?"), {m_name}).asString();
}

bool QueryDef::setSql(const QString& sql)
{
    // One statement inserts or replaces, so no separate exists() is needed. ON CONFLICT(Name)
    // requires a unique index or primary key on Name.
    return m_db.execute(QStringLiteral("INSERT INTO QueryDefs (Name, SQL) VALUES (?, ?) ON CONFLICT(Name) DO UPDATE SET SQL = excluded.SQL"),
                        {m_name, sql});
}

Recordset QueryDef::openRecordset(Database::OpenMode mode, Database::Reading reading)
{
    const QString text = sql();
    Recordset rs;
    if (text.isEmpty()) {
        rs.m_error = QStringLiteral("stored query %1 not found").arg(m_name);
        return rs;
    }
    {
        // Prepares and binds without stepping, so that writing SQL and missing parameters are
        // reported before a recordset is opened. The inner block gives the trial statement up
        // before the real opening.
        Query check = m_db.readOnlyQuery(text, m_name, m_params);
        if (!check.isValid()) {
            rs.m_error = check.lastError();
            return rs;
        }
    }
    return m_db.openRecordset(text, mode, m_params, reading);
}

bool QueryDef::execute()
{
    // Unlike openRecordset(), this also runs SQL that changes data. A missing or empty stored text
    // gives false without running anything.
    const QString text = sql();
    return !text.isEmpty() && m_db.execute(text, m_params);
}

} // namespace dao
