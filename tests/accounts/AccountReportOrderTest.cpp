#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PrintedRows.h"

#include "accounts/mdlCariRaporlari.h"
#include "books/LineTotal.h"
#include "platform/dao/Dates.h"
#include "platform/report/ReportDefinition.h"

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace account_test;

namespace {

QDate d(int month, int day)
{
    return QDate(2025, month, day);
}

// The statements of the account reports as they were before they read in their printed order:
// the report engine sorted their rows (stably) by the layout's groups and sort fields.
const QString kOldJoins = QStringLiteral(
    " FROM tblStok INNER JOIN (tblMalHareketAlt INNER JOIN (tblCari INNER JOIN tblMalHareketUst ON tblCari.CariID = tblMalHareketUst.CariID)"
    " ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID) ON tblStok.StokID = tblMalHareketAlt.StokID");
const QString kOldGenel = QStringLiteral(
    "SELECT tblCari.Adi AS \"tblCari.Adi\", tblCari.Yetkili AS Yetkili, tblMalHareketUst.Tarih AS Tarih, "
    "tblStok.Adi AS \"tblStok.Adi\", tblMalHareketAlt.Fiyat AS Fiyat, tblMalHareketAlt.Adet AS Adet, "
    "tblMalHareketUst.Cikis AS Cikis, tblMalHareketUst.FaturaNo AS FaturaNo, tblMalHareketAlt.KDV AS KDV, "
    "tblMalHareketAlt.KdvDahil AS KdvDahil, tblMalHareketUst.Iskonto AS Iskonto, tblMalHareketUst.Vade AS Vade, "
    "tblMalHareketUst.Cikis AS Islem, tblMalHareketAlt.SarjNo AS SarjNo");
const QString kOldTarihli = QStringLiteral(
    "SELECT tblMalHareketUst.Tarih AS Tarih, tblCari.Adi AS \"tblCari.Adi\", tblStok.Adi AS \"tblStok.Adi\", "
    "tblMalHareketAlt.Adet AS Adet, tblMalHareketAlt.Fiyat AS Fiyat, "
    "CAST(ROUND(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat) AS INTEGER) AS Tutar");
const QString kOldKalemli = QStringLiteral(
    "SELECT tblCari.Adi AS \"tblCari.Adi\", tblStok.Adi AS \"tblStok.Adi\", SUM(tblMalHareketAlt.Adet) AS Miktar, "
    "tblMalHareketAlt.Fiyat AS Fiyat, CAST(ROUND(SUM(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat)) AS INTEGER) AS Tutar");

QString oldHareketSql(const HareketRaporKriteri& k)
{
    const QString select = k.Rapor == HareketRaporu::Genel ? kOldGenel : k.Rapor == HareketRaporu::Tarihli ? kOldTarihli : kOldKalemli;
    QStringList where;
    if (!k.Liste[0].isEmpty())
        where << QStringLiteral("tblCari.Grup = ") + dao::quote(k.Liste[0]);
    if (!k.StokAdi.isEmpty())
        where << QStringLiteral("tblStok.Adi = ") + dao::quote(k.StokAdi);
    if (k.Yon == 0)
        where << QStringLiteral("tblMalHareketUst.Cikis = False");
    else if (k.Yon == 1)
        where << QStringLiteral("tblMalHareketUst.Cikis = True");
    if (k.Ilk.isValid())
        where << QStringLiteral("tblMalHareketUst.Tarih >= DateValue('%1')").arg(dao::formatDate(k.Ilk));
    if (k.Son.isValid())
        where << QStringLiteral("tblMalHareketUst.Tarih < DateValue('%1')").arg(dao::formatDate(k.Son.addDays(1)));
    QString sql = select + kOldJoins;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (k.Rapor == HareketRaporu::Kalemli)
        sql += QStringLiteral(" GROUP BY tblCari.Adi, tblStok.Adi, tblMalHareketAlt.Fiyat");
    return sql;
}

QString oldWeekday(const QString& column)
{
    return QStringLiteral("CASE strftime('%w', %1) WHEN '0' THEN 'PAZAR' WHEN '1' THEN 'PAZARTESİ' WHEN '2' THEN 'SALI' "
                          "WHEN '3' THEN 'ÇARŞAMBA' WHEN '4' THEN 'PERŞEMBE' WHEN '5' THEN 'CUMA' WHEN '6' THEN 'CUMARTESİ' END")
        .arg(column);
}

// The due items as the work table was filled with them (its rows in the order written).
QString oldVadeliIslemlerSql()
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    return QStringLiteral(
               // Cheques and bonds, in any status.
               "SELECT h.CariID AS CariID, h.Vade AS Vade, %1 AS Gun, "
               "c.Adi || CASE WHEN h.Tipi = 1 THEN ' ÇEK ' ELSE ' SENET ' END || CASE WHEN h.Cikis THEN 'BORCU' ELSE 'ALACAĞI' END "
               "|| ' ÖDEME GÜNÜ' AS Islem, h.Aciklama AS Aciklama, "
               "CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END AS Odenecek, "
               "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END AS Alinacak, 0 AS Tipi "
               "FROM tblCariHareket AS h INNER JOIN tblCari AS c ON c.CariID = h.CariID WHERE h.Tipi IN (1, 2) "
               "UNION ALL "
               // Open-account goods documents with a due date of their own, one row per line: a sale
               // (Cikis) is money to receive, a purchase money to pay.
               "SELECT u.CariID, u.Vade, %2, c.Adi || ' ' || CASE WHEN u.Cikis THEN 'VADELİ SATIŞ' ELSE 'VADELİ ALIŞ' END || ' ÖDEME GÜNÜ', "
               "u.Aciklama, CASE WHEN u.Cikis THEN 0 ELSE %3 END, CASE WHEN u.Cikis THEN %3 ELSE 0 END, 1 "
               "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
               "INNER JOIN tblCari AS c ON c.CariID = u.CariID "
               "WHERE u.OdemeTipi = 'AÇIK HESAP' AND %3 > 0 AND date(u.Tarih) <> date(u.Vade) "
               "UNION ALL "
               // Open-account stockless documents likewise.
               "SELECT u.CariID, u.Vade, %2, c.Adi || ' ' || CASE WHEN u.Cikis THEN 'VADELİ SATIŞ' ELSE 'VADELİ ALIŞ' END || ' ÖDEME GÜNÜ', "
               "u.Aciklama, CASE WHEN u.Cikis THEN 0 ELSE u.Tutar END, CASE WHEN u.Cikis THEN u.Tutar ELSE 0 END, 1 "
               "FROM tblStoksuzHareketUst AS u INNER JOIN tblCari AS c ON c.CariID = u.CariID "
               "WHERE u.OdemeTipi = 'AÇIK HESAP' AND u.Tutar > 0 AND date(u.Tarih) <> date(u.Vade) "
               "UNION ALL "
               // Card instalments.
               "SELECT h.CariID, h.Vade, %1, c.Adi || ' POS İŞLEMİ ' || CASE WHEN h.Cikis THEN 'HESABA GEÇTİ' ELSE 'HESAPTAN ÇEKİLECEK' END, "
               "h.Aciklama, CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END, CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END, 2 "
               "FROM tblCariHareket AS h INNER JOIN tblCari AS c ON c.CariID = h.CariID WHERE h.Tipi = 3")
        .arg(oldWeekday(QStringLiteral("h.Vade")), oldWeekday(QStringLiteral("u.Vade")), goodsTotal);
}

