#include "stockreports/mdlStokRaporlari.h"

#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

namespace {

using goods_test::addAccount;
using goods_test::addCard;
using goods_test::addDocument;

class StockQueriesTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        addAccount(db, "1", "ALİ");
        addAccount(db, "P1", "PERSONEL AYŞE");
        exec("UPDATE tblCari SET Tipi = 'PERSONEL' WHERE CariID = 'P1'");
        exec("INSERT INTO tblDepo (DepoID, Adi) VALUES (2, 'ARAÇ')");
        addCard(db, {"A1", "ALFA", 5});
        addCard(db, {"B2", "BETA", 7});
        exec("UPDATE tblStok SET Grup = 'HERBİSİT' WHERE StokID = 'A1'");
    }

    // Rows of a statement as "a|b|c" texts.
    QStringList rows(const QString& sql)
    {
        dao::Query q = db.query(sql);
        EXPECT_TRUE(q.isValid()) << q.lastError().toStdString() << "\n" << sql.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).asString();
            out << cells.join('|');
        }
        return out;
    }
    // The on-hand report's printed columns, in its order.
    QStringList onHand(const QString& sql) { return rows("SELECT mHesapAdi, mIslem, mAciklama, tBorc, tAlacak, tNet FROM (" + sql + ")"); }
};

TEST_F(StockQueriesTest, LedgerCriteriaDirectionAndDates)
{
    addDocument(db, "1", false, {{"A1", 10, nullptr, nullptr, nullptr, nullptr, 4}}, "2026-01-10");
    const int sale = addDocument(db, "1", true, {{"A1", 3, nullptr, nullptr, nullptr, nullptr, 6}, {"B2", 1}}, "2026-01-20");
    exec("UPDATE tblMalHareketUst SET DepoID = 2, PersonelID = 'P1' WHERE HareketID = ?", {sale});
    addDocument(db, "NOBODY", true, {{"A1", 100}}, "2026-01-25"); // no account card: not listed, but counted
    // Lines whose code names no card, or that have no code: neither listed nor counted.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet) VALUES (?, 'NO CARD', 50), (?, NULL, 20)", {sale, sale});
    // The rows, and the count the totals give for them: the list has as many rows.
    const auto ledger = [&](const StokDefteriKriter& k) {
        QStringList out;
        for (const QString& row : rows(StokDefteriSql(StokDefteriKosulu(k), "Tarih")))
            out << row.section('|', 0, 6);
        const auto total = StokDefteriToplamlari(db, k);
        EXPECT_TRUE(total.ok()) << total.error().toStdString();
        EXPECT_EQ(total.ok() ? total.value().satir : -1, out.size());
        return out;
    };
    StokDefteriKriter all;
    EXPECT_EQ(ledger(all), QStringList({"2026-01-10|ALFA|G|ALİ|40000|10|0", "2026-01-20|ALFA|Ç|ALİ|60000|0|3",
                                        "2026-01-20|BETA|Ç|ALİ|100000|0|1"}));
    const auto total = StokDefteriToplamlari(db, all);
    ASSERT_TRUE(total.ok()) << total.error().toStdString();
    EXPECT_EQ(total.value().giren, dao::Currency::fromUnits(10));
    EXPECT_EQ(total.value().cikan, dao::Currency::fromUnits(104));
    EXPECT_EQ(total.value().net(), dao::Currency::fromUnits(-94));
    EXPECT_EQ(total.value().satir, 3);

    struct Case {
        const char* what;
        StokDefteriKriter k;
        int rows;
    };
    StokDefteriKriter code, depo, nobody, person, purchases, day, grup;
    code.kutu[0] = "b2";
    depo.kutu[7] = "ARAÇ";
    nobody.kutu[7] = "YOK BÖYLE DEPO";
    person.kutu[8] = "PERSONEL AYŞE";
    purchases.yon = 0;
    day.ilk = day.son = QDate(2026, 1, 20);
    grup.kutu[2] = "herbisit";
    const Case cases[] = {{"code, Turkish case", code, 1}, {"warehouse", depo, 2}, {"unknown warehouse", nobody, 0},
                          {"salesperson", person, 2}, {"purchases", purchases, 1}, {"one day, both ends", day, 2},
                          {"group", grup, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ledger(c.k).size(), c.rows);
    }
    // User text enters only as a quoted literal.
    StokDefteriKriter quote;
    quote.kutu[6] = "x' OR '1'='1";
    EXPECT_EQ(ledger(quote).size(), 0);
}

