/*
 * Clears a flag on a whole table, then sets it on one row; the && chain stops at the first failing
 * step, so the commit is reached only after both updates.
 */
#include "shell/CardRecords.h"

failure::Result<> SetOnlyDefault(dao::Database& db, const QString& table, const QString& keyField, const QString& flagField,
                                 qint64 id)
{
    dao::Transaction tx(db);
    dao::QueryDef genel = db.queryDef(QStringLiteral("Genel"));
    const bool ok = genel.setSql(QStringLiteral("Update %1 set %2=False").arg(table, flagField)) && genel.execute()
        && genel.setSql(QStringLiteral("Update %1 set %2=True where %3=%4").arg(table, flagField, keyField).arg(id))
        && genel.execute() && tx.commit();
    if (!ok)
        return failure::Failed{db.lastError()};
    return {};
}
