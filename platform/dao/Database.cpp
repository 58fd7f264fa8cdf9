#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Prepared.h"
#include "platform/dao/SqlText.h"
#include "platform/errors/Failure.h"

#include <sqlite3.h>

namespace dao {

// ---------------------------------------------------------------- statements

QString sqliteError(sqlite3* db)
{
    return db ? failure::database(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))) : failure::databaseClosed();
}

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
    size_t next = 0;
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        QVariant v;
        if (name && (name[0] == ':' || name[0] == '@' || name[0] == '$')) {
            const QString key = QString::fromUtf8(name + 1);
            auto it = params.named().constFind(key);
            if (it == params.named().constEnd() && qstrcmp(name, Database::kRowsNeeded) == 0) {
                v = qint64(-1); // a bounded sort read whole; page reads bind their own bound
            } else if (it == params.named().constEnd()) {
                // Parameter names are case-insensitive.
                bool found = false;
                for (auto j = params.named().constBegin(); j != params.named().constEnd(); ++j)
                    if (j.key().compare(key, Qt::CaseInsensitive) == 0) {
                        v = j.value();
                        found = true;
                        break;
                    }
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

// A statement asked for while a statement watch ticks on the connection (see StatementWatch).
bool busyTicking(Connection& c)
{
    if (c.ticking)
        c.error = QStringLiteral("Veritabanı başka bir işle meşgul.");
    return c.ticking;
}

} // namespace

bool prepareStmt(Connection& c, const QString& sql, const Params& params, Stmt& out)
{
    if (!c.db) {
        c.error = failure::databaseClosed();
        return false;
    }
    if (busyTicking(c))
        return false;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(c.db, utf8.constData(), int(utf8.size()), &out.st, nullptr) != SQLITE_OK) {
        c.error = sqliteError(c.db);
        return false;
    }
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
    if (busyTicking(c))
        return nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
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

bool Database::execute(const QString& sql, const Params& params)
{
    if (!d)
        return false;
    d->error.clear(); // an error belongs to the call that met it
    Stmt st;
    if (!prepareStmt(*d, sql, params, st))
        return false;
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        d->error = sqliteError(d->db);
        return false;
    }
    d->changes = sqlite3_changes64(d->db);
    return true;
}

bool Database::executeScript(const QString& sql)
{
    if (d)
        d->error.clear();
    if (!isOpen() || busyTicking(*d))
        return false;
    char* message = nullptr;
    if (sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        d->error = failure::database(sqlite3_extended_errcode(d->db), QString::fromUtf8(message));
        sqlite3_free(message);
        return false;
    }
    return true;
}

Value Database::scalar(const QString& sql, const Params& params)
{
    return scalarRead(sql, params).value;
}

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
    st.st = nullptr;
    return q;
}

Query Database::readOnlyQuery(const QString& sql, const QString& source, const Params& params)
{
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
    sqlite3_stmt* st = d->cached.take(sql);
    if (!st && !(st = preparePersistent(*d, sql))) {
        q.m_error = d->error;
        return q;
    }
    q.m_stmt = st;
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
    Database self(*this);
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
    return v.isNull() ? -1 : v.asInt();
}

// ---------------------------------------------------------------- query

StatementHandle::StatementHandle(StatementHandle&& o) noexcept
    : m_conn(std::move(o.m_conn)), m_stmt(o.m_stmt), m_generation(o.m_generation), m_error(std::move(o.m_error)),
      m_cacheKey(std::move(o.m_cacheKey))
{
    o.m_stmt = nullptr;
}

