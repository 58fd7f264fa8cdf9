/*
 * Builds a SQLite database file from a script and answers small questions about existing ones: a
 * table's columns, a single value, the schema, whether a statement compiles. Each lookup opens its
 * own connection through openReadOnly and compiles its statement with prepare; those that read
 * rows turn them into Qt values with columnValue. No connection outlives the call that opened it.
 * The builder opens its connection itself, since it has to create and write the file.
 */
#include "platform/dao/Schema.h"

#include "platform/dao/Connection.h"

#include <QFile>
#include <memory>
#include <sqlite3.h>

namespace dao {

namespace {

// sqlite3_close refuses a connection that still has unfinalized statements, so callers declare the
// Db before the Stmt: locals are destroyed in reverse order, the statement first.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// nullptr when the file cannot be opened (cannotOpen says so).
Db openReadOnly(const QString& dbFile)
{
    sqlite3* db = nullptr;
    configureSqlite();
    // Opened for writing where it may be, its statements kept to reading: a file in write-ahead mode
    // read by a connection that cannot write would leave its log and index behind at its closing.
    int rc = sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still hands back a handle, which has to be closed before db is
        // reused for the second attempt.
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    // Owned before rc is looked at, so the handle of a failed open is closed on the early return
    // too.
    Db handle(db);
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    // Has to come before any statement is prepared: one that uses these functions or the TURKISH
    // collation would not compile without them.
    registerSqlFunctions(db);
    return handle;
}

failure::Failed cannotOpen(const QString& dbFile)
{
    return failure::Failed{QStringLiteral("cannot open %1").arg(dbFile)};
}

// nullptr when the statement does not compile (sqliteError(db) says why).
Stmt prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return Stmt(stmt);
}

// Text and blobs both come back as a string read as UTF-8. NULL becomes an invalid QVariant, whose
// toString() is empty.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))));
    }
}

} // namespace

failure::Result<> createDatabaseFromSqlFile(const QString& sqlFile, const QString& target)
{
    QFile in(sqlFile);
    if (!in.open(QIODevice::ReadOnly))
        return failure::Failed{QStringLiteral("cannot read %1").arg(sqlFile)};
    const QByteArray sql = in.readAll();

    const QString temp = target + QStringLiteral(".part");
    // A leftover from an interrupted run would be opened as it is, and the script would run into
    // its tables.
    QFile::remove(temp);
    sqlite3* db = nullptr;
    configureSqlite();
    if (sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return failure::Failed{QStringLiteral("cannot create %1").arg(temp)};
    }
    registerSqlFunctions(db);
    char* message = nullptr;
    // The newline before COMMIT keeps a "--" comment on the script's last line from swallowing it.
    // The script must end its last statement with a semicolon and must not begin a transaction
    // itself, as SQLite does not nest BEGIN.
    const QByteArray script = "BEGIN;\n" + sql + "\nCOMMIT;";
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    // Closing rolls back a transaction that an error left open, and lets go of the file before it
    // is renamed or removed.
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        return failure::Failed{QStringLiteral("%1: %2").arg(sqlFile, text)};
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return failure::Failed{QStringLiteral("cannot write %1").arg(target)};
    }
    return {};
}

QStringList columnNames(const QString& dbFile, const QString& table)
{
    QStringList names;
    Db db = openReadOnly(dbFile);
    if (!db)
        return names;
    Stmt stmt = prepare(db.get(), QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    if (!stmt)
        return names;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        names << columnValue(stmt.get(), 0).toString();
    return names;
}

failure::Result<QVariant> firstValue(const QString& dbFile, const QString& sql)
{
    Db db = openReadOnly(dbFile);
    if (!db)
        return cannotOpen(dbFile);
    Stmt stmt = prepare(db.get(), sql);
    if (!stmt)
        return failure::Failed{sqliteError(db.get())};
    // Only one step is made, so later rows are never fetched. A NULL in the first column comes
    // back as an invalid QVariant, just like a query without rows.
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        return columnValue(stmt.get(), 0);
    if (rc != SQLITE_DONE)
        return failure::Failed{sqliteError(db.get())};
    return QVariant();
}

failure::Result<QList<SchemaEntry>> schemaEntries(const QString& dbFile)
{
    QList<SchemaEntry> entries;
    Db db = openReadOnly(dbFile);
    if (!db)
        return cannotOpen(dbFile);
    // Indexes that SQLite makes for UNIQUE or PRIMARY KEY have no sql and drop out. The underscore
    // is escaped because a bare one matches any character: "sqlite_sequence" is left out, while a
    // table named "sqlites" stays.
    Stmt stmt = prepare(db.get(),
                        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', 'index', "
                                       "'trigger') AND sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    if (!stmt)
        return failure::Failed{sqliteError(db.get())};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        entries.append({columnValue(stmt.get(), 0).toString(), columnValue(stmt.get(), 1).toString(),
                        columnValue(stmt.get(), 2).toString(), columnValue(stmt.get(), 3).toString()});
    // An error ends the loop as well; the entries read so far are then dropped instead of passing
    // for the whole schema.
    if (rc != SQLITE_DONE)
        return failure::Failed{sqliteError(db.get())};
    return entries;
}

failure::Result<> statementCompiles(const QString& dbFile, const QString& sql)
{
    Db db = openReadOnly(dbFile);
    if (!db)
        return cannotOpen(dbFile);
    if (!prepare(db.get(), sql))
        return failure::Failed{sqliteError(db.get())};
    return {};
}

} // namespace dao
