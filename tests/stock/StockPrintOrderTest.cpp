// The stock card list and the transfer report read their rows in the order they print them: the
// same rows, ties included, as when the engine sorted what the old statements gave, without a
// sort of every row first.

#include "stock/mdlStok.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PrintedRows.h"

#include <gmock/gmock.h>

namespace {

// The warehouse ledger's statement as the transfer report read it before, its rows in the order
// of entry; the criteria as the ledger writes them.
QString oldTransfers(const QString& kosul)
{
    return QStringLiteral(
               "SELECT tblDepoIslem.IslemID,tblDepoIslem.Tarih, tblStok.Adi AS Adi, tblDepo.Adi as KaynakDepo, tblDepo_1.Adi AS HedefDepo, "
               "tblDepoIslem.Miktar, tblDepoIslem.Aciklama AS Aciklama FROM tblDepo AS tblDepo_1 INNER JOIN (tblDepo INNER JOIN "
               "(tblDepoIslem INNER JOIN tblStok ON tblDepoIslem.StokID = tblStok.StokID) ON tblDepo.DepoID = tblDepoIslem.KaynakDepoID) "
               "ON tblDepo_1.DepoID = tblDepoIslem.HedefDepoID")
        + (kosul.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kosul) + QStringLiteral(" ORDER BY tblDepoIslem.IslemID");
}

class StockPrintOrderTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        // Cards entered out of the order of their codes and names: names and groups that tie in
        // another case, Turkish letters whose byte order is not the Turkish one, cards without a
        // name or a group, or with an empty one.
        exec("INSERT INTO tblStok (StokID, Adi, Grup, Firma, Alis) VALUES "
             "('Z9', 'ALFA', 'İLAÇ', 'F1', 10), ('A1', 'alfa', 'ilaç', 'F2', 20), ('M5', 'çam', 'İLAÇ', 'F1', 30), "
             "('B2', 'CAM', 'ILAÇ', 'F3', 40), ('K7', 'ılık', NULL, 'F1', 50), ('C3', NULL, 'İLAÇ', 'F2', 60), "
             "('D4', '', 'İLAÇ', 'F1', 70), ('Q1', 'ÖZ', '', 'F3', 80), ('E5', NULL, NULL, 'F1', 90), ('F6', 'ALFA', 'İLAÇ', 'F2', 100), "
             "('G7', 'IŞIK', 'ılık', 'F1', 110), ('H8', '', NULL, 'F2', 120)");
        // Warehouses alone in their names, two that share one in another case, and two without.
        exec("INSERT INTO tblDepo (DepoID, Adi) VALUES (2, 'ARAÇ 1'), (3, 'Merkez Depo'), (4, 'çiftlik'), (5, NULL), (6, NULL), "
             "(7, 'IŞIK'), (8, 'ılık')");
        // Transfers entered out of date order, several on one day, one without a date; one whose
        // card and one whose target warehouse are gone.
        const char* const sources = "13451627381";
        const char* const cards[] = {"Z9", "A1", "M5", "B2", "K7", "C3", "D4", "Q1", "E5", "F6", "G7"};
        for (int i = 0; i < 33; ++i)
            exec("INSERT INTO tblDepoIslem (IslemID, Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {100 - 3 * i, i == 7 ? QVariant() : QVariant(QStringLiteral("2026-03-%1").arg(1 + (i * 7) % 5, 2, 10, QLatin1Char('0'))),
                  sources[i % 11] - '0', 1 + (i % 8), cards[i % 11], 10000 * (i + 1), QStringLiteral("T%1").arg(i)});
        exec("INSERT INTO tblDepoIslem (IslemID, Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar) VALUES "
             "(200, '2026-03-01', 1, 2, 'YOK', 10000), (201, '2026-03-01', 1, 99, 'A1', 10000)");
    }

    // The plan of a statement, one step a line.
    QString plan(const QString& sql)
    {
        QStringList steps;
        dao::Query q = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.next())
            steps << q.value(3).asString();
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return steps.join(QLatin1Char('\n'));
    }
};

TEST_F(StockPrintOrderTest, CardListPrintsAsWhenSortedByGroupAndName)
{
    const QStringList now = testing_ui::printedRows(db, "rptStokGenel.rpt", StokKartRaporuSql(), true);
    EXPECT_EQ(now, testing_ui::printedRows(db, "rptStokGenel.rpt", "Select * from tblStok ", false));
    EXPECT_EQ(now.size(), 12);
    // The cards with a name come through the index by group and name; only those without one are sorted.
    const QString steps = plan(StokKartRaporuSql());
    const QString named = steps.section(QStringLiteral("\nRIGHT"), 0, 0);
    EXPECT_THAT(named.toStdString(), ::testing::HasSubstr("USING INDEX ix_tblStok_Grup_Adi"));
    EXPECT_FALSE(named.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

TEST_F(StockPrintOrderTest, TransferReportPrintsAsWhenSortedBySourceAndDate)
{
    const QStringList criteria{{},
                               QStringLiteral("tblDepo.Adi='merkez depo'"),
                               QStringLiteral("tblDepoIslem.Tarih>=dateValue('02.03.2026') AND tblDepoIslem.Tarih<=dateValue('04.03.2026')"),
                               QStringLiteral("tblStok.Adi='alfa' AND tblDepo_1.Adi='ARAÇ 1'"),
                               QStringLiteral("tblStok.Grup='İLAÇ'")};
    for (const QString& kosul : criteria) {
        SCOPED_TRACE(kosul.toStdString());
        const QString sql = DepoTransferRaporuSql(kosul);
        const QStringList now = testing_ui::printedRows(db, "rptDepoTransferRaporu.rpt", sql, true);
        EXPECT_EQ(now, testing_ui::printedRows(db, "rptDepoTransferRaporu.rpt", oldTransfers(kosul), false));
        EXPECT_FALSE(now.isEmpty());
        // The transfers of a warehouse alone in its name come through the index by source and
        // date; only those of warehouses that share a name are sorted.
        const QString steps = plan(sql);
        const QString alone = steps.section(QStringLiteral("\nRIGHT"), 0, 0);
        EXPECT_THAT(alone.toStdString(), ::testing::HasSubstr("USING INDEX ix_tblDepoIslem_Kaynak"));
        EXPECT_FALSE(alone.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
    }
    EXPECT_EQ(testing_ui::printedRows(db, "rptDepoTransferRaporu.rpt", DepoTransferRaporuSql({}), true).size(), 33);
}

} // namespace
