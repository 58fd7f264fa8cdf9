#pragma once

#include <QString>
#include <memory>

class QLockFile;
struct sqlite3;

namespace dao {

// The state shared by every copy of a Database.
struct Connection {
    sqlite3* db = nullptr;
    QString path;
    QString error;
    qint64 changes = 0;
    int txDepth = 0;
    bool rollbackOnly = false;
    std::shared_ptr<QLockFile> lock;
    ~Connection();
    void close();
};

// Registers the program's SQL functions, the TURKISH collation and the Turkish LIKE on a connection.
void registerSqlFunctions(sqlite3* db);

} // namespace dao