StatementHandle& StatementHandle::operator=(StatementHandle&& o) noexcept
{
    if (this != &o) {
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
        if (!m_cacheKey.isEmpty() && m_conn->db && !m_conn->cached.contains(m_cacheKey)) {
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
    return m_stmt && m_conn && m_conn->db && m_conn->generation == m_generation;
}

bool Query::next()
{
    if (!live()) {
        if (m_stmt)
            m_error = failure::databaseClosed();
        release();
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_error = sqliteError(m_conn ? m_conn->db : nullptr);
    release();
    return false;
}

int Query::columnCount() const { return live() ? sqlite3_column_count(m_stmt) : 0; }
QString Query::columnName(int i) const { return live() ? QString::fromUtf8(sqlite3_column_name(m_stmt, i)) : QString(); }
FieldType Query::fieldType(int i) const
{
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QByteArrayView(text, sqlite3_value_bytes(v)) : QByteArrayView();
}

Currency Query::currency(int i) const
{
    if (!live())
        return {};
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    switch (sqlite3_value_type(v)) {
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

Value Query::value(const QString& name) const
{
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
    if (!m_conn || !m_conn->db)
        return;
    m_generation = m_conn->generation;
    m_outer = m_conn->txDepth == 0;
    if (m_outer) {
        m_conn->rollbackOnly = sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
    }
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
        sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_conn->rollbackOnly = false;
    } else {
        m_conn->rollbackOnly = true;
    }
}

bool Transaction::commit()
{
    if (m_done || !live())
        return false;
    m_done = true;
    --m_conn->txDepth;
    if (!m_outer)
        return !m_conn->rollbackOnly;
    m_conn->error.clear();
    const bool ok = !m_conn->rollbackOnly && sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        m_conn->error = sqliteError(m_conn->db);
        sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_conn->rollbackOnly = false;
    return ok;
}

// ---------------------------------------------------------------- recordset

Recordset Database::openRecordset(const QString& sqlOrTable, OpenMode mode, const Params& params, Reading reading)
{
    Recordset rs;
    rs.m_db = *this;
    if (d)
        d->error.clear();
    const bool isTable = !looksLikeSql(sqlOrTable);
    const QString sql = isTable ? QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(sqlOrTable.trimmed())) : sqlOrTable;
    // A dynaset that can be changed is read at once: its rows are edited, added and deleted in memory.
    if (!rs.load(sql, params, reading != AllAtOnce, mode == Dynaset, reading == OnDemandOrdered))
        return rs;
    if (mode == Dynaset && !rs.m_table.isEmpty())
        return rs;
    rs.m_table.clear();
    return rs;
}

Recordset::Recordset() = default;

namespace {

// A page holds a screenful of rows with room to spare (a maximized list shows some 45): the first
// page is all a list reads before its first paint.
constexpr int kPageRows = 64;

// Binds the bound of the statement's sorted subquery (kRowsNeeded); false when it has none.
bool bindRowsNeeded(sqlite3_stmt* st, qint64 rows)
{
    const int at = sqlite3_bind_parameter_index(st, Database::kRowsNeeded);
    return at > 0 && sqlite3_bind_int64(st, at, rows) == SQLITE_OK;
}

} // namespace

// Reads the page first and, when the page before it was read (the list is read in order), at least
// kRunPages pages and as many as come before it, up to the next page already read: reading on to
// the end runs the statement (and a sort it needs) a few times only.
bool Recordset::readPages(int first) const
{
    if (!m_db.d || !m_db.d->db) {
        m_error = failure::databaseClosed();
        return false;
    }
    constexpr int kRunPages = 32;
    int pages = 1;
    if (first > 0 && m_pages.count(first - 1))
        while (pages < std::max(first, kRunPages) && !m_pages.count(first + pages))
            ++pages;
    Stmt st;
    if (!prepareStmt(*m_db.d, pageStatement(m_sql, pages * kPageRows, first * kPageRows), m_params, st)) {
        m_error = m_db.d->error;
        return false;
    }
    bool bounded = bindRowsNeeded(st.st, qint64(first + pages + 1) * kPageRows);
    const int n = fieldCount();
    int read = 0;
    for (;;) {
        int rc;
        std::vector<std::vector<QVariant>>* page = nullptr;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
            if (read % kPageRows == 0) {
                page = &m_pages[first + read / kPageRows];
                page->clear();
                page->reserve(kPageRows);
            }
            std::vector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(columnValue(st.st, i));
            page->push_back(std::move(row));
            ++read;
        }
        if (rc != SQLITE_DONE) {
            m_error = sqliteError(m_db.d->db);
            return false;
        }
        // Short: the list's end, or rows the bounded sort kept that the statement left out.
        if (!bounded || read == pages * kPageRows)
            break;
        sqlite3_reset(st.st);
        bindRowsNeeded(st.st, -1);
        bounded = false;
        read = 0;
    }
    const int end = first * kPageRows + read;
    m_read = std::max(m_read, end);
    if (read < pages * kPageRows)
        m_count = end;
    return true;
}

// Reads the page last and the one before it (when the last page is short, or a run of pages
// before it when the page after it was read) by the statement in reverse order from the end;
// false when the rows do not come as the count says (the caller reads forwards then).
bool Recordset::readPagesFromEnd(int last) const
{
    constexpr int kRunPages = 32;
    const int lastPage = (m_count - 1) / kPageRows;
    int pages = 1;
    if (last == lastPage || m_pages.count(last + 1))
        while (pages < (last == lastPage ? 2 : kRunPages) && last - pages >= 0 && !m_pages.count(last - pages))
            ++pages;
    const int first = last - pages + 1;
    const int end = std::min(m_count, (last + 1) * kPageRows);
    const int wanted = end - first * kPageRows;
    Stmt st;
    if (!prepareStmt(*m_db.d, pageStatement(m_reverseSql, wanted, m_count - end), m_params, st)) {
        m_error = m_db.d->error;
        return false;
    }
    bool bounded = bindRowsNeeded(st.st, qint64(m_count - end) + wanted + kPageRows);
    const int n = fieldCount();
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(size_t(wanted));
    for (;;) {
        int rc;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW && int(rows.size()) < wanted) {
            std::vector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.push_back(columnValue(st.st, i));
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return false;
        if (int(rows.size()) == wanted)
            break;
        if (!bounded)
            return false;
        sqlite3_reset(st.st);
        bindRowsNeeded(st.st, -1);
        bounded = false;
        rows.clear();
    }
    for (int page = first; page <= last; ++page) {
        std::vector<std::vector<QVariant>>& into = m_pages[page];
        into.clear();
        const int from = page * kPageRows, to = std::min(end, from + kPageRows);
        into.reserve(size_t(to - from));
        for (int position = from; position < to; ++position)
            into.push_back(std::move(rows[size_t(end - 1 - position)]));
    }
    m_read = std::max(m_read, end);
    return true;
}

const std::vector<QVariant>* Recordset::pageRow(int position) const
{
    if (position < 0 || (m_count >= 0 && position >= m_count))
        return nullptr;
    const int page = position / kPageRows;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        // Nearer the end than the start: read from the end when the order can be turned round.
        const bool fromEnd = !m_reverseSql.isEmpty() && m_count > 0 && m_count - position < position;
        if (!(fromEnd && readPagesFromEnd(page)) && !readPages(page))
            return nullptr;
        it = m_pages.find(page);
        if (it == m_pages.end())
            return nullptr;
    }
    const size_t at = size_t(position % kPageRows);
    return at < it->second.size() ? &it->second[at] : nullptr;
}

bool Recordset::hasRow(int position) const
{
    if (m_onDemand)
        return pageRow(position) != nullptr;
    return position >= 0 && position < recordCount();
}

int Recordset::knownRows() const
{
    if (m_onDemand)
        return m_count >= 0 ? m_count : m_read;
    return recordCount();
}

bool Recordset::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool Recordset::load(const QString& sql, const Params& params, bool onDemand, bool dynaset, bool ordered)
{
    m_sql = sql;
    m_reverseSql.clear();
    m_params = params;
    m_open = false;
    m_onDemand = false;
    m_pages.clear();
    m_count = -1;
    m_read = 0;
    m_rows.clear();
    m_deleted = 0;
    m_names.clear();
    m_types.clear();
    m_widths.clear();
    m_columns.clear();
    m_table.clear();
    if (!m_db.d)
        return fail(failure::databaseClosed());
    Connection& c = *m_db.d;
    Stmt st;
    if (!prepareStmt(c, sql, params, st))
        return fail(c.error);
    const int n = sqlite3_column_count(st.st);
    QString table;
    bool single = true;
    for (int i = 0; i < n; ++i) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(st.st, i)));
        const char* decl = sqlite3_column_decltype(st.st, i);
        m_types.push_back(fieldTypeFromDeclared(decl ? QString::fromUtf8(decl) : QString()));
        m_widths.push_back(decl ? textWidthFromDeclared(QString::fromUtf8(decl)) : 0);
        const char* t = sqlite3_column_table_name(st.st, i);
        const char* origin = sqlite3_column_origin_name(st.st, i);
        m_columns.push_back(origin ? QString::fromUtf8(origin) : QString());
        if (t) {
            const QString tn = QString::fromUtf8(t);
            if (table.isEmpty())
                table = tn;
            else if (tn.compare(table, Qt::CaseInsensitive) != 0)
                single = false;
        }
    }
    // A plain SELECT over one table can be changed through its rowid.
    Stmt rowidSt;
    if ((dynaset || !onDemand) && single && !table.isEmpty() && sql.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("GROUP BY"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("DISTINCT"), Qt::CaseInsensitive)) {
        const QString body = sql.trimmed().mid(7);
        const QString withRowid = QStringLiteral("SELECT _rowid_ AS __rowid__, ") + body;
        QString keepError = c.error;
        if (prepareStmt(c, withRowid, params, rowidSt) && sqlite3_column_count(rowidSt.st) == n + 1)
            m_table = table;
        else {
            sqlite3_finalize(rowidSt.st);
            rowidSt.st = nullptr;
            c.error = keepError;
        }
    }
    // A dynaset that can be changed is read at once: its rows are edited, added and deleted in memory.
    if (onDemand && !(dynaset && rowidSt.st)) {
        m_table.clear();
        m_onDemand = true;
        if (ordered)
            m_reverseSql = reversedStatement(sql);
        m_editMode = EditNone;
        m_open = readPages(0);
        if (m_open) {
            m_error.clear();
            settle(0, 1);
        }
        return m_open;
    }
    m_onDemand = false;
    sqlite3_stmt* reader = rowidSt.st ? rowidSt.st : st.st;
    const int offset = rowidSt.st ? 1 : 0;
    int rc;
    while ((rc = sqlite3_step(reader)) == SQLITE_ROW) {
        Row row;
        row.rowid = offset ? sqlite3_column_int64(reader, 0) : 0;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.push_back(columnValue(reader, i + offset));
        m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return fail(sqliteError(c.db));
    m_open = true;
    m_error.clear();
    m_editMode = EditNone;
    settle(0, 1);
    return true;
}

