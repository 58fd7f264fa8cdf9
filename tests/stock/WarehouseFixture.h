#pragma once

#include "tests/stock/StockFixture.h"

#include <QString>

namespace stock_test {

// Stock cards and goods documents, warehouses and transfers, and the report files in the program
// folder.
class WarehouseTest : public StockTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void addDepo(int id, const QString& name, bool arac = false);
    // A transfer written straight into tblDepoIslem; dates as "yyyy-mm-dd".
    void addTransfer(int id, const QString& tarih, int kaynak, int hedef, const QString& stokId, double miktar,
                     const QString& aciklama = {});
    qint64 count(const QString& sql);
    QString reportCriteria();
    QString genelSql();
};

} // namespace stock_test