// Sorted by any column, the ledger lists the same lines as in its own order, in the order of that
// column's values (sales before purchases by type), and each line has a place of its own: read from
// its end (as Ctrl+End reads it) the list is the same list turned round.
TEST_F(StockQueriesTest, LedgerSortedByEachColumnKeepsEveryLineInItsPlace)
{
    addAccount(db, "2", "ÇINAR");
    addAccount(db, "3", "ALİ"); // two accounts and two cards of one name
    addCard(db, {"A3", "ALFA", 9});
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
         "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis, Aciklama) "
         "SELECT 100 + i, CASE i % 3 WHEN 0 THEN '1' WHEN 1 THEN '2' ELSE '3' END, 1, date('2026-01-01', '+' || (i % 7) || ' days'), "
         "i % 2, CASE WHEN i % 4 = 0 THEN NULL ELSE 'NOT ' || (i % 5) END FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
         "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) "
         "SELECT 101 + i % 40, CASE i % 3 WHEN 0 THEN 'A1' WHEN 1 THEN 'B2' ELSE 'A3' END, i % 6, 10000 * (i % 9) FROM n");
    const QStringList fields{"Tarih", "StokAdi", "Tipi", "CariAdi", "Fiyat", "Giren", "Cikan", "Aciklama"};
    const auto column = [](const QStringList& list, int at) {
        QStringList values;
        for (const QString& row : list)
            values << row.section('|', at, at);
        return values;
    };
    QStringList own = rows(StokDefteriSql({}));
    ASSERT_EQ(own.size(), 200);
    own.sort();
    for (int f = 0; f < fields.size(); ++f) {
        SCOPED_TRACE(fields[f].toStdString());
        const QString sql = StokDefteriSql({}, fields[f]);
        ASSERT_TRUE(StokDefteriSirasiTam({}, fields[f]));
        const QStringList sorted = rows(sql);
        QStringList same = sorted;
        same.sort();
        EXPECT_EQ(same, own);
        const QString collate = fields[f] == "Tipi" ? QStringLiteral(" COLLATE TURKISH") : QString();
        EXPECT_EQ(column(sorted, f), column(rows("SELECT * FROM (" + StokDefteriSql({}) + ") ORDER BY " + fields[f] + collate), f));

        dao::Recordset fromEnd = db.openRecordset(sql, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered);
        ASSERT_EQ(fromEnd.recordCount(), 200);
        QStringList backwards;
        for (int i = 199; i >= 0; --i)
            backwards.prepend(fromEnd.valueAt(i, 8).asString());
        EXPECT_EQ(backwards, column(sorted, 8));
    }
}

