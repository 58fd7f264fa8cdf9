#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Thrown by the name look-ups when the company database cannot answer (no open database, no table).
class LookupError : public std::runtime_error {
public:
    explicit LookupError(const QString& message);
};

// Id of the row whose Adi equals name exactly (bound as a parameter). No row or an empty id gives
// 0 / "0"; of several rows with the same name the first one the database returns.
qint32 GetKasaID(dao::Database& db, const QString& name);
QString GetCariID(dao::Database& db, const QString& name);
qint32 GetDepoID(dao::Database& db, const QString& name);
QString GetStokID(dao::Database& db, const QString& name);
