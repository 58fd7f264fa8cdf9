#include "shell/CardRecords.h"

bool SetOnlyDefault(dao::Database& db, const QString& table, const QString& keyField, const QString& flagField, qint64 id,
                    QString* error)
{
    dao::Transaction tx(db);
    dao::QueryDef genel = db.queryDef(QStringLiteral("Genel"));
    const bool ok = genel.setSql(QStringLiteral("Update %1 set %2=False").arg(table, flagField)) && genel.execute()
        && genel.setSql(QStringLiteral("Update %1 set %2=True where %3=%4").arg(table, flagField, keyField).arg(id))
        && genel.execute() && tx.commit();
    if (!ok && error)
        *error = db.lastError();
    return ok;
}
