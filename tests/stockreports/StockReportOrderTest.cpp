// The stock reports read their rows in the order they print them: the statements need no sort of
// every line (so that the preview shows page 1 at once), and give the rows the reports printed
// before, when the whole statement was read and the report sorted it.

#include "stockreports/mdlStokRaporlari.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using goods_test::addAccount;
using goods_test::addCard;
using goods_test::addDocument;

// The statements as the reports ran them before, each then sorted by the report's sort fields.
namespace before {

const QString lines = "(tblMalHareketAlt INNER JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID) "
                      "INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID";
const QString purchase = "NOT IFNULL(tblMalHareketUst.Cikis, 0)";
const QString sale = "tblMalHareketUst.Cikis";

QString rounded(const QString& e) { return QString("CAST(ROUND(%1) AS INTEGER)").arg(e); }
QString nonZero(const QString& e) { return QString("(CASE WHEN %1 = 0 THEN 1 ELSE %1 END)").arg(e); }

QString miad(const QDate& tarih, bool once)
{
    return QString("SELECT tblMalHareketAlt.StokID AS mStokID, SUM(CASE WHEN %1 THEN tblMalHareketAlt.Adet ELSE 0 END) AS mGiren, "
                   "SUM(CASE WHEN %2 THEN tblMalHareketAlt.Adet ELSE 0 END) AS mCikan, tblMalHareketAlt.Miadi, tblStok.Firma, tblStok.Adi, "
                   "tblStok.IlacGrubu, tblStok.Ambalaji, SUM(CASE WHEN %2 THEN -tblMalHareketAlt.Adet ELSE tblMalHareketAlt.Adet END) AS Net, "
                   "DateValue(tblMalHareketAlt.Miadi) AS MiadTarihi FROM %3 WHERE DateValue(tblMalHareketAlt.Miadi) %4 DateValue('%5') "
                   "GROUP BY tblMalHareketAlt.StokID, tblMalHareketAlt.Miadi, tblStok.Firma, tblStok.Adi, tblStok.IlacGrubu, "
                   "tblStok.Ambalaji ORDER BY MiadTarihi, tblStok.Adi")
        .arg(purchase, sale, lines, once ? "<=" : ">=", dao::formatDate(tarih));
}

QString deger(bool elimdekiler, bool valuation)
{
    const QString net = "(IFNULL(t.mGiren, 0) - IFNULL(t.mCikan, 0))";
    auto price = [&](const char* c) { return valuation ? rounded(QString("tblStok.%1 * %2").arg(c, net)) : QString("tblStok.") + c; };
    return QString("SELECT tblStok.StokID, tblStok.Firma, tblStok.Adi, tblStok.Grup, tblStok.IlacGrubu, %1 AS Net1, %2 AS AlisT, "
                   "%3 AS Fiyat1T, %4 AS Fiyat2T, %5 AS Fiyat3T, %6 AS Fiyat4T, %1 AS Net FROM tblStok LEFT JOIN (SELECT m.StokID AS mStokID, "
                   "SUM(m.Giren) AS mGiren, SUM(m.Cikan) AS mCikan FROM (SELECT tblMalHareketAlt.StokID AS StokID, "
                   "CASE WHEN tblMalHareketUst.Cikis THEN 0 ELSE tblMalHareketAlt.Adet END AS Giren, "
                   "CASE WHEN tblMalHareketUst.Cikis THEN tblMalHareketAlt.Adet ELSE 0 END AS Cikan FROM tblMalHareketAlt INNER JOIN "
                   "tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID) AS m GROUP BY m.StokID) AS t "
                   "ON t.mStokID = tblStok.StokID")
               .arg(net, price("Alis"), price("Fiyat1"), price("Fiyat2"), price("Fiyat3"), price("Fiyat4"))
        + (elimdekiler ? " WHERE t.mStokID IS NOT NULL" : "");
}

QString harekat()
{
    return QString("SELECT tblMalHareketAlt.StokID AS mStokID, tblStok.Adi, 0 AS Giren, SUM(tblMalHareketAlt.Adet) AS Cikan, %1 AS Ortalama "
                   "FROM %2 WHERE %3 GROUP BY tblMalHareketAlt.StokID, tblStok.Adi")
        .arg(rounded("AVG(tblMalHareketAlt.Fiyat)"), lines, sale);
}

QString maliyet(const MaliyetSabitleri& sabit)
{
    const QString sums = QString("SELECT tblStok.Adi AS StokAdi, SUM(CASE WHEN %1 THEN tblMalHareketAlt.Fiyat * tblMalHareketAlt.Adet ELSE 0 END) AS aT, "
                                 "SUM(CASE WHEN %1 THEN tblMalHareketAlt.Adet ELSE 0 END) AS aQ, "
                                 "SUM(CASE WHEN %2 THEN tblMalHareketAlt.Fiyat * tblMalHareketAlt.Adet ELSE 0 END) AS sT, "
                                 "SUM(CASE WHEN %2 THEN tblMalHareketAlt.Adet ELSE 0 END) AS sQ, "
                                 "IFNULL(SUM(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat), 0) AS H FROM %3 GROUP BY tblStok.Adi")
                             .arg(purchase, sale, lines);
    const QString gider = QString::number(sabit.gider.raw()), toplam = QString::number(sabit.toplamHacim.raw());
    const QString maliyet = QString("(aT * 1.0 / %1 + H * 1.0 / %2 * %3 / %4)").arg(nonZero("aQ"), nonZero(toplam), gider, nonZero("sQ"));
    const QString satis = QString("(sT * 1.0 / %1)").arg(nonZero("sQ"));
    const QString averages = QString("SELECT StokAdi, %1 AS AlisOrtalama, %2 AS Hacim, %3 AS Masraf, %4 AS Maaliyet, %5 AS SatisOrtalama, "
                                     "IFNULL(sQ, 0) AS SatisMiktari, %6 - %7 AS KarTam FROM (%8)")
                                 .arg(rounded(QString("aT * 1.0 / %1").arg(nonZero("aQ"))), rounded("H"),
                                      rounded(QString("H * 1.0 / %1 * %2").arg(nonZero(toplam), gider)), rounded(maliyet), rounded(satis),
                                      satis, maliyet, sums);
    return QString("SELECT %1 AS Gider, StokAdi, AlisOrtalama, Hacim, %2 AS ToplamHacim, Masraf, Maaliyet, SatisOrtalama, "
                   "CASE WHEN SatisOrtalama = 0 THEN 0 ELSE %3 END AS Kar, SatisMiktari, "
                   "CASE WHEN SatisOrtalama = 0 THEN 0 ELSE %4 END AS ToplamKar FROM (%5)")
        .arg(gider, toplam, rounded("KarTam"), rounded("KarTam * SatisMiktari"), averages);
}

QString onHand()
{
    const QString adet = "CAST(ROUND(IFNULL(tblMalHareketAlt.Adet, 0) * 10000) AS INTEGER)";
    const QString perLine = QString("SELECT tblMalHareketAlt.StokID AS StokID, tblMalHareketAlt.SeriNo AS SeriNo, "
                                    "SUM(CASE WHEN tblMalHareketUst.Cikis THEN 0 ELSE %1 END) AS Borc, SUM(CASE WHEN tblMalHareketUst.Cikis THEN %1 ELSE 0 END) AS Alacak "
                                    "FROM tblMalHareketAlt NOT INDEXED CROSS JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID "
                                    "WHERE +tblMalHareketUst.DepoID IN (SELECT d.DepoID FROM tblDepo AS d) "
                                    "GROUP BY tblMalHareketAlt.StokID COLLATE BINARY, tblMalHareketAlt.SeriNo COLLATE BINARY")
                                .arg(adet);
    return QString("SELECT tblStok.Adi AS mHesapAdi, tblStok.Grup AS mIslem, CASE WHEN t.SeriNo = '0' THEN '' ELSE t.SeriNo END AS mAciklama, "
                   "SUM(t.Borc) AS tBorc, SUM(t.Alacak) AS tAlacak, SUM(t.Borc) - SUM(t.Alacak) AS tNet FROM (%1) AS t INNER JOIN tblStok "
                   "ON tblStok.StokID = t.StokID WHERE tblStok.Adi <> '' GROUP BY tblStok.Adi, tblStok.Grup, t.SeriNo")
        .arg(perLine);
}

} // namespace before

class StockReportOrderTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        addAccount(db, "1", "ALİ");
        // Names that tie, and codes whose order is not the order the cards were entered in; names
        // whose byte order is not the Turkish one.
        for (const goods_test::Card& c : std::initializer_list<goods_test::Card>{
                 {"Z9", "ALFA", 5, 7}, {"A1", "ALFA", 4, 6}, {"M5", "çam", 3, 5}, {"B2", "CAM", 2, 4},
                 {"K7", "ılık", 1, 2}, {"C3", "İLAÇ", 6, 8}, {"D4", "IŞIK", 2, 3}, {"Q1", "ÖZ", 1, 1}})
            addCard(db, c);
        exec("UPDATE tblStok SET Firma = 'F' || StokID, IlacGrubu = 'G' || substr(StokID, 2), Ambalaji = '1 LT'");
        // Expiry dates written as days, as yyyy-mm-dd, without leading zeros, as no day at all,
        // and missing; quantities with fractions.
        addDocument(db, "1", false, {{"Z9", 10, nullptr, nullptr, nullptr, "31.12.2026", 4}, {"A1", 2.5, nullptr, nullptr, nullptr, "31.12.2026", 3},
                                     {"A1", 1.25, nullptr, nullptr, nullptr, "2026-12-31", 3}, {"M5", 4, nullptr, nullptr, nullptr, "1.2.2026", 2},
                                     {"B2", 3, nullptr, nullptr, nullptr, "01.02.2026", 5}, {"K7", 7, nullptr, nullptr, nullptr, "31.02.2026", 1},
                                     {"C3", 0.1, nullptr, nullptr, nullptr, nullptr, 9}, {"D4", 8, nullptr, nullptr, nullptr, "15.06.2027", 6},
                                     {"Q1", 5, nullptr, nullptr, nullptr, "00.01.2026", 2}, {"D4", 1, nullptr, nullptr, nullptr, "15.06.0999", 6}},
                    "2026-01-05");
        addDocument(db, "1", true, {{"Z9", 3, nullptr, nullptr, nullptr, "31.12.2026", 7}, {"A1", 0.7, nullptr, nullptr, nullptr, "2026-12-31", 8},
                                    {"M5", 1, nullptr, nullptr, nullptr, "1.2.2026", 4}, {"B2", 3, nullptr, nullptr, nullptr, "01.02.2026", 6},
                                    {"C3", 0.2, nullptr, nullptr, nullptr, "yok", 11}, {"D4", 2, nullptr, nullptr, nullptr, "15.06.2027", 9}},
                    "2026-03-05");
        addDocument(db, "1", true, {{"Z9", 1, nullptr, nullptr, nullptr, "31.12.2026", 6}, {"K7", 2, nullptr, nullptr, nullptr, "01.01.2025", 3}},
                    "2026-04-05");
        // Serial numbers: none ("0" shows as nothing), missing, and ones that sort before "0".
        exec("UPDATE tblMalHareketAlt SET SeriNo = CASE HareketAltID % 4 WHEN 0 THEN '0' WHEN 1 THEN 'Ş1' WHEN 2 THEN '#2' ELSE NULL END");
        // For the on-hand report: cards of one name in one group, of one name in two groups, and in
        // no group or an empty one; a card with lines without a serial number both ways ("0" and
        // empty, which show alike), and with serial numbers that differ only in case.
        exec("UPDATE tblStok SET Grup = CASE StokID WHEN 'Z9' THEN 'İLAÇ' WHEN 'A1' THEN 'İLAÇ' WHEN 'M5' THEN 'ilaç' WHEN 'B2' THEN 'ILAÇ' "
             "WHEN 'K7' THEN '' WHEN 'Q1' THEN 'ılık' ELSE NULL END");
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SeriNo) VALUES (1, 'D4', 1, 10000, ''), (2, 'D4', 2, 10000, '0'), "
             "(1, 'D4', 4, 10000, 'ş1'), (2, 'D4', 0.5, 10000, 'Ş1'), (1, 'Z9', 3, 10000, ''), (2, 'A1', 1, 10000, '0'), (3, 'Q1', 2, 10000, ''), "
             "(1, 'K7', 1, 10000, 'i1'), (2, 'K7', 2, 10000, 'İ1')");
        // A line whose document is gone and one whose code names no card.
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Miadi) VALUES (999, 'A1', 50, 10000, '31.12.2026'), "
             "(1, 'YOK', 5, 10000, '31.12.2026')");
    }

    std::vector<std::vector<QVariant>> read(const QString& sql)
    {
        dao::Query q = db.query(sql);
        EXPECT_TRUE(q.isValid()) << q.lastError().toStdString() << "\n" << sql.toStdString();
        std::vector<std::vector<QVariant>> out;
        while (q.next()) {
            std::vector<QVariant> row;
            for (int i = 0; i < q.columnCount(); ++i)
                row.push_back(q.value(i).variant());
            out.push_back(row);
        }
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return out;
    }

    // The report's sort: stable, by the columns given, text in Turkish order, nulls first.
    static void reportSort(std::vector<std::vector<QVariant>>& rows, const std::vector<int>& keys)
    {
        auto compare = [](const QVariant& a, const QVariant& b) {
            if (a.isNull() || b.isNull())
                return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
            if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
                return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
            return dao::trCompare(a.toString(), b.toString());
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) {
            for (int k : keys)
                if (const int c = compare(x[size_t(k)], y[size_t(k)]))
                    return c < 0;
            return false;
        });
    }

    static QStringList text(const std::vector<std::vector<QVariant>>& rows)
    {
        QStringList out;
        for (const auto& row : rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QString("NULL") : v.toString());
            out << cells.join('|');
        }
        return out;
    }

    void expectAsBefore(const QString& now, const QString& was, const std::vector<int>& sortedBy)
    {
        auto rows = read(was);
        reportSort(rows, sortedBy);
        EXPECT_EQ(text(read(now)), text(rows)) << now.toStdString();
        EXPECT_FALSE(rows.empty());
    }

    // The statement's plan, its steps one a line.
    QString plan(const QString& sql)
    {
        QStringList steps;
        dao::Query q = db.query("EXPLAIN QUERY PLAN " + sql);
        while (q.next())
            steps << q.value(3).asString();
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return steps.join('\n');
    }
    // Whether a plan waits for every row before its first: a sort or grouping of all of them, or
    // a subquery made whole first. A sort of the rows of one date or name (the right part of the
    // order) does not.
    static bool waitsForAll(const QString& plan)
    {
        for (const QString& step : plan.split('\n'))
            if ((step.contains("TEMP B-TREE") && !step.contains("RIGHT PART")) || step.startsWith("MATERIALIZE"))
                return true;
        return false;
    }
};