// Sorted by price or by quantity in or out, the ledger walks indexes and merges the lines of the two
// directions: it lists the same rows in the same order as a sort of the lines by that value and the
// line, with each condition, and its end read backwards (Ctrl+End) is the same. Quantities of 0,
// below 0 and missing on both directions, a sale flagged -1, many lines of one value, and at both
// ends of every order more lines than a page that the ledger leaves out (no card, no account).
TEST_F(StockQueriesTest, LedgerSortedByALineValueIsTheSortedLines)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
         "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis) "
         "SELECT 100 + i, '1', 1, date('2026-01-01', '+' || (i % 5) || ' days'), CASE i % 3 WHEN 0 THEN 0 WHEN 1 THEN 1 ELSE -1 END FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) "
         "SELECT 101 + i % 30, CASE WHEN i % 4 = 0 THEN 'B2' ELSE 'A1' END, "
         "CASE WHEN i % 17 = 0 THEN NULL WHEN i % 11 = 0 THEN -2 ELSE i % 5 END, 10000 * (i % 7) FROM n");
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis) VALUES "
         "(200, '1', 1, '2026-01-02', 0), (201, '1', 1, '2026-01-02', 1), (202, 'YOK', 1, '2026-01-02', 0), (203, 'YOK', 1, '2026-01-02', 1)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 280) "
         "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) "
         "SELECT 200 + i % 4, CASE WHEN i % 4 < 2 THEN 'YOK' ELSE 'A1' END, CASE WHEN i % 8 < 4 THEN 1000 ELSE -1000 END, "
         "CASE WHEN i % 8 < 4 THEN 100000000 ELSE -10000 END FROM n");
    const QString purchases = StokDefteriKosulu({.yon = 0}), sales = StokDefteriKosulu({.yon = 1});
    StokDefteriKriter card, days;
    card.kutu[0] = "B2";
    days.ilk = QDate(2026, 1, 2);
    days.son = QDate(2026, 1, 3);
    const QString conditions[] = {QString(), purchases, sales, StokDefteriKosulu(card), StokDefteriKosulu(days)};
    for (const char* field : {"Fiyat", "Giren", "Cikan"}) {
        for (const QString& kosul : conditions) {
            SCOPED_TRACE(QStringLiteral("%1 WHERE %2").arg(field, kosul).toStdString());
            const QString plain = "SELECT * FROM (" + StokDefteriSql(kosul) + ") ORDER BY " + field + ", HareketAltID";
            const QStringList expected = rows(plain);
            ASSERT_GT(expected.size(), kosul.isEmpty() ? 250 : 20);
            const QString sql = StokDefteriSql(kosul, field);
            EXPECT_EQ(rows(sql), expected);

            ASSERT_TRUE(StokDefteriSirasiTam(kosul, field));
            dao::Recordset list = db.openRecordset(sql, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered);
            ASSERT_EQ(list.recordCount(), expected.size());
            QStringList last;
            for (int i = int(expected.size()) - 1; i >= std::max(0, int(expected.size()) - 70); --i) {
                QStringList cells;
                for (int f = 0; f < list.fieldCount(); ++f)
                    cells << list.valueAt(i, f).asString();
                last.prepend(cells.join('|'));
            }
            EXPECT_EQ(last, expected.mid(expected.size() - last.size()));
            // The columns keep the types the grid formats them by.
            const dao::Recordset own = db.openRecordset(StokDefteriSql(kosul), dao::Database::Snapshot);
            for (int f = 0; f < own.fieldCount(); ++f)
                EXPECT_EQ(list.fieldType(f), own.fieldType(f)) << own.fieldName(f).toStdString();
        }
    }
}

TEST_F(StockQueriesTest, DeletingALineLeavesTheDocumentsOtherLines)
{
    const int id = addDocument(db, "1", true, {{"A1", 1}, {"B2", 2}});
    const qint64 first = db.scalar("SELECT MIN(HareketAltID) FROM tblMalHareketAlt").asLong();
    const failure::Result<> deleted = DeleteStokHareketSatiri(db, first);
    ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    EXPECT_EQ(rows("SELECT StokID, Adet FROM tblMalHareketAlt"), QStringList{"B2|2"});
    EXPECT_EQ(rows("SELECT HareketID FROM tblMalHareketUst"), QStringList{QString::number(id)});
    const failure::Result<> again = DeleteStokHareketSatiri(db, first);
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Silinecek satır bulunamadı.");

    // The document of a line: the owner, none for a line gone, and a failure that is neither.
    const qint64 second = db.scalar("SELECT MIN(HareketAltID) FROM tblMalHareketAlt").asLong();
    EXPECT_EQ(HareketOfSatir(db, second).value(), id);
    EXPECT_EQ(HareketOfSatir(db, first).value(), 0);
    ASSERT_TRUE(db.execute("ALTER TABLE tblMalHareketUst RENAME TO tblMalHareketUstEski"));
    const failure::Result<qint32> unreadable = HareketOfSatir(db, second);
    EXPECT_FALSE(unreadable.ok());
    EXPECT_TRUE(unreadable.error().contains("no such table")) << unreadable.error().toStdString();
}