bool Recordset::requery()
{
    const QString table = m_table;
    const bool ok = load(m_sql, m_params, m_onDemand, !m_onDemand, !m_reverseSql.isEmpty());
    if (table.isEmpty())
        m_table.clear();
    return ok;
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < int(m_names.size()); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::hasCurrent() const
{
    if (m_onDemand)
        return m_cur >= 0 && pageRow(m_cur) != nullptr;
    return m_cur >= 0 && m_cur < int(m_rows.size()) && !m_rows[m_cur].deleted;
}

Value Recordset::value(int i) const
{
    if (i < 0 || i >= fieldCount())
        return {};
    if (m_editMode != EditNone)
        return Value(m_buffer[i]);
    if (m_onDemand)
        return hasCurrent() ? Value((*pageRow(m_cur))[i]) : Value();
    return hasCurrent() ? Value(m_rows[m_cur].values[i]) : Value();
}

Value Recordset::value(const QString& name) const
{
    return value(fieldIndex(name));
}

bool Recordset::setValue(const QString& name, const QVariant& value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return fail(QStringLiteral("unknown field %1").arg(name));
    if (m_editMode == EditNone)
        return fail(QStringLiteral("no edit in progress"));
    m_buffer[i] = toStored(value);
    m_dirty[i] = true;
    return true;
}

int Recordset::recordCount() const
{
    if (!m_onDemand)
        return int(m_rows.size()) - m_deleted;
    if (m_count < 0 && m_counter) {
        if (const std::optional<int> counted = m_counter())
            m_count = *counted;
    }
    if (m_count < 0) {
        Stmt st;
        if (!m_db.d || !prepareStmt(*m_db.d, countStatement(m_sql), m_params, st)
            || sqlite3_step(st.st) != SQLITE_ROW) {
            m_error = m_db.d ? sqliteError(m_db.d->db) : failure::databaseClosed();
            return m_read;
        }
        m_count = int(sqlite3_column_int64(st.st, 0));
    }
    return m_count;
}

int Recordset::absolutePosition() const
{
    if (!hasCurrent())
        return -1;
    if (m_deleted == 0 || m_onDemand)
        return m_cur;
    int pos = 0;
    for (int i = 0; i < m_cur; ++i)
        pos += m_rows[i].deleted ? 0 : 1;
    return pos;
}

int Recordset::indexOfPosition(int position) const
{
    if (m_onDemand)
        return pageRow(position) ? position : -1;
    if (position < 0 || position >= recordCount())
        return -1;
    if (m_deleted == 0)
        return position;
    int pos = 0;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].deleted)
            continue;
        if (pos++ == position)
            return i;
    }
    return -1;
}