TEST_F(StockReportOrderTest, ReportsGiveTheRowsTheyPrintedBeforeInTheirOrder)
{
    for (const bool once : {true, false})
        for (const QDate& d : {QDate(2026, 12, 31), QDate(2026, 2, 1), QDate(2020, 1, 1)}) {
            SCOPED_TRACE(dao::formatDate(d).toStdString() + (once ? " once" : " sonra"));
            // The expiry report sorted by MiadTarihi, Adi.
            expectAsBefore(MiadSql(d, once), before::miad(d, once), {9, 5});
        }
    for (const bool elimdekiler : {true, false})
        for (const bool valuation : {true, false})
            expectAsBefore(StokDegerSql({}, {}, elimdekiler, valuation), before::deger(elimdekiler, valuation), {2});
    expectAsBefore(StokHarekatSql({}, {}, {}), before::harekat(), {1});
    // On hand by group, name and serial number as shown (its printed columns).
    expectAsBefore("SELECT mHesapAdi, mIslem, mAciklama, tBorc, tAlacak, tNet FROM (" + ElimdekiStoklarSql({}, {}) + ")", before::onHand(),
                   {1, 0, 2});
    exec("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider, Maliyet) VALUES (1, '2026-01-01', 'NAKLİYE', 0, 1234567, 1)");
    const auto sabit = ReadMaliyetSabitleri(db);
    ASSERT_TRUE(sabit.ok()) << sabit.error().toStdString();
    expectAsBefore(MaliyetKarSql({}, sabit.value()), before::maliyet(sabit.value()), {1});
}

