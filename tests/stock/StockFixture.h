#pragma once

#include "tests/stock/StockData.h"
#include "tests/support/CompanyFixture.h"

#include <QString>
#include <initializer_list>

namespace stock_test {

// A company with stock cards and goods documents written straight into its tables.
class StockTest : public testing_ui::CompanyTest {
protected:
    void addStock(const QString& code, const QString& name, const QString& firma = {}, const QString& grup = {},
                  const QString& ilacGrubu = {})
    {
        stock_test::addStock(db(), code, name, firma, grup, ilacGrubu);
    }
    // A goods document of a warehouse: a sale when cikis is true.
    void addDocument(int depoId, bool cikis, std::initializer_list<Line> lines)
    {
        stock_test::addDocument(db(), depoId, cikis, lines);
    }
    int stockCount();
    QString stockField(const QString& code, const QString& field);
};

} // namespace stock_test
