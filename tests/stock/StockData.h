#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <initializer_list>

namespace stock_test {

struct Line {
    const char* stokId;
    double adet;
};

// Stock cards and goods documents written straight into a company database's tables.
void addStock(dao::Database& db, const QString& code, const QString& name, const QString& firma = {},
              const QString& grup = {}, const QString& ilacGrubu = {});
// A goods document of a warehouse, numbered after the last one: a sale when cikis is true.
void addDocument(dao::Database& db, int depoId, bool cikis, std::initializer_list<Line> lines);

} // namespace stock_test
