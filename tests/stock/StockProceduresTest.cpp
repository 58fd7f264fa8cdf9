/*
 * Checks the stock procedures against a company database without opening a screen. The first group
 * covers the quantities: GetDepoStock and GetDepoNet for one warehouse, GetStokToplam and the
 * stock list over them all, with transfers moving stock between warehouses. The second covers
 * SaveDepoTransfer, which refuses bad input, adds a transfer, or corrects the one whose IslemID it
 * is given. The two meet in the availability check, where a correction must not count the transfer
 * it replaces.
 */
#include "tests/stock/StockData.h"
#include "tests/support/EngineFixture.h"

#include "stock/mdlStok.h"

#include <functional>
#include <vector>

using namespace stock_test;

namespace {

struct Figures {
    double giren, cikan, net;
};

class GetDepoStockTest : public testing_engine::CompanyDatabaseTest {
protected:
    // Before transfers, warehouse 1 has 10 in and 4 out of A1, and warehouse 2 has 5 in.
    // Quantities in document lines are plain numbers, while tblDepoIslem holds ten-thousandths, so
    // 30000 is 3.
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        addStock(db, "A1", "ALFA");
        addStock(db, "O'K", "TIRNAKLI");
        addDocument(db, 1, false, {{"A1", 10}, {"O'K", 2}});
        addDocument(db, 1, true, {{"A1", 4}, {"O'K", 5}});
        addDocument(db, 2, false, {{"A1", 5}});
        // 3 of A1 moved from warehouse 1 to 2; a transfer of another item and one without
        // warehouses count nowhere.
        ASSERT_TRUE(db.execute("INSERT INTO tblDepoIslem (StokID, KaynakDepoID, HedefDepoID, Miktar) VALUES "
                               "('A1', 1, 2, 30000), ('O''K', 2, 1, 10000), ('A1', NULL, NULL, 50000)"));
    }

    // Gives nullopt when the item has no movement in the warehouse, which callers test apart from
    // a net of 0. It returns a value, so it can only use EXPECT, not ASSERT.
    std::optional<Figures> figures(const QString& code, qint16 depo)
    {
        const dao::Recordset rs = GetDepoStock(db, code, depo);
        EXPECT_TRUE(rs.isOpen()) << rs.lastError().toStdString();
        if (rs.recordCount() == 0)
            return std::nullopt;
        EXPECT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value("StokID").asString(), code);
        return Figures{rs.value("Giren").asDouble(), rs.value("Cikan").asDouble(), rs.value("Net").asDouble()};
    }
};

TEST_F(GetDepoStockTest, SumsPurchasesSalesAndTransfersOfOneWarehouse)
{
    auto one = figures("A1", 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->giren, 10);
    // 4 sold and 3 sent to warehouse 2 make 7 out, leaving 10 - 7 = 3.
    EXPECT_EQ(one->cikan, 7);
    EXPECT_EQ(one->net, 3);
    auto two = figures("A1", 2);
    ASSERT_TRUE(two);
    // 5 bought and 3 received by transfer.
    EXPECT_EQ(two->giren, 8);
    EXPECT_EQ(two->cikan, 0);
    EXPECT_EQ(two->net, 8);
    // Sold more than bought, with an apostrophe in the code.
    auto quoted = figures("O'K", 1);
    ASSERT_TRUE(quoted);
    // 2 bought and 1 received, less 5 sold, is -2; a negative net is reported as it is.
    EXPECT_EQ(quoted->net, -2);
    // Left out, the corrected transfer counts in neither warehouse.
    const qint32 first = qint32(db.scalar("SELECT MIN(IslemID) FROM tblDepoIslem").asLong());
    // Without that transfer warehouse 1 is back at 10 - 4 = 6, and warehouse 2 at its 5.
    EXPECT_EQ(GetDepoNet(db, "A1", 1, first).value(), dao::Currency::fromUnits(6));
    EXPECT_EQ(GetDepoNet(db, "A1", 2, first).value(), dao::Currency::fromUnits(5));
}

// A correction is checked against the stock without the transfer it corrects.
TEST_F(GetDepoStockTest, CorrectedTransferIsNotCountedTwice)
{
    const qint32 first = qint32(db.scalar("SELECT MIN(IslemID) FROM tblDepoIslem").asLong());
    // The last member names the transfer being corrected, so the saved quantity of 3 is to be
    // replaced by 6.
    DepoTransferInput t{"ALFA", "MERKEZ DEPO", "ŞUBE", dao::Currency::fromUnits(6), QDate(2026, 3, 1), {}, first};
    // The input names warehouses by text, so ŞUBE needs its record before the save can find it.
    ASSERT_TRUE(db.execute("INSERT INTO tblDepo (DepoID, Adi) VALUES (2, 'ŞUBE')"));
    // All 6 are available once the old 3 are left out. Counted in, they would leave only 3 and the
    // correction would be refused.
    EXPECT_EQ(SaveDepoTransfer(db, t).kind, TransferResult::Saved);
    // One more than the 6 available, so the limit still holds for corrections.
    t.Miktar = dao::Currency::fromUnits(7);
    EXPECT_EQ(SaveDepoTransfer(db, t).kind, TransferResult::Refused);
    // With 0 the same input is a new transfer. The correction now counts as well: 10 - 4 - 6
    // leaves nothing to move.
    t.IslemID = 0;
    EXPECT_EQ(SaveDepoTransfer(db, t).kind, TransferResult::Refused); // only 0 left after the correction
}

