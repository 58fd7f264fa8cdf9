#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>
#include <QtGlobal>

// Id of the row whose Adi equals name exactly (bound as a parameter). No row or an empty id gives
// 0 / "0"; of several rows with the same name the first one the database returns. A database that
// cannot answer (not open, no table) gives its failure.
failure::Result<qint32> GetKasaID(dao::Database& db, const QString& name);
failure::Result<QString> GetCariID(dao::Database& db, const QString& name);
failure::Result<qint32> GetDepoID(dao::Database& db, const QString& name);
failure::Result<QString> GetStokID(dao::Database& db, const QString& name);