TEST_F(StockQueriesTest, SalesRecordListsOfficialSalesAndSortsExpiryByDate)
{
    const int a = addDocument(db, "1", true, {{"A1", 1, "S1", "SÜNE", "01.01.2026", "05.03.2027"}, {"B2", 2, nullptr, nullptr, nullptr, "garbage"},
                                              {"A1", 3, nullptr, nullptr, nullptr, "20.12.2026"}});
    addDocument(db, "1", true, {{"A1", 9}});   // not official
    const int p = addDocument(db, "1", false, {{"A1", 9}});
    exec("UPDATE tblMalHareketUst SET Resmi = 1, Urun = 'PAMUK', Donum = '12' WHERE HareketID IN (?, ?)", {a, p});
    QStringList miad;
    for (const QString& row : rows(IlacSatisKayitSql({}, "Miadi")))
        miad << row.section('|', 10, 10);
    EXPECT_EQ(miad, QStringList({"garbage", "20.12.2026", "05.03.2027"}));
    EXPECT_EQ(rows(IlacSatisKayitSql(JoinConditions(EqualsConditions({{"tblStok.Adi", "BETA"}})))).value(0).section('|', 1),
              "2026-01-10|ALİ|PAMUK|BETA|12|2||||garbage");
}

// Unsorted, the record comes by card whatever way the criteria let the lines be read (through
// the cards of a group here, kept in the order they were made).
TEST_F(StockQueriesTest, SalesRecordComesByCard)
{
    addCard(db, {"A0", "SIFIR"});
    exec("UPDATE tblStok SET Grup = 'HERBİSİT' WHERE StokID = 'A0'");
    const int a = addDocument(db, "1", true, {{"A1", 1}, {"A0", 2}});
    const int b = addDocument(db, "1", true, {{"A0", 3}, {"A1", 4}});
    exec("UPDATE tblMalHareketUst SET Resmi = 1 WHERE HareketID IN (?, ?)", {a, b});
    for (const QString& kosul : {QString(), JoinConditions(EqualsConditions({{"tblStok.Grup", "HERBİSİT"}}))}) {
        SCOPED_TRACE(kosul.toStdString());
        QStringList lines;
        for (const QString& row : rows(IlacSatisKayitSql(kosul)))
            lines << row.section('|', 4, 4) + ' ' + row.section('|', 6, 6);
        EXPECT_EQ(lines, QStringList({"SIFIR 2", "SIFIR 3", "ALFA 1", "ALFA 4"}));
    }
}

TEST_F(StockQueriesTest, ExpirySkipsTextsThatAreNoDates)
{
    addDocument(db, "1", false, {{"A1", 10, nullptr, nullptr, nullptr, "31.12.2026"}, {"B2", 5, nullptr, nullptr, nullptr, "yok"},
                                 {"B2", 5, nullptr, nullptr, nullptr, "01.01.2027"}, {"A1", 1}});
    addDocument(db, "1", true, {{"A1", 12, nullptr, nullptr, nullptr, "31.12.2026"}});
    const auto net = [&](const QDate& d, bool once) {
        QStringList out;
        for (const QString& row : rows(MiadSql(d, once)))
            out << row.section('|', 0, 0) + ' ' + row.section('|', 3, 3) + ' ' + row.section('|', 8, 8);
        return out;
    };
    EXPECT_EQ(net({2026, 12, 31}, true), QStringList{"A1 31.12.2026 -2"});
    EXPECT_EQ(net({2026, 12, 31}, false), QStringList({"A1 31.12.2026 -2", "B2 01.01.2027 5"}));
}