TEST_F(GetDepoStockTest, NoRowWithoutLinesAndWarehouseZeroIsExact)
{
    EXPECT_FALSE(figures("A1", 3));
    EXPECT_FALSE(figures("YOK", 1));
    // Zero means warehouse 0 itself, not all of them, and the transfer stored without warehouses
    // is not taken for it either.
    EXPECT_FALSE(figures("A1", 0));
    addDocument(db, 0, false, {{"A1", 7}});
    auto zero = figures("A1", 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->giren, 7);
}

TEST_F(GetDepoStockTest, LeavesItsStatementInGenel)
{
    figures("A1", 1);
    EXPECT_TRUE(db.queryDef("Genel").sql().contains("tblMalHareketAlt"));
    // Replaced by another statement so that the check below can only pass if the call writes its
    // own again.
    db.queryDef("Genel").setSql("SELECT 1");
    figures("A1", 1);
    EXPECT_TRUE(db.queryDef("Genel").sql().contains("u.DepoID = :pDepoID"));
}

TEST_F(GetDepoStockTest, TotalsCoverEveryWarehouse)
{
    const dao::Recordset rs = GetStokToplam(db, "A1");
    ASSERT_EQ(rs.recordCount(), 1);
    // 10 + 5 from purchases only: the transfer of 3 stays inside the company and adds to neither
    // side, so the net is 15 - 4 = 11.
    EXPECT_EQ(rs.value("Giren").asDouble(), 15);
    EXPECT_EQ(rs.value("Net").asDouble(), 11);
}

// The stock list's quantity columns give every item the totals of its own lines over every
// warehouse, and 0 to an item without lines.
TEST_F(GetDepoStockTest, StockListQuantitiesAreEachItemsTotals)
{
    // A card without lines, for which GetStokToplam has no row and the list must still show zeros.
    addStock(db, "B1", "BOŞ");
    dao::Query q = db.query(StokListesiSql());
    QStringList seen;
    while (q.next()) {
        const QString code = q.value("StokID").asString();
        SCOPED_TRACE(code.toStdString());
        seen << code;
        const dao::Recordset total = GetStokToplam(db, code);
        // Each column is compared with the separate totals call, so the two ways of summing cannot
        // drift apart unnoticed.
        for (const char* field : {"Giren", "Cikan", "Net"})
            EXPECT_EQ(q.value(field).asDouble(), total.recordCount() ? total.value(field).asDouble() : 0.0) << field;
    }
    // Also proves that no card is missing or doubled; a statement that failed would leave the list
    // empty, hence the database error in the output. The cards come in the order they were
    // entered.
    EXPECT_EQ(seen, (QStringList{"A1", "O'K", "B1"})) << db.lastError().toStdString();
}

} // namespace

namespace {

class SaveDepoTransferTest : public testing_engine::CompanyDatabaseTest {
protected:
    // MERKEZ DEPO, warehouse 1, holds 10 ALFA and ŞUBE holds none, so valid() can be saved twice:
    // 4 + 4 is within 10.
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        exec("INSERT INTO tblDepo (DepoID, Adi) VALUES (2, 'ŞUBE')");
        addStock(db, "A1", "ALFA");
        addDocument(db, 1, false, {{"A1", 10}});
    }

    // An input that passes the checks as it stands. Tests change a copy of it, so a refusal comes
    // from the change and not from the rest. IslemID is left alone, which makes it a new transfer.
    static DepoTransferInput valid()
    {
        DepoTransferInput t;
        t.StokAdi = "ALFA";
        t.KaynakDepo = "MERKEZ DEPO";
        t.HedefDepo = "ŞUBE";
        t.Miktar = dao::Currency::fromDouble(4);
        t.Tarih = QDate(2026, 3, 1);
        t.Aciklama = "not";
        return t;
    }

    qint64 transfers() { return db.scalar("SELECT COUNT(*) FROM tblDepoIslem").asLong(); }
};

