/*
 * Counts tblStok rows and reads one card's field as text, the field name going into the SQL
 * unbound.
 */
#include "tests/stock/StockFixture.h"

namespace stock_test {

int StockTest::stockCount()
{
    return int(db().scalar("SELECT COUNT(*) FROM tblStok").asLong());
}

QString StockTest::stockField(const QString& code, const QString& field)
{
    return db().scalar(QStringLiteral("SELECT %1 FROM tblStok WHERE StokID = ?").arg(field), {code}).asString();
}

} // namespace stock_test
