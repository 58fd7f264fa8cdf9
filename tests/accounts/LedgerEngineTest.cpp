/*
 * Checks the account ledger, trial balance, due lists, movement report, re-pricing and year-end
 * transfer against one another on small sets of accounts whose figures can be worked out by hand.
 * Ledger, trial balance and due report write their rows to the shared table tblCariDefter, so each
 * check has to read its rows before the next fill replaces them. The balance engine computes
 * without that table and serves as the figure to compare with. The last fixture adds accounts
 * drawn from a fixed seed and demands the same balance from every calculation.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "accounts/mdlCariDefter.h"
#include "accounts/mdlCariRaporlari.h"
#include "shell/OverdueItems.h"
#include "platform/dao/Dates.h"
#include "yearend/mdlDevirListeleri.h"

#include <QElapsedTimer>
#include <limits>
#include <ostream>

// Lets googletest print a QString as text when a comparison fails. It stands in the global
// namespace because that is where QString lives and where the lookup for PrintTo goes; inside the
// unnamed namespace below it would not be found.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace account_test;
using dao::Currency;

namespace {

// A fixed day passed in as today, so that interest and salary come out the same whenever the tests
// run.
const QDate kToday(2025, 3, 31);

QDate d(int month, int day)
{
    return QDate(2025, month, day);
}

Currency c(double amount)
{
    return Currency::fromDouble(amount);
}

// A customer with every line kind, a staff member, and accounts for the trial balance's sides.
class LedgerEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        // Money is stored as whole ten-thousandths: 1500000 is 150,00. The second price is left
        // NULL so that re-pricing by level 2 finds nothing to apply.
        exec("INSERT INTO tblStok (StokID, Adi, Alis, Fiyat1, Fiyat2) VALUES ('S1', 'ZİRVE', 50000, 1500000, NULL)");
        // The daily rate is 0 and the monthly one 30, which works out at 1 % a day.
        addAccount(db, "C1", "ALİ ÇİFTÇİ", "MÜŞTERİ", 0.0, 30.0);
        // Sale at two VAT rates, due later: 2 x 100 + 1 x 50 + 8 % = 254,00 (rounded per line).
        addGoods(db, "C1", d(1, 10), d(2, 10), true, 0, {{2, 100, 18, false}, {1, 50, 8, false}});
        // The discount counts as paid, so this collection credits 520,00 and not 500,00.
        addMoney(db, "C1", d(2, 25), 0, false, 500, 20.0);                       // cash collection with discount
        addMoney(db, "C1", d(1, 25), 1, false, 1000, 0.0, "KARŞILIKSIZ EVRAK");  // bounced: never listed
        addMoney(db, "C1", d(2, 5), 1, false, 50, 0.0, "CİRO EDİLDİ");           // endorsed cheque
        // The 100 already holds its VAT, so the 10 % discount leaves 90,00. Its due date equals
        // its date, which keeps the purchase out of the due lists.
        addGoods(db, "C1", d(2, 1), d(2, 1), false, 10, {{1, 100, 18, true}});    // purchase, cash
        addBankMovement(db, "C1", d(2, 20), 2, 30, 0);                           // transfer with the account
        addStockless(db, "C1", d(3, 1), d(3, 15), true, 3, 10);
        // A card voucher of three instalments dated after today: listed and counted, earning no interest.
        exec("INSERT INTO tblPos (PosID, CariID, Tutar) VALUES (7, 'C1', 9000000)");
        // Gives 1 May, 1 June and 1 July, 300,00 each, which adds up to the 900,00 of the voucher.
        for (int i = 1; i <= 3; ++i)
            exec("INSERT INTO tblCariHareket (Tarih, Vade, CariID, Miktar, Cikis, Tipi, PosID) VALUES (?, ?, 'C1', 3000000, 0, 3, 7)",
                 {dao::isoDate(d(4 + i, 1)), dao::isoDate(d(4 + i, 1))});
        // Picks the row by its amount: 500,00 occurs once among the movements, in the cash
        // collection. Another movement of that size added above would get the note too.
        exec("UPDATE tblCariHareket SET Aciklama = 'kasa' WHERE Miktar = 5000000");

        addAccount(db, "P1", "USTA", "PERSONEL");
        // 3000 a month is 100 a day, which the salary figures below are built on.
        addPersonel(db, "P1", 3000, d(1, 1));
        addMoney(db, "P1", d(2, 1), 0, true, 1000); // an advance paid to him
    }

    CariDefterKriteri ledger(const QString& code, QDate from = {}, QDate to = {}, bool interest = true)
    {
        CariDefterKriteri k;
        k.CariID = code;
        k.Baslangic = from;
        k.Bitis = to;
        k.VadeFarki = interest;
        // The ledger takes its rates from the criteria, so they are read from the account's own
        // row; otherwise its interest could not agree with the engine's.
        k.AylikFaiz = db.scalar("SELECT AylikFaiz FROM tblCari WHERE CariID = ?", {code}).asDouble();
        k.GunlukFaiz = db.scalar("SELECT GunlukFaiz FROM tblCari WHERE CariID = ?", {code}).asDouble();
        k.Bugun = kToday;
        return k;
    }
    VadeFarkiSonucu fill(const CariDefterKriteri& k)
    {
        const failure::Result<VadeFarkiSonucu> r = FillCariDefter(db, k);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value();
    }
    failure::Result<CariBakiyeSonucu> engine(const QString& code, bool interest)
    {
        // The open limits take in the whole history, and kToday ends the interest and the salary
        // on the same day as in the ledger.
        return CalcCariBalance(db, code, kAcikBaslangic, kAcikBitis, interest, false, kToday);
    }
    // The trial balance as its screen has it: computed without touching the shared work table
    // (another screen's rows may stand in it meanwhile), then written there.
    failure::Result<MizanSonucu> mizan(const MizanKriteri& k)
    {
        // A copy of the work table from before the computation. Comparing it afterwards proves
        // that CalcMizan returns its rows without writing them.
        const QStringList before = rows("*");
        failure::Result<MizanSonucu> r = CalcMizan(db, k);
        EXPECT_EQ(rows("*"), before) << "the computation wrote the work table";
        // With no account selected nothing is written, so the rows of the previous report stay in
        // the table.
        if (r.ok() && r.value().Secilen > 0) {
            EXPECT_TRUE(WriteMizanSatirlari(db, r.value().Satirlar).ok());
        }
        return r;
    }
    // Each row becomes one string with its cells joined by bars, in the order of writing. Money
    // appears as the stored whole number, 236,00 as 2360000, and a cell without a value as nothing
    // between two bars.
    QStringList rows(const QString& columns)
    {
        QStringList out;
        dao::Query q = db.query("SELECT " + columns + " FROM tblCariDefter ORDER BY rowid");
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).asString();
            out << cells.join('|');
        }
        return out;
    }
    // The condition is put into the SQL as text; the default "1" is true for every row.
    Currency sum(const char* column, const char* where = "1")
    {
        return db.scalar(QString("SELECT SUM(%1) FROM tblCariDefter WHERE %2").arg(column, where)).asCurrency();
    }
};

TEST_F(LedgerEngineTest, RowsComeBlockByBlockWithEachKindsColumns)
{
    fill(ledger("C1"));
    // Goods come first, then money and bank by date, then stockless documents, and the interest
    // last. 2 x 100 plus 18 % is 236,00 and 50 plus 8 % is 54,00. For the interest the sale counts
    // from its due date: by 10.02 the credits are 90 and 50, so 290 - 140 leaves 150 for ten days,
    // the transfer makes it 180 for five, and 15 + 9 gives 24,00. From 25.02 the account is in
    // credit and earns none.
    EXPECT_EQ(rows("mIslemTipi, mIslem, mAdet, Borc, Alacak, mAciklama"),
              (QStringList{
                  "1|ZİRVE|2|2360000|0|10.02.2025", "1|ZİRVE|1|540000|0|10.02.2025",
                  "1|ZİRVE|1|0|900000|", // the purchase's due date equals its date
                  "2|ÇEK|0|0|500000|", "3|BANKA HAVALESİ |0|300000|0|", "2|NAKİT (kasa)|0|0|5200000|",
                  "2|KREDİ KARTI|0|0|3000000|01.05.2025", "2|KREDİ KARTI|0|0|3000000|01.06.2025",
                  "2|KREDİ KARTI|0|0|3000000|01.07.2025", "8|HİZMET|3|300000|0|15.03.2025",
                  "6|UYGULANAN VADE FARKI||240000|0|", // 10 days of 150,00 and 5 of 180,00 at 1 % a day
              }));
}

TEST_F(LedgerEngineTest, TotalsAndInterestEqualTheEngines)
{
    const VadeFarkiSonucu r = fill(ledger("C1"));
    const failure::Result<CariBakiyeSonucu> balance = engine("C1", true);
    ASSERT_TRUE(balance.ok());
    const CariBakiyeSonucu& e = balance.value();
    // The card instalments count here as in the engine; the interest line is the engine's interest.
    EXPECT_EQ(r.FaizToplami, e.VadeFarki);
    EXPECT_GT(e.VadeFarki, Currency());
    // The interest line is left out of this sum because the engine reports interest apart from its
    // debit total: 236 + 54 + 30 + 30 gives 350,00 on both sides.
    EXPECT_EQ(sum("Borc", "mIslemTipi <> 6"), e.BorcToplam);
    EXPECT_EQ(sum("Alacak"), e.AlacakToplam);
    EXPECT_EQ(sum("Borc", "mIslemTipi = 6"), e.VadeFarki);

    // Without interest: no interest line and nothing shown for it.
    const VadeFarkiSonucu plain = fill(ledger("C1", {}, {}, false));
    EXPECT_EQ(plain.FaizToplami, Currency());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariDefter WHERE mIslemTipi = 6").asInt(), 0);
}

TEST_F(LedgerEngineTest, CarriedBalanceAndRangeMakeTheWholeHistory)
{
    // The sale is dated 10.01 and due on 10.02, inside the range. It is carried all the same, so
    // the date of a document decides and not its due date; the carried row bears the first day of
    // the range.
    fill(ledger("C1", d(2, 1), {}, false));
    EXPECT_EQ(rows("mIslemTipi, mTarih, Borc, Alacak").first(), "7|2025-02-01|2900000|0"); // the sale before the range
    EXPECT_EQ(sum("Borc") - sum("Alacak"), engine("C1", false).value().Bakiye);

    // A staff account's salary is counted once: the carried balance leaves it to the salary line.
    fill(ledger("P1", d(3, 1), {}, false));
    // The advance of 1000 is carried from February. The salary runs from the entry date and not
    // from the start of the range: 1 January to 31 March is 89 days at 100 each.
    EXPECT_EQ(rows("mIslemTipi, Borc, Alacak"), (QStringList{"7|10000000|0", "4||89000000"})); // 89 days of 3000
    EXPECT_EQ(sum("Borc") - sum("Alacak"), engine("P1", false).value().Bakiye);

    // An end date closes the range and the salary; a zero carried balance writes no row.
    fill(ledger("C1", d(1, 1), d(1, 15), false));
    // The two lines of the sale are all there is up to 15.01, and nothing lies before the range,
    // so no carried row appears.
    EXPECT_EQ(rows("mIslemTipi"), (QStringList{"1", "1"}));
    fill(ledger("P1", d(1, 1), d(1, 31), false));
    // Thirty days at 100 give 3000,00, dated on the last day of the range. The advance of 1
    // February falls outside it.
    EXPECT_EQ(rows("mIslemTipi, mTarih, Alacak"), (QStringList{"4|2025-01-31|30000000"}));
}

TEST_F(LedgerEngineTest, GeneralTabGivesOneRowPerDocumentAndVatRate)
{
    CariDefterKriteri k = ledger("C1", {}, {}, false);
    k.Genel = true;
    fill(k);
    // The sale now shows one row for each VAT rate, the lower rate first, named as an invoice and
    // no longer by its item. The first three rows are compared because the money rows are not what
    // this view changes.
    EXPECT_EQ(rows("mIslemTipi, mIslem, KDV, Borc, Alacak").mid(0, 3),
              (QStringList{"1|FATURA|8|540000|0", "1|FATURA|18|2360000|0", "1|FATURA|18|0|900000"}));
}

TEST_F(LedgerEngineTest, RunningBalanceAndNumbersFollowTheFilter)
{
    fill(ledger("C1", {}, d(2, 28), false));
    const failure::Result<DefterToplami> numbered = NumberCariDefter(db, DefterSuzme::Hepsi, "##,##0.00");
    ASSERT_TRUE(numbered.ok()) << numbered.error().toStdString();
    DefterToplami t = numbered.value();
    // Debits are 236 + 54 + 30 and credits 90 + 50 + 520. The running balance climbs to 290, falls
    // to 150, rises to 180 and ends at 340 on the credit side. Numbers start at 0.
    EXPECT_EQ(t.Borc, c(320));
    EXPECT_EQ(t.Alacak, c(660));
    EXPECT_EQ(rows("Sno, mTipi"), (QStringList{"0|236,00 (B)", "1|290,00 (B)", "2|200,00 (B)", "3|150,00 (B)", "4|180,00 (B)",
                                              "5|340,00 (A)"}));
    // Filled again because the numbering writes into the rows, and figures of the unfiltered run
    // would otherwise remain.
    fill(ledger("C1", {}, d(2, 28), false));
    t = NumberCariDefter(db, DefterSuzme::Borclar, "##,##0.00").value();
    EXPECT_EQ(t.Satir, 3);
    EXPECT_EQ(t.Alacak, Currency());
    // With debits alone the balance runs over the chosen rows as if the others did not exist: 236,
    // 290, 320. Rows outside the filter get neither number nor balance.
    EXPECT_EQ(rows("Sno, mTipi"), (QStringList{"0|236,00 (B)", "1|290,00 (B)", "|", "|", "2|320,00 (B)", "|"}));
    // The grid's statement computes as it reads what the numbering writes, under every filter.
    for (DefterSuzme suzme : {DefterSuzme::Hepsi, DefterSuzme::Borclar, DefterSuzme::Alacaklar}) {
        fill(ledger("C1", {}, d(2, 28), false));
        ASSERT_TRUE(NumberCariDefter(db, suzme, "##,##0.00").ok());
        // An empty condition means no filter, so WHERE is added just when there is something to
        // put after it.
        const QString where = DefterSuzmeSql(suzme).isEmpty() ? QString() : " WHERE " + DefterSuzmeSql(suzme);
        QStringList written, computed;
        for (dao::Query q = db.query("SELECT * FROM tblCariDefter" + where + " ORDER BY rowid"); q.next();)
            written << q.value("mTipi").asString() + "|" + q.value("Sno").asString() + "|" + q.value("mIslem").asString();
        dao::Query q = db.query(CariDefterSql(suzme), dao::Params().set("pFormat", "##,##0.00"));
        while (q.next())
            computed << q.value("mTipi").asString() + "|" + q.value("Sno").asString() + "|" + q.value("mIslem").asString();
        EXPECT_EQ(computed, written) << int(suzme);
        EXPECT_EQ(written.size(), SumCariDefter(db, suzme).value().Satir);
    }
    // A balance of zero reads the formatted zero and a blank.
    exec("DELETE FROM tblCariDefter");
    // 1,00 on each side. The second balance is zero and has a trailing blank where the letter of
    // the side would stand.
    exec("INSERT INTO tblCariDefter (Borc, Alacak) VALUES (10000, 0), (0, 10000)");
    ASSERT_TRUE(NumberCariDefter(db, DefterSuzme::Hepsi, "##,##0.00").ok());
    EXPECT_EQ(rows("mTipi"), (QStringList{"1,00 (B)", "0,00 "}));
}

TEST_F(LedgerEngineTest, DeletesTakeTheWholeDocumentOrRefuse)
{
    // The sale had a down payment of 100 in cash; an unrelated collection of 100 the next day stays.
    exec("UPDATE tblMalHareketUst SET Pesinat = 1000000 WHERE HareketID = 1");
    addMoney(db, "C1", d(1, 10), 0, false, 100, 0.0, "TAHSİL EDİLDİ");
    // The down payment is found as the highest movement number, so this has to run straight after
    // its insert and before the next movement is added.
    exec("UPDATE tblMalHareketUst SET PesinatID = (SELECT MAX(HareketID) FROM tblCariHareket) WHERE HareketID = 1");
    addMoney(db, "C1", d(1, 11), 0, false, 100, 0.0, "TAHSİL EDİLDİ");
    // Counted after both collections. The delete must lower it by exactly one: the linked payment
    // goes, while the one of equal amount and account from the next day stays.
    const int movements = db.scalar("SELECT COUNT(*) FROM tblCariHareket").asInt();

    EXPECT_EQ(DeleteDefterKaynagi(db, DefterMal, 1).kind, DefterSilmeSonucu::Deleted);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = 1").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 1").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariHareket").asInt(), movements - 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariHareket WHERE Tarih = '2025-01-11'").asInt(), 1);

    EXPECT_EQ(DeleteDefterKaynagi(db, DefterStoksuz, 1).kind, DefterSilmeSonucu::Deleted);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblStoksuzHareketAlt").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblStoksuzHareketUst").asInt(), 0);

    // One instalment takes its voucher with it.
    const qint64 instalment = db.scalar("SELECT MIN(HareketID) FROM tblCariHareket WHERE Tipi = 3").asLong();
    EXPECT_EQ(DeleteDefterKaynagi(db, DefterPara, instalment).kind, DefterSilmeSonucu::Deleted);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 3").asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblPos").asInt(), 0);

    // None of these rows can be deleted from the ledger: bank transfers are refused here, and
    // salary, interest and carried balance are figures the ledger computes itself.
    for (int kind : {DefterBanka, DefterMaas, DefterFaiz, DefterDevreden}) {
        const DefterSilmeSonucu r = DeleteDefterKaynagi(db, kind, 1);
        EXPECT_EQ(r.kind, DefterSilmeSonucu::Refused) << kind;
        EXPECT_EQ(r.message, "Bu satırı silemezsiniz");
    }
    EXPECT_EQ(DeleteDefterKaynagi(db, DefterMal, 99).kind, DefterSilmeSonucu::Deleted); // gone already: nothing
}

TEST_F(LedgerEngineTest, LedgerOfFiveThousandMovementsIsQuick)
{
    // Spreads 5000 cash movements of 1,00 to 7,00 over 1800 days, alternating between in and out,
    // so that the balance changes side often.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
         "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Cikis, Tipi) SELECT date('2020-01-01', '+' || (i % 1800) || ' days'), "
         "'C1', 10000 * (i % 7 + 1), i % 2, 0 FROM n");
    QElapsedTimer t;
    t.start();
    fill(ledger("C1"));
    ASSERT_TRUE(NumberCariDefter(db, DefterSuzme::Hepsi, "##,##0.00").ok());
    EXPECT_LT(t.elapsed(), 2000); // generous here; the bench holds the real figure
}

// ---- Trial balance ----

TEST_F(LedgerEngineTest, TrialBalanceEqualsTheEnginePerAccount)
{
    // A1 earns 10,00 on 100 until it pays 150, and ends 40,00 in credit. E1 is even without
    // interest and owes 10,00 with it, so its side depends on the setting. Z1 has no movement at
    // all.
    addAccount(db, "A1", "ALACAKLI", "BAYİ", 1.0);
    addGoods(db, "A1", d(1, 1), d(1, 1), true, 0, {{1, 100, 0, false}});
    addMoney(db, "A1", d(1, 11), 0, false, 150); // debit 100, credit 150, 10 days of interest on 100 at 1 %
    addAccount(db, "Z1", "SIFIR");
    addAccount(db, "E1", "EŞİT", "MÜŞTERİ", 1.0);
    addGoods(db, "E1", d(3, 1), d(3, 1), true, 0, {{1, 100, 0, false}});
    addMoney(db, "E1", d(3, 11), 0, false, 100);

    for (bool interest : {true, false}) {
        SCOPED_TRACE(interest);
        MizanKriteri k;
        k.Bugun = kToday;
        k.VadeFarki = interest;
        k.Secim = MizanSecimi::Hepsi;
        // Zero balances are kept so that all five accounts have a row to compare, Z1 included.
        k.SifirGizle = false;
        const failure::Result<MizanSonucu> computed = mizan(k);
        ASSERT_TRUE(computed.ok()) << computed.error().toStdString();
        const MizanSonucu& m = computed.value();
        EXPECT_EQ(m.Secilen, 5);
        EXPECT_EQ(m.Satir, 5);
        for (const char* code : {"C1", "P1", "A1", "Z1", "E1"}) {
            SCOPED_TRACE(code);
            const failure::Result<CariBakiyeSonucu> balance = engine(code, interest);
            ASSERT_TRUE(balance.ok());
            const CariBakiyeSonucu& e = balance.value();
            dao::Query q = db.query("SELECT Borc, Alacak, VadeFarki, Kdvsiz, mAciklama FROM tblCariDefter WHERE mCariID = ?", {code});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).asCurrency(), e.BorcToplam);
            EXPECT_EQ(q.value(1).asCurrency(), e.AlacakToplam);
            EXPECT_EQ(q.value(2).asCurrency(), e.VadeFarki);
            // The balance is written without its sign; the side stands in mAciklama, so both
            // columns are needed to get the real figure back.
            EXPECT_EQ(q.value(3).asCurrency(), e.Bakiye < Currency() ? -e.Bakiye : e.Bakiye);
            // An account that owes nothing and is owed nothing is neither side.
            EXPECT_EQ(q.value(4).asString(), e.Bakiye < Currency() ? "ALACAKLI" : e.Bakiye > Currency() ? "BORÇLU" : "");
        }
    }

    // A creditor stays a creditor with its interest: 100 - 150 + 10 is 40 owed to the account.
    MizanKriteri k;
    k.Bugun = kToday;
    k.Secim = MizanSecimi::Alacaklilar;
    ASSERT_TRUE(mizan(k).ok());
    // C1 has 350 of debits and 24 of interest against 1560 of credits, card instalments included:
    // 1186,00 in credit. P1 has 8900 of salary less the advance of 1000, which leaves 7900,00.
    EXPECT_EQ(rows("mCariID, Kdvsiz, mAciklama, VadeFarki"), (QStringList{"A1|400000|ALACAKLI|100000", "C1|11860000|ALACAKLI|240000", "P1|79000000|ALACAKLI|0"}));
    k.Secim = MizanSecimi::Borclular;
    ASSERT_TRUE(mizan(k).ok());
    EXPECT_EQ(rows("mCariID, mAciklama"), QStringList{"E1|BORÇLU"}); // E1 owes its interest
    k.Secim = MizanSecimi::Hepsi;
    ASSERT_TRUE(mizan(k).ok());
    EXPECT_EQ(rows("mCariID").size(), 4); // the zero balance hidden
    EXPECT_EQ(rows("mIslem").first(), " ");  // no address

    // Prefix criteria; nothing selected leaves the table as it was.
    exec("UPDATE tblCari SET Grup = 'ANKARA' WHERE CariID = 'C1'");
    exec("UPDATE tblCari SET Grup = 'ANTALYA' WHERE CariID = 'E1'");
    // The prefix is typed in small letters and still finds ANKARA and ANTALYA.
    k.Liste[0] = "an";
    MizanSonucu m = mizan(k).value();
    EXPECT_EQ(m.Secilen, 2);
    k.HesapTipi = "KOMİSYONCU";
    m = mizan(k).value();
    EXPECT_EQ(m.Secilen, 0);
    // These are the rows of the selection before; the empty one wrote nothing over them.
    EXPECT_EQ(rows("mCariID"), (QStringList{"C1", "E1"}));
}

// ---- Due payments and collections ----

TEST_F(LedgerEngineTest, DueItemsKeepEveryRowWithTheLineTotal)
{
    // Two equal lines of an open-account sale due on 10.02: two rows, each with VAT and discount.
    addGoods(db, "C1", d(1, 12), d(2, 10), true, 10, {{1, 100, 18, false}, {1, 100, 18, false}});
    // The cheques get a due date here. The endorsed one falls on 05.02, inside the range, and the
    // bounced one on 25.01, before it.
    exec("UPDATE tblCariHareket SET Vade = Tarih WHERE Tipi IN (1, 2)");
    exec("UPDATE tblStoksuzHareketUst SET Tutar = 300000");
    VadeliKriteri k;
    k.Ilk = d(2, 1);
    k.Son = d(2, 28);
    ASSERT_TRUE(FillVadeliIslemler(db, k).ok());
    QStringList due = rows("mTarih, mTipi, mHesapAdi, Borc, Alacak");
    // Sorted because the order of the report's rows is not what is being checked.
    due.sort();
    // Each new line is 100 plus 18 % less 10 %, 106,20, and both are listed although they are
    // equal; merging equal rows would lose half the money. Money to receive stands under Alacak.
    // The purchase of 01.02 is not listed, as it is due on its own day.
    EXPECT_EQ(due,
              (QStringList{"2025-02-05|ÇARŞAMBA|ALİ ÇİFTÇİ ÇEK ALACAĞI ÖDEME GÜNÜ|0|500000",
                           "2025-02-10|PAZARTESİ|ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|1062000",
                           "2025-02-10|PAZARTESİ|ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|1062000",
                           "2025-02-10|PAZARTESİ|ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|2360000",
                           "2025-02-10|PAZARTESİ|ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|540000"}));

    struct Case {
        const char* name;
        VadeliKriteri k;
        int count;
    };
    VadeliKriteri cards = k;
    cards.Ilk = d(4, 1);
    cards.Son = d(12, 31);
    VadeliKriteri toPay = k;
    toPay.Secim = 0;
    VadeliKriteri toCollect = k;
    toCollect.Secim = 1;
    VadeliKriteri onlyThird = k;
    // Kinds count from zero, so kind 3 is the fourth flag.
    onlyThird.Turler = {false, false, false, true};
    VadeliKriteri nobody = k;
    // An account is demanded but none is named, so no row may come out, rather than the rows of
    // everybody.
    nobody.HesapSecili = true;
    VadeliKriteri stockless = k;
    // A range of a single day: both ends belong to it.
    stockless.Ilk = stockless.Son = d(3, 15);
    const Case cases[] = {{"card instalments", cards, 3}, {"to pay", toPay, 0},          {"to collect", toCollect, 5},
                          {"kind 3 only", onlyThird, 0},  {"no such account", nobody, 0}, {"stockless", stockless, 1}};
    for (const Case& cs : cases) {
        ASSERT_TRUE(FillVadeliIslemler(db, cs.k).ok());
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariDefter").asInt(), cs.count) << cs.name;
    }
}

// The due report and the overdue list at login put a credit sale under money to receive and a
// credit purchase under money to pay; so do the stockless documents of the report.
TEST_F(LedgerEngineTest, DueReportAndOverdueListAgreeOnSalesAndPurchases)
{
    addGoods(db, "C1", d(1, 15), d(2, 12), false, 0, {{1, 100, 0, false}});
    addStockless(db, "C1", d(1, 20), d(2, 14), false, 2, 10);
    // The header totals are set by hand, 200,00 for the incoming document and 300,00 for the
    // outgoing one, whose due date is also moved into February.
    exec("UPDATE tblStoksuzHareketUst SET Tutar = 2000000 WHERE Cikis = 0");
    exec("UPDATE tblStoksuzHareketUst SET Tutar = 3000000, Vade = '2025-02-13' WHERE Cikis = 1");

    VadeliKriteri k;
    k.Ilk = d(2, 1);
    k.Son = d(2, 28);
    // Leaves just kind 1 on, which covers goods documents and stockless ones alike; the cheque due
    // on 05.02 drops out.
    k.Turler = {false, true, false, false};
    ASSERT_TRUE(FillVadeliIslemler(db, k).ok());
    QStringList due = rows("mHesapAdi, Borc, Alacak");
    due.sort();
    EXPECT_EQ(due, (QStringList{"ALİ ÇİFTÇİ VADELİ ALIŞ ÖDEME GÜNÜ|1000000|0", "ALİ ÇİFTÇİ VADELİ ALIŞ ÖDEME GÜNÜ|2000000|0",
                                "ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|2360000", "ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|3000000",
                                "ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ|0|540000"}));
    k.Secim = 0; // "&ÖDENCEKLER"
    ASSERT_TRUE(FillVadeliIslemler(db, k).ok());
    EXPECT_EQ(rows("mHesapAdi").filter("SATIŞ"), QStringList{});
    k.Secim = 1; // "&ALINACAKLAR"
    ASSERT_TRUE(FillVadeliIslemler(db, k).ok());
    EXPECT_EQ(rows("mHesapAdi").filter("ALIŞ"), QStringList{});

    std::vector<OverdueItem> items;
    const failure::Result<> collected = CollectOverdueItems(db, d(2, 1), d(2, 28), items);
    ASSERT_TRUE(collected.ok()) << collected.error().toStdString();
    QStringList overdue;
    // The list also holds other kinds, so the credit documents are picked by the word in their
    // text.
    for (const OverdueItem& item : items)
        if (item.islem.contains("VADELİ"))
            overdue << item.islem + "|" + QString::number(item.odenecek.raw()) + "|" + QString::number(item.alinacak.raw());
    // Latest due date first.
    EXPECT_EQ(overdue, (QStringList{"ALİ ÇİFTÇİ VADELİ ALIŞI ÖDEME GÜNÜ|1000000|0",
                                    "ALİ ÇİFTÇİ VADELİ SATIŞI ÖDEME GÜNÜ|0|2900000"}));
}

// The overdue list read by several readers, each a slice of the rows, holds what one query of
// each kind joined to the accounts gives, in one order: latest due date first, then cheques and
// bonds, documents and card instalments, then the order of the rows. Account codes match as the
// collation compares them: "iz1" is the account "İZ1", "IZ1" is none.
TEST_F(LedgerEngineTest, OverdueListReadSideBySideAsOneJoin)
{
    addAccount(db, "İZ1", "İZMİR BAYİ");
    addAccount(db, "X9", "KAPANAN");
    // Six ways a code can meet the accounts: exact, equal under the collation, similar but
    // unknown, an account deleted below, no code at all, and small letters.
    const QVariantList codes{"C1", "iz1", "IZ1", "X9", QVariant(), "c1"};
    for (int i = 0; i < 60; ++i) {
        // In every ten rows one is a cheque, one a bond and eight are card instalments. Due dates
        // repeat over four days, so many rows tie and the order within a day is really tested.
        // Bonds 15, 35 and 55 are marked as collected and have to stay out.
        const int tipi = i % 10 == 0 ? 1 : i % 10 == 5 ? 2 : 3;
        exec("INSERT INTO tblCariHareket (Tarih, Vade, CariID, Miktar, Cikis, Tipi, Durumu, Aciklama) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {dao::isoDate(d(1, 1)), dao::isoDate(d(1, 1 + i % 4)), codes[i % codes.size()], (i + 1) * 10000, i % 3 == 0, tipi,
              tipi == 3 || i % 20 != 15 ? QVariant("VADEDE") : QVariant("TAHSİL EDİLDİ"), QStringLiteral("satır %1").arg(i)});
        // Every sixth turn adds a document, a sale to C1 or a purchase from "iz1" in turn. As i is
        // a multiple of 3 here, all fall due on 02.01 and their order rests on the row number
        // alone.
        if (i % 6 == 0)
            addGoods(db, i % 12 ? "iz1" : "C1", d(1, 1), d(1, 2 + i % 3), i % 12 == 0, 0, {{1, double(i + 1), 0, false}});
    }
    // Deleted after its movements were stored, which leaves rows whose account no longer exists;
    // the join drops them and the list has to do the same.
    exec("DELETE FROM tblCari WHERE CariID = 'X9'");
    // Row numbers at both ends of their range.
    for (const qint64 rowid : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        exec("INSERT INTO tblCariHareket (rowid, Tarih, Vade, CariID, Miktar, Cikis, Tipi) VALUES (?, ?, ?, 'C1', 70000, 1, 3)",
             {rowid, dao::isoDate(d(1, 1)), dao::isoDate(d(1, 3))});

    QStringList expected;
    // The reference: one plain join that lets the database compare codes and sort. The column k
    // ranks the kinds within a day and r keeps the order of the rows inside a kind.
    dao::Query q = db.query(
        "SELECT date(x.Vade), x.k, c.Adi, x.Tipi, x.Cikis, x.Miktar, x.Aciklama FROM ("
        "  SELECT Vade, 0 AS k, rowid AS r, CariID, Tipi, Cikis, Miktar, Aciklama FROM tblCariHareket "
        "  WHERE Tipi IN (1, 2) AND Durumu = 'VADEDE' "
        "  UNION ALL SELECT u.Vade, 1, u.rowid, u.CariID, 0, u.Cikis, t.Toplam, u.Aciklama FROM tblMalHareketUst u "
        "  JOIN tblMalHareketToplam t ON t.HareketID = u.HareketID WHERE u.OdemeTipi = 'AÇIK HESAP' "
        "  AND IFNULL(u.Taksitli, 0) = 0 AND date(u.Tarih) <> date(u.Vade) AND t.Toplam > 0 "
        "  UNION ALL SELECT Vade, 2, rowid, CariID, Tipi, Cikis, Miktar, Aciklama FROM tblCariHareket WHERE Tipi = 3) x "
        "JOIN tblCari c ON c.CariID = x.CariID WHERE date(x.Vade) BETWEEN '2025-01-01' AND '2025-12-31' "
        "ORDER BY date(x.Vade) DESC, x.k, x.r");
    while (q.next()) {
        const bool cikis = q.value(4).asBool();
        const QString adi = q.value(2).asString();
        const QString islem = q.integer(1) == 0 ? adi + (q.integer(3) == 1 ? " ÇEK " : " SENET ") + (cikis ? "BORCU" : "ALACAĞI") + " ÖDEME GÜNÜ"
                              : q.integer(1) == 1 ? adi + (cikis ? " VADELİ SATIŞI" : " VADELİ ALIŞI") + " ÖDEME GÜNÜ"
                                                  : adi + " POS İŞLEMİ " + (cikis ? "HESABA GEÇTİ" : "HESAPTAN ÇEKİLECEK");
        // The direction means opposite things: an outgoing document is a sale, so money comes in,
        // while an outgoing cheque, bond or card row is money to pay.
        const bool pays = q.integer(1) == 1 ? !cikis : cikis;
        expected << QStringList{q.value(0).asString(), islem, QString::number(pays ? q.integer(5) : 0),
                                QString::number(pays ? 0 : q.integer(5)), q.value(6).asString()}
                        .join('|');
    }
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(expected.size(), 40);
    // One reader gives the plain case; with four the rows are split, and the joined result must
    // still have the same order.
    for (const int readers : {1, 4}) {
        std::vector<OverdueItem> items;
        ASSERT_TRUE(CollectOverdueItems(db, d(1, 1), d(12, 31), items, readers).ok());
        QStringList listed;
        for (const OverdueItem& item : items)
            listed << QStringList{dao::isoDate(item.vade), item.islem, QString::number(item.odenecek.raw()),
                                  QString::number(item.alinacak.raw()), item.aciklama}
                          .join('|');
        EXPECT_EQ(listed, expected) << readers << " readers";
    }
}

// ---- Goods movement report ----

TEST_F(LedgerEngineTest, MovementReportStatementsSelectAndGroup)
{
    // The doubled quote is SQL's way to store O'NEAL. The statement built below is finished text
    // without bound values, so the name has to be doubled there again or it would not parse.
    exec("UPDATE tblCari SET Grup = 'O''NEAL', Semt = 'MERKEZ'");
    addGoods(db, "C1", d(3, 1), d(3, 1), true, 0, {{2, 100, 18, false}});
    struct Case {
        const char* name;
        HareketRaporKriteri k;
        int rows;
    };
    HareketRaporKriteri all;
    HareketRaporKriteri kalemli;
    kalemli.Rapor = HareketRaporu::Kalemli;
    HareketRaporKriteri purchasesKalemli = kalemli;
    purchasesKalemli.Yon = 0;
    HareketRaporKriteri quoted;
    quoted.Rapor = HareketRaporu::Tarihli;
    quoted.Liste[0] = "O'NEAL";
    quoted.Liste[3] = "MERKEZ";
    HareketRaporKriteri lastDate;
    lastDate.Son = d(2, 1);
    HareketRaporKriteri firstDate;
    firstDate.Ilk = d(2, 1);
    firstDate.Yon = 1;
    // There are four lines of one item: two of the January sale, the purchase and the March sale.
    // By item they fold into two rows, one of them for purchases. Up to 01.02 gives three, as the
    // last day counts; sales from that day on leave the March one.
    const Case cases[] = {{"all", all, 4},          {"kalemli", kalemli, 2},  {"purchases kalemli", purchasesKalemli, 1},
                          {"apostrophe", quoted, 4}, {"up to a day", lastDate, 3}, {"sales from a day", firstDate, 1}};
    for (const Case& cs : cases) {
        const QString sql = BuildHareketSQL(cs.k);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (" + sql + ")").asInt(), cs.rows) << cs.name << ": " << sql.toStdString();
    }
    // Without criteria the statement carries no condition at all.
    EXPECT_FALSE(BuildHareketSQL(all).contains("WHERE"));
}

// ---- Re-pricing ----

TEST_F(LedgerEngineTest, RepricingByLevelOrRateTouchesOnlyTheRange)
{
    // A stock card without prices. The sale of 31.03 is moved to it, so that a line exists which
    // no price level can change.
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S2', 'FİYATSIZ')");
    addGoods(db, "C1", d(3, 31), d(3, 31), true, 0, {{1, 100, 18, false}});
    exec("UPDATE tblMalHareketAlt SET StokID = 'S2' WHERE HareketID = 3");
    // Shows each line as its price level and unit price, in date order; nothing before the colon
    // means that no level has been applied.
    auto prices = [this] {
        QStringList out;
        dao::Query q = db.query(SatisListesiSql("Tarih"), YenidenFiyatParams("C1", d(1, 10), d(3, 31)));
        while (q.next())
            out << q.value(3).asString() + ":" + QString::number(q.value(4).asCurrency().toDouble(), 'f', 2);
        return out;
    };
    EXPECT_EQ(prices(), (QStringList{":100.00", ":50.00", ":100.00", ":100.00"}));

    // No level and a rate of 12.5 %: each price is raised in place, 100 to 112,50 and 50 to 56,25,
    // and the level stays empty.
    failure::Result<int> r = ApplyYenidenFiyat(db, "C1", d(1, 10), d(3, 31), std::nullopt, 12.5);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(prices(), (QStringList{":112.50", ":56.25", ":112.50", ":112.50"}));
    // From the second day on; level 2 has no price on either card: nothing changes.
    r = ApplyYenidenFiyat(db, "C1", d(1, 11), d(3, 31), 2, 0);
    EXPECT_EQ(r.value(), 0);
    r = ApplyYenidenFiyat(db, "C1", d(1, 11), d(3, 31), 1, 0);
    // Level 1 gives the line of 01.02 its card price of 150,00 and records the level. The line of
    // 31.03 has no such price and is left alone rather than set to zero, so one change is
    // reported.
    EXPECT_EQ(r.value(), 1);
    EXPECT_EQ(prices(), (QStringList{":112.50", ":56.25", "1:150.00", ":112.50"}));
    // Minus 100 % brings the prices to zero. The range ends on 30.03, so the last line keeps its
    // 112,50, and a level recorded earlier stays.
    r = ApplyYenidenFiyat(db, "C1", d(1, 10), d(3, 30), std::nullopt, -100);
    EXPECT_EQ(prices(), (QStringList{":0.00", ":0.00", "1:0.00", ":112.50"}));
}

// ---- One balance everywhere ----

// Accounts with every kind of movement, drawn by a fixed seed: goods sales and purchases (VAT in or
// out, with a discount, due later), stockless documents, cash, cheques and bonds (some bounced),
// card vouchers of one to four instalments and bank transfers, some dated after today. The
// customer of the card payment owed 672,71 and paid 600,00 by card in three instalments.
class OneBalanceTest : public LedgerEngineTest {
protected:
    void SetUp() override
    {
        LedgerEngineTest::SetUp();
        addAccount(db, "K1", "KARTLI MÜŞTERİ", "MÜŞTERİ", 0.0, 3.0);
        addGoods(db, "K1", d(1, 5), d(1, 20), true, 0, {{1, 672.71, 0, false}});
        card("K1", d(2, 1), {200, 200, 200});
        // Accounts listed here are the ones compared. The staff account P1 is left out.
        codes = {"C1", "K1"};

        quint32 seed = 54;
        // A linear congruential generator on unsigned numbers, which wrap round without error. The
        // upper half is used because the low bits of such a generator repeat quickly. Adding or
        // removing a call shifts every later draw and so changes the data.
        auto next = [&seed](quint32 n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int a = 0; a < 12; ++a) {
            const QString code = QStringLiteral("R%1").arg(a);
            // Every third account has a daily rate of its own; the others have just the monthly
            // 4.5, so both ways of stating interest are covered.
            addAccount(db, code, "HESAP " + code, "MÜŞTERİ", a % 3 == 0 ? QVariant(0.2) : QVariant(0.0), 4.5);
            codes << code;
            for (int m = int(next(9)); m > 0; --m) {
                // Up to 199 days after 1 November 2024 reaches 19 May 2025, so some movements lie
                // after kToday.
                const QDate on = QDate(2024, 11, 1).addDays(next(200));
                const double amount = 10 + next(90000) / 100.0;
                // Seven outcomes for six branches: 5 and 6 both fall to the default, which makes
                // bank transfers twice as likely.
                switch (next(7)) {
                case 0:
                    addGoods(db, code, on, on.addDays(next(60)), next(3) != 0, next(2) * 5.0,
                             {{1.0 + next(4), amount, 18, next(2) == 0}, {2, amount / 3, 8, false}});
                    break;
                case 1:
                    addStockless(db, code, on, on.addDays(next(30)), next(3) != 0, 1.0 + next(3), amount);
                    break;
                case 2:
                    addMoney(db, code, on, 0, next(4) == 0, amount, next(2) * 1.5);
                    break;
                case 3:
                    addMoney(db, code, on, 1 + int(next(2)), next(4) == 0, amount, 0.0,
                             next(3) == 0 ? "KARŞILIKSIZ EVRAK" : next(2) == 0 ? "VADEDE" : "CİRO EDİLDİ");
                    break;
                case 4: {
                    // One to four instalments, each of the full amount drawn rather than a share
                    // of it.
                    std::vector<double> instalments(1 + next(4), amount);
                    card(code, on, instalments);
                    break;
                }
                default:
                    addBankMovement(db, code, on, 2, next(2) * amount, (1 - next(2)) * amount);
                }
            }
        }
    }

    // A card voucher: one collection row per instalment, dated on the voucher's day and due a month apart.
    void card(const QString& code, const QDate& on, const std::vector<double>& instalments)
    {
        // One above the highest number in use. The set-up of the base class already holds voucher
        // 7, so K1 gets 8.
        const qint64 pos = db.scalar("SELECT IFNULL(MAX(PosID), 0) + 1 FROM tblPos").asLong();
        exec("INSERT INTO tblPos (PosID, CariID, Tutar, Tarih) VALUES (?, ?, 0, ?)", {pos, code, dao::isoDate(on)});
        // addMonths goes to the last day of a shorter month: a voucher of 31.01 has its first
        // instalment due on 28.02.
        for (std::size_t i = 0; i < instalments.size(); ++i)
            exec("INSERT INTO tblCariHareket (Tarih, Vade, CariID, Miktar, Cikis, Tipi, PosID) VALUES (?, ?, ?, ?, 0, 3, ?)",
                 {dao::isoDate(on), dao::isoDate(on.addMonths(int(i) + 1)), code, money(instalments[i]), pos});
    }

    // The ledger's closing figure: debit total less credit total of every row, the interest line included.
    Currency closing(const QString& code, const QDate& to, bool interest)
    {
        // This refills tblCariDefter, so a caller has to take what it still needs from the table
        // before asking for a closing figure.
        fill(ledger(code, {}, to, interest));
        const failure::Result<DefterToplami> t = SumCariDefter(db, DefterSuzme::Hepsi);
        EXPECT_TRUE(t.ok()) << t.error().toStdString();
        return t.value().Net();
    }

    QStringList codes;
};

TEST_F(OneBalanceTest, EveryBalanceIsTheLedgersClosingFigure)
{
    // The card payment lowers what the customer owes: 672,71 less 600,00 without interest.
    EXPECT_EQ(engine("K1", false).value().Bakiye, c(72.71));
    EXPECT_EQ(closing("K1", {}, false), c(72.71));

    for (bool interest : {false, true}) {
        SCOPED_TRACE(interest ? "with interest" : "without interest");
        // The balances of all accounts from one calculation, to be held against the engine's run
        // for each single account.
        const failure::Result<CariBakiyeleriSonucu> balances =
            CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, interest, false, kToday);
        ASSERT_TRUE(balances.ok()) << balances.error().toStdString();
        const CariBakiyeleriSonucu& all = balances.value();
        MizanKriteri k;
        k.Bugun = kToday;
        k.VadeFarki = interest;
        k.Secim = MizanSecimi::Hepsi;
        k.SifirGizle = false;
        ASSERT_TRUE(mizan(k).ok());
        // The trial balance is copied out here because closing() in the loop below overwrites its
        // rows. A creditor's figure gets its minus sign back, as the table keeps it without one.
        QHash<QString, Currency> listed;
        dao::Query q = db.query("SELECT mCariID, Kdvsiz, mAciklama FROM tblCariDefter");
        while (q.next())
            listed.insert(q.value(0).asString(), q.value(2).asString() == "ALACAKLI" ? -q.value(1).asCurrency() : q.value(1).asCurrency());
        for (const QString& code : codes) {
            SCOPED_TRACE(code.toStdString());
            const Currency ledgerFigure = closing(code, {}, interest);
            EXPECT_EQ(engine(code, interest).value().Bakiye, ledgerFigure);
            EXPECT_EQ(all.bakiyeler.value(code).Bakiye, ledgerFigure);
            EXPECT_EQ(listed.value(code), ledgerFigure);
        }
    }
}

TEST_F(OneBalanceTest, YearEndCarriesTheLedgersFigureAtTheCutOff)
{
    // The transfer's day lies among the movements: what it carries is the ledger up to the day before.
    const QDate devirGunu = d(2, 15);
    // Prepares the list for the cut-off day; the two reads below take their rows from what it
    // leaves.
    ASSERT_EQ(CariListesiHazirla(db, false, devirGunu).error(), "");
    std::vector<DevirCariSatiri> without, with;
    std::vector<DevirIlacSatiri> stock;
    ASSERT_EQ(DevirSatirlariniOku(db, false, without, stock).error(), "");
    ASSERT_EQ(DevirSatirlariniOku(db, true, with, stock).error(), "");
    // Both lists are walked with one index below, so they must be equally long and in the same
    // order.
    ASSERT_EQ(without.size(), with.size());
    int checked = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (!codes.contains(with[i].CariID))
            continue;
        SCOPED_TRACE(with[i].CariID.toStdString());
        // The transfer stores an amount and a side; this turns them back into a signed balance
        // with debtors positive, as closing() gives it.
        auto carried = [](const DevirCariSatiri& r) { return r.Borclu ? r.Tutar : -r.Tutar; };
        EXPECT_EQ(carried(without[i]), closing(with[i].CariID, devirGunu.addDays(-1), false));
        EXPECT_EQ(carried(with[i]), closing(with[i].CariID, devirGunu.addDays(-1), true));
        ++checked;
    }
    // Without this count an account absent from the transfer would simply never be compared and
    // the test would still pass.
    EXPECT_EQ(checked, codes.size());
}

} // namespace
