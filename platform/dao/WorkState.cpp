#include "platform/dao/WorkState.h"

#include "platform/dao/Connection.h"
#include "platform/dao/StatementWatch.h"

#include <sqlite3.h>

#include <algorithm>

namespace dao {

void WorkState::stop()
{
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

void WorkConnection::attach()
{
    m_handle = m_db.handle();
    // The progress handler looks at the stop a few thousand steps apart: a statement begun after
    // the interrupt has gone by stops there.
    m_db.d->stop = &m_state.m_stop;
    StatementWatch::settle(*m_db.d);
    m_state.attach(m_handle);
}

WorkConnection::~WorkConnection()
{
    if (!m_handle)
        return;
    m_state.detach(m_handle);
    if (m_db.d && m_db.d->db == m_handle) {
        m_db.d->stop = nullptr;
        StatementWatch::settle(*m_db.d);
    }
}

} // namespace dao
