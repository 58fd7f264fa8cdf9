/*
 * Lets one thread stop SQLite work running on others, and spreads a read over several connections.
 * A WorkConnection ties a connection to its WorkState in two ways: the handle is listed so that
 * stop can interrupt a running statement, and the progress handler watches the stop flag for
 * statements begun later. readSideBySide builds on this, its readers drawing slice numbers from
 * one shared counter.
 */
#include "platform/dao/WorkState.h"

#include "platform/dao/Connection.h"
#include "platform/dao/StatementWatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace dao {

void WorkState::stop()
{
    // The flag is set before the lock is taken: a handle attached meanwhile is either in the list
    // walked here or finds the flag set in attach.
    m_stop = true;
    const QMutexLocker guard(&m_mutex);
    for (sqlite3* handle : m_handles)
        sqlite3_interrupt(handle);
}

void WorkState::setProgress(qint64 done, qint64 total)
{
    m_total = total;
    m_done = done;
}

std::pair<qint64, qint64> WorkState::progress() const
{
    return {m_done.load(), m_total.load()};
}

void WorkState::attach(sqlite3* handle)
{
    const QMutexLocker guard(&m_mutex);
    m_handles.push_back(handle);
    // A stop asked for before the connection came interrupts it too.
    if (m_stop)
        sqlite3_interrupt(handle);
}

void WorkState::detach(sqlite3* handle)
{
    const QMutexLocker guard(&m_mutex);
    m_handles.erase(std::remove(m_handles.begin(), m_handles.end(), handle), m_handles.end());
}

WorkConnection::WorkConnection(WorkState& state, const QString& path, int options) : m_state(state)
{
    OpenError error;
    m_db = Database::open(path, &error, options);
    if (!m_db.isOpen()) {
        m_openError = error.message;
        return;
    }
    attach();
}

WorkConnection::WorkConnection(WorkState& state, Database db) : m_state(state), m_db(std::move(db))
{
    if (m_db.isOpen())
        attach();
}

// The connection keeps a pointer to the state's stop flag, so the state must outlive this object.
void WorkConnection::attach()
{
    m_handle = m_db.handle();
    // The progress handler looks at the stop a few thousand steps apart: a statement begun after
    // the interrupt has gone by stops there.
    m_db.d->stop = &m_state.m_stop;
    m_db.d->work = &m_state;
    // settle chooses the handler by c.stop, so it comes after stop is set.
    StatementWatch::settle(*m_db.d);
    m_state.attach(m_handle);
}

WorkConnection::~WorkConnection()
{
    if (!m_handle)
        return;
    m_state.detach(m_handle);
    // The fields are reset only if the database still holds the handle attached here; one closed
    // or reopened since is left alone.
    if (m_db.d && m_db.d->db == m_handle) {
        m_db.d->stop = nullptr;
        m_db.d->work = nullptr;
        StatementWatch::settle(*m_db.d);
    }
}

WorkState* WorkConnection::stateOf(const Database& db)
{
    return db.d ? db.d->work : nullptr;
}

// 8 readers for 3 slices give 3, and no slices still give 1. A database without a path has no file
// that a second connection could open.
int sideBySideReaders(const Database& db, int readers, std::size_t slices)
{
    return db.path().isEmpty() ? 1 : std::clamp(readers, 1, int(std::max<std::size_t>(1, slices)));
}

QString readSideBySide(Database& db, int readers, std::size_t slices,
                       const std::function<bool(Database& conn, int reader, std::size_t slice)>& read, WorkState* state,
                       const std::function<void(int reader)>& done)
{
    if (!state)
        state = WorkConnection::stateOf(db);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};
    const auto take = [&](Database& conn, int reader) {
        // The ending conditions are tested before next++ hands out a number, so no slice is
        // claimed and then dropped. Slices other readers have already begun run to their end.
        for (std::size_t i; !ended && !(state && state->stopped()) && (i = next++) < slices;)
            if (!read(conn, reader, i))
                ended = true;
        if (done)
            done(reader);
    };
    const int count = sideBySideReaders(db, readers, slices);
    // Sized before the threads start, and each thread writes its own element only, so no lock is
    // needed.
    std::vector<QString> opening(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    for (int n = 1; n < count; ++n)
        threads.emplace_back([&, n] {
            // Both live inside the thread's function, so the connection is opened, used and closed
            // on that thread.
            std::optional<WorkConnection> work;
            Database plain;
            Database* conn = &plain;
            if (state) {
                work.emplace(*state, db.path());
                conn = &work->db();
                opening[std::size_t(n)] = work->openError();
            } else {
                OpenError e;
                plain = Database::open(db.path(), &e, Database::NoCheck);
                opening[std::size_t(n)] = e.message;
            }
            // One failed opening ends the whole read, and done is not called for this reader.
            if (!conn->isOpen()) {
                ended = true;
                return;
            }
            take(*conn, n);
        });
    take(db, 0);
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (std::thread& t : threads)
        t.join();
    for (const QString& e : opening)
        if (!e.isEmpty())
            return e;
    // Also reached after a read gave false or a stop, so an empty result does not mean that every
    // slice was read.
    return {};
}

} // namespace dao
