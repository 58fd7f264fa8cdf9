#include "platform/dao/Schema.h"

#include <QFile>
#include <sqlite3.h>

namespace dao {

bool createDatabaseFromSqlFile(const QString& sqlFile, const QString& target, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QFile in(sqlFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sqlFile));
    const QByteArray sql = in.readAll();

    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail(QStringLiteral("cannot create %1").arg(temp));
    }
    char* message = nullptr;
    const QByteArray script = "BEGIN;\n" + sql + "\nCOMMIT;";
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        return fail(QStringLiteral("%1: %2").arg(sqlFile, text));
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return fail(QStringLiteral("cannot write %1").arg(target));
    }
    return true;
}

} // namespace dao
