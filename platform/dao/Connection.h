#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;
struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// The state shared by every copy of a Database.
class StatementWatch;
class WorkState;

struct Connection {
    sqlite3* db = nullptr;
    QString path;
    QString error;
    qint64 changes = 0;
    int txDepth = 0;
    bool rollbackOnly = false;
    // The failure of the BEGIN of the transaction that lives now, "" when it began: until that
    // transaction ends every statement is refused with it, so none is stored on its own.
    QString beginError;
    // Counts the closings: statements and transactions begun before a closing belong to a
    // connection that is gone, also when the object has been opened again since.
    quint64 generation = 0;
    std::shared_ptr<QLockFile> lock;
    // Statements of Database::cachedQuery kept prepared between runs, by their SQL text.
    QHash<QString, sqlite3_stmt*> cached;
    // The statement watch ticking on this connection, and whether its tick runs now: no statement
    // may start on the connection during a tick.
    StatementWatch* watch = nullptr;
    bool ticking = false;
    // The stop of the work the connection belongs to, if any (see WorkConnection): once set, every
    // statement on it stops at its next progress check.
    const std::atomic<bool>* stop = nullptr;
    // That work's state: the connections a reader side by side opens beside this one hear it too.
    WorkState* work = nullptr;
    // When the wait for a lock that goes on now began (see the busy handler).
    std::chrono::steady_clock::time_point busySince;
    ~Connection();
    void close();
};

// Sets the library up before the first connection of the program: without its memory statistics,
// so that connections working on several threads at once do not wait for one lock at every
// allocation. Called before every opening; only the first call does anything.
void configureSqlite();

// The name of the VFS of Database::InOrder (registered at the first call): the operating system's
// files, read a block ahead and written in runs of pages, with fewer calls into the system.
const char* sequentialVfs();

// Whether the file system that holds path lets the programs that map one file share its memory, as
// the write-ahead log's index needs: not a network folder (NFS, SMB/CIFS and the like).
bool sharesMemory(const QString& path);
// For a test: the file system's type of a path as typeOf gives it, where it gives one, in place of
// what statfs says (a network folder cannot be made here); empty: statfs alone.
void setFileSystemTypeOf(std::function<std::optional<quint32>(const QString& path)> typeOf);

// The connection's last failure for the dealer (a Turkish sentence, SQLite's text in brackets).
QString sqliteError(sqlite3* db);

// The terms of an SQL list (ORDER BY keys, an index's keys), split at the commas outside brackets and
// quotes, up to the end of text or to a closing bracket that closes nothing; each trimmed.
QStringList splitTerms(const QString& text);

// Registers the program's SQL functions, the TURKISH collation and the Turkish LIKE on a connection.
void registerSqlFunctions(sqlite3* db);

} // namespace dao
