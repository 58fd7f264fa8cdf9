#pragma once

#include "platform/dao/Database.h"

#include <functional>
#include <memory>

namespace dao {

// While it lives, every statement run on the database's connection calls tick now and then, a few
// thousand steps of its work apart. A tick that returns false stops the statement at once: it
// fails as interrupted, and stopped() tells so; so does a work's stop on a connection of a work
// (see WorkConnection), whatever the tick says. A tick may handle the window's events, but no
// statement runs on the connection during a tick (one asked for fails as busy). Watches nest: the
// newest one ticks; the one before ticks again when it goes.
class StatementWatch {
public:
    StatementWatch(const Database& db, std::function<bool()> tick);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    bool stopped() const { return m_stopped; }
    // Virtual machine steps the statements have run under this watch so far, counted a tick apart.
    qint64 steps() const { return m_steps; }
    // Whether a statement on db was stopped by the watch ticking there now.
    static bool stopping(const Database& db);
    // Sets the connection's progress handler as its state asks: the newest watch ticks, or else a
    // work's stop is looked at, or else there is none.
    static void settle(struct Connection& c);

private:
    static int progress(void* self);
    void arm();
    std::shared_ptr<struct Connection> m_conn;
    std::function<bool()> m_tick;
    StatementWatch* m_outer = nullptr;
    qint64 m_steps = 0;
    bool m_stopped = false;
};

// How far statements are, by the virtual machine steps they run against an estimate of them: while
// it lives, the statements on db tell tell(done, total) a tick apart (see StatementWatch). Steps
// beyond the estimate keep the bar short of its end. A tell that returns false stops the statement
// as a tick does.
// The row numbers a table's rows run over, its highest less its lowest plus one (0 for an empty
// table): a measure of its rows read at its two ends alone, where a count reads them all.
qint64 rowNumberSpan(Database& db, const QString& table);

class StepProgress {
public:
    StepProgress(const Database& db, qint64 estimate, std::function<bool(qint64 done, qint64 total)> tell);
    // The steps still to come, as known now (when a first statement has shown what the next ones hold).
    void reestimate(qint64 remaining);
    bool stopped() const { return m_watch.stopped(); }

private:
    bool tell();
    std::function<bool(qint64, qint64)> m_tell;
    qint64 m_total;
    StatementWatch m_watch;
};

} // namespace dao