QString oldVadeliRaporSql(const VadeliKriteri& k)
{
    return QStringLiteral("SELECT Vade AS mTarih, Gun AS mTipi, Islem AS mHesapAdi, IFNULL(Aciklama, '') AS mIslem, "
                          "Odenecek AS Borc, Alinacak AS Alacak FROM (%1) WHERE %2")
        .arg(oldVadeliIslemlerSql(), VadeliKosulu(k));
}

// Accounts of which two share a name and one has none, items with Turkish letters, documents on
// the same days, lines of an early document written after later ones, fractional quantities.
class AccountReportOrderTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        const char* const items[][2] = {{"S1", "ZİRVE"}, {"S2", "ÇAPA"}, {"S3", "İNCE"}, {"S4", "ılgın"}, {"S5", "ŞAHİN"}};
        for (const auto& item : items)
            exec("INSERT INTO tblStok (StokID, Adi) VALUES (?, ?)", {QString::fromUtf8(item[0]), QString::fromUtf8(item[1])});
        addAccount(db, "C1", "ALİ ÇİFTÇİ");
        addAccount(db, "C2", "ÖMER");
        addAccount(db, "C3", "ALİ ÇİFTÇİ", "BAYİ");
        addAccount(db, "C4", "ışık");
        addAccount(db, "C5", "ZEKİ");
        exec("INSERT INTO tblCari (CariID, Tipi) VALUES ('C6', 'MÜŞTERİ')");
        exec("UPDATE tblCari SET Grup = 'A' WHERE CariID IN ('C1', 'C4', 'C6')");
        const char* const accounts[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C3", "C1"};
        int n = 0;
        for (const char* account : accounts)
            for (int day : {3, 1, 3}) {
                ++n;
                addGoods(db, account, d(2, day), d(3, day), n % 3 != 0, 0,
                         {{double(n % 4) + 0.5, 100.0 + 10 * (n % 2), 18, false}, {1, 50, 8, n % 2 == 0}, {0.1, 100, 18, false}});
            }
        // Lines of every item, spread over the documents; some written later into early documents.
        exec("UPDATE tblMalHareketAlt SET StokID = 'S' || (1 + HareketAltID % 5)");
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) "
             "SELECT HareketID, 'S2', 2, 1000000, 18, 0 FROM tblMalHareketUst WHERE HareketID % 4 = 1");
    }

    // The rows the layout prints, in the order it prints them, as text; the old way (shipped false)
    // the engine sorts what the statement gives.
    QStringList printed(const QString& reportFile, const QString& sql, bool shipped)
    {
        return testing_ui::printedRows(db, reportFile, sql, shipped);
    }

    // What the old statements gave on a file without the indexes these reports read by.
    QStringList withoutReportIndexes(const std::function<QStringList()>& read)
    {
        exec("SAVEPOINT eski");
        for (const char* index : {"ix_tblMalHareketUst_CariTarih", "ix_tblMalHareketUst_Vade", "ix_tblStoksuzHareketUst_Vade",
                                  "ix_tblCariHareket_Vade"})
            exec(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index)));
        const QStringList rows = read();
        exec("ROLLBACK TO eski");
        exec("RELEASE eski");
        return rows;
    }

    // The plan's steps outside the subqueries run once per account name.
    QStringList sortsOfWhole(const QString& sql)
    {
        QStringList sorts;
        QSet<qint64> perName;
        dao::Query q = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.next()) {
            const qint64 id = q.value(0).asLong(), parent = q.value(1).asLong();
            const QString step = q.value(3).asString();
            if (step.startsWith(QStringLiteral("CORRELATED SCALAR SUBQUERY")) || perName.contains(parent)) {
                perName.insert(id);
                continue;
            }
            if (step.contains(QStringLiteral("TEMP B-TREE")) && !step.contains(QStringLiteral("RIGHT PART OF ORDER BY")))
                sorts << step;
        }
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return sorts;
    }
};