TEST_F(SaveDepoTransferTest, RefusesInTheScreensOrderAndStoresNothing)
{
    struct Case {
        const char* name;
        // Spoils a valid input in the way the case describes.
        std::function<void(DepoTransferInput&)> change;
        TransferResult::Kind kind;
        TransferField field;
        QString message;
    };
    // The first case also drops the quantity, to show that the stock is checked before it. A
    // missing quantity or an invalid date stands for text that could not be read: the result is
    // BadValue with the field but no message. Values that are readable but not allowed are Refused
    // with a text, such as 10.5 against the 10 on hand.
    const std::vector<Case> cases = {
        {"no stock", [](auto& t) { t.StokAdi.clear(); t.Miktar.reset(); }, TransferResult::Refused, TransferField::Stock,
         "Stok adını seçmeden işleminizi kaydedemezsiniz."},
        {"no source", [](auto& t) { t.KaynakDepo.clear(); }, TransferResult::Refused, TransferField::Source,
         "Kaynak depoyu seçmeden işleminizi kaydedemezsiniz."},
        {"no target", [](auto& t) { t.HedefDepo.clear(); }, TransferResult::Refused, TransferField::Target,
         "Hedef depoyu seçmeden işleminizi kaydedemezsiniz."},
        {"quantity text", [](auto& t) { t.Miktar.reset(); }, TransferResult::BadValue, TransferField::Quantity, ""},
        {"zero quantity", [](auto& t) { t.Miktar = dao::Currency(); }, TransferResult::Refused, TransferField::Quantity,
         "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz."},
        {"same warehouse", [](auto& t) { t.HedefDepo = t.KaynakDepo; }, TransferResult::Refused, TransferField::Target,
         "Kaynak depo ile hedef depo aynı olamaz."},
        {"unknown stock", [](auto& t) { t.StokAdi = "YOK'S"; }, TransferResult::Refused, TransferField::Stock,
         "YOK'S adında bir stok kaydı bulunmamaktadır. Transfer gerçekleştirilemez."},
        {"unknown target", [](auto& t) { t.HedefDepo = "YOK"; }, TransferResult::Refused, TransferField::Target,
         "YOK adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez."},
        {"more than on hand", [](auto& t) { t.Miktar = dao::Currency::fromDouble(10.5); }, TransferResult::Refused,
         TransferField::Quantity, "ALFA stoğundan MERKEZ DEPO deposunda istenen miktarda bulunmamaktadır. Transfer gerçekleştirilemez."},
        {"date text", [](auto& t) { t.Tarih = QDate(); }, TransferResult::BadValue, TransferField::Date, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case, so that changes do not pile up.
        DepoTransferInput t = valid();
        c.change(t);
        const TransferResult r = SaveDepoTransfer(db, t);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.message, c.message);
    }
    // Even the cases that fail late must not leave a row behind.
    EXPECT_EQ(transfers(), 0);
}

TEST_F(SaveDepoTransferTest, StoresANewTransferAndCorrectsOnlyTheOneHandedOver)
{
    const TransferResult first = SaveDepoTransfer(db, valid());
    ASSERT_EQ(first.kind, TransferResult::Saved) << first.message.toStdString();
    const TransferResult second = SaveDepoTransfer(db, valid());
    ASSERT_EQ(second.kind, TransferResult::Saved);
    EXPECT_EQ(transfers(), 2);
    // The row is looked up by the returned IslemID, which shows that the result carries the number
    // of the stored transfer. The values below are read by their position in this SELECT.
    dao::Query row = db.query("SELECT Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama FROM tblDepoIslem WHERE IslemID = ?",
                              {first.IslemID});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).asDate(), QDate(2026, 3, 1));
    EXPECT_EQ(row.value(1).asInt(), 1);
    EXPECT_EQ(row.value(2).asInt(), 2);
    EXPECT_EQ(row.value(3).asString(), "A1");
    EXPECT_EQ(row.value(4).asCurrency(), dao::Currency::fromDouble(4));
    EXPECT_EQ(row.value(5).asString(), "not");

    DepoTransferInput fix = valid();
    // A number other than 0 turns the save into a correction of that transfer.
    fix.IslemID = first.IslemID;
    fix.Miktar = dao::Currency::fromDouble(2.5);
    ASSERT_EQ(SaveDepoTransfer(db, fix).kind, TransferResult::Saved);
    // Still two rows: the correction changed the first one and added none.
    EXPECT_EQ(transfers(), 2);
    EXPECT_EQ(db.scalar("SELECT Miktar FROM tblDepoIslem WHERE IslemID = ?", {first.IslemID}).asCurrency(),
              dao::Currency::fromDouble(2.5));
    // The second transfer keeps its 4, so the update reached only the number handed over.
    EXPECT_EQ(db.scalar("SELECT Miktar FROM tblDepoIslem WHERE IslemID = ?", {second.IslemID}).asCurrency(),
              dao::Currency::fromDouble(4));

    // No transfer has this number. Stock is not the obstacle, as 10 - 2.5 - 4 leaves 3.5 for the
    // 2.5 asked, so the outcome is Failed and not Refused.
    fix.IslemID = 999;
    const TransferResult missing = SaveDepoTransfer(db, fix);
    EXPECT_EQ(missing.kind, TransferResult::Failed);
    EXPECT_EQ(missing.message, "Düzeltilecek depo transferi bulunamadı.");
    // A correction that finds no row must not be stored as a new transfer instead.
    EXPECT_EQ(transfers(), 2);
}

} // namespace
