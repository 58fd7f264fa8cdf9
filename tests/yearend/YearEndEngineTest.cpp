/*
 * These tests run the year-end transfer, YilSonuDevri, on a small company database, reopen the
 * company file it writes and compare the two. A test fills the open company through SQL, builds a
 * request with istek(), runs it through devret() or directly, and then reads the new file, the
 * registry and the result's messages. The same cut-off runs through them: what is dated before
 * kGun goes into the opening figures, and what is dated on it or later belongs to the new year.
 * Failed, refused and stopped runs are checked for leaving no file, no registry row and an
 * unchanged source.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "books/KeptFigures.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"
#include "platform/ini/IniFile.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "yearend/mdlDevirListeleri.h"
#include "platform/dao/WorkState.h"
#include "yearend/mdlYilSonu.h"

#include <algorithm>
#include <atomic>

#include <QDir>
#include <QFile>
#include <QLockFile>

using account_test::money;
using dao::Currency;

namespace {

// The cut-off is strict: 2025-12-30 is the last day whose movements enter the opening figures. The
// opening rows themselves are dated 2025-12-31, so reading them back through a balance "before a
// day" needs the day after.
const QDate kGun(2025, 12, 31); // the day of the transfer

// Amounts in the tables are whole numbers of ten-thousandths, so a stored 50000 is 5 and compares
// equal to c(5). Expected values go through Currency so that comparisons are exact and not between
// doubles.
Currency c(double v)
{
    return Currency::fromDouble(v);
}

// Holds one open company (db, in the folder dir, both from the base class), a registry file beside
// it and the company last written by devret(). Everything lives in the same folder, so tests that
// list its files see the registry and the open company too.
class YearEndTest : public testing_engine::CompanyDatabaseTest {
protected:
    // The base class has to run first, since the folder and the open company it provides are used
    // right after.
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        // The registry is built from its own schema into the test folder. If that fails the path
        // is empty, and the assertion stops the setup before a test can run against no registry.
        registry = testing_engine::makeDatabaseFromSchema(QStringLiteral("registry.sql"), dir.filePath(QStringLiteral("Firma.mdb")));
        ASSERT_FALSE(registry.isEmpty());
        // The same name and person are put into the request by istek(), so the source and the
        // request agree on whose company it is.
        exec(QStringLiteral("UPDATE tblSirketim SET SirketAdi = 'TARIM LTD', Yetkili = 'ALİ VELİ'"));
        // Each test defines its own cash boxes and warehouses.
        exec(QStringLiteral("DELETE FROM tblKasa"));
        exec(QStringLiteral("DELETE FROM tblDepo"));
    }

    // Builds a request that registers the new company and carries nothing: the options in
    // secenekler stay at their defaults and the tests switch on what they need. The code becomes
    // the file name, and the run takes the registry key from it, so "YENI" gives YENI.mdb and
    // FirmaID YENI.
    DevirIstegi istek(const QString& code = QStringLiteral("YENI"))
    {
        DevirIstegi i;
        i.hedefYol = dir.filePath(code + QStringLiteral(".mdb"));
        i.kaydet = true;
        // The run opens the registry by path, so a test that keeps its own connection to it can
        // close that before the run.
        i.kayitDefteri = registry;
        i.gun = kGun;
        i.sirketAdi = QStringLiteral("TARIM LTD");
        i.sirketYetkili = QStringLiteral("ALİ VELİ");
        return i;
    }

    // Runs the transfer and, on success, opens the file the result names rather than the one
    // requested. On another outcome hedef stays as it was, so a test must check the kind before it
    // reads hedef.
    DevirSonucu devret(const DevirIstegi& i)
    {
        DevirSonucu r = YilSonuDevri(db, i);
        if (r.kind == DevirSonucu::Aktarildi) {
            // A test may transfer twice. The earlier target is closed first so that the fixture
            // does not hold a file the next steps may want to replace or lock.
            hedef.close();
            hedef = dao::Database::open(r.hedefYol);
            EXPECT_TRUE(hedef.isOpen());
        }
        return r;
    }

    // Takes either a whole statement or a bare table name. The test for "SELECT" is case sensitive
    // and looks at the first character on, so a statement in small letters or with a leading space
    // would be pasted after FROM as if it were a table.
    qint64 count(dao::Database& d, const QString& sqlOrTable)
    {
        const QString sql = sqlOrTable.startsWith(QLatin1String("SELECT")) ? sqlOrTable
                                                                            : QStringLiteral("SELECT COUNT(*) FROM ") + sqlOrTable;
        const dao::Value v = d.scalar(sql);
        // A COUNT gives a number even for an empty table, so a null here means that the statement
        // itself failed. The check reports the database's error and lets the test go on.
        EXPECT_FALSE(v.isNull()) << d.lastError().toStdString();
        return v.asLong();
    }

    // Opens the registry anew for each call, so the answer is what a run has committed to the file
    // and not what an older connection might still see.
    qint64 registered(const QString& code)
    {
        dao::Database r = dao::Database::open(registry);
        return r.scalar(QStringLiteral("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?"), {code}).asLong();
    }

    // Every row of every table of the open company, for comparing before and after.
    QStringList dump()
    {
        // The table name leads each row, so equal rows of two tables stay distinct. The rows are
        // read without an ORDER BY and the two lists are compared in order, so the comparison also
        // notices a row deleted and written again elsewhere in the table.
        QStringList out;
        for (const QString& t : db.tableNames()) {
            // The name is quoted because it comes from the database and need not be a plain SQL
            // word.
            dao::Query q = db.query(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
            while (q.next()) {
                QStringList row{t};
                for (int i = 0; i < q.columnCount(); ++i)
                    row << q.value(i).asString();
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    // The id is given by the caller, not by the database, because the tests compare the boxes of
    // the old and new company by number. The default box matters: opening documents and money
    // stored without a box go to it.
    void kasa(int id, const QString& adi, bool varsayilan, bool silindi = false)
    {
        exec(QStringLiteral("INSERT INTO tblKasa (KasaID, Adi, DefaultKasa, Silindi) VALUES (?, ?, ?, ?)"), {id, adi, varsayilan, silindi});
    }
    // The warehouse marked as default receives the stock carried over, whichever warehouse it lay
    // in before.
    void depo(int id, const QString& adi, bool varsayilan)
    {
        exec(QStringLiteral("INSERT INTO tblDepo (DepoID, Adi, DefaultDepo) VALUES (?, ?, ?)"), {id, adi, varsayilan});
    }

    // A path and not a connection: the run and the checks open the file themselves.
    QString registry;
    // The new company as devret() last opened it. Tests close it by hand before they lock the file
    // or play a later program start.
    dao::Database hedef;
};

// ---- movements left behind ----

// Movements dated on the day of the transfer or later are counted by kind, for the kinds the
// options carry; earlier and undated ones are carried and not counted.
TEST_F(YearEndTest, MovementsOnOrAfterTheDayAreCountedByKindForTheCarriedBalances)
{
    // With the day at 2025-12-31 these are 2025-12-30, 2025-12-31 and 2026-02-09. The first must
    // not be counted, the other two must.
    const QString once = dao::isoDate(kGun.addDays(-1));
    const QString gun = dao::isoDate(kGun);
    const QString sonra = dao::isoDate(kGun.addDays(40));
    // The second document has a time after its date. It still has to count as being on the day, so
    // goods documents come to 2: the one with the time and the later one. The undated fourth is
    // treated as old.
    exec(QStringLiteral("INSERT INTO tblMalHareketUst (HareketID, Tarih) VALUES (1, ?), (2, ?), (3, ?), (4, NULL)"),
         {once, gun + QStringLiteral(" 09:30:00"), sonra});
    exec(QStringLiteral("INSERT INTO tblStoksuzHareketUst (HareketID, Tarih) VALUES (1, ?), (2, ?)"), {once, gun});
    // A cheque taken before the day and collected on it stays behind for the cash box.
    exec(QStringLiteral("INSERT INTO tblCariHareket (Tarih, TahsilatTarihi) VALUES (?, NULL), (?, ?), (?, NULL)"),
         {once, once, gun, sonra});
    // An empty date is handled like a null one: of the three entries only the one of 2026-02-09
    // counts, which gives the "1 kasa işlemi" expected below.
    exec(QStringLiteral("INSERT INTO tblKasaIslem (KasaID, Tarih) VALUES (1, ?), (1, ?), (1, '')"), {once, sonra});
    exec(QStringLiteral("INSERT INTO tblBankaHareket (BankaID, Tarih) VALUES (1, ?)"), {gun});

    // Turns the counts into one text such as "2 mal hareketi, 1 stoksuz hareket". Comparing the
    // joined text checks the numbers, the names and the order of the kinds at once, and a kind
    // with no movement has to be absent rather than shown as 0.
    const auto kalanlar = [this](const DevirSecenekleri& s) {
        QStringList out;
        const failure::Result<std::vector<DevirDisiHareket>> sayim = DevirGunuVeSonrasi(db, kGun, s);
        for (const DevirDisiHareket& k : sayim.value())
            out << QString::number(k.adet) + QLatin1Char(' ') + k.tur;
        EXPECT_TRUE(sayim.ok()) << sayim.error().toStdString();
        return out.join(QStringLiteral(", "));
    };
    // Cards and balances are separate options, and the count depends on the pairs: both the card
    // option and its balance option have to be on for movements to be reported.
    DevirSecenekleri hepsi;
    hepsi.kasa = hepsi.kasaBakiye = hepsi.banka = hepsi.bankaBakiye = true;
    hepsi.cari = hepsi.cariBakiye = hepsi.stok = hepsi.stokMiktar = hepsi.depo = true;
    DevirSecenekleri stok;
    stok.stok = stok.stokMiktar = true;
    // This variable hides the fixture's kasa() for the rest of the test, so a cash box can no
    // longer be added below it.
    DevirSecenekleri kasa;
    kasa.kasa = kasa.kasaBakiye = true;
    DevirSecenekleri bakiyesiz; // the cards alone: no balance, no quantity
    bakiyesiz.kasa = bakiyesiz.banka = bakiyesiz.cari = bakiyesiz.stok = bakiyesiz.depo = true;
    DevirSecenekleri secimsizKasa; // a balance whose main option is off carries nothing
    secimsizKasa.kasaBakiye = true;

    // Movements are counted once per kind, not per option. Cash alone already brings in payments,
    // cash entries and bank movements, while goods documents need the stock option or the
    // accounts. The last two cases expect an empty list because no balance is really carried.
    const struct {
        const char* name;
        DevirSecenekleri secenekler;
        QString expected;
    } cases[] = {
        {"every option", hepsi,
         "2 mal hareketi, 1 stoksuz hareket, 2 ödeme/tahsilat hareketi, 1 kasa işlemi, 1 banka hareketi"},
        {"stock only", stok, "2 mal hareketi"},
        {"cash only", kasa, "2 ödeme/tahsilat hareketi, 1 kasa işlemi, 1 banka hareketi"},
        {"cards only", bakiyesiz, ""},
        {"balance without its card", secimsizKasa, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kalanlar(c.secenekler), c.expected) << c.name;

    // A transfer on the day after the last of them leaves nothing behind.
    const failure::Result<std::vector<DevirDisiHareket>> sonOlay = DevirGunuVeSonrasi(db, kGun.addDays(41), hepsi);
    // The latest movement is dated 2026-02-09, so with 2026-02-10 as the day everything is before
    // the cut-off and the list is empty. Success is checked as well, since a failed count could
    // look just as empty.
    EXPECT_EQ(sonOlay.value().size(), 0u);
    EXPECT_TRUE(sonOlay.ok());
}

// ---- the set-based balance pass ----

TEST_F(YearEndTest, EveryAccountsBalanceInOnePassEqualsTheSingleRun)
{
    using namespace account_test;
    // A fixed "today" keeps the interest figures independent of the date on which the test runs.
    const QDate bugun(2025, 6, 30);
    addAccount(db, "A1", "AHMET", QStringLiteral("MÜŞTERİ"), 0.1);
    addAccount(db, "B2", "BURAK", QStringLiteral("MÜŞTERİ"), QVariant(), 3.0);
    addAccount(db, "P1", "PERSONEL BİR", QStringLiteral("PERSONEL"));
    // An account without movements. The single calculation answers it with a balance, while the
    // pass over everything leaves it out of its map.
    addAccount(db, "Z9", "BOŞ HESAP");
    addAccount(db, "ç1", "KÜÇÜK HARF", QStringLiteral("MÜŞTERİ"), 0.05);
    addGoods(db, "A1", {2025, 1, 5}, {2025, 2, 5}, true, 10, {{3, 12.5, 18, true}, {2.5, 7.333, 8, false}});
    addGoods(db, "A1", {2025, 3, 1}, {}, false, 0, {{1, 40, 18, false}});
    addGoods(db, "B2", {2024, 12, 30}, {2025, 8, 1}, true, 0, {{10, 3.3333, 1, true}});
    addMoney(db, "A1", {2025, 3, 10}, 0, false, 20, 1.5);
    addMoney(db, "A1", {2025, 4, 1}, 1, false, 50, QVariant(), QStringLiteral("KARŞILIKSIZ EVRAK"));
    addMoney(db, "A1", {2025, 4, 2}, 3, false, 70);
    addMoney(db, "B2", {2025, 2, 2}, 2, true, 15);
    addBankMovement(db, "B2", {2025, 5, 5}, 2, 100, 30);
    // Of another type than the transfer above and for a conspicuous amount: counting it for B2
    // would move the balance by 999.
    addBankMovement(db, "B2", {2025, 5, 6}, 1, 999, 0); // not a transfer with the account
    addStockless(db, "B2", {2025, 1, 20}, {}, true, 1.5, 33.3333);
    addStockless(db, "ç1", {2025, 2, 20}, {2025, 3, 1}, false, 2, 10);
    // The goods are filed under "Ç1" while the card is "ç1". SQLite's own case folding covers
    // ASCII letters alone, so this row shows whether the set-based pass matches ids in the same
    // way as the single calculation does; the two have to agree, whatever the answer.
    addGoods(db, "Ç1", {2025, 1, 2}, {2025, 1, 2}, true, 0, {{4, 25, 0, true}});
    // P1 has no payment or document, just the personnel record, so its figures test the part of
    // the calculation that does not come from movement rows.
    addPersonel(db, "P1", 3000, {2025, 1, 1});

    // Both switches are tried in all four combinations, because interest and compounding change
    // which sums are formed and not merely a final factor.
    for (bool faiz : {false, true}) {
        for (bool bilesik : {false, true}) {
            const failure::Result<CariBakiyeleriSonucu> balances =
                CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, faiz, bilesik, bugun);
            ASSERT_TRUE(balances.ok()) << balances.error().toStdString();
            const CariBakiyeleriSonucu& all = balances.value();
            for (const QString id : {"A1", "B2", "P1", "Z9", "ç1"}) {
                SCOPED_TRACE(id.toStdString() + (faiz ? " faiz" : "") + (bilesik ? " bilesik" : ""));
                const failure::Result<CariBakiyeSonucu> balance = CalcCariBalance(db, id, kAcikBaslangic, kAcikBitis, faiz, bilesik, bugun);
                ASSERT_TRUE(balance.ok());
                const CariBakiyeSonucu& one = balance.value();
                // The map returns a default value for an unknown id. For Z9 the comparison
                // therefore says that the single calculation gives zeros, and the check after the
                // loop says that the account is truly not in the map.
                const CariBakiyeSonucu set = all.bakiyeler.value(id);
                EXPECT_EQ(set.BorcToplam, one.BorcToplam);
                EXPECT_EQ(set.AlacakToplam, one.AlacakToplam);
                EXPECT_EQ(set.VadeFarki, one.VadeFarki);
                EXPECT_EQ(set.OdenenVadeFarki, one.OdenenVadeFarki);
                EXPECT_EQ(set.Bakiye, one.Bakiye);
            }
            EXPECT_FALSE(all.bakiyeler.contains("Z9"));
        }
    }
    // A bounded range too.
    const CariBakiyeleriSonucu part = CalcAllCariBalances(db, {2025, 1, 10}, {2025, 3, 31}, true, false, bugun).value();
    for (const QString id : {"A1", "B2", "ç1"})
        EXPECT_EQ(part.bakiyeler.value(id).Bakiye, CalcCariBalance(db, id, {2025, 1, 10}, {2025, 3, 31}, true, false, bugun).value().Bakiye);

    // Slices enough for several readers, side by side on connections of their own: the same
    // balances as one reader gives; a stop told from any of them stops them all.
    exec("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Aciklama, KasaID, Cikis, Tipi) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
         "SELECT date('2024-01-01', '+' || (i % 500) || ' days'), CASE i % 3 WHEN 0 THEN 'A1' WHEN 1 THEN 'B2' ELSE 'ç1' END, "
         "(i % 977) * 10000, date('2024-02-01', '+' || (i % 400) || ' days'), 'TAHSİLAT', 1, i % 2, i % 3 FROM n");
    // The reference run uses the default reader count. The 80000 added rows are spread by i % 3
    // over A1, B2 and ç1, with amounts from 0 to 976 and dates up to 2025-05-14, so each account
    // gets tens of thousands of rows to be split and merged again.
    const CariBakiyeleriSonucu one = CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, true, true, bugun).value();
    const CariBakiyeleriSonucu four = CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, true, true, bugun, {}, 4).value();
    // Equal sizes rule out an account that appears just in the parallel result, which the loop
    // over known ids would not notice.
    ASSERT_EQ(four.bakiyeler.size(), one.bakiyeler.size());
    for (const QString id : {"A1", "B2", "P1", "ç1"}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(four.bakiyeler.value(id).Bakiye, one.bakiyeler.value(id).Bakiye);
        EXPECT_EQ(four.bakiyeler.value(id).VadeFarki, one.bakiyeler.value(id).VadeFarki);
        EXPECT_EQ(four.bakiyeler.value(id).OdenenVadeFarki, one.bakiyeler.value(id).OdenenVadeFarki);
    }
    // The progress function can be called from several reader threads at once, so the counter is
    // atomic. It answers true to the first call and false to the second.
    std::atomic<int> tells{0};
    const CariBakiyeleriSonucu stopped =
        CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, true, true, bugun, [&](qint64, qint64) { return ++tells < 2; }, 4).value();
    // A stopped calculation reports that it was stopped and hands back no balances at all, so a
    // partial sum cannot be taken for a result.
    EXPECT_TRUE(stopped.durduruldu);
    EXPECT_TRUE(stopped.bakiyeler.isEmpty());
    // Exactly two calls: once one reader has been told to stop, none of the other three may ask
    // again.
    EXPECT_EQ(tells, 2);
}

// ---- selection lists ----

TEST_F(YearEndTest, TheListsShowBalancesByNameAndStockPerBatchWithTheAveragePurchasePrice)
{
    using namespace account_test;
    // The ids and the names sort differently on purpose (K2 is ZEKİ, K1 is ÇETİN, K3 is AYŞE), so
    // the order of the list shows that it goes by name.
    addAccount(db, "K2", "ZEKİ", QStringLiteral("MÜŞTERİ"), 1.0);
    addAccount(db, "K1", "ÇETİN");
    addAccount(db, "K3", "AYŞE");
    // The flag after the dates is the direction. Out to the account makes it owe 150, in from it
    // makes the balance -150.
    addStockless(db, "K2", {2025, 1, 1}, {2025, 1, 1}, true, 1, 150);
    addStockless(db, "K1", {2025, 1, 1}, {}, false, 1, 150);
    const auto cariler = CariListesiOku(db, false, QDate(2025, 1, 12));
    ASSERT_TRUE(cariler.ok());
    ASSERT_EQ(cariler.value().size(), 3u);
    // K3 has no movement and is still listed, unlike in the map of the set-based pass, because the
    // list starts from the cards.
    EXPECT_EQ(cariler.value()[0].CariID, "K3");
    EXPECT_EQ(cariler.value()[1].CariID, "K1"); // Turkish order: A, Ç, Z
    EXPECT_EQ(cariler.value()[1].Bakiye, c(-150));
    EXPECT_EQ(cariler.value()[2].Bakiye, c(150));
    EXPECT_EQ(cariler.value()[2].VadeFarki, c(15)); // 1 % a day for the ten days before the 12th

    // S1's card has a purchase price of its own, different from what its lines average to. The
    // price checked below therefore shows that the list works from the lines and not from the
    // card.
    exec("INSERT INTO tblStok (StokID, Adi, Ambalaji, Alis) VALUES ('S1', 'BİR', '1 LT', 99), ('S2', 'İKİ', '', 0), ('S3', 'ÜÇ', '', 0)");
    // These documents have no date, and their lines still count as stock before the day.
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, Cikis) VALUES (1, 'K1', 0), (2, 'K1', 0), (3, 'K1', 1)");
    // Batch A of S1 is 10 in and 2.5 out, so 7.5 on hand. The selling price of 20 must not enter
    // the average, which is formed from the purchases at 5 and 11.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) VALUES "
         "(1, 'S1', 10, 50000, 'A'), (2, 'S1', 1, 110000, 'B'), (3, 'S1', 2.5, 200000, 'A'), (3, 'S2', 4, 10000, 'X')");
    const auto ilaclar = IlacListesiOku(db, QDate(2025, 1, 11));
    ASSERT_TRUE(ilaclar.ok());
    // Two batches of S1, one of S2 and one row for S3 without lines.
    ASSERT_EQ(ilaclar.value().size(), 4u);
    EXPECT_EQ(ilaclar.value()[0].StokID, "S1");
    EXPECT_EQ(ilaclar.value()[0].SarjNo, "A");
    EXPECT_DOUBLE_EQ(*ilaclar.value()[0].Miktar, 7.5);
    // The average is formed per item over all its batches, so both rows of S1 have the same price.
    // Weighted by quantity it would be (10 × 5 + 1 × 11) / 11, about 5.55.
    EXPECT_EQ(ilaclar.value()[0].Fiyat, c(8)); // (5 + 11) / 2, not weighted
    EXPECT_EQ(ilaclar.value()[1].SarjNo, "B");
    EXPECT_DOUBLE_EQ(*ilaclar.value()[1].Miktar, 1);
    EXPECT_EQ(ilaclar.value()[2].StokID, "S2"); // only sold: never bought
    EXPECT_DOUBLE_EQ(*ilaclar.value()[2].Miktar, -4);
    // Without a purchase there is no price to average, and the price is zero rather than the
    // selling price.
    EXPECT_EQ(ilaclar.value()[2].Fiyat, Currency());
    EXPECT_EQ(ilaclar.value()[3].StokID, "S3"); // no lines: one row without quantity or batch
    // No quantity is different from a quantity of zero. Code that builds a request from the list
    // has to turn the empty value into 0, as the tests below do with value_or(0).
    EXPECT_FALSE(ilaclar.value()[3].Miktar.has_value());
    EXPECT_TRUE(ilaclar.value()[3].SarjNo.isEmpty());
}

// The stock list is filled in two passes that tell how far they are; its rows are those of one
// grouped statement over the lines (the list as it was read before): batches spelled in two cases,
// warehouses, quantities that cancel, lines after the day, undated lines, lines of no card. A pass
// stopped by its progress leaves the list empty.
TEST_F(YearEndTest, TheStockListFilledInPassesWithProgressHoldsTheRowsOfOneGroupedStatement)
{
    // The card is written "s2" while its lines say "S2", so the match between cards and lines is
    // tried across letter case. S4 is marked deleted and is listed all the same.
    exec("INSERT INTO tblStok (StokID, Adi, Ambalaji, Silindi) VALUES ('S1', 'BİR', '1 LT', 0), ('s2', 'İKİ', '', 0), "
         "('S3', 'ÜÇ', '', 0), ('S4', 'DÖRT', '5 KG', 1), ('S5', 'ÇAM', '', 0)");
    // Documents 1 to 4 are before the day, 5 is undated and counts as before, 6 is after it and 7
    // is on it. Documents 3, 4 and 7 take goods out.
    exec("INSERT INTO tblMalHareketUst (HareketID, DepoID, Cikis, Tarih) VALUES (1, 1, 0, '2025-03-01'), (2, 2, 0, '2025-04-01'), "
         "(3, 1, 1, '2025-05-01'), (4, 2, 1, '2025-06-01'), (5, 1, 0, NULL), (6, 1, 0, '2026-01-05'), (7, 2, 1, '2025-12-31')");
    // S1's batch a1 is 10 + 5 - 15 = 0 and stays as a row with quantity 0. S3 has lines only on or
    // after the day, so it gets a row without batch or quantity, yet its price is 60000, since the
    // average ignores the day. S4 ends at -2 with price 0, because its only purchase has no price.
    // The lines of YOK find no card and drop out.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) VALUES "
         "(1, 'S1', 10, 50000, 'a1'), (2, 'S1', 5, 70000, 'A1'), (3, 'S1', 15, 90000, 'A1'), " // cancels: 0 left
         "(1, 'S1', 3, 40000, 'B'), (4, 'S1', 1, 90000, 'b'), (2, 'S1', 2, 30000, NULL), (2, 'S1', 1, 30000, ''), "
         "(1, 'S2', 4.25, 12345, 'X'), (3, 'S2', 0.75, 99999, 'x'), (5, 'S2', 1, 10000, 'Y'), " // undated counts
         "(6, 'S3', 8, 60000, 'Z'), (7, 'S3', 2, 60000, 'Z'), "                               // on or after the day only
         "(1, 'S4', NULL, NULL, 'N'), (4, 'S4', 2, 10000, 'N'), (1, 'YOK', 9, 10000, 'A')");
    // Enough lines for the passes to tell several times on the way.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
         "SELECT 1 + i % 5, CASE i % 2 WHEN 0 THEN 'S2' ELSE 'S5' END, i % 7, 1000 * (i % 11), 'L' || (i % 1300) FROM n");
    // The reference result. A batch's sum is NULL just when all of its lines are on or after the
    // day, and such batches are filtered out, while batches that cancel to 0 remain. An undated
    // document is read as an empty text, which sorts before any date. The price divides the sum
    // over an item's batches by their count, with 1.0 in front to avoid integer division before
    // rounding.
    const QString oneStatement = QStringLiteral(
        "WITH p AS (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, "
        "  SUM(CASE WHEN NOT (IFNULL(u.Tarih, '') < :pGun) THEN NULL WHEN IFNULL(u.Cikis, 0) THEN -IFNULL(a.Adet, 0) "
        "    ELSE IFNULL(a.Adet, 0) END) AS Adet, "
        "  SUM(CASE WHEN NOT IFNULL(u.Cikis, 0) THEN a.Fiyat END) AS FiyatToplam, "
        "  COUNT(CASE WHEN NOT IFNULL(u.Cikis, 0) THEN a.Fiyat END) AS FiyatSayisi "
        "  FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID GROUP BY a.StokID, a.SarjNo), "
        "f AS (SELECT StokID, CAST(ROUND(1.0 * SUM(FiyatToplam) / SUM(FiyatSayisi)) AS INTEGER) AS Fiyat FROM p "
        "  GROUP BY StokID HAVING SUM(FiyatSayisi) > 0) "
        "SELECT s.StokID, s.Adi, s.Ambalaji, IFNULL(f.Fiyat, 0), b.Adet, b.SarjNo FROM tblStok AS s "
        "LEFT JOIN (SELECT StokID, SarjNo, Adet FROM p WHERE Adet IS NOT NULL) AS b ON b.StokID = s.StokID "
        "LEFT JOIN f ON f.StokID = s.StokID ORDER BY s.Adi, s.StokID, b.SarjNo");
    // Null cells are spelled out as NULL, so a batch without a number and a batch with an empty
    // one stay distinct: S1 has one line of each kind. The error is checked after the loop,
    // because a query that breaks off would otherwise just look shorter.
    auto rows = [this](const QString& sql, const dao::Params& params = {}) {
        QStringList out;
        dao::Query q = db.query(sql, params);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).asString());
            out << cells.join(QLatin1Char('|'));
        }
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return out;
    };
    const QStringList expected = rows(oneStatement, dao::Params().set(QStringLiteral("pGun"), dao::isoDate(kGun)));
    // Guards the comparison itself: two lists that are both nearly empty would also be equal.
    ASSERT_GT(expected.size(), 30);
    // The price is (50000 + 70000 + 40000 + 30000 + 30000) / 5 = 44000 over S1's five purchase
    // lines.
    EXPECT_TRUE(expected.contains("S1|BİR|1 LT|44000|0|a1")); // in 15, out 15; as first spelled
    // Read in the order the list was numbered, so the comparison covers the sorting as well as the
    // contents.
    const QString listed = QStringLiteral("SELECT StokID, Adi, Ambalaji, Fiyat, Adet, SarjNo FROM devirilac.tmpDevirIlac ORDER BY Sira");

    qint64 tells = 0, last = 0;
    bool forward = true;
    ASSERT_EQ(IlacListesiHazirla(db, kGun,
                                 [&](qint64 done, qint64 total) {
                                     ++tells;
                                     // Progress may repeat a value but not go back, and it stays
                                     // below the total while the passes are still running.
                                     forward = forward && done >= last && done < total;
                                     last = done;
                                     return true;
                                 })
                  .error(),
              QString());
    EXPECT_EQ(rows(listed), expected);
    EXPECT_GE(tells, 3);
    // The lambda can only gather the answer, so the order of all reports is judged here at once.
    EXPECT_TRUE(forward);
    // A second run without a progress function has to replace the rows of the first. Were they
    // added, the list would be twice as long as expected.
    ASSERT_TRUE(IlacListesiHazirla(db, kGun).ok());
    EXPECT_EQ(rows(listed), expected);

    tells = 0;
    // The first report is answered with true and the second with false, so the stop falls in the
    // middle of the work. It comes back as an error with its own text, by which a caller can tell
    // a stop from a failure.
    EXPECT_EQ(IlacListesiHazirla(db, kGun, [&](qint64, qint64) { return ++tells < 2; }).error(), kDevirListesiDurduruldu);
    // The list table still exists and is empty, so reading it after a stop works and shows
    // nothing. The helper table of the passes has to be gone, or the next run would meet it.
    EXPECT_EQ(count(db, "devirilac.tmpDevirIlac"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'tmpDevirIlacParti'"), 0);
}

// ---- the new database ----

TEST_F(YearEndTest, TheNewDatabaseKeepsOnlyTheOwnCompanyBankNamesAndInvoiceLayoutAndIsRegistered)
{
    using namespace account_test;
    // A value set by the test, so that the layout in the new file can be recognised as the
    // company's row and not a preset one.
    exec("UPDATE tblFaturaAyar SET Kagit = 'A5'");
    // From here on the company gets an account, a personnel record, a document, a warehouse
    // movement and a cash box. None of them may appear in the new file, as no option is on.
    addAccount(db, "K1", "ÇETİN", QStringLiteral("PERSONEL"));
    addPersonel(db, "K1", 100, {2025, 1, 1});
    addStockless(db, "K1", {2025, 1, 1}, {}, false, 1, 150);
    exec("INSERT INTO tblDepoIslem (Tarih, StokID, Miktar) VALUES ('2025-01-01', 'S1', 1)");
    kasa(1, "MERKEZ", true);
    // The counts are taken from the open company before the run, so the test does not depend on
    // how many bank names and stored queries the schema brings.
    const qint64 bankalar = count(db, "tblBankalar");
    const qint64 sorgular = count(db, "QueryDefs");

    const DevirSonucu r = devret(istek());
    ASSERT_EQ(r.kind, DevirSonucu::Aktarildi) << r.message.toStdString();
    EXPECT_TRUE(r.atlananlar.isEmpty());
    EXPECT_EQ(count(hedef, "tblSirketim"), 1);
    EXPECT_EQ(hedef.scalar("SELECT SirketAdi FROM tblSirketim").asString(), "TARIM LTD");
    EXPECT_EQ(count(hedef, "tblBankalar"), bankalar);
    EXPECT_EQ(count(hedef, "tblFaturaAyar"), 1);
    EXPECT_EQ(hedef.scalar("SELECT Kagit FROM tblFaturaAyar").asString(), "A5");
    EXPECT_EQ(count(hedef, "QueryDefs"), sorgular);
    // Goes through the tables the new file really has, so a table added to the schema later is
    // expected to be empty as well unless it is named here.
    for (const QString& t : hedef.tableNames()) {
        if (t.startsWith("tbl", Qt::CaseInsensitive) && t != "tblSirketim" && t != "tblBankalar" && t != "tblFaturaAyar") {
            EXPECT_EQ(count(hedef, t), 0) << t.toStdString();
        }
    }
    // Document numbers start again at 1 in the new company. The open one, which has one stockless
    // document, gives 2 for the same question.
    EXPECT_EQ(YeniHareketNo(hedef, true).value(), 1);
    EXPECT_EQ(YeniHareketNo(hedef, false).value(), 1);
    EXPECT_EQ(YeniHareketNo(db, false).value(), 2);

    // The registry row takes both its key and its name from the file name, and its path is the
    // folder with a closing separator, without the file.
    dao::Database reg = dao::Database::open(registry);
    dao::Query q = reg.query("SELECT Adi, Path, Sifre, Gizli FROM tblFirma WHERE FirmaID = 'YENI'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asString(), "YENI");
    EXPECT_EQ(q.value(1).asString(), QDir::toNativeSeparators(dir.path() + "/"));
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_FALSE(q.value(3).asBool());
    // The run works on files beside the target with these endings. On success none of them may
    // remain next to the finished company.
    EXPECT_FALSE(QFile::exists(r.hedefYol + ".tmp"));
    EXPECT_FALSE(QFile::exists(r.hedefYol + ".tmp.part"));
    EXPECT_EQ(hedef.scalar("PRAGMA freelist_count").asLong(), 0); // written compact
    EXPECT_EQ(count(db, "tblKasa"), 1); // the open company is as it was
}

// Writes 4096 bytes that are no database, since the tests look at names and locks and not at
// contents. The assertion leaves this function only, so a failure is recorded while the calling
// test goes on.
void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
}

// What a killed run left goes (also at the next run into that folder); a run still holding its lock,
// the file an open company's restore writes ("TEST.mdb.tmp" of the open TEST) and every file named
// otherwise stay. A lock file that names no holder ("Y2027.ldb") or an ended one ("ESKI.ldb") holds nothing.
TEST_F(YearEndTest, LeftoversOfAKilledRunAreRemovedAndNothingElse)
{
    const QDir folder(dir.path());
    // Names that come close to those of a run without being one: a further ending, capital
    // letters, no ".mdb" in the middle, a finished company. "YENI.mdb.tmp.bak" also has to outlast
    // the later run that writes YENI.mdb itself.
    const QStringList others{"YENI.mdb.tmp.bak", "Y2026.MDB.TMP", "notlar.tmp", "Y2027.mdb", "Y2027.ldb", "Y2027.tmp",
                             "TEST.mdb.tmp"};
    for (const QString& name : others)
        writeFile(folder.filePath(name));
    QLockFile running(folder.filePath("Z2027.mdb.ldb"));
    ASSERT_TRUE(running.tryLock(0));
    writeFile(folder.filePath("Z2027.mdb.tmp"));
    testing_engine::leaveDeadLock(folder.filePath("ESKI.ldb")); // a company whose program was killed
    // Taken after the locks and before the leftovers, so it lists exactly what has to survive,
    // including the dead ESKI.ldb.
    const QStringList before = folder.entryList(QDir::Files);
    // Leaves the five files of a run that was killed: the work file, its compacted copy, a journal
    // for each and a lock whose holder is gone.
    const auto killedRun = [&folder](const QString& name) {
        writeFile(folder.filePath(name + ".mdb.tmp"));
        writeFile(folder.filePath(name + ".mdb.tmp.part"));
        writeFile(folder.filePath(name + ".mdb.tmp.part-journal"));
        writeFile(folder.filePath(name + ".mdb.tmp-journal"));
        testing_engine::leaveDeadLock(folder.filePath(name + ".mdb.ldb"));
    };

    killedRun("Y2027");
    // Here the dead lock is that of the company, ESKI.ldb, and not of a run. It does not protect
    // the work file, and it is not removed along with it.
    writeFile(folder.filePath("ESKI.mdb.tmp"));
    QStringList removed = YilSonuArtiklariniSil(folder.path());
    // The order in which the files are removed is not part of the contract.
    removed.sort();
    EXPECT_EQ(removed, QStringList({"ESKI.mdb.tmp", "Y2027.mdb.ldb", "Y2027.mdb.tmp", "Y2027.mdb.tmp-journal",
                                    "Y2027.mdb.tmp.part", "Y2027.mdb.tmp.part-journal"}));
    EXPECT_EQ(folder.entryList(QDir::Files), before);

    // The leftovers belong to Y2028 and the run writes YENI, so a run has to tidy the whole folder
    // and not just the names of its own target.
    killedRun("Y2028");
    const DevirSonucu r = YilSonuDevri(db, istek());
    ASSERT_EQ(r.kind, DevirSonucu::Aktarildi) << r.message.toStdString();
    QStringList after = before;
    after << "YENI.mdb" << "TEST.ini"; // the settings file where the run noted its folder
    after.sort();
    // The list is sorted with QDir::Name because QStringList::sort() respects case, while the
    // default order of QDir does not; mixed names such as notlar.tmp would otherwise land in
    // different places.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), after);
}

// The run tells how far it is in order from start to end, also from within its long statements (the
// writing of the carried lines, which reads each item's and batch's first line); stopped there, it
// writes nothing.
TEST_F(YearEndTest, TheRunTellsHowFarItIsFromWithinItsStatementsAndAStopThereWritesNothing)
{
    // A cash box and a warehouse are needed, because without either of them the quantities are
    // skipped and the long statement would not run.
    kasa(1, "MERKEZ", true);
    depo(1, "ANA", true);
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'BİR'), ('S2', 'İKİ')");
    exec("INSERT INTO tblMalHareketUst (HareketID, DepoID, Cikis, Tarih) VALUES (1, 1, 0, '2025-03-01'), (2, 1, 1, '2025-04-01')");
    // Even numbers go to S1, odd ones to S2, and every fourth line is a sale, so all sales fall on
    // S1. Each of its 25 batches ends at 200 in and 200 out, that is 0, and each of the 25 batches
    // of S2 at 400. That leaves 25 lines to write, each found among 20000.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "SELECT 1 + (i % 4 = 0), CASE i % 2 WHEN 0 THEN 'S1' ELSE 'S2' END, 1, 10000, 'L' || (i % 50) FROM n");
    const auto ilaclar = IlacListesiOku(db, kGun);
    ASSERT_TRUE(ilaclar.ok());
    DevirIstegi i = istek();
    DevirSecenekleri& o = i.secenekler;
    o.kasa = o.kasaTemizle = o.depo = o.depoTemizle = o.stok = o.stokTemizle = o.stokMiktar = true;
    // Takes the rows as the list gives them. An item without lines has no quantity and is entered
    // with 0, which is then not carried.
    for (const DevirIlacBilgisi& s : ilaclar.value())
        i.ilaclar.push_back({true, s.StokID, s.Fiyat, s.Miktar.value_or(0), s.SarjNo});

    QList<int> told;
    // Returning true lets the run go on, false stops it. The values are kept to check their order
    // afterwards.
    i.yuzde = [&told](int yuzde) {
        told << yuzde;
        return true;
    };
    // Copied before the first run so that both have the same options and lists; the target and the
    // progress function are then replaced.
    DevirIstegi durdurulan = i;
    durdurulan.hedefYol = dir.filePath(QStringLiteral("DUR.mdb"));
    ASSERT_EQ(YilSonuDevri(db, i).kind, DevirSonucu::Aktarildi);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // Both bounds are left out, so the reports at the ends of a step do not count as reports from
    // within its statement.
    auto within = [&told](int from, int to) {
        return std::count_if(told.begin(), told.end(), [&](int y) { return y > from && y < to; });
    };
    EXPECT_GE(within(46, 95), 2); // the carried lines
    // The last report is 95 and not 100, so a display that waits for 100 would not be closed by
    // these calls.
    EXPECT_EQ(told.last(), 95);

    // The source as it is after a successful run and before the stopped one, so the comparison
    // concerns the stopped run alone.
    const QStringList before = dump();
    // Refuses only the values from 47 to 94, so the run passes its earlier steps and is stopped
    // while the carried lines are being written, with much already in the work file.
    durdurulan.yuzde = [](int yuzde) { return yuzde <= 46 || yuzde >= 95; };
    const DevirSonucu r = YilSonuDevri(db, durdurulan);
    EXPECT_EQ(r.kind, DevirSonucu::Basarisiz);
    EXPECT_EQ(r.message, "Aktarım durduruldu; yeni firmaya hiçbir şey yazılmadı.");
    EXPECT_FALSE(QFile::exists(durdurulan.hedefYol));
    EXPECT_FALSE(QFile::exists(durdurulan.hedefYol + ".tmp"));
    EXPECT_EQ(registered("DUR"), 0);
    EXPECT_EQ(dump(), before);

    // Stopped from outside, its statements on the open company interrupted: the run says it was stopped.
    dao::WorkState stop;
    // The stop is set before the connection is opened, so statements on that connection are
    // interrupted as soon as they would run for long.
    stop.stop();
    dao::WorkConnection kaynak(stop, db.path());
    ASSERT_TRUE(kaynak.isOpen());
    DevirIstegi kesilen = i;
    kesilen.hedefYol = dir.filePath(QStringLiteral("KES.mdb"));
    // An interrupted statement looks like a failing one. By asking this function the run can
    // report a stop instead of a database error.
    kesilen.durduruldu = [&stop] { return stop.stopped(); };
    const DevirSonucu kesildi = YilSonuDevri(kaynak.db(), kesilen);
    EXPECT_EQ(kesildi.kind, DevirSonucu::Basarisiz);
    EXPECT_EQ(kesildi.message, "Aktarım durduruldu; yeni firmaya hiçbir şey yazılmadı.");
    EXPECT_FALSE(QFile::exists(kesilen.hedefYol));
    EXPECT_EQ(registered("KES"), 0);

    // Stopped from outside between two steps, no statement running long enough to hear it: the
    // run stops at its next step.
    bool dur = false;
    DevirIstegi arada = i;
    arada.hedefYol = dir.filePath(QStringLiteral("ARA.mdb"));
    // The flag rises when the cash step reports its end and stays up through later reports, so the
    // stop falls between two steps. This time it is not the percentage function that refuses but
    // the question asked before the next step.
    arada.ilerleme = [&dur](DevirAdimi adim, bool bitti) { dur = dur || (adim == DevirAdimi::Kasa && bitti); };
    arada.durduruldu = [&dur] { return dur; };
    const DevirSonucu ara = YilSonuDevri(db, arada);
    EXPECT_EQ(ara.kind, DevirSonucu::Basarisiz);
    EXPECT_EQ(ara.message, "Aktarım durduruldu; yeni firmaya hiçbir şey yazılmadı.");
    EXPECT_FALSE(QFile::exists(arada.hedefYol));
    EXPECT_EQ(registered("ARA"), 0);
}

TEST_F(YearEndTest, RefusalsAndRegistryConflictsTouchNothing)
{
    kasa(1, "MERKEZ", true);
    // The open company's own file, in other letters.
    DevirIstegi ayni = istek();
    // The open file is TEST.mdb. The comparison has to ignore case even where the file system does
    // not, or a run could be aimed at the company it is reading.
    ayni.hedefYol = dir.filePath("test.MDB");
    const DevirSonucu r1 = YilSonuDevri(db, ayni);
    // A refusal has a kind of its own, apart from the failures below: the request is turned down
    // before anything is tried.
    EXPECT_EQ(r1.kind, DevirSonucu::Reddedildi);
    EXPECT_EQ(r1.message, kAyniVeritabaniMesaji);
    EXPECT_TRUE(AyniVeritabani(db.path(), dir.filePath("TEST.mdb")));
    // The ending is brought to ".mdb" whether it was written in capitals or left out, so the later
    // checks and the work files start from one spelling.
    EXPECT_EQ(DevirHedefYolu("/a/YIL.MDB"), "/a/YIL.mdb");
    EXPECT_EQ(DevirHedefYolu("/a/YIL"), "/a/YIL.mdb");
    EXPECT_FALSE(AyniVeritabani(db.path(), dir.filePath("TEST2.mdb")));

    // A code that is registered already.
    {
        // The block closes the registry connection before the run opens the same file.
        dao::Database reg = dao::Database::open(registry);
        ASSERT_TRUE(reg.execute("INSERT INTO tblFirma (FirmaID, Adi, Path) VALUES ('ESKI', 'ESKI', '/x/')"));
    }
    const DevirSonucu r2 = YilSonuDevri(db, istek("ESKI"));
    EXPECT_EQ(r2.kind, DevirSonucu::Basarisiz);
    EXPECT_FALSE(r2.message.isEmpty());
    // The conflict has to be met without leaving the new file or the work file behind, since a
    // company file that no registry row points to would be hard to find.
    EXPECT_FALSE(QFile::exists(dir.filePath("ESKI.mdb")));
    EXPECT_FALSE(QFile::exists(dir.filePath("ESKI.mdb.tmp")));

    // An existing file replaced: emptied and carried into, never registered.
    QFile old(dir.filePath("ESKI2.mdb"));
    // The existing file holds four letters and is not a database, so the run must replace it and
    // cannot build on its contents.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();
    DevirIstegi uzerine = istek("ESKI2");
    // Without this flag the request is the same as for a new company; with it the existing file
    // may be replaced.
    uzerine.uzerineYaz = true;
    uzerine.secenekler.kasa = true;
    ASSERT_EQ(devret(uzerine).kind, DevirSonucu::Aktarildi);
    EXPECT_EQ(count(hedef, "tblKasa"), 1);
    // istek() asked for registration, and a replaced file still gets no row: registering goes with
    // a new file alone.
    EXPECT_EQ(registered("ESKI2"), 0);

    // The same company while another copy of the program has it open: refused as in use, untouched.
    hedef.close();
    // The lock has the name an open company uses, the code with ".ldb", and not that of a run.
    // hedef was closed just before, so this lock is the one the run meets.
    QLockFile other(dir.filePath("ESKI2.ldb"));
    ASSERT_TRUE(other.tryLock(0));
    // The whole file is kept in memory, because a refused run must leave the bytes as they were
    // and not merely a readable database.
    const QByteArray held = [&] {
        QFile f(dir.filePath("ESKI2.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const DevirSonucu inUse = YilSonuDevri(db, uzerine);
    EXPECT_EQ(inUse.kind, DevirSonucu::Basarisiz);
    EXPECT_EQ(inUse.message, dir.filePath("ESKI2.mdb") + " başka bir program tarafından kullanılıyor.");
    QFile after(dir.filePath("ESKI2.mdb"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), held);
    EXPECT_FALSE(QFile::exists(dir.filePath("ESKI2.mdb.tmp")));
    other.unlock();

    // No to the registration: an emptied copy, nothing carried.
    DevirIstegi bos = istek("BOS");
    // Two separate switches: one for the registry row, the other for carrying anything. The cash
    // option stays on to show that it has no effect once carrying is off.
    bos.kaydet = false;
    bos.aktar = false;
    bos.secenekler.kasa = true;
    ASSERT_EQ(devret(bos).kind, DevirSonucu::Aktarildi);
    EXPECT_EQ(count(hedef, "tblKasa"), 0);
    EXPECT_EQ(registered("BOS"), 0);
}

// A run killed once its new company's file was in place, before the registry row was stored: the
// next start registers it; while the registry cannot take it, it says where the file is.
TEST_F(YearEndTest, ARunKilledBeforeItsRegistrationIsRegisteredAtTheNextStart)
{
    // The settings file of the open company. The run notes the new file there before it registers
    // it and clears the note afterwards, and that note is what makes the recovery possible.
    const QString ayar = dir.filePath("TEST.ini");
    const QString yeni = dir.filePath("YENI.mdb");
    ASSERT_EQ(devret(istek()).kind, DevirSonucu::Aktarildi);
    hedef.close();
    EXPECT_EQ(ini::read(ayar, "YilSonu", "Kayit"), "");
    // With no note there is nothing to complete, and the answer is an empty text and not an error,
    // so a normal start stays quiet.
    EXPECT_EQ(YarimKalanKaydiTamamla(db.path(), registry).value(), "");
    // What the kill leaves: the file, the run's note, no row.
    dao::Database::open(registry).execute("DELETE FROM tblFirma WHERE FirmaID = 'YENI'");
    ASSERT_TRUE(ini::write(ayar, "YilSonu", "Kayit", yeni).ok());

    // The folder of this registry does not exist, so the row cannot be stored. The message has to
    // name the file, and the note has to stay, because the next call below still works from it.
    const failure::Result<QString> told = YarimKalanKaydiTamamla(db.path(), dir.filePath("yok/Firma.mdb"));
    ASSERT_FALSE(told.ok());
    EXPECT_TRUE(told.error().startsWith("Yarıda kalan yıl sonu devrinin yeni firması " + yeni + " dosyasında duruyor"))
        << told.error().toStdString();
    EXPECT_EQ(registered("YENI"), 0);

    const failure::Result<QString> done = YarimKalanKaydiTamamla(db.path(), registry);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The path is returned so that the caller can tell the user which company was completed.
    EXPECT_EQ(done.value(), yeni);
    dao::Database reg = dao::Database::open(registry);
    // The columns are joined in SQL, where one null makes the whole text null. A single comparison
    // therefore also rules out a row with empty fields.
    EXPECT_EQ(reg.scalar("SELECT FirmaID || '|' || Adi || '|' || Path FROM tblFirma WHERE FirmaID = 'YENI'").asString(),
              "YENI|YENI|" + dir.path() + "/");
    EXPECT_EQ(ini::read(ayar, "YilSonu", "Kayit"), "");

    // Killed before the file was in place: nothing to register, the note goes.
    ASSERT_TRUE(ini::write(ayar, "YilSonu", "Kayit", dir.filePath("YOK.mdb")).ok());
    // The note names a file that is not there. It is cleared without an error and without a row,
    // or it would be looked up at each later start.
    EXPECT_EQ(YarimKalanKaydiTamamla(db.path(), registry).value(), "");
    EXPECT_EQ(registered("YOK"), 0);
    EXPECT_EQ(ini::read(ayar, "YilSonu", "Kayit"), "");
}

TEST_F(YearEndTest, AFailureInTheMiddleLeavesNoFileNoRegistrationAndTheSourceUntouched)
{
    using namespace account_test;
    kasa(1, "MERKEZ", true);
    addAccount(db, "K1", "ÇETİN");
    // Writing an opening document fails: the trigger travels with the copy.
    exec("CREATE TRIGGER ariza BEFORE INSERT ON tblStoksuzHareketUst BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    // Taken after the trigger is in place, so the trigger's own creation does not count as a
    // change.
    const QStringList before = dump();
    DevirIstegi i = istek();
    // Sets the fourteen options by position, so a change in their order would go unnoticed here.
    // Everything is on, so the failure falls in the accounts step, after the cash boxes have
    // already been written to the work file.
    i.secenekler = {true, true, true, true, true, true, true, true, true, true, true, true, true, true};
    // The row means: chosen, account, amount without sign, and whether the account owes it.
    i.cariler = {{true, "K1", c(10), true}};
    const DevirSonucu r = YilSonuDevri(db, i);
    EXPECT_EQ(r.kind, DevirSonucu::Basarisiz);
    EXPECT_TRUE(r.message.contains("disk dolu")) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(i.hedefYol));
    EXPECT_FALSE(QFile::exists(i.hedefYol + ".tmp"));
    // Searches for the code anywhere in the name, which also catches journals, the compacted copy
    // and the lock of the run.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter("YENI").size(), 0);
    EXPECT_EQ(registered("YENI"), 0);
    EXPECT_EQ(dump(), before);

    // The same run succeeds once the fault is gone.
    exec("DROP TRIGGER ariza");
    // The very same request is used again. It can succeed only if the failed run left no file, no
    // lock and no registry row in its way.
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);
    EXPECT_EQ(registered("YENI"), 1);
}

// ---- cash boxes, warehouses and banks ----

TEST_F(YearEndTest, CashBoxesAndBanksOpenWithTheirBalancesBeforeTheDay)
{
    kasa(1, "MERKEZ", true);
    kasa(2, "ŞUBE", false);
    kasa(3, "BOŞ", false, true);
    // Income and expense are separate columns, and a box's balance is their difference.
    auto islem = [this](const QString& tarih, int kasaId, double gelir, double gider) {
        exec("INSERT INTO tblKasaIslem (Tarih, KasaID, Gelir, Gider) VALUES (?, ?, ?, ?)", {tarih, kasaId, money(gelir), money(gider)});
    };
    // Before the day box 1 has 1000 and box 2 has -80. The 250 of the day and the 5000 after it
    // would show up in the opening row if the cut-off were off by a day.
    islem("2025-03-01", 1, 1000, 0);
    islem("2025-12-31", 1, 250, 0);          // on the day itself: the new year's
    islem("2026-01-01", 1, 5000, 0);         // after it
    islem("2025-05-05", 2, 0, 80);
    depo(4, "ANA DEPO", true);
    // A warehouse movement that must not come along: with the depot option the cards are carried
    // and the movements are not.
    exec("INSERT INTO tblDepoIslem (Tarih, StokID, Miktar) VALUES ('2025-01-01', 'S1', 1)");
    exec("INSERT INTO tblBanka (BankaID, Adi, DefaultBanka, Silindi) VALUES (7, 'BİRİNCİ', 1, 0), (8, 'İKİNCİ', 0, 1), (9, 'ÜÇÜNCÜ', 0, 0)");
    // The last argument fills KasaID, whose meaning depends on the type: for a transfer between
    // accounts it holds the bank account the money came from.
    auto banka = [this](const QString& tarih, int tipi, int id, double yatan, double cekilen, int kasaId = 0) {
        exec("INSERT INTO tblBankaHareket (Tarih, Tipi, BankaID, Yatan, Cekilen, KasaID) VALUES (?, ?, ?, ?, ?, ?)",
             {tarih, tipi, id, money(yatan), money(cekilen), kasaId});
    };
    banka("2025-02-01", 0, 7, 500, 0);
    banka("2025-02-02", 0, 8, 300, 20);
    banka("2025-12-31", 0, 8, 0, 100);       // on the day
    banka("2025-06-01", 4, 8, 50, 0, 7);     // from 7 to 8
    // A received cheque collected without a cash box: in the total only.
    exec("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, TahsilatTarihi, Kasasiz, Durumu) "
         "VALUES ('2025-01-01', 'K1', 1, 0, ?, '2025-07-01', 1, 'TAHSİL EDİLDİ')", {money(40)});

    DevirIstegi i = istek();
    i.secenekler.kasa = i.secenekler.kasaTemizle = i.secenekler.kasaBakiye = true;
    i.secenekler.depo = i.secenekler.depoTemizle = true;
    i.secenekler.banka = i.secenekler.bankaTemizle = i.secenekler.bankaBakiye = true;
    std::vector<std::pair<DevirAdimi, bool>> adimlar;
    // A step may report the same state several times, so repeats in a row are dropped and what
    // remains is the order of the steps.
    i.ilerleme = [&adimlar](DevirAdimi a, bool bitti) {
        if (adimlar.empty() || adimlar.back() != std::make_pair(a, bitti))
            adimlar.emplace_back(a, bitti);
    };
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);
    // Accounts and stock are not chosen, and their steps do not appear at all, not even as begun
    // and ended at once.
    EXPECT_EQ(adimlar, (std::vector<std::pair<DevirAdimi, bool>>{{DevirAdimi::Kasa, false}, {DevirAdimi::Kasa, true},
                                                                  {DevirAdimi::Depo, false}, {DevirAdimi::Depo, true},
                                                                  {DevirAdimi::Banka, false}, {DevirAdimi::Banka, true}}));

    // Deleted boxes are carried as well and keep their mark, since the balances refer to them by
    // number.
    EXPECT_EQ(count(hedef, "tblKasa"), 3);
    EXPECT_TRUE(hedef.scalar("SELECT Silindi FROM tblKasa WHERE KasaID = 3").asBool());
    dao::Query k = hedef.query("SELECT KasaID, Tarih, Islem, Aciklama, Gelir, Gider FROM tblKasaIslem ORDER BY KasaID");
    ASSERT_TRUE(k.next());
    EXPECT_EQ(k.value(0).asLong(), 1);
    // The opening row is dated on the day itself, which makes it the first entry of the new year.
    EXPECT_EQ(k.value(1).asString(), "2025-12-31");
    EXPECT_EQ(k.value(2).asString(), "DEVREDEN KASA");
    EXPECT_EQ(k.value(3).asString(), "ÖNCEKİ FİRMADAN DEVREDEN KASA");
    EXPECT_EQ(k.value(4).asCurrency(), c(1000));
    EXPECT_EQ(k.value(5).asCurrency(), Currency());
    ASSERT_TRUE(k.next());
    EXPECT_EQ(k.value(0).asLong(), 2);
    EXPECT_EQ(k.value(4).asCurrency(), Currency());
    // A negative balance is written as a positive amount in the expense column and not as a
    // negative income.
    EXPECT_EQ(k.value(5).asCurrency(), c(80));
    EXPECT_FALSE(k.next()); // nothing for the empty box

    EXPECT_EQ(count(hedef, "tblDepo"), 1);
    EXPECT_EQ(count(hedef, "tblDepoIslem"), 0);

    EXPECT_EQ(count(hedef, "tblBanka"), 3);
    EXPECT_TRUE(hedef.scalar("SELECT Silindi FROM tblBanka WHERE BankaID = 8").asBool());
    // The number 0 asks for all accounts together. The transfer of 50 between accounts 7 and 8
    // cancels out in the total, and the withdrawal of 100 on the day is left out.
    const Currency toplam = CalcBankaBalance(db, kGun, 0).value();
    EXPECT_EQ(toplam, c(500 + 280 + 40));
    // Each account its own: 7 has 500 - 50 and the cheque; 8 has 280 + 50; 9 nothing.
    dao::Query b = hedef.query("SELECT BankaID, Yatan, Cekilen, Aciklama, Tipi, Tarih FROM tblBankaHareket ORDER BY BankaID");
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).asLong(), 7);
    // The cheque collected without a cash box goes to account 7, the one marked as default. The
    // two opening rows, 490 and 330, therefore add up to the total of 820.
    EXPECT_EQ(b.value(1).asCurrency(), c(490));
    EXPECT_EQ(b.value(3).asString(), "DEVREDEN BANKA TOPLAMI");
    EXPECT_EQ(b.value(4).asLong(), 1);
    EXPECT_EQ(b.value(5).asString(), "2025-12-31");
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).asLong(), 8);
    EXPECT_EQ(b.value(1).asCurrency(), c(330));
    EXPECT_FALSE(b.next());
    // The opening rows make up the total, as the new year counts it.
    EXPECT_EQ(CalcBankaBalance(hedef, kGun.addDays(1), 0).value(), toplam);
    EXPECT_EQ(CalcKasaBalance(hedef, kGun.addDays(1), 0).value(), CalcKasaBalance(db, kGun, 0).value());
}

TEST_F(YearEndTest, ABankOverdrawnOpensWithMoneyOutAndStepsNotTickedDoNothing)
{
    kasa(1, "MERKEZ", true);
    exec("INSERT INTO tblBanka (BankaID, Adi) VALUES (1, 'TEK')");
    // Money went out and none came in, so the account stands at -75.
    exec("INSERT INTO tblBankaHareket (Tarih, Tipi, BankaID, Yatan, Cekilen) VALUES ('2025-01-01', 0, 1, 0, ?)", {money(75)});
    DevirIstegi i = istek();
    i.secenekler.banka = i.secenekler.bankaBakiye = true;
    i.secenekler.kasa = true; // without its balance option
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);
    // The overdraft is opened as a withdrawal of 75 in Cekilen, without a sign.
    EXPECT_EQ(hedef.scalar("SELECT Cekilen FROM tblBankaHareket WHERE BankaID = 1").asCurrency(), c(75));
    EXPECT_EQ(count(hedef, "tblKasa"), 1);
    // The box itself is carried and its balance is not: the card option alone writes no opening
    // entry. The tables of the other groups stay empty.
    EXPECT_EQ(count(hedef, "tblKasaIslem"), 0);
    EXPECT_EQ(count(hedef, "tblDepo"), 0);
    EXPECT_EQ(count(hedef, "tblCari"), 0);
    EXPECT_EQ(count(hedef, "tblStok"), 0);
}

// ---- accounts ----

TEST_F(YearEndTest, ChosenAccountsOpenWithTheirBalancesAsStocklessDocuments)
{
    using namespace account_test;
    kasa(1, "YAN", false);
    // The default box has the higher number, so a run that simply took the first box would be
    // caught.
    kasa(2, "MERKEZ", true);
    addAccount(db, "K1", "AYŞE");
    addAccount(db, "K2", "BEKİR");
    addAccount(db, "K3", "CEMAL");
    addAccount(db, "K4", "DURSUN");
    addAccount(db, "K5", "ERKAN");
    exec("UPDATE tblCari SET Vade = '2024-03-15' WHERE CariID = 'K1'");
    // Due dates move on by one year. For 29 February 2024 there is no such day in 2025, so it has
    // to become the 28th and not the 1st of March.
    exec("UPDATE tblCari SET Vade = '2024-02-29' WHERE CariID = 'K2'");
    // Four decimals, the finest step a stored amount has, so a rounding to kuruş on the way would
    // show.
    addStockless(db, "K1", {2025, 4, 1}, {}, true, 1, 1500.1234);
    addStockless(db, "K2", {2025, 12, 30}, {}, false, 1, 200); // the day before the transfer
    addStockless(db, "K3", {2025, 12, 31}, {}, true, 1, 70);   // on the day: the new year's
    addStockless(db, "K4", {2025, 4, 1}, {}, true, 1, 60);

    const auto liste = CariListesiOku(db, false, kGun);
    DevirIstegi i = istek();
    i.secenekler.kasa = true;
    i.secenekler.cari = i.secenekler.cariTemizle = i.secenekler.cariBakiye = true;
    for (const DevirCariBilgisi& s : liste.value()) {
        // The amount offered is the balance with its interest, as a figure without sign plus a
        // direction. These accounts have no interest rate, so the comparison at the end can use
        // the balance alone.
        const Currency b = s.Bakiye + s.VadeFarki;
        i.cariler.push_back({s.CariID != "K4", s.CariID, b < Currency() ? -b : b, b > Currency()});
    }
    i.cariler.push_back({true, QString(), c(5), true}); // an empty row of the list
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);

    // All five cards are carried. The choice in the list decides about the opening balance and not
    // about the card.
    EXPECT_EQ(count(hedef, "tblCari"), 5);
    EXPECT_EQ(hedef.scalar("SELECT Vade FROM tblCari WHERE CariID = 'K1'").asString(), "2025-03-15");
    EXPECT_EQ(hedef.scalar("SELECT Vade FROM tblCari WHERE CariID = 'K2'").asString(), "2025-02-28");
    // An account without a due date keeps none.
    EXPECT_TRUE(hedef.scalar("SELECT Vade FROM tblCari WHERE CariID = 'K3'").isNull());
    EXPECT_EQ(count(hedef, "tblCariHareket"), 0);

    // An opening balance is a stockless document with one line of quantity 1, so the head's total
    // and the line's price have to be equal.
    dao::Query q = hedef.query("SELECT u.HareketID, u.CariID, u.KasaID, u.Tarih, u.Vade, u.Aciklama, u.Tutar, u.Cikis, u.OdemeTipi, "
                               "a.Adi, a.Adet, a.Fiyat FROM tblStoksuzHareketUst u JOIN tblStoksuzHareketAlt a ON a.HareketID = u.HareketID "
                               "ORDER BY u.HareketID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asLong(), 1);
    EXPECT_EQ(q.value(1).asString(), "K1");
    // The documents are booked on the default box, number 2.
    EXPECT_EQ(q.value(2).asLong(), 2);
    EXPECT_EQ(q.value(3).asString(), "2025-12-31");
    EXPECT_EQ(q.value(4).asString(), "2025-12-31");
    EXPECT_EQ(q.value(5).asString(), "DEVREDEN BAKİYE");
    EXPECT_EQ(q.value(6).asCurrency(), c(1500.1234)); // every decimal of the balance
    EXPECT_TRUE(q.value(7).asBool());
    EXPECT_EQ(q.value(8).asString(), "AÇIK HESAP");
    EXPECT_EQ(q.value(9).asString(), "DEVREDEN BAKİYE");
    EXPECT_DOUBLE_EQ(q.value(10).asDouble(), 1);
    EXPECT_EQ(q.value(11).asCurrency(), c(1500.1234));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asLong(), 2);
    EXPECT_EQ(q.value(1).asString(), "K2");
    EXPECT_FALSE(q.value(7).asBool());
    EXPECT_FALSE(q.next()); // K3 is balanced, K4 not chosen, the empty row skipped

    // The new year starts at the old year's balances.
    for (const DevirCariBilgisi& s : liste.value()) {
        // K4 was not chosen and starts at zero although the old company still shows 60 for it. The
        // others match the old list, K3 and K5 with zero on both sides.
        const Currency yeni = CalcCariBalance(hedef, s.CariID, kAcikBaslangic, kAcikBitis, false, false, kGun).value().Bakiye;
        EXPECT_EQ(yeni, s.CariID == "K4" ? Currency() : s.Bakiye) << s.CariID.toStdString();
    }
}

// Card instalments dated before the day that reach (or leave) the bank on it or later come over
// with their vouchers and settle into the new company's bank on their own day; the accounts keep
// their balances and the left-behind count no longer names them.
TEST_F(YearEndTest, CardInstalmentsStillToSettleReachTheNewCompanysBankOnTheirDay)
{
    using namespace account_test;
    kasa(1, "MERKEZ", true);
    // Account 8 is the card account: instalments and commissions arrive there, while the opening
    // row of account 7 would hide a mix-up of the two.
    exec("INSERT INTO tblBanka (BankaID, Adi, Pos) VALUES (7, 'VADESİZ', 0), (8, 'POS', 1)");
    addAccount(db, "K1", "AYŞE");
    addAccount(db, "K2", "BEKİR");
    addStockless(db, "K1", {2025, 11, 1}, {}, true, 1, 1000);
    addStockless(db, "K2", {2025, 11, 1}, {}, false, 1, 500);
    // A voucher with a commission has the commission's withdrawal the day after it, as a card payment stores it.
    auto fis = [&](const QString& cari, const QDate& tarih, double kesinti = 0) {
        exec("INSERT INTO tblPos (Tarih, CariID, Tutar, KartNo, HesapTarihi, BankaID, KesintiMiktari, TaksitAdedi) "
             "VALUES (?, ?, 0, '4111', ?, 8, ?, 1)",
             {dao::isoDate(tarih), cari, dao::isoDate(tarih.addDays(5)), money(kesinti)});
        // Has to be read before the commission is inserted, because that insert would replace the
        // last id and the instalments would hang on the wrong voucher.
        const qint64 id = db.lastInsertId();
        if (kesinti > 0)
            exec("INSERT INTO tblBankaHareket (Tarih, BankaID, Cekilen, Aciklama, Tipi) VALUES (?, 8, ?, ?, 0)",
                 {dao::isoDate(tarih.addDays(1)), money(kesinti), PosKesintiAciklamasi(tarih)});
        return id;
    };
    auto taksit = [&](qint64 pos, const QString& cari, const QDate& tarih, bool cikis, double miktar, double iskonto,
                      const QDate& gelis) {
        // Due date and collection date are both set to the day the money reaches the bank, and
        // that date decides whether an instalment is still to settle.
        exec("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, Iskonto, Vade, TahsilatTarihi, KasaID, PosID, BelgeNo) "
             "VALUES (?, ?, 3, ?, ?, ?, ?, ?, 1, ?, '4111')",
             {dao::isoDate(tarih), cari, cikis, money(miktar), money(iskonto), dao::isoDate(gelis), dao::isoDate(gelis), pos});
    };
    // K1 pays 900 in three instalments: one already at the bank, one on the day, one after it.
    const qint64 k1 = fis("K1", {2025, 12, 20});
    // The instalment of 25 December is part of the bank's opening balance. Those of 31 December
    // and 20 January are carried as rows of their own.
    taksit(k1, "K1", {2025, 12, 20}, false, 300, 1.5, {2025, 12, 25});
    taksit(k1, "K1", {2025, 12, 20}, false, 300, 1.5, kGun);
    taksit(k1, "K1", {2025, 12, 20}, false, 300, 1.5, {2026, 1, 20});
    // The dealer pays K2 by card, leaving the bank after the day; a voucher of the day itself is
    // the new year's and stays behind.
    const qint64 k2 = fis("K2", {2025, 12, 28});
    taksit(k2, "K2", {2025, 12, 28}, true, 200, 0, {2026, 1, 28});
    const qint64 gunun = fis("K1", kGun);
    // The voucher is dated on the day itself. It has to be left behind although its money arrives
    // as late as that of others which are carried.
    taksit(gunun, "K1", kGun, false, 50, 0, {2026, 1, 31});
    // The commission of the voucher of the day before leaves the bank on the day; the one before
    // it left the day before.
    const qint64 dunku = fis("K1", kGun.addDays(-1), 12.5);
    taksit(dunku, "K1", kGun.addDays(-1), false, 100, 0, {2026, 1, 5});
    const qint64 onceki = fis("K1", kGun.addDays(-2), 7);
    // Both the commission and the money of this voucher moved on 30 December, one day before the
    // cut-off, so nothing of it is left to carry.
    taksit(onceki, "K1", kGun.addDays(-2), false, 40, 0, kGun.addDays(-1));
    // A voucher of the day before already at the bank: its commission on the day comes over alone.
    const qint64 yatmis = fis("K1", kGun.addDays(-1), 3);
    taksit(yatmis, "K1", kGun.addDays(-1), false, 30, 0, kGun.addDays(-1));

    DevirSecenekleri hepsi;
    hepsi.kasa = hepsi.banka = hepsi.bankaBakiye = hepsi.cari = hepsi.cariBakiye = true;
    DevirSecenekleri bankasiz = hepsi;
    bankasiz.bankaBakiye = false;
    {
        const std::vector<DevirDisiHareket> sayim = DevirGunuVeSonrasi(db, kGun, hepsi).value();
        ASSERT_EQ(sayim.size(), 1u);
        EXPECT_EQ(sayim[0].tur, "ödeme/tahsilat hareketi");
        // The one movement still reported is the instalment of the voucher dated on the day; the
        // rest now comes over and is no longer left behind.
        EXPECT_EQ(sayim[0].adet, 1);
        const std::vector<DevirDisiHareket> kalan = DevirGunuVeSonrasi(db, kGun, bankasiz).value();
        ASSERT_EQ(kalan.size(), 2u);
        EXPECT_EQ(kalan[0].tur, "ödeme/tahsilat hareketi");
        // Without the bank balance nothing settles in the new company. Left behind are then two
        // instalments of K1's first voucher, K2's, the one of the day's voucher and the one due on
        // 5 January.
        EXPECT_EQ(kalan[0].adet, 5);
        EXPECT_EQ(kalan[1].tur, "banka hareketi");
        // The commissions of 12.5 and 3, both withdrawn on the day.
        EXPECT_EQ(kalan[1].adet, 2);
    }

    const auto liste = CariListesiOku(db, false, kGun);
    DevirIstegi i = istek();
    DevirSecenekleri& o = i.secenekler;
    o = hepsi;
    o.kasaTemizle = o.bankaTemizle = o.cariTemizle = true;
    for (const DevirCariBilgisi& s : liste.value())
        i.cariler.push_back({true, s.CariID, s.Bakiye < Currency() ? -s.Bakiye : s.Bakiye, s.Bakiye > Currency()});
    const DevirSonucu r = devret(i);
    ASSERT_EQ(r.kind, DevirSonucu::Aktarildi) << r.message.toStdString();

    QStringList tasinan;
    // Joined to the vouchers, so an instalment whose voucher was not carried, or whose number was
    // not adjusted to it, would be absent from the list.
    dao::Query q = hedef.query("SELECT h.CariID, h.Tarih, h.Cikis, h.Miktar, h.Iskonto, h.Vade, h.TahsilatTarihi, h.BelgeNo, "
                               "p.Tarih, p.HesapTarihi, p.BankaID, p.KartNo FROM tblCariHareket h JOIN tblPos p ON p.PosID = h.PosID "
                               "ORDER BY h.TahsilatTarihi");
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << q.value(c).asString();
        tasinan << row.join('|');
    }
    // Sorted by the day of settlement. Amounts appear as stored, so 3000000 is 300 and 15000 is
    // the discount of 1.5.
    EXPECT_EQ(tasinan, QStringList({"K1|2025-12-20|0|3000000|15000|2025-12-31|2025-12-31|4111|2025-12-20|2025-12-25|8|4111",
                                    "K1|2025-12-30|0|1000000|0|2026-01-05|2026-01-05|4111|2025-12-30|2026-01-04|8|4111",
                                    "K1|2025-12-20|0|3000000|15000|2026-01-20|2026-01-20|4111|2025-12-20|2025-12-25|8|4111",
                                    "K2|2025-12-28|1|2000000|0|2026-01-28|2026-01-28|4111|2025-12-28|2026-01-02|8|4111"}));
    // The vouchers of K1 on 20 and 30 December and that of K2. The voucher already settled comes
    // without its head, although its commission is carried.
    EXPECT_EQ(count(hedef, "tblPos"), 3);
    EXPECT_EQ(count(hedef, "SELECT COUNT(*) FROM tblBankaHareket WHERE Tarih = '2025-12-31' AND Cekilen = 125000 AND BankaID = 8"), 1);

    // The bank of the new year moves as the old one would have, day by day, up to the day the
    // voucher left behind settles.
    for (const QDate& d : {QDate(2026, 1, 1), QDate(2026, 1, 5), QDate(2026, 1, 6), QDate(2026, 1, 20), QDate(2026, 1, 21),
                           QDate(2026, 1, 28), QDate(2026, 1, 29)}) {
        SCOPED_TRACE(dao::isoDate(d).toStdString());
        // A balance covers what lies before the given day, so the dates come in pairs: the 100 of
        // 5 January is not yet in on the 5th and is in on the 6th. This shows that the money
        // arrives on its day and is not already part of the opening row.
        EXPECT_EQ(CalcBankaBalance(hedef, d, 8).value(), CalcBankaBalance(db, d, 8).value());
        EXPECT_EQ(CalcBankaBalance(hedef, d, 0).value(), CalcBankaBalance(db, d, 0).value());
    }
    // Each account starts the new year at its balance before the day.
    for (const DevirCariBilgisi& s : liste.value()) {
        SCOPED_TRACE(s.CariID.toStdString());
        // Without this a calculation that gave zero on both sides would pass.
        EXPECT_NE(s.Bakiye, Currency());
        // The carried instalments count in the new accounts as well, so the opening document and
        // the instalments together, and not the document alone, have to give the old balance.
        EXPECT_EQ(CalcCariBalance(hedef, s.CariID, kAcikBaslangic, kAcikBitis, false, false, kGun).value().Bakiye, s.Bakiye);
    }
    // The totals the result reports for the old and the new company have to agree even though part
    // of the bank's money is still on its way.
    EXPECT_EQ(r.yeni.cari, r.eski.cari);
    EXPECT_EQ(r.yeni.banka, r.eski.banka);
}

TEST_F(YearEndTest, WithoutACashBoxBalancesAndQuantitiesAreSkippedAndListed)
{
    using namespace account_test;
    addAccount(db, "K1", "AYŞE");
    exec("UPDATE tblCari SET Vade = '2024-03-15'");
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'BİR')");
    DevirIstegi i = istek();
    i.secenekler.cari = i.secenekler.cariBakiye = true;
    i.secenekler.stok = i.secenekler.stokMiktar = true;
    i.cariler = {{true, "K1", c(10), true}};
    // The row means: chosen, item, price, quantity and batch.
    i.ilaclar = {{true, "S1", c(2), 3, "A"}};
    const DevirSonucu r = devret(i);
    ASSERT_EQ(r.kind, DevirSonucu::Aktarildi);
    // A box that is not there does not fail the run. The two parts that need one are left out and
    // named, accounts before stock.
    EXPECT_EQ(r.atlananlar, QStringList({"Tanıtılmış bir kasa hesabı bulunmadığından cari hesap bakiyeleri aktarılamıyor.",
                                         "Tanıtılmış bir kasa hesabı bulunmadığından stok miktarları aktarılamıyor."}));
    // The cards are carried and their due dates moved on all the same; only the balances are left
    // out.
    EXPECT_EQ(hedef.scalar("SELECT Vade FROM tblCari WHERE CariID = 'K1'").asString(), "2025-03-15");
    EXPECT_EQ(count(hedef, "tblStoksuzHareketUst"), 0);
    EXPECT_EQ(count(hedef, "tblMalHareketUst"), 0);
    EXPECT_EQ(count(hedef, "tblStok"), 1);
    // The account that carried stock is booked on is created although no stock document follows.
    EXPECT_EQ(count(hedef, "SELECT COUNT(*) FROM tblCari WHERE CariID = 'DEV00001'"), 1);

    // A cash box but no warehouse.
    kasa(1, "MERKEZ", true);
    // The box added to the open company makes the accounts possible, but this request leaves them
    // off, so just the warehouse is reported.
    DevirIstegi j = istek("YENI2");
    j.secenekler.kasa = true;
    j.secenekler.stok = j.secenekler.stokMiktar = true;
    j.ilaclar = i.ilaclar;
    const DevirSonucu r2 = devret(j);
    EXPECT_EQ(r2.atlananlar, QStringList({"Tanıtılmış bir depo bulunmadığından stok miktarları aktarılamıyor."}));
}

// ---- one cut-off for every carry-over ----

// A year of every kind of movement, with rows on the day of the transfer and after it. Everything
// chosen, the new company holds exactly what the old one held before the day of the transfer:
// every account, every cash box (cash stored without a box in the default one), every bank account
// and every batch on hand, to the kuruş.
TEST_F(YearEndTest, TheNewCompanyHoldsWhatTheOldHeldBeforeTheDayOfTheTransfer)
{
    using namespace account_test;
    // Again the default box is the second one, here to receive the money that was stored without a
    // box.
    kasa(1, "ŞUBE", false);
    kasa(2, "MERKEZ", true);
    depo(1, "ANA", true);
    depo(2, "YAN", false);
    exec("INSERT INTO tblBanka (BankaID, Adi, DefaultBanka) VALUES (7, 'BİRİNCİ', 1), (8, 'İKİNCİ', 0)");
    addAccount(db, "K1", "AHMET", QStringLiteral("MÜŞTERİ"), 0.05);
    addAccount(db, "K2", "BAYİ");
    addAccount(db, "P1", "PERSONEL", QStringLiteral("PERSONEL"));
    addPersonel(db, "P1", 3000, {2025, 10, 1});
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'BİR'), ('S2', 'İKİ')");

    const QDate ertesi = kGun.addDays(3); // after the day of the transfer
    // Hundreds of rows go in under one transaction; outside one, SQLite would commit after each
    // insert.
    dao::Transaction tx(db);
    int belge = 0;
    auto mal = [&](const QString& cari, const QDate& tarih, bool cikis, int depoId, const QString& stok, double adet,
                   double fiyat, const QString& sarj) {
        // One number for the document and its line, raised before both inserts.
        ++belge;
        exec("INSERT INTO tblMalHareketUst (HareketID, CariID, KasaID, DepoID, Tarih, Vade, Cikis, IskontoOrani, OdemeTipi) "
             "VALUES (?, ?, 2, ?, ?, ?, ?, 10, 'AÇIK HESAP')",
             {belge, cari, depoId, dao::isoDate(tarih), dao::isoDate(tarih), cikis});
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo) VALUES (?, ?, ?, ?, 18, 1, ?)",
             {belge, stok, adet, money(fiyat), sarj});
    };
    auto para = [&](const QString& cari, const QDate& tarih, int tipi, bool cikis, double miktar, double iskonto,
                    const QString& durumu, const QDate& tahsilat, int kasaId, bool kasasiz = false, int posId = 0) {
        // An empty state and an invalid date are stored as null, which is how open cheques and
        // plain cash are told from collected ones.
        exec("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, Iskonto, Durumu, TahsilatTarihi, KasaID, "
             "Kasasiz, BankalarID, PosID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {dao::isoDate(tarih), cari, tipi, cikis, money(miktar), money(iskonto), durumu.isEmpty() ? QVariant() : durumu,
              tahsilat.isValid() ? QVariant(dao::isoDate(tahsilat)) : QVariant(), kasaId, kasasiz, cikis ? 8 : 3, posId});
    };
    auto banka = [&](const QDate& tarih, int tipi, int id, double yatan, double cekilen, double masraf, const QVariant& kasaId,
                     const QVariant& cari = {}) {
        exec("INSERT INTO tblBankaHareket (Tarih, Tipi, BankaID, Yatan, Cekilen, Masraf, KasaID, CariID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {dao::isoDate(tarih), tipi, id, money(yatan), money(cekilen), money(masraf), kasaId, cari});
    };
    // Two of the four days lie before the cut-off and two do not. Each day gets the same
    // movements, so an error in the cut-off changes the figures by a whole day's worth.
    for (const QDate& d : {QDate(2025, 2, 3), QDate(2025, 7, 14), kGun, ertesi}) {
        // Goods bought into both warehouses and sold, in batches; a down payment of each.
        mal("K2", d, false, 1, "S1", 40, 12.37, "A");
        mal("K2", d, false, 2, "S2", 7.5, 99.99, "B");
        mal("K1", d, true, 1, "S1", 13, 20.01, "A");
        mal("K1", d, true, 2, "S2", 2.25, 150, "B");
        para("K1", d, 0, false, 111.11, 0, "TAHSİL EDİLDİ", d, 2);
        para("K2", d, 0, true, 55.55, 0, "ÖDEME YAPILDI", d, 1);
        addStockless(db, "K1", d, d.addDays(30), true, 3, 17.3333);
        addStockless(db, "K2", d, {}, false, 1, 250.5);
        // Cash with a discount, without a box, stored with no box, late-payment interest, salary.
        para("K1", d, 0, false, 300.25, 4.75, {}, d, 1);
        para("K2", d, 0, true, 120.4, 0, {}, d, 2);
        para("K1", d, 0, false, 80, 0, {}, d, 2, true);
        para("K1", d, 0, false, 33.33, 0, {}, d, 0);
        para("P1", d, 0, true, 1000, 0, {}, d, 2);
        // Cheques and bonds: collected through a box, through the bank (also after the day),
        // still due, bounced, given, endorsed.
        para("K1", d, 1, false, 500, 0, "TAHSİL EDİLDİ", d, 1);
        para("K1", d, 1, false, 650, 0, "TAHSİL EDİLDİ", d.addDays(2), 0, true);
        para("K1", d, 1, false, 700, 0, "VADEDE", {}, 1);
        para("K1", d, 1, false, 90, 0, "KARŞILIKSIZ EVRAK", {}, 1);
        para("K2", d, 1, true, 410, 0, "TAHSİL EDİLDİ", d.addDays(1), 0, true);
        para("K1", d, 1, false, 75, 0, "CİRO EDİLDİ", {}, 1);
        para("K2", d, 1, true, 75, 0, "VADEDE", {}, 1);
        para("K1", d, 2, false, 220, 0, "TAHSİL EDİLDİ", d, 2);
        para("K2", d, 2, true, 180, 0, "TAHSİL EDİLDİ", d, 1);
        // A card voucher in two instalments, one after the day of the transfer, and its commission.
        exec("INSERT INTO tblPos (Tarih, CariID, Tutar, BankaID, KesintiMiktari, TaksitAdedi) VALUES (?, 'K1', ?, 8, ?, 2)",
             {dao::isoDate(d), money(400), money(9.6)});
        // Taken right after the voucher's insert, before the instalments add rows of their own.
        const int pos = int(db.lastInsertId());
        para("K1", d, 3, false, 200, 2.5, {}, d.addDays(1), 2, false, pos);
        // For the two early days even the second instalment is in by 14 August, so no card money
        // is still to settle and the opening rows alone make up the bank's figures.
        para("K1", d, 3, false, 200, 2.5, {}, d.addDays(31), 2, false, pos);
        banka(d.addDays(1), 0, 8, 0, 9.6, 0, {});
        // Income and expense entries, one stored with no box.
        exec("INSERT INTO tblKasaIslem (Tarih, KasaID, Islem, Gelir, Gider) VALUES (?, 1, 'KİRA', 0, ?), (?, 0, 'SATIŞ DIŞI', ?, 0)",
             {dao::isoDate(d), money(45.5), dao::isoDate(d), money(12.34)});
        // Bank movements of every kind, with charges.
        banka(d, 0, 7, 1500, 200, 2.5, {});
        banka(d, 1, 8, 300, 120.8, 1, {});
        banka(d, 2, 7, 90, 40, 0, {}, "K2");
        banka(d, 3, 7, 250, 0, 1, 1);   // from box 1 to the bank
        banka(d, 3, 8, 0, 130, 0, 2);   // from the bank into box 2
        // The last argument is a bank account here and a cash box in the two calls above, as the
        // type before it decides.
        banka(d, 4, 8, 333, 0, 3, 7);   // from account 7 to 8
        exec("INSERT INTO tblDepoIslem (Tarih, StokID, Miktar) VALUES (?, 'S1', 5)", {dao::isoDate(d)});
    }
    ASSERT_TRUE(tx.commit());

    // The lists as the screen reads them on the day of the transfer, everything chosen.
    const auto cariler = CariListesiOku(db, false, kGun);
    const auto ilaclar = IlacListesiOku(db, kGun);
    ASSERT_TRUE(cariler.ok() && ilaclar.ok());
    DevirIstegi i = istek();
    DevirSecenekleri& o = i.secenekler;
    o.kasa = o.kasaTemizle = o.kasaBakiye = o.depo = o.depoTemizle = o.banka = o.bankaTemizle = o.bankaBakiye = true;
    o.cari = o.cariTemizle = o.cariBakiye = o.stok = o.stokTemizle = o.stokMiktar = true;
    for (const DevirCariBilgisi& s : cariler.value())
        i.cariler.push_back({true, s.CariID, s.Bakiye < Currency() ? -s.Bakiye : s.Bakiye, s.Bakiye > Currency()});
    for (const DevirIlacBilgisi& s : ilaclar.value())
        i.ilaclar.push_back({true, s.StokID, s.Fiyat, s.Miktar.value_or(0), s.SarjNo});
    const DevirSonucu r = devret(i);
    ASSERT_EQ(r.kind, DevirSonucu::Aktarildi) << r.message.toStdString();
    ASSERT_TRUE(r.atlananlar.isEmpty());

    // The accounts are asked up to the day before, while the cash and bank functions are given the
    // day itself, which they do not count.
    const QDate once = kGun.addDays(-1);
    const QDate sonra = kGun.addDays(1); // the new company's rows are dated on the day of the transfer
    for (const QString id : {"K1", "K2", "P1"}) {
        SCOPED_TRACE(id.toStdString());
        const CariBakiyeSonucu eski = CalcCariBalance(db, id, kAcikBaslangic, once, false, false, kGun).value();
        // A balance of zero on both sides would prove nothing, so the old figure must differ from
        // zero.
        EXPECT_NE(eski.Bakiye, Currency());
        EXPECT_EQ(CalcCariBalance(hedef, id, kAcikBaslangic, kAcikBitis, false, false, kGun).value().Bakiye, eski.Bakiye);
    }
    // Gathers the errors of many calls, so the helpers can return plain amounts and one check at
    // the end covers them all.
    QString e; // the failures of the figures below
    const auto kasaBakiyesi = [&e](dao::Database& d, const QDate& gun, qint32 id) {
        const failure::Result<Currency> r = CalcKasaBalance(d, gun, id);
        e += r.error();
        return r.value();
    };
    const auto bankaBakiyesi = [&e](dao::Database& d, const QDate& gun, qint32 id) {
        const failure::Result<Currency> r = CalcBankaBalance(d, gun, id);
        e += r.error();
        return r.value();
    };
    // What the total has beyond the two boxes is the money stored without one. The new company has
    // no such rest, so the amount must appear in default box 2 while the total stays the same.
    const Currency kutusuz = kasaBakiyesi(db, kGun, 0) - kasaBakiyesi(db, kGun, 1) - kasaBakiyesi(db, kGun, 2);
    EXPECT_NE(kutusuz, Currency());
    EXPECT_EQ(kasaBakiyesi(hedef, sonra, 1), kasaBakiyesi(db, kGun, 1));
    EXPECT_EQ(kasaBakiyesi(hedef, sonra, 2), kasaBakiyesi(db, kGun, 2) + kutusuz);
    EXPECT_EQ(kasaBakiyesi(hedef, sonra, 0), kasaBakiyesi(db, kGun, 0));
    EXPECT_EQ(bankaBakiyesi(hedef, sonra, 0), bankaBakiyesi(db, kGun, 0));
    EXPECT_EQ(bankaBakiyesi(hedef, sonra, 8), bankaBakiyesi(db, kGun, 8));
    EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    // Every batch on hand, in the default warehouse.
    auto stok = [](dao::Database& d, const QDate& gun) {
        // Sums each item and batch over all warehouses, so the comparison holds although the new
        // company puts everything into one.
        QStringList out;
        dao::Query q = d.query("SELECT a.StokID, a.SarjNo, SUM(CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END) FROM tblMalHareketAlt a "
                               "JOIN tblMalHareketUst u ON u.HareketID = a.HareketID WHERE u.Tarih < ? GROUP BY 1, 2 ORDER BY 1, 2",
                               {dao::isoDate(gun)});
        while (q.next())
            out << q.value(0).asString() + "|" + q.value(1).asString() + "|" + QString::number(q.value(2).asDouble());
        return out;
    };
    // Both sides give S1|A|54, from 2 × (40 - 13), and S2|B|10.5, from 2 × (7.5 - 2.25).
    EXPECT_EQ(stok(hedef, sonra), stok(db, kGun));
    EXPECT_EQ(count(hedef, "SELECT COUNT(DISTINCT DepoID) FROM tblMalHareketUst"), 1);
    // The new file keeps its figures as its own lines give them, with the triggers on again.
    EXPECT_GT(count(hedef, "SELECT COUNT(*) FROM tblStokPartiToplam"), 0);
    EXPECT_EQ(KeptFiguresDiffer(hedef).value(), QStringList());
    // Six triggers keep those totals up to date. A file delivered without them would be right on
    // the first day and drift with the next entry.
    EXPECT_EQ(count(hedef, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'"), 6);

    // The success message's figures: the old company before the day and the new one, side by side.
    EXPECT_EQ(r.eski.cari, CalcCariBalance(db, "K1", kAcikBaslangic, once, false, false, kGun).value().Bakiye
                               + CalcCariBalance(db, "K2", kAcikBaslangic, once, false, false, kGun).value().Bakiye
                               + CalcCariBalance(db, "P1", kAcikBaslangic, once, false, false, kGun).value().Bakiye);
    EXPECT_EQ(r.yeni.cari, r.eski.cari);
    EXPECT_EQ(r.eski.kasa, CalcKasaBalance(db, kGun, 0).value());
    EXPECT_EQ(r.yeni.kasa, r.eski.kasa);
    EXPECT_EQ(r.eski.banka, CalcBankaBalance(db, kGun, 0).value());
    EXPECT_EQ(r.yeni.banka, r.eski.banka);
    // Per early day 47.5 come in and 15.25 go out, which gives 64.5 for the two days over all
    // items.
    EXPECT_DOUBLE_EQ(r.eski.stok, 2 * (40 + 7.5 - 13 - 2.25));
    EXPECT_DOUBLE_EQ(r.yeni.stok, r.eski.stok);
}

// ---- stock ----

TEST_F(YearEndTest, StockOnHandIsCarriedInDocumentsOfTwentyFourLinesWithItsDecimals)
{
    using namespace account_test;
    kasa(1, "MERKEZ", true);
    depo(1, "YAN", false);
    depo(2, "ANA", true);
    // The account for carried stock exists already under another name. It has to be used as it is,
    // neither renamed nor added a second time.
    addAccount(db, "DEV00001", "ESKİ DEVİR");
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'BİR'), ('S2', 'İKİ'), ('S3', 'ÜÇ')");
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, Cikis) VALUES (1, 'K1', 0)");
    // The lines differ in what they can pass on: batch A has a pest and both dates, batch B a pest
    // and empty dates, and S2 has nulls throughout.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo, Zararli, ImalTarihi, Miadi) VALUES "
         "(1, 'S1', 1, 0, 'A', 'KIRMIZI ÖRÜMCEK', '01.02.2025', '01.02.2027'), (1, 'S1', 1, 0, 'B', 'YAPRAK BİTİ', '', ''), "
         "(1, 'S2', 1, 0, 'C', NULL, NULL, NULL)");

    DevirIstegi i = istek();
    i.secenekler.kasa = i.secenekler.depo = true;
    i.secenekler.cari = true;
    i.secenekler.stok = i.secenekler.stokTemizle = i.secenekler.stokMiktar = true;
    // 30 rows: the first document takes rows 1 to 24, the second rows 25 to 30.
    for (int n = 0; n < 30; ++n)
        i.ilaclar.push_back({true, "S3", c(1), 1, QStringLiteral("X%1").arg(n)});
    i.ilaclar[0] = {true, "S1", c(8.5), 12, "A"};
    i.ilaclar[1] = {true, "S1", c(3), 2.5, "B"};
    // A row without a batch number; it is stored with batch "0".
    i.ilaclar[2] = {true, "S2", c(1), 0.4, ""};
    // This row and the next two are not carried: one is not chosen, one has quantity 0, one names
    // no item. They still use up places among the first 24 rows.
    i.ilaclar[3] = {false, "S2", c(1), 5, "C"};
    i.ilaclar[4] = {true, "S2", c(1), 0, "C"};
    i.ilaclar[5] = {true, "", c(1), 5, "C"};
    i.ilaclar[26] = {true, "S2", c(2.25), 4, "C"};
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);

    EXPECT_EQ(count(hedef, "SELECT COUNT(*) FROM tblCari WHERE CariID = 'DEV00001'"), 1);
    EXPECT_EQ(hedef.scalar("SELECT Adi FROM tblCari WHERE CariID = 'DEV00001'").asString(), "ESKİ DEVİR");
    EXPECT_EQ(count(hedef, "tblStok"), 3);
    dao::Query u = hedef.query("SELECT HareketID, CariID, KasaID, DepoID, Tarih, Vade, IrsaliyeTarihi, FaturaNo, IrsaliyeNo, Aciklama, "
                               "Cikis, OdemeTipi, Resmi, Tutar, (SELECT COUNT(*) FROM tblMalHareketAlt a WHERE a.HareketID = u.HareketID) "
                               "FROM tblMalHareketUst u ORDER BY HareketID");
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.value(0).asLong(), 1);
    EXPECT_EQ(u.value(1).asString(), "DEV00001");
    EXPECT_EQ(u.value(2).asLong(), 1);
    EXPECT_EQ(u.value(3).asLong(), 2);
    for (int col : {4, 5, 6})
        EXPECT_EQ(u.value(col).asString(), "2025-12-31");
    EXPECT_EQ(u.value(7).asString(), "1");
    EXPECT_EQ(u.value(8).asString(), "1");
    EXPECT_EQ(u.value(9).asString(), "DEVREDEN MALLAR");
    EXPECT_FALSE(u.value(10).asBool());
    EXPECT_EQ(u.value(11).asString(), "AÇIK HESAP");
    EXPECT_TRUE(u.value(12).asBool());
    // 12 × 8.5 = 102, 2.5 × 3 = 7.5, 0.4 × 1, and 18 rows of 1 × 1.
    EXPECT_EQ(u.value(13).asCurrency(), c(102 + 7.5 + 0.4 + 18 * 1));
    // 24 rows less the three that are skipped give 21 lines. Documents are cut by rows of the list
    // and are not filled up from the next group.
    EXPECT_EQ(u.value(14).asLong(), 3 + 18);
    ASSERT_TRUE(u.next());
    EXPECT_EQ(u.value(0).asLong(), 2);
    // Five rows of 1 and the one of S2 with 4 × 2.25 = 9.
    EXPECT_EQ(u.value(13).asCurrency(), c(5 * 1 + 9));
    EXPECT_EQ(u.value(14).asLong(), 6);
    EXPECT_FALSE(u.next());

    // Returns the values in the order of the query: quantity, price, tax included, pest,
    // production date and expiry date. The item and batch must name one line, as only the first is
    // read.
    auto line = [this](const QString& stok, const QString& sarj) {
        dao::Query q = hedef.query("SELECT Adet, Fiyat, KDVDahil, Zararli, ImalTarihi, Miadi FROM tblMalHareketAlt WHERE StokID = ? AND SarjNo = ?",
                                   {stok, sarj});
        EXPECT_TRUE(q.next()) << stok.toStdString() << sarj.toStdString();
        return std::vector<dao::Value>{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    };
    auto a = line("S1", "A");
    EXPECT_DOUBLE_EQ(a[0].asDouble(), 12);
    EXPECT_EQ(a[1].asCurrency(), c(8.5));
    EXPECT_TRUE(a[2].asBool());
    EXPECT_EQ(a[3].asString(), "KIRMIZI ÖRÜMCEK");
    // The dates belong to the batch and are copied as the text they were entered as.
    EXPECT_EQ(a[4].asString(), "01.02.2025");
    EXPECT_EQ(a[5].asString(), "01.02.2027");
    auto b = line("S1", "B");
    EXPECT_DOUBLE_EQ(b[0].asDouble(), 2.5);
    EXPECT_EQ(b[3].asString(), "KIRMIZI ÖRÜMCEK"); // the item's first line
    EXPECT_EQ(b[4].asString(), "31.12.2025");     // empty dates: the day and two years on
    EXPECT_EQ(b[5].asString(), "31.12.2027");
    auto bos = line("S2", "0");                     // no batch
    EXPECT_DOUBLE_EQ(bos[0].asDouble(), 0.4);
    // S2's first line has no pest to pass on, so a fixed text takes its place.
    EXPECT_EQ(bos[3].asString(), "BELİRTİLMEMİŞ");
    EXPECT_EQ(bos[4].asString(), "31.12.2025");
    // Rows 3 and 27 of the list; the rows of S2 that were not chosen or had no quantity left no
    // line.
    EXPECT_EQ(count(hedef, "SELECT COUNT(*) FROM tblMalHareketAlt WHERE StokID = 'S2'"), 2);

    // The new year's stock on hand is what was carried, in the default warehouse.
    EXPECT_DOUBLE_EQ(hedef.scalar("SELECT SUM(a.Adet) FROM tblMalHareketAlt a JOIN tblMalHareketUst u ON u.HareketID = a.HareketID "
                                  "WHERE u.DepoID = 2 AND a.StokID = 'S1'").asDouble(), 14.5);
}

TEST_F(YearEndTest, ExactlyTwentyFourRowsGiveOneDocumentAndUnchosenGroupsNone)
{
    kasa(1, "MERKEZ", true);
    depo(1, "ANA", true);
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'BİR')");
    DevirIstegi i = istek();
    i.secenekler.kasa = i.secenekler.depo = true;
    i.secenekler.stok = i.secenekler.stokMiktar = true;
    for (int n = 0; n < 24; ++n)
        i.ilaclar.push_back({true, "S1", c(1), 1, QStringLiteral("X%1").arg(n)});
    // Another full group in which nothing is chosen. It must not leave a document head without
    // lines.
    for (int n = 0; n < 24; ++n)
        i.ilaclar.push_back({false, "S1", c(1), 1, QStringLiteral("Y%1").arg(n)});
    ASSERT_EQ(devret(i).kind, DevirSonucu::Aktarildi);
    // With exactly 24 rows the first document is full, and no empty second one is begun.
    EXPECT_EQ(count(hedef, "tblMalHareketUst"), 1);
    EXPECT_EQ(count(hedef, "tblMalHareketAlt"), 24);

    // The quantity option off: cards only.
    DevirIstegi j = istek("YENI2");
    j.secenekler.kasa = j.secenekler.depo = j.secenekler.stok = true;
    j.ilaclar = i.ilaclar;
    ASSERT_EQ(devret(j).kind, DevirSonucu::Aktarildi);
    EXPECT_EQ(count(hedef, "tblStok"), 1);
    EXPECT_EQ(count(hedef, "tblMalHareketUst"), 0);
    // Without quantities the account for carried stock is not created either, as nothing would be
    // booked on it.
    EXPECT_EQ(count(hedef, "tblCari"), 0);
}

} // namespace
