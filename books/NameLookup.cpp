#include "books/NameLookup.h"

namespace {

// The first row's id of the row named name in table, or a null value when there is none.
dao::Value lookupId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    if (!db.isOpen())
        throw LookupError(QStringLiteral("Veritabanı açık değil."));
    dao::Query q = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE Adi = ?").arg(QLatin1String(idColumn), QLatin1String(table)), {name});
    if (!q.isValid())
        throw LookupError(q.lastError());
    return q.next() ? q.value(0) : dao::Value();
}

qint32 numericId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    const dao::Value id = lookupId(db, table, idColumn, name);
    return id.isNull() || id.asString().isEmpty() ? 0 : qint32(id.asLong());
}

QString textId(dao::Database& db, const char* table, const char* idColumn, const QString& name)
{
    const QString id = lookupId(db, table, idColumn, name).asString();
    return id.isEmpty() ? QStringLiteral("0") : id;
}

} // namespace

LookupError::LookupError(const QString& message) : std::runtime_error(message.toStdString()) {}

qint32 GetKasaID(dao::Database& db, const QString& name)
{
    return numericId(db, "tblKasa", "KasaID", name);
}

QString GetCariID(dao::Database& db, const QString& name)
{
    return textId(db, "tblCari", "CariID", name);
}

qint32 GetDepoID(dao::Database& db, const QString& name)
{
    return numericId(db, "tblDepo", "DepoID", name);
}

QString GetStokID(dao::Database& db, const QString& name)
{
    return textId(db, "tblStok", "StokID", name);
}
