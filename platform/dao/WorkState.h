#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace dao {

// What a work that runs off the screens' thread shares with the screen that runs it: how far the
// work is, and the screen's request to stop it. Every member may be called from any thread.
class WorkState {
public:
    WorkState() = default;
    WorkState(const WorkState&) = delete;
    WorkState& operator=(const WorkState&) = delete;

    // Asks the work to stop: a statement running on one of its connections (see WorkConnection)
    // fails as interrupted at once, and so does every statement begun on them after it.
    void stop();
    bool stopped() const { return m_stop.load(); }
    // done of total; total 0: how far is not known.
    void setProgress(qint64 done, qint64 total);
    std::pair<qint64, qint64> progress() const;

private:
    friend class WorkConnection;
    void attach(sqlite3* handle);
    void detach(sqlite3* handle);
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    QMutex m_mutex; // guards m_handles against a connection closing while stop() interrupts it
    std::vector<sqlite3*> m_handles;
};

// A connection of a work's own, used on the work's thread only: it hears the work's stop for as
// long as it lives (see WorkState::stop). Opened on a path, it is a second connection of this
// program on the file (the company file the screens have open, say), which the file's lock lets
// through; given a database, the caller keeps it open until this goes.
class WorkConnection {
public:
    WorkConnection(WorkState& state, const QString& path, int options = Database::NoCheck);
    WorkConnection(WorkState& state, Database db);
    ~WorkConnection();
    WorkConnection(const WorkConnection&) = delete;
    WorkConnection& operator=(const WorkConnection&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    Database& db() { return m_db; }
    // The state of the work whose connection db is, null when it is none.
    static WorkState* stateOf(const Database& db);
    // Why the connection did not open ("" when it is open).
    const QString& openError() const { return m_openError; }

private:
    void attach();
    WorkState& m_state;
    Database m_db;
    QString m_openError;
    sqlite3* m_handle = nullptr;
};

// How most works begin: read(db) on a connection of the work's own on the file at path, or the
// failure to open it.
template <class T, class Read>
failure::Result<T> withWorkConnection(WorkState& state, const QString& path, Read read)
{
    WorkConnection work(state, path);
    if (!work.isOpen())
        return failure::Failed{work.openError()};
    return read(work.db());
}

// Reading in slices side by side, for a db that holds no change of its own uncommitted (which the
// other connections would not see). How many readers take slices: readers, at most one per slice,
// and one alone for a database without a file.
int sideBySideReaders(const Database& db, int readers, std::size_t slices);
// Runs read(conn, reader, slice) for every slice below slices, the slices taken in turn by
// sideBySideReaders readers: db itself (reader 0) and, for each other, a connection of its own to
// db's file on a thread of its own, one that hears state's stop when a state is given. A read that
// gives false, or the state's stop, ends the taking of slices. With no state given, a db that is a
// work's connection gives its work's state. done (optional) hears each reader's
// end on its own thread. Gives why a reader's connection did not open, "" when every one did.
QString readSideBySide(Database& db, int readers, std::size_t slices,
                       const std::function<bool(Database& conn, int reader, std::size_t slice)>& read, WorkState* state = nullptr,
                       const std::function<void(int reader)>& done = {});

} // namespace dao