TEST_F(StockReportOrderTest, StatementsReadTheirRowsInTheReportsOrder)
{
    const auto sabit = ReadMaliyetSabitleri(db);
    ASSERT_TRUE(sabit.ok()) << sabit.error().toStdString();
    const QString criterion = JoinConditions(EqualsConditions({{"tblStok.Grup", "X"}}));
    for (const QString& sql : {StokDegerSql({}, {}, true, true), StokDegerSql({}, {}, false, false), StokDegerSql(criterion, {}, true, false),
                               StokHarekatSql({}, {}, {}), StokHarekatSql(criterion, {2026, 1, 1}, {2026, 12, 31}),
                               MaliyetKarSql({}, sabit.value()), MaliyetKarSql(criterion, sabit.value())})
        EXPECT_FALSE(waitsForAll(plan(sql))) << plan(sql).toStdString() << "\n" << sql.toStdString();
    // On hand: the names and groups of one card stream; those of several are summed whole (few).
    for (const QString& criterion : {QString(), JoinConditions(EqualsConditions({{"tblStok.Firma", "FA1"}}))}) {
        const QString steps = plan(ElimdekiStoklarSql(criterion, {}));
        EXPECT_THAT(steps.toStdString(), ::testing::HasSubstr("SCAN tblStok USING INDEX ix_tblStok_Grup_Adi"));
        EXPECT_FALSE(waitsForAll(steps.section("\nRIGHT", 0, 0))) << steps.toStdString();
    }
    // The expiry report: the lines with a day's expiry come through the index by expiry, from the
    // bound on; only the others (read from the same index's empty dates) are sorted whole.
    for (const bool once : {true, false}) {
        const QString steps = plan(MiadSql({2026, 12, 31}, once));
        const QString days = steps.section("\nRIGHT", 0, 0);
        EXPECT_THAT(days.toStdString(), ::testing::HasSubstr(once ? "USING COVERING INDEX ix_tblMalHareketAlt_Miadi (<expr><?)"
                                                                  : "USING COVERING INDEX ix_tblMalHareketAlt_Miadi (<expr>>?)"));
        EXPECT_FALSE(waitsForAll(days)) << steps.toStdString();
        EXPECT_THAT(steps.section("\nRIGHT", 1).toStdString(), ::testing::HasSubstr("USING INDEX ix_tblMalHareketAlt_Miadi (<expr>=?)"));
    }
}

} // namespace
