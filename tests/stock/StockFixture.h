#pragma once

#include "tests/support/CompanyFixture.h"

#include <QString>
#include <initializer_list>

namespace stock_test {

struct Line {
    const char* stokId;
    double adet;
};

// A company with stock cards and goods documents written straight into its tables.
class StockTest : public testing_ui::CompanyTest {
protected:
    void addStock(const QString& code, const QString& name, const QString& firma = {}, const QString& grup = {},
                  const QString& ilacGrubu = {});
    // A goods document of a warehouse: a sale when cikis is true.
    void addDocument(int depoId, bool cikis, std::initializer_list<Line> lines);
    int stockCount();
    QString stockField(const QString& code, const QString& field);

private:
    int m_nextDocument = 1;
};

} // namespace stock_test
