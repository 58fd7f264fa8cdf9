/*
 * Runs the same line amounts through GoodsLineTotal and through the SQL text from
 * GoodsLineTotalSql, and holds both to one expected figure. The discount sits on the header row
 * and the rest on the line row, so the SQL is read over a join of the two tables.
 */
#include "tests/support/EngineFixture.h"

#include "books/LineTotal.h"

namespace {

struct LineCase {
    const char* name;
    double fiyat, kdv;
    bool kdvDahil;
    double iskonto, adet;
    double total;
};

// The SQL expression and the C++ routine agree on every case, on stored rows.
class GoodsLineTotalTest : public testing_engine::CompanyDatabaseTest {};

TEST_F(GoodsLineTotalTest, CppAndSqlCountEachLineAlike)
{
    // With VAT inside the price, 118 x 0.9 x 2 = 212.40; with VAT on top, 118 x 1.18 x 0.9 x 2 =
    // 250.632. The fractional line gives 0.3333 x 0.5 = 0.16665, expected as 0.1667 at four
    // decimals.
    const LineCase cases[] = {
        {"VAT included, 10 % discount", 118, 18, true, 10, 2, 212.40},
        {"VAT not included", 118, 18, false, 10, 2, 250.632},
        {"no VAT, no discount", 12.5, 0, false, 0, 3, 37.5},
        {"fractional quantity rounds once", 0.3333, 8, true, 0, 0.5, 0.1667},
        {"return line", 10, 18, false, 0, -1, -11.8},
        {"full discount", 50, 18, true, 100, 4, 0},
    };
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, IskontoOrani) VALUES (1, 'C1', 0)");
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const dao::Currency expected = dao::Currency::fromDouble(c.total);
        EXPECT_EQ(GoodsLineTotal(dao::Currency::fromDouble(c.fiyat), c.kdv, c.kdvDahil, c.iskonto, c.adet), expected);
        exec("UPDATE tblMalHareketUst SET IskontoOrani = ?", {c.iskonto});
        // The old line must go first: the header stays for all cases, and a second line would give
        // the join two rows.
        exec("DELETE FROM tblMalHareketAlt");
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (1, 'S', ?, ?, ?, ?)",
             {c.adet, QVariant::fromValue(dao::Currency::fromDouble(c.fiyat)), c.kdv, c.kdvDahil});
        const QString sql = QStringLiteral("SELECT %1 FROM tblMalHareketAlt a JOIN tblMalHareketUst u ON u.HareketID = a.HareketID")
                                .arg(GoodsLineTotalSql("a.Fiyat", "a.Kdv", "a.KDVDahil", "u.IskontoOrani", "a.Adet"));
        EXPECT_EQ(db.scalar(sql).asCurrency(), expected) << db.lastError().toStdString();
    }
}

TEST_F(GoodsLineTotalTest, MissingValuesCountAsZero)
{
    // IskontoOrani, Kdv and KDVDahil are not written, so the total must be the bare 2 x 7.25 =
    // 14.5.
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID) VALUES (1, 'C1')");
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) VALUES (1, 'S', 2, ?)",
         {QVariant::fromValue(dao::Currency::fromDouble(7.25))});
    const QString sql = QStringLiteral("SELECT %1 FROM tblMalHareketAlt a JOIN tblMalHareketUst u ON u.HareketID = a.HareketID")
                            .arg(GoodsLineTotalSql("a.Fiyat", "a.Kdv", "a.KDVDahil", "u.IskontoOrani", "a.Adet"));
    EXPECT_EQ(db.scalar(sql).asCurrency(), dao::Currency::fromDouble(14.5));
}

} // namespace
