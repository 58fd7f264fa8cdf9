/*
 * Runs a SELECT on SQLite and puts a cursor over its result, which is held in one of two ways.
 * load either reads every row into m_rows, with its rowid where one can be had, or keeps only the
 * statement and lets pageRow fetch 64-row pages into m_pages as positions are asked for. So const
 * methods may run SQL and fill the cache. Changes work on m_rows: addNew or edit opens m_buffer,
 * setValue fills it and marks fields dirty, and update writes those fields and reads the row back.
 * settle places the cursor for the move methods and keeps m_cur, m_bof and m_eof in step.
 */
#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Prepared.h"
#include "platform/dao/SqlText.h"
#include "platform/errors/Failure.h"

#include <sqlite3.h>

#include <algorithm>

namespace dao {

// On failure the recordset still comes back, with its error set and not open. m_db has to be set
// before load, which prepares its statements on that connection.
Recordset Database::openRecordset(const QString& sqlOrTable, OpenMode mode, const Params& params, Reading reading)
{
    Recordset rs;
    rs.m_db = *this;
    if (d)
        d->error.clear();
    // Text that does not look like SQL is taken as a table name, trimmed and quoted, so a name
    // with spaces or one that is a keyword works too.
    const bool isTable = !looksLikeSql(sqlOrTable);
    const QString sql = isTable ? QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(sqlOrTable.trimmed())) : sqlOrTable;
    // A dynaset that can be changed is read at once: its rows are edited, added and deleted in memory.
    if (!rs.load(sql, params, reading != AllAtOnce, mode == Dynaset, reading == OnDemandOrdered))
        return rs;
    if (mode == Dynaset && !rs.m_table.isEmpty())
        return rs;
    // load also finds the table for a snapshot read at once. Dropping the name here leaves such a
    // recordset without a table to write to, and requery relies on the empty name to keep it so.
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
    // SQLite numbers parameters from 1 and gives 0 for a name the statement does not have, hence
    // the test for more than 0.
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
    // The run grows with the distance read. After page 0, page 1 brings pages 1 to 32, page 33
    // brings 33 to 65, and page 66 brings 66 to 131. A jump to a page whose predecessor is not
    // cached reads that page alone.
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
    // The sort has to keep the skipped rows as well as the wanted ones, plus a page to spare. For
    // first 1 and 32 pages that is (1 + 32 + 1) * 64 = 2176 rows, of which 2048 are wanted after
    // the first 64.
    bool bounded = bindRowsNeeded(st.st, qint64(first + pages + 1) * kPageRows);
    const int n = fieldCount();
    int read = 0;
    for (;;) {
        int rc;
        std::vector<std::vector<QVariant>>* page = nullptr;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
            if (read % kPageRows == 0) {
                // Clearing matters for the second pass, which starts again at read 0 and fills the
                // same pages anew.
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
        // A statement that has been stepped must be reset before SQLite accepts a new binding. The
        // reset keeps the other bindings, so the caller's parameters stay in place; -1 lifts the
        // bound, and bounded turns false so that there is no third pass.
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
    // The last page takes the one before it along, however full it is. Further back, a page whose
    // successor is cached starts a run of up to 32, which stops at page 0 or at a page already
    // read. Other pages are read alone.
    constexpr int kRunPages = 32;
    const int lastPage = (m_count - 1) / kPageRows;
    int pages = 1;
    if (last == lastPage || m_pages.count(last + 1))
        while (pages < (last == lastPage ? 2 : kRunPages) && last - pages >= 0 && !m_pages.count(last - pages))
            ++pages;
    // With m_count 1000 and last 15, pages 14 and 15 are read: end is min(1000, 1024) = 1000, and
    // wanted is 1000 - 14 * 64 = 104, with no rows to skip. This needs m_count to be known, which
    // pageRow checks before calling.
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
        // After the loop, SQLITE_ROW only means that one more row was there once enough had been
        // collected. Other codes besides SQLITE_DONE are failures, and the caller then tries the
        // forward statement.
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
        // The rows came last first, so position p lies at end - 1 - p. With end 1000, position 999
        // is rows[0] and position 896 is rows[103]. Each is moved out once.
        const int from = page * kPageRows, to = std::min(end, from + kPageRows);
        into.reserve(size_t(to - from));
        for (int position = from; position < to; ++position)
            into.push_back(std::move(rows[size_t(end - 1 - position)]));
    }
    m_read = std::max(m_read, end);
    return true;
}

// The one way to a row read on demand: it answers from the cache or reads the page first. A null
// pointer means either no such row or a failed read. The pointer goes into m_pages, so it must not
// be kept across a load, which clears the pages.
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

// Gives a second recordset over the same statement, whose pages takeRows later merges back. m_db,
// m_counter and the cursor are not copied, so the reader needs a database of its own before it can
// read pages.
Recordset Recordset::reader(int position) const
{
    Recordset r;
    r.m_open = m_open;
    r.m_error = m_error;
    r.m_sql = m_sql;
    r.m_params = m_params;
    r.m_table = m_table;
    r.m_names = m_names;
    r.m_types = m_types;
    r.m_widths = m_widths;
    r.m_columns = m_columns;
    r.m_onDemand = m_onDemand;
    r.m_count = m_count;
    r.m_read = m_read;
    r.m_reverseSql = m_reverseSql;
    // The page before position goes along because readPages reads a long run only when it finds
    // that page cached. For position 130, on page 2, that is page 1; positions on page 0 have
    // none.
    const int before = position / kPageRows - 1;
    if (const auto it = m_pages.find(before); position >= 0 && it != m_pages.end())
        r.m_pages.insert(*it);
    return r;
}

// Pages the reader holds replace those of the same number here. The count is taken over only when
// the reader knows it, so that a count already found here is not lost to -1.
void Recordset::takeRows(const Recordset& reader)
{
    for (const auto& [page, rows] : reader.m_pages)
        m_pages[page] = rows;
    m_read = std::max(m_read, reader.m_read);
    if (reader.m_count >= 0)
        m_count = reader.m_count;
}

// On demand this may run a statement, since the page that holds the position is read if it is not
// cached.
bool Recordset::hasRow(int position) const
{
    if (m_onDemand)
        return pageRow(position) != nullptr;
    return position >= 0 && position < recordCount();
}

// Runs no statement, unlike recordCount: while the total is unknown, it gives the end of the
// furthest stretch read so far.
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

// Resets everything, then prepares the statement once for its column data before choosing how to
// read. requery passes m_sql and m_params themselves as sql and params, so these two are assigned
// but must not be cleared here.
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
        // A computed column has neither table nor origin name. It does not count against the
        // single table, and its empty entry in m_columns later keeps it out of INSERT and UPDATE.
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
    if ((dynaset || !onDemand) && single && !table.isEmpty() && plainSelect(sql)) {
        // Cuts off the seven characters of "SELECT " so that the rowid can go in front: SELECT *
        // FROM T becomes SELECT _rowid_ AS __rowid__, * FROM T. The count must then be n + 1, as
        // the values are read one column further on.
        const QString body = sql.trimmed().mid(7);
        const QString withRowid = QStringLiteral("SELECT _rowid_ AS __rowid__, ") + body;
        QString keepError = c.error;
        if (prepareStmt(c, withRowid, params, rowidSt) && sqlite3_column_count(rowidSt.st) == n + 1)
            m_table = table;
        else {
            // A refusal here, as for a table without rowids, is no failure of load: the rows are
            // then read through st. The pointer must be nulled, or Stmt's destructor would
            // finalise the statement a second time, and the earlier error text is put back.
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
        // m_onDemand is already true at this point, as settle must look for its row through
        // pageRow and not in m_rows. An empty result still opens, with m_bof and m_eof both set.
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
    // With the rowid in column 0, field i is column i + 1. Without it the fields start at 0 and
    // each row gets rowid 0.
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

// The flags are evaluated before load resets the members they come from. load names a table for
// any suitable result read at once, so a recordset that had none before gets it cleared again and
// stays unchangeable.
bool Recordset::requery()
{
    const QString table = m_table;
    const bool ok = load(m_sql, m_params, m_onDemand, !m_onDemand, !m_reverseSql.isEmpty());
    if (table.isEmpty())
        m_table.clear();
    return ok;
}

// Case does not matter, and where two columns share a name the first one wins.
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

// While an edit or an addition is open, the buffer answers, whatever row the cursor is on. An
// index out of range gives an empty value; the lookup by name relies on this, as fieldIndex gives
// -1 for an unknown name.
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

// Changes the buffer only; nothing reaches the database before update. The dirty mark is what puts
// a field into the statement, so fields never set keep the table's default in a new row and their
// stored value in an edited one.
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

// On demand, the total is asked for once and kept: first from m_counter, if set, and from a count
// statement when that gives nothing. If the count fails, m_count stays -1, so the next call tries
// again, and the rows read so far are given instead.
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

// Deleted rows keep their place in m_rows, so an index is not a position. With three rows of which
// the second is deleted, m_cur 2 is position 1; indexOfPosition turns position 1 back into index
// 2.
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

// Reads any row without moving the cursor. The row being edited shows its buffer; a row being
// added is in no position yet, so only EditInProgress is tested.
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
    // An empty result sets both ends at once. Otherwise the cursor rests one step outside the
    // rows, past the last or at -1, so that a move the other way lands on the nearest live row.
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
// On demand this needs the total, so it may run the count statement first. With no rows it passes
// -1 to settle, which sets both ends.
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

// The cursor stands on each row in turn while match runs, so match can read the fields through the
// recordset it is given. Without a hit the cursor and both end flags are put back and m_noMatch is
// set. On demand, the pages are read in order up to the hit.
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
        // Takes the stored value straight from the row rather than through value(), which would
        // give the buffer during an edit.
        const QVariant& v = rs.m_onDemand ? (*rs.pageRow(rs.m_cur))[i] : rs.m_rows[rs.m_cur].values[i];
        if (v.isNull() || wanted.isNull())
            return v.isNull() && wanted.isNull();
        // Null matches only null. If either side is text, both are compared as text, so the number
        // 5 matches "5" but not "5.0"; otherwise both are compared as doubles.
        if (v.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString)
            return v.toString() == wanted.toString();
        return v.toDouble() == wanted.toDouble();
    });
}