bool Recordset::setAbsolutePosition(int position)
{
    const int index = indexOfPosition(position);
    if (index < 0)
        return false;
    m_cur = index;
    m_bof = m_eof = false;
    return true;
}

Value Recordset::valueAt(int position, int field) const
{
    const int index = indexOfPosition(position);
    if (index < 0 || field < 0 || field >= fieldCount())
        return {};
    if (m_editMode == EditInProgress && index == m_cur)
        return Value(m_buffer[field]);
    if (m_onDemand)
        return Value((*pageRow(index))[field]);
    return Value(m_rows[index].values[field]);
}

// Puts the cursor on the first live row from index in the given direction, or past the end.
void Recordset::settle(int index, int direction)
{
    m_noMatch = false;
    if (!m_onDemand)
        while (index >= 0 && index < int(m_rows.size()) && m_rows[index].deleted)
            index += direction;
    if (m_onDemand ? pageRow(index) != nullptr : index >= 0 && index < int(m_rows.size())) {
        m_cur = index;
        m_bof = m_eof = false;
        return;
    }
    if (m_onDemand ? pageRow(0) == nullptr : recordCount() == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else if (direction > 0) {
        m_cur = m_onDemand ? std::max(index, 0) : int(m_rows.size());
        m_eof = true;
        m_bof = false;
    } else {
        m_cur = -1;
        m_bof = true;
        m_eof = false;
    }
}

void Recordset::moveFirst() { settle(0, 1); }
void Recordset::moveLast() { settle((m_onDemand ? recordCount() : int(m_rows.size())) - 1, -1); }

void Recordset::moveNext()
{
    if (m_eof)
        return;
    settle(m_cur + 1, 1);
}

void Recordset::movePrevious()
{
    if (m_bof)
        return;
    settle(m_cur - 1, -1);
}

bool Recordset::findFirst(const std::function<bool(const Recordset&)>& match)
{
    const int keep = m_cur;
    const bool keepBof = m_bof, keepEof = m_eof;
    for (int i = 0; m_onDemand ? pageRow(i) != nullptr : i < int(m_rows.size()); ++i) {
        if (!m_onDemand && m_rows[i].deleted)
            continue;
        m_cur = i;
        if (match(*this)) {
            m_bof = m_eof = false;
            m_noMatch = false;
            return true;
        }
    }
    m_cur = keep;
    m_bof = keepBof;
    m_eof = keepEof;
    m_noMatch = true;
    return false;
}

bool Recordset::findFirst(const QString& field, const QVariant& value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        return fail(QStringLiteral("unknown field %1").arg(field));
    const QVariant wanted = toStored(value);
    return findFirst([&](const Recordset& rs) {
        const QVariant& v = rs.m_onDemand ? (*rs.pageRow(rs.m_cur))[i] : rs.m_rows[rs.m_cur].values[i];
        if (v.isNull() || wanted.isNull())
            return v.isNull() && wanted.isNull();
        if (v.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString)
            return v.toString() == wanted.toString();
        return v.toDouble() == wanted.toDouble();
    });
}

bool Recordset::addNew()
{
    if (!updatable())
        return fail(QStringLiteral("recordset cannot be changed"));
    m_buffer.assign(m_names.size(), QVariant());
    m_dirty.assign(m_names.size(), false);
    m_editMode = EditAdd;
    return true;
}

bool Recordset::edit()
{
    if (!updatable())
        return fail(QStringLiteral("recordset cannot be changed"));
    if (!hasCurrent())
        return fail(QStringLiteral("no current record"));
    m_buffer = m_rows[m_cur].values;
    m_dirty.assign(m_names.size(), false);
    m_editMode = EditInProgress;
    return true;
}

void Recordset::cancelUpdate()
{
    m_editMode = EditNone;
    m_buffer.clear();
    m_dirty.clear();
}

bool Recordset::fetchRow(qint64 rowid, std::vector<QVariant>& into)
{
    QStringList cols;
    for (size_t i = 0; i < m_names.size(); ++i)
        cols << (m_columns[i].isEmpty() ? QStringLiteral("NULL") : quoteIdentifier(m_columns[i]));
    Stmt st;
    if (!prepareStmt(*m_db.d, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(cols.join(QLatin1String(", ")), quoteIdentifier(m_table)),
                 {rowid}, st))
        return fail(m_db.d->error);
    if (sqlite3_step(st.st) != SQLITE_ROW)
        return fail(QStringLiteral("row %1 not found").arg(rowid));
    into.clear();
    for (size_t i = 0; i < m_names.size(); ++i)
        into.push_back(m_columns[i].isEmpty() ? (i < m_buffer.size() ? m_buffer[i] : QVariant()) : columnValue(st.st, int(i)));
    return true;
}

bool Recordset::update()
{
    if (m_editMode == EditNone)
        return fail(QStringLiteral("no edit in progress"));
    QStringList cols;
    Params params;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!m_dirty[i] || m_columns[i].isEmpty())
            continue;
        cols << quoteIdentifier(m_columns[i]);
        params.add(m_buffer[i]);
    }
    qint64 rowid = 0;
    if (m_editMode == EditAdd) {
        QString sql;
        if (cols.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table));
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table), cols.join(QLatin1String(", ")),
                           QStringList(cols.size(), QStringLiteral("?")).join(QLatin1String(", ")));
        if (!m_db.execute(sql, params))
            return fail(m_db.lastError());
        rowid = m_db.lastInsertId();
        Row row;
        row.rowid = rowid;
        if (!fetchRow(rowid, row.values))
            return false;
        m_rows.push_back(std::move(row));
        if (m_cur < 0 || m_cur >= int(m_rows.size()) - 1) {
            // DAO leaves the position where it was; with no current row the new one becomes current.
            if (recordCount() == 1)
                settle(0, 1);
        }
    } else {
        rowid = m_rows[m_cur].rowid;
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            params.add(rowid);
            if (!m_db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?").arg(quoteIdentifier(m_table), sets.join(QLatin1String(", "))), params))
                return fail(m_db.lastError());
        }
        if (!fetchRow(rowid, m_rows[m_cur].values))
            return false;
    }
    m_lastModified = rowid;
    cancelUpdate();
    return true;
}

bool Recordset::deleteCurrent()
{
    if (!updatable())
        return fail(QStringLiteral("recordset cannot be changed"));
    if (!hasCurrent())
        return fail(QStringLiteral("no current record"));
    if (!m_db.execute(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoteIdentifier(m_table)), {m_rows[m_cur].rowid}))
        return fail(m_db.lastError());
    m_rows[m_cur].deleted = true;
    ++m_deleted;
    return true;
}

bool Recordset::moveToLastModified()
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (!m_rows[i].deleted && m_rows[i].rowid == m_lastModified) {
            m_cur = i;
            m_bof = m_eof = false;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- stored queries

QueryDef Database::queryDef(const QString& name)
{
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
    const QString text = sql();
    return !text.isEmpty() && m_db.execute(text, m_params);
}

} // namespace dao