// The report's ordering fields of each printed row: its first two (the group and sort fields
// come first), account and date or date and account.
QStringList keysOf(const QStringList& rows)
{
    QStringList keys;
    for (const QString& row : rows)
        keys << row.section(QLatin1Char('|'), 0, 1);
    return keys;
}

// Each layout prints the same rows in the same order as when the engine sorted them, ties
// included, and its statement never sorts or groups the whole of the movements first.
TEST_F(AccountReportOrderTest, MovementReportsReadInTheirPrintedOrder)
{
    struct Case {
        const char* name;
        HareketRaporKriteri k;
    };
    std::vector<Case> cases;
    for (HareketRaporu layout : {HareketRaporu::Genel, HareketRaporu::Tarihli, HareketRaporu::Kalemli}) {
        HareketRaporKriteri all;
        all.Rapor = layout;
        HareketRaporKriteri sales = all;
        sales.Yon = 1;
        sales.Ilk = d(2, 2);
        HareketRaporKriteri group = all;
        group.Liste[0] = "A";
        group.Yon = 0;
        HareketRaporKriteri item = all;
        item.StokAdi = "ÇAPA";
        item.Son = d(2, 1);
        cases.insert(cases.end(), {{"all", all}, {"sales from a day", sales}, {"group, purchases", group}, {"item up to a day", item}});
    }
    for (const Case& cs : cases) {
        const QString file = HareketRaporDosyasi(cs.k.Rapor);
        const QString sql = BuildHareketSQL(cs.k);
        EXPECT_TRUE(report::loadReportDefinition(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + file).value().source.ordered);
        const QStringList now = printed(file, sql, true);
        const QStringList before = withoutReportIndexes([&] { return printed(file, oldHareketSql(cs.k), false); });
        // Lines that tie print in the order of their codes. Unordered, they came as SQLite's plan
        // for the criteria walked them: in code order when nothing is selected.
        const bool byPlan = cs.k.Rapor != HareketRaporu::Kalemli && std::string(cs.name) != "all";
        if (byPlan) {
            QStringList nowSorted = now, beforeSorted = before;
            nowSorted.sort();
            beforeSorted.sort();
            EXPECT_EQ(nowSorted, beforeSorted) << file.toStdString() << " " << cs.name;
            EXPECT_EQ(keysOf(now), keysOf(before)) << file.toStdString() << " " << cs.name;
        } else {
            EXPECT_EQ(now, before) << file.toStdString() << " " << cs.name;
        }
        EXPECT_FALSE(now.isEmpty()) << cs.name;
        EXPECT_EQ(sortsOfWhole(sql), QStringList{}) << file.toStdString() << " " << cs.name;
    }
}