// Opens an empty buffer only. The row comes into being in update, and the cursor stays where it
// is.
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

// Reads a row back after a write, so that defaults, triggers and type conversions show in memory.
// Computed columns are selected as NULL to keep the indexes aligned, and their values come from
// m_buffer. It must therefore run before cancelUpdate clears the buffer.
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

// Writes the dirty fields that belong to a table column; cols and params grow together, so each ?
// meets its value. When the INSERT or UPDATE is refused, the edit stays open with its buffer, and
// the caller can correct a value or call cancelUpdate.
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
        // An INSERT with an empty column list is not valid SQL, hence DEFAULT VALUES when nothing
        // was set. arg() with several arguments fills all places in one pass, so a % in a name is
        // not taken for another place.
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
        // The row is the one at m_cur now, not the one edit saw, so the cursor must not move
        // between edit and update.
        rowid = m_rows[m_cur].rowid;
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            // The rowid goes in last, to meet the ? of the WHERE clause after those of SET: SET a
            // = ?, b = ? WHERE _rowid_ = ? takes a, b, rowid.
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
    // The row is marked, not erased, so the indexes of the others hold. The cursor stays on it,
    // and hasCurrent is false until a move finds a live row.
    m_rows[m_cur].deleted = true;
    ++m_deleted;
    return true;
}

// Goes to the row last added or edited through update. Deleted rows are passed over because SQLite
// can give a freed rowid to a new row, so two entries may share one. If none is found, the cursor
// stays put.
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

} // namespace dao
