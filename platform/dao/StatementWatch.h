#pragma once

#include "platform/dao/Database.h"

#include <functional>
#include <memory>

namespace dao {

// While it lives, every statement run on the database's connection calls tick now and then, a few
// thousand steps of its work apart. A tick that returns false stops the statement at once: it
// fails as interrupted, and stopped() tells so. A tick may handle the window's events, but no
// statement runs on the connection during a tick (one asked for fails as busy). Watches nest: the
// newest one ticks; the one before ticks again when it goes.
class StatementWatch {
public:
    StatementWatch(const Database& db, std::function<bool()> tick);
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    bool stopped() const { return m_stopped; }
    // Whether a statement on db was stopped by the watch ticking there now.
    static bool stopping(const Database& db);

private:
    static int progress(void* self);
    void arm();
    std::shared_ptr<struct Connection> m_conn;
    std::function<bool()> m_tick;
    StatementWatch* m_outer = nullptr;
    bool m_stopped = false;
};

} // namespace dao