// The due report reads its statement itself instead of the work table filled before it: the
// same rows in the same order, lines of one document (which tie) included.
TEST_F(AccountReportOrderTest, DueReportPrintsWhatTheWorkTableHeld)
{
    addMoney(db, "C2", d(2, 1), 1, false, 500);
    addMoney(db, "C1", d(2, 3), 2, true, 700);
    addMoney(db, "C3", d(3, 3), 3, false, 90);
    exec("UPDATE tblCariHareket SET Vade = Tarih");
    addStockless(db, "C4", d(2, 2), d(3, 1), true, 2, 10);
    VadeliKriteri k;
    k.Ilk = d(1, 1);
    k.Son = d(12, 31);
    VadeliKriteri toCollect = k;
    toCollect.Secim = 1;
    VadeliKriteri oneAccount = k;
    oneAccount.HesapSecili = true;
    oneAccount.CariID = "C1";
    for (const VadeliKriteri& c : {k, toCollect, oneAccount}) {
        const QStringList now = printed("rptVadeliOdemeveTahsilatlar.rpt", VadeliRaporSql(c), true);
        const QStringList before = withoutReportIndexes([&] { return printed("rptVadeliOdemeveTahsilatlar.rpt", oldVadeliRaporSql(c), false); });
        EXPECT_GT(before.size(), 3);
        EXPECT_EQ(now, before);
        ASSERT_TRUE(FillVadeliIslemler(db, c).ok());
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariDefter").asInt(), now.size());
    }
    EXPECT_EQ(sortsOfWhole(VadeliRaporSql(k)), QStringList{});
}

// The trial balance is written into the work table in its printed order: both layouts print what
// they printed when the table held the accounts in code order and the engine sorted them by name,
// accounts of one name (in any case) in code order, one without a name with those of an empty one.
TEST_F(AccountReportOrderTest, TrialBalancePrintsAsWhenSortedByName)
{
    addAccount(db, "B1", "ömer");
    addAccount(db, "A9", "");
    addAccount(db, "C0", "zeki");
    addMoney(db, "B1", d(2, 1), 0, true, 40);
    for (const MizanSecimi secim : {MizanSecimi::Hepsi, MizanSecimi::Borclular}) {
        MizanKriteri k;
        k.Bugun = d(6, 30);
        k.Secim = secim;
        k.SifirGizle = false;
        const failure::Result<MizanSonucu> computed = CalcMizan(db, k);
        ASSERT_TRUE(computed.ok());
        ASSERT_TRUE(WriteMizanSatirlari(db, computed.value().Satirlar).ok());
        for (const char* file : {"rptcarimizan.rpt", "rptcarimizanadressiz.rpt"}) {
            SCOPED_TRACE(file);
            const QStringList now = printed(file, {}, true);
            EXPECT_EQ(now, printed(file, "SELECT * FROM tblCariDefter ORDER BY mCariID", false));
            EXPECT_GT(now.size(), secim == MizanSecimi::Hepsi ? 8 : 3);
        }
    }
}

} // namespace