TEST_F(StockQueriesTest, OnHandAndValuationHideOnlyWhatNeverMoved)
{
    exec("UPDATE tblStok SET Fiyat1 = 123456 WHERE StokID = 'A1'"); // 12,3456
    addCard(db, {"C3", "GAMA"});
    addCard(db, {"D4", "DELTA", 2, 3});
    addDocument(db, "1", false, {{"A1", 2.5}, {"B2", 4}, {"D4", 1}});
    addDocument(db, "1", true, {{"B2", 4}, {"D4", 4}});
    const auto report = [&](bool elimdekiler, bool valuation) {
        QStringList out = rows(StokDegerSql({}, {}, elimdekiler, valuation));
        out.sort();
        return out;
    };
    // A1: 2,5 on hand at 5 and 12,3456; B2 sold out; C3 never moved; D4 oversold by 3.
    const QStringList moved{"A1||ALFA|HERBİSİT||2.5|125000|308640|0|0|0|2.5", "B2||BETA|||0|0|0|0|0|0|0",
                            "D4||DELTA|||-3|-60000|-90000|0|0|0|-3"};
    EXPECT_EQ(report(true, true), moved);
    EXPECT_EQ(report(false, true), QStringList({moved[0], moved[1], "C3||GAMA|||0|0|0|0|0|0|0", moved[2]}));
    // The price list gives the prices as they are, with the same rows.
    EXPECT_EQ(report(true, false), QStringList({"A1||ALFA|HERBİSİT||2.5|50000|123456|0|0|0|2.5", "B2||BETA|||0|70000|0|0|0|0|0",
                                                "D4||DELTA|||-3|20000|30000|0|0|0|-3"}));
    EXPECT_EQ(report(false, false).size(), 4);
    // Warehouse: only that warehouse's movements count.
    EXPECT_EQ(rows(StokDegerSql({}, "ARAÇ", true, false)), QStringList{});
    // A criterion restricts the cards.
    EXPECT_EQ(rows(StokDegerSql(JoinConditions(EqualsConditions({{"tblStok.Adi", "DELTA"}})), {}, true, true)).size(), 1);

    // On hand by name, group and serial number: the same rows, now summed straight from the lines;
    // the "0" of a line without a serial number shows as nothing. In the report's order (group, name).
    EXPECT_EQ(onHand(ElimdekiStoklarSql({}, {})),
              QStringList({"BETA|||40000|40000|0", "DELTA|||10000|40000|-30000", "ALFA|HERBİSİT||25000|0|25000"}));
}

