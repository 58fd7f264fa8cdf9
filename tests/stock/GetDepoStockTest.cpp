/*
 * Checks the stock figures GetDepoStock gives for one item in one warehouse and GetStokToplam
 * gives over the warehouses together. SetUp writes purchases and sales straight into the tables,
 * and figures() turns the returned recordset into numbers, or into nothing when there is no row.
 */
#include "tests/stock/StockFixture.h"

#include "shell/Globals.h"
#include "stock/mdlStok.h"

using namespace stock_test;

namespace {

struct Figures {
    double giren, cikan, net;
};

class GetDepoStockTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addStock("A1", "ALFA");
        addStock("O'K", "TIRNAKLI");
        addDocument(1, false, {{"A1", 10}, {"O'K", 2}});
        addDocument(1, true, {{"A1", 4}, {"O'K", 5}});
        addDocument(2, false, {{"A1", 5}});
        // A transfer between warehouses does not count.
        ASSERT_TRUE(db().execute("INSERT INTO tblDepoIslem (StokID, Miktar) VALUES ('A1', 3)"));
    }

    // An empty result is a valid answer and becomes nullopt. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::optional<Figures> figures(const QString& code, qint16 depo)
    {
        const dao::Recordset rs = GetDepoStock(code, depo);
        EXPECT_TRUE(rs.isOpen()) << rs.lastError().toStdString();
        if (rs.recordCount() == 0)
            return std::nullopt;
        EXPECT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value("StokID").asString(), code);
        return Figures{rs.value("Giren").asDouble(), rs.value("Cikan").asDouble(), rs.value("Net").asDouble()};
    }
};

TEST_F(GetDepoStockTest, SumsPurchasesAndSalesOfOneWarehouse)
{
    auto one = figures("A1", 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->giren, 10);
    EXPECT_EQ(one->cikan, 4);
    EXPECT_EQ(one->net, 6);
    auto two = figures("A1", 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->giren, 5);
    EXPECT_EQ(two->cikan, 0);
    EXPECT_EQ(two->net, 5);
    // Sold more than bought, with an apostrophe in the code.
    auto quoted = figures("O'K", 1);
    ASSERT_TRUE(quoted);
    // 2 bought less 5 sold: the net may go below zero and is not cut off.
    EXPECT_EQ(quoted->net, -3);
}

TEST_F(GetDepoStockTest, NoRowWithoutLinesAndWarehouseZeroIsExact)
{
    EXPECT_FALSE(figures("A1", 3));
    EXPECT_FALSE(figures("YOK", 1));
    // Warehouse 0 is not a wildcard: A1 has lines in 1 and 2, yet there is no row until a document
    // for 0 exists.
    EXPECT_FALSE(figures("A1", 0));
    addDocument(0, false, {{"A1", 7}});
    auto zero = figures("A1", 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->giren, 7);
}

TEST_F(GetDepoStockTest, LeavesItsStatementInGenel)
{
    figures("A1", 1);
    EXPECT_TRUE(db().queryDef("Genel").sql().contains("tblMalHareketAlt"));
    // The stored statement is overwritten so that the next check proves each call writes it anew.
    db().queryDef("Genel").setSql("SELECT 1");
    figures("A1", 1);
    EXPECT_TRUE(db().queryDef("Genel").sql().contains("u.DepoID = :pDepoID"));
}

TEST_F(GetDepoStockTest, TotalsCoverEveryWarehouse)
{
    const dao::Recordset rs = GetStokToplam("A1");
    ASSERT_EQ(rs.recordCount(), 1);
    // 10 and 5 came in, 4 went out, which leaves 11.
    EXPECT_EQ(rs.value("Giren").asDouble(), 15);
    EXPECT_EQ(rs.value("Net").asDouble(), 11);
}

} // namespace
