/*
 * Looks up a row's id by its Adi in one of four tables. Each public function supplies its table
 * and id column to numericId or textId, chosen by the id's type, and both run their query through
 * lookupId. Failures are passed up with their message, but a name that is not found is a
 * successful result of 0 or "0", so callers must test for that value as well as ok().
 */
#include "books/NameLookup.h"

namespace {

// The first row's id of the row named name in table, or a null value when there is none.
failure::Result<dao::Value> lookupId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    if (!db.isOpen())
        return failure::Failed{QStringLiteral("Veritabanı açık değil.")};
    // SQL cannot bind table and column names, so these are put into the text and must stay
    // constants; the name is bound.
    dao::Query q = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE Adi = ?").arg(QLatin1String(idColumn), QLatin1String(table)), {name});
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    return q.next() ? q.value(0) : dao::Value();
}

failure::Result<qint32> numericId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    const failure::Result<dao::Value> found = lookupId(db, table, idColumn, name);
    if (!found.ok())
        return failure::Failed{found.error()};
    const dao::Value& id = found.value();
    return id.isNull() || id.asString().isEmpty() ? 0 : qint32(id.asLong());
}

failure::Result<QString> textId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    const failure::Result<dao::Value> found = lookupId(db, table, idColumn, name);
    if (!found.ok())
        return failure::Failed{found.error()};
    const QString id = found.value().asString();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

} // namespace

failure::Result<qint32> GetKasaID(dao::Database& db, const QString& name)
{
    return numericId(db, "tblKasa", "KasaID", name);
}

failure::Result<QString> GetCariID(dao::Database& db, const QString& name)
{
    return textId(db, "tblCari", "CariID", name);
}

failure::Result<qint32> GetDepoID(dao::Database& db, const QString& name)
{
    return numericId(db, "tblDepo", "DepoID", name);
}

failure::Result<QString> GetStokID(dao::Database& db, const QString& name)
{
    return textId(db, "tblStok", "StokID", name);
}
