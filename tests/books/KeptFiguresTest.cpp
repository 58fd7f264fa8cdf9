#include "tests/support/EngineFixture.h"

#include "books/KeptFigures.h"

namespace {

class KeptFiguresTest : public testing_engine::CompanyDatabaseTest {
protected:
    QStringList differ()
    {
        const failure::Result<QStringList> d = KeptFiguresDiffer(db);
        EXPECT_TRUE(d.ok()) << d.error().toStdString();
        return d.value();
    }
    qint64 number(const QString& sql, const dao::Params& params = {})
    {
        dao::Query q = db.query(sql, params);
        EXPECT_TRUE(q.next()) << sql.toStdString() << ": " << q.lastError().toStdString();
        return q.integer(0);
    }
};

// Every kind of write to the lines and their headers leaves the kept figures as a full pass over
// the lines gives them: lines written before their header, batches spelled in two cases, no batch or
// item, tenths that a sum of doubles would not give exactly, edits of each column that counts, lines
// moved between documents, a header's direction, discount and number changed, deletes of lines and
// of a header whose lines stay.
TEST_F(KeptFiguresTest, EveryWriteKeepsTheFiguresOfAFullPass)
{
    const struct {
        const char* what;
        const char* sql;
    } steps[] = {
        {"lines before their header", "INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet, Fiyat, Kdv) VALUES "
                                      "(1, 'K', 'ılık', 2, 10000, 18), (1, 'K', NULL, 0.1, 5000, 8), (1, NULL, 'A', 1, 100, 0)"},
        {"the header", "INSERT INTO tblMalHareketUst (HareketID, Cikis, IskontoOrani) VALUES (1, 0, 10)"},
        {"a sale", "INSERT INTO tblMalHareketUst (HareketID, Cikis) VALUES (2, 1)"},
        {"its lines", "INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet, Fiyat, Kdv, KDVDahil) VALUES "
                      "(2, 'K', 'ILIK', 0.1, 30000, 18, 1), (2, 'K', NULL, 0.1, 1, 0, 0), (2, 'K', NULL, 0.1, NULL, NULL, NULL), "
                      "(2, 'L', 'B', NULL, 7, 1, 0)"},
        {"a quantity", "UPDATE tblMalHareketAlt SET Adet = 3.3 WHERE HareketID = 1 AND SarjNo = 'ılık'"},
        {"a price and VAT", "UPDATE tblMalHareketAlt SET Fiyat = 12345, Kdv = 1 WHERE HareketID = 2 AND StokID = 'L'"},
        {"a batch", "UPDATE tblMalHareketAlt SET SarjNo = 'C' WHERE HareketID = 2 AND SarjNo = 'ILIK'"},
        {"an item", "UPDATE tblMalHareketAlt SET StokID = 'M' WHERE StokID IS NULL"},
        {"a line to the other document", "UPDATE tblMalHareketAlt SET HareketID = 1 WHERE HareketID = 2 AND StokID = 'L'"},
        {"a line to no document", "UPDATE tblMalHareketAlt SET HareketID = 9 WHERE StokID = 'M'"},
        {"the direction", "UPDATE tblMalHareketUst SET Cikis = 1 WHERE HareketID = 1"},
        {"the discount", "UPDATE tblMalHareketUst SET IskontoOrani = 25 WHERE HareketID = 2"},
        {"the document's number", "UPDATE tblMalHareketUst SET HareketID = 9 WHERE HareketID = 2"},
        {"other columns", "UPDATE tblMalHareketUst SET Tarih = '2025-01-01', Aciklama = 'X'"},
        {"a line", "DELETE FROM tblMalHareketAlt WHERE SarjNo = 'C'"},
        {"a header, its lines kept", "DELETE FROM tblMalHareketUst WHERE HareketID = 1"},
        {"everything", "DELETE FROM tblMalHareketAlt"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        exec(QString::fromUtf8(step.sql));
        EXPECT_EQ(differ(), QStringList());
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblMalHareketToplam"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblStokPartiToplam"), 0);
}

// The figures themselves: a document's total as its lines' totals give it, a batch's quantity
// exact in millionths however its lines were reached, the two spellings of a batch as one.
TEST_F(KeptFiguresTest, FiguresOfADocumentAndOfABatch)
{
    exec("INSERT INTO tblMalHareketUst (HareketID, Cikis, IskontoOrani) VALUES (1, 0, 10), (2, 1, 0)");
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet, Fiyat, Kdv) VALUES "
         "(1, 'K', 'ılık', 0.1, 100000, 18), (1, 'K', 'ılık', 0.2, 300000, 18), (2, 'K', 'ILIK', 0.3, 900000, 0)");
    // 10 * 0.9 * 1.18 * 0.1 + 30 * 0.9 * 1.18 * 0.2 = 1.062 + 6.372
    EXPECT_EQ(number("SELECT Toplam FROM tblMalHareketToplam WHERE HareketID = 1"), 74340);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblStokPartiToplam"), 1);
    EXPECT_EQ(number("SELECT Miktar FROM tblStokPartiToplam"), 0); // 0.1 + 0.2 - 0.3, not 5.55e-17
    EXPECT_EQ(number("SELECT AlisToplam FROM tblStokPartiToplam"), 400000);
    EXPECT_EQ(number("SELECT AlisSayisi FROM tblStokPartiToplam"), 2);
    EXPECT_EQ(number("SELECT Satir FROM tblStokPartiToplam"), 3);
}

// A write of many lines takes the triggers off and puts them back with the figures made afresh,
// all inside one transaction: a rollback leaves triggers and figures as they were.
TEST_F(KeptFiguresTest, SuspendedTriggersComeBackWithTheFiguresMadeAfresh)
{
    exec("INSERT INTO tblMalHareketUst (HareketID, Cikis) VALUES (1, 0)");
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet, Fiyat) VALUES (1, 'K', 'A', 2, 100)");
    const qint64 triggers = number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'");
    ASSERT_EQ(triggers, 6);
    {
        dao::Transaction tx(db);
        const failure::Result<QStringList> taken = SuspendKeptFigures(db);
        ASSERT_TRUE(taken.ok()) << taken.error().toStdString();
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet, Fiyat) VALUES (1, 'K', 'A', 5, 100)");
        EXPECT_EQ(number("SELECT Miktar FROM tblStokPartiToplam"), 2000000);
        ASSERT_TRUE(RestoreKeptFigures(db, taken.value()).ok());
        EXPECT_EQ(number("SELECT Miktar FROM tblStokPartiToplam"), 7000000);
        EXPECT_EQ(number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), triggers);
        ASSERT_TRUE(tx.commit());
    }
    exec("DELETE FROM tblMalHareketAlt WHERE Adet = 5");
    EXPECT_EQ(number("SELECT Miktar FROM tblStokPartiToplam"), 2000000);
    {
        dao::Transaction tx(db);
        ASSERT_TRUE(SuspendKeptFigures(db).ok());
        exec("DELETE FROM tblMalHareketAlt");
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), triggers);
    EXPECT_EQ(number("SELECT Miktar FROM tblStokPartiToplam"), 2000000);
    EXPECT_EQ(differ(), QStringList());
}

} // namespace
