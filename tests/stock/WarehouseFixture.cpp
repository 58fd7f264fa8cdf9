/*
 * Adds report files, warehouses and transfers to the stock tests' set-up. The insert helpers write
 * rows straight through db() and show the database's error when one fails, while the readers give
 * back counts, the report's first formula and the SQL of the query Genel.
 */
#include "tests/stock/WarehouseFixture.h"

#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "shell/mdlGenel.h"
#include "tests/support/UiHelpers.h"

#include <QDir>
#include <QFile>

namespace stock_test {

void WarehouseTest::SetUp()
{
    StockTest::SetUp();
    const QDir reports(programFolder() + "/Reports");
    ASSERT_TRUE(reports.mkpath("."));
    // QFile::copy does not overwrite, so a Reports folder that already holds one of these files
    // fails the set-up.
    for (const char* name : {"rptDepoGenel.rpt", "rptDepoTransferRaporu.rpt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + name, reports.filePath(name)));
}

void WarehouseTest::TearDown()
{
    // Background work has to end before the preview is closed and the base clears up beneath it.
    EXPECT_TRUE(testing_ui::waitForWorkEnd());
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
    StockTest::TearDown();
}

void WarehouseTest::addDepo(int id, const QString& name, bool arac)
{
    ASSERT_TRUE(db().execute("INSERT INTO tblDepo (DepoID, Adi, Arac, DefaultDepo, Silindi) VALUES (?, ?, ?, 0, 0)", {id, name, arac}))
        << db().lastError().toStdString();
}

void WarehouseTest::addTransfer(int id, const QString& tarih, int kaynak, int hedef, const QString& stokId, double miktar,
                                const QString& aciklama)
{
    ASSERT_TRUE(db().execute("INSERT INTO tblDepoIslem (IslemID, Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)",
                             {id, tarih, kaynak, hedef, stokId, QVariant::fromValue(dao::Currency::fromDouble(miktar)), aciklama}))
        << db().lastError().toStdString();
}

qint64 WarehouseTest::count(const QString& sql)
{
    return db().scalar(sql).asLong();
}

QString WarehouseTest::reportCriteria()
{
    // The formula is read only once the work has ended.
    EXPECT_TRUE(testing_ui::waitForWorkEnd());
    return RptGenel().formula(0);
}

QString WarehouseTest::genelSql()
{
    return db().queryDef("Genel").sql();
}

} // namespace stock_test