TEST_F(StockQueriesTest, OnHandBySerialNumberGroupsAsTurkishTextAndLeavesTheWorkTable)
{
    exec("INSERT INTO tblCariDefter (mHesapAdi, Borc) VALUES ('BAŞKA EKRANIN SATIRI', 10000)");
    addCard(db, {"N0", ""});
    const int d1 = addDocument(db, "1", false, {{"A1", 2}, {"A1", 3}, {"a1", 1.25}, {"B2", 4}, {"N0", 9}, {"X9", 9}});
    const int d2 = addDocument(db, "1", true, {{"A1", 1}, {"B2", 1}});
    const int d3 = addDocument(db, "1", false, {{"A1", 100}});
    const auto serial = [&](int hareketId, const char* stokId, double adet, const char* seriNo) {
        exec(QStringLiteral("UPDATE tblMalHareketAlt SET SeriNo = '%1' WHERE HareketID = %2 AND StokID = '%3' AND Adet = %4")
                 .arg(QString::fromUtf8(seriNo)).arg(hareketId).arg(QString::fromLatin1(stokId)).arg(adet));
    };
    serial(d1, "A1", 2, "ıi");
    serial(d1, "A1", 3, "Iİ");
    serial(d1, "a1", 1.25, "ıi");
    exec(QStringLiteral("UPDATE tblMalHareketAlt SET SeriNo = 'ii' WHERE HareketID = %1 AND StokID = 'A1'").arg(d2));
    exec(QStringLiteral("UPDATE tblMalHareketUst SET DepoID = 2 WHERE HareketID = %1").arg(d2));
    exec(QStringLiteral("UPDATE tblMalHareketUst SET DepoID = 99 WHERE HareketID = %1").arg(d3)); // no such warehouse
    // "ıi" and "Iİ" are one serial number as Turkish text, and the code "a1" names the card A1: they
    // meet in one row; "ii" is another. The nameless card, the unknown code and the lines of a
    // warehouse that is gone are left out.
    EXPECT_EQ(rows("SELECT mHesapAdi, mIslem, TrUpper(mAciklama) AS s, tBorc, tAlacak, tNet FROM (" + ElimdekiStoklarSql({}, {})
                   + ") ORDER BY mHesapAdi, s"),
              QStringList({"ALFA|HERBİSİT|Iİ|62500|0|62500", "ALFA|HERBİSİT|İİ|0|10000|-10000", "BETA|||40000|10000|30000"}));
    EXPECT_EQ(onHand(ElimdekiStoklarSql(JoinConditions(EqualsConditions({{"tblStok.Adi", "beta"}})), "ARAÇ")),
              QStringList({"BETA|||0|10000|-10000"}));
    EXPECT_EQ(onHand(ElimdekiStoklarSql({}, "YOK")), QStringList{});
    EXPECT_EQ(rows("SELECT mHesapAdi, Borc FROM tblCariDefter"), QStringList{"BAŞKA EKRANIN SATIRI|10000"});
}

// One warehouse's reports count the transfers into and out of it; over every warehouse they cancel.
TEST_F(StockQueriesTest, WarehouseReportsCountTransfers)
{
    addDocument(db, "1", false, {{"A1", 10}});
    exec("INSERT INTO tblDepoIslem (StokID, KaynakDepoID, HedefDepoID, Miktar) VALUES ('A1', 1, 2, 40000)");
    struct Case {
        QString depo, stock;
        QStringList value, onHand;
    };
    const Case cases[] = {
        {"", "", {"A1|10"}, {"ALFA|HERBİSİT||100000|0|100000"}},
        {"MERKEZ DEPO", "", {"A1|6"}, {"ALFA|HERBİSİT||100000|40000|60000"}},
        {"ARAÇ", "", {"A1|4"}, {"ALFA|HERBİSİT||40000|0|40000"}},
        {"ARAÇ", "BETA", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depo.toStdString() + " " + c.stock.toStdString());
        const QString stokKosul = JoinConditions(EqualsConditions({{"tblStok.Adi", c.stock}}));
        EXPECT_EQ(rows("SELECT StokID, Net FROM (" + StokDegerSql(stokKosul, c.depo, true, true) + ")"), c.value);
        EXPECT_EQ(onHand(ElimdekiStoklarSql(stokKosul, c.depo)), c.onHand);
    }
}

TEST_F(StockQueriesTest, SalesMovementAveragesPlainly)
{
    addDocument(db, "1", true, {{"A1", 1, nullptr, nullptr, nullptr, nullptr, 10}, {"A1", 9, nullptr, nullptr, nullptr, nullptr, 20}},
                "2026-02-01");
    addDocument(db, "1", true, {{"A1", 5, nullptr, nullptr, nullptr, nullptr, 30}}, "2026-03-01");
    addDocument(db, "1", false, {{"A1", 50}}, "2026-02-01");
    EXPECT_EQ(rows(StokHarekatSql({}, {}, {})), QStringList{"A1|ALFA|0|15|200000"});
    EXPECT_EQ(rows(StokHarekatSql({}, {2026, 2, 1}, {2026, 2, 28})), QStringList{"A1|ALFA|0|10|150000"});
}

