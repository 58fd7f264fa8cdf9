/*
 * Counts and interrupts the work of running SQLite statements through the connection's progress
 * handler. SQLite keeps one such handler per connection, so the watches form a chain: the
 * connection points at the newest, each watch at the one before it, and settle gives the handler
 * to whoever is due. StepProgress sets the counted steps against an estimate and passes both on.
 */
#include "platform/dao/StatementWatch.h"

#include "platform/dao/Connection.h"

#include <sqlite3.h>

#include <algorithm>

namespace dao {

namespace {
// Virtual machine steps between two ticks: well under a millisecond of work.
constexpr int kStepsPerTick = 4000;
} // namespace

StatementWatch::StatementWatch(const Database& db, std::function<bool()> tick) : m_conn(db.d), m_tick(std::move(tick))
{
    if (!m_conn || !m_conn->db)
        return;
    m_outer = m_conn->watch;
    m_conn->watch = this;
    arm();
}

StatementWatch::~StatementWatch()
{
    if (!m_conn || m_conn->watch != this)
        return;
    // The older watch goes back first, because settle decides by c.watch whose handler to set.
    m_conn->watch = m_outer;
    settle(*m_conn);
}

namespace {
int checkStop(void* connection)
{
    const auto* c = static_cast<const Connection*>(connection);
    return c->stop && c->stop->load() ? 1 : 0;
}
} // namespace

void StatementWatch::settle(Connection& c)
{
    if (!c.db)
        return;
    if (c.watch)
        c.watch->arm();
    else if (c.stop)
        sqlite3_progress_handler(c.db, kStepsPerTick, &checkStop, &c);
    else
        sqlite3_progress_handler(c.db, 0, nullptr, nullptr);
}

bool StatementWatch::stopping(const Database& db)
{
    return db.d && db.d->watch && db.d->watch->m_stopped;
}

void StatementWatch::arm()
{
    sqlite3_progress_handler(m_conn->db, kStepsPerTick, &StatementWatch::progress, this);
}

int StatementWatch::progress(void* self)
{
    auto* watch = static_cast<StatementWatch*>(self);
    watch->m_steps += kStepsPerTick;
    Connection& c = *watch->m_conn;
    if (c.stop && c.stop->load())
        watch->m_stopped = true;
    // m_stopped sticks, so a further statement under this watch ends at its first tick without
    // asking m_tick.
    if (watch->m_stopped)
        return 1;
    if (c.ticking)
        return 0;
    c.ticking = true;
    const bool goOn = watch->m_tick();
    c.ticking = false;
    watch->m_stopped = !goOn;
    return goOn ? 0 : 1;
}

// m_watch is declared last, so m_tell and m_total are set before a tick can reach them.
StepProgress::StepProgress(const Database& db, qint64 estimate, std::function<bool(qint64, qint64)> tell)
    : m_tell(std::move(tell)), m_total(std::max<qint64>(1, estimate)), m_watch(db, [this] { return this->tell(); })
{
}

void StepProgress::reestimate(qint64 remaining)
{
    m_total = std::max<qint64>(1, m_watch.steps() + remaining);
}

bool StepProgress::tell()
{
    // With a total of 100000 and 160000 steps done, m_tell hears 170001 as the total.
    const qint64 done = m_watch.steps();
    // Past the estimate, the end stays a sixteenth of the way ahead.
    return m_tell(done, std::max(m_total, done + done / 16 + 1));
}

// Gaps count too: row numbers 5, 6 and 14 give 10.
qint64 rowNumberSpan(Database& db, const QString& table)
{
    // Each end in a statement of its own: MAX(rowid) - MIN(rowid) in one reads the whole table.
    return db.scalar(QStringLiteral("SELECT IFNULL((SELECT MAX(rowid) FROM %1) - (SELECT MIN(rowid) FROM %1) + 1, 0)").arg(table)).asLong();
}

} // namespace dao