TEST_F(StockQueriesTest, CostAndProfitShareTheCostPoolByVolume)
{
    // ALFA: bought 10 at 4, sold 5 at 10; BETA: bought 10 at 2. Volume 40 + 50 + 20 = 110.
    addDocument(db, "1", false, {{"A1", 10, nullptr, nullptr, nullptr, nullptr, 4}, {"B2", 10, nullptr, nullptr, nullptr, nullptr, 2}});
    addDocument(db, "1", true, {{"A1", 5, nullptr, nullptr, nullptr, nullptr, 10}});
    exec("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider, Maliyet) VALUES "
         "(1, '2026-01-01', 'NAKLİYE', 0, 1200000, 1), (1, '2026-01-02', 'İADE', 100000, 0, 1), (1, '2026-01-03', 'KİRA', 0, 990000, 0)");
    const auto sabit = ReadMaliyetSabitleri(db);
    ASSERT_TRUE(sabit.ok()) << sabit.error().toStdString();
    EXPECT_EQ(sabit.value().gider, dao::Currency::fromUnits(110));
    EXPECT_EQ(sabit.value().toplamHacim, dao::Currency::fromUnits(110));
    // Gider|StokAdi|AlisOrtalama|Hacim|ToplamHacim|Masraf|Maaliyet|SatisOrtalama|Kar|SatisMiktari|ToplamKar
    EXPECT_EQ(rows(MaliyetKarSql({}, sabit.value())),
              QStringList({"1100000|ALFA|40000|900000|1100000|900000|220000|100000|-120000|5|-600000",
                           "1100000|BETA|20000|200000|1100000|200000|220000|0|0|0|0"}));
    // With a criterion the total volume still counts every line.
    EXPECT_EQ(rows(MaliyetKarSql(JoinConditions(EqualsConditions({{"tblStok.Adi", "BETA"}})), sabit.value())).size(), 1);
}

TEST_F(StockQueriesTest, CostAndProfitAreWorkedOutFromTheExactAveragesAndRoundedOnceAsShown)
{
    // ALFA alone, worked by hand: bought 100 at 3 and 200 at 3,50 (1.000 for 300, 3,3333...), sold 300
    // at 5 and 400 at 6,01 (3.904 for 700, 5,5771428...), a cost pool of 1.000 all its own.
    // Unit cost 1.000 / 300 + 1.000 / 700 = 4,7619047..., unit profit 0,8152380...; total profit
    // 3.904 - 700 x 1.000 / 300 - 1.000 = 570,6667 (the rounded averages would give 0,8152 x 700 = 570,64).
    addDocument(db, "1", false, {{"A1", 100, nullptr, nullptr, nullptr, nullptr, 3}, {"A1", 200, nullptr, nullptr, nullptr, nullptr, 3.5}});
    addDocument(db, "1", true, {{"A1", 300, nullptr, nullptr, nullptr, nullptr, 5}, {"A1", 400, nullptr, nullptr, nullptr, nullptr, 6.01}});
    exec("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider, Maliyet) VALUES (1, '2026-01-01', 'NAKLİYE', 0, 10000000, 1)");
    const auto sabit = ReadMaliyetSabitleri(db);
    ASSERT_TRUE(sabit.ok()) << sabit.error().toStdString();
    // Gider|StokAdi|AlisOrtalama|Hacim|ToplamHacim|Masraf|Maaliyet|SatisOrtalama|Kar|SatisMiktari|ToplamKar
    EXPECT_EQ(rows(MaliyetKarSql({}, sabit.value())),
              QStringList{"10000000|ALFA|33333|49040000|49040000|10000000|47619|55771|8152|700|5706667"});
}

} // namespace
