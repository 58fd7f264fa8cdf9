#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"

#include <functional>

using namespace account_test;
using dao::Currency;

namespace {

const QDate kToday(2025, 3, 31);

QDate d(int month, int day)
{
    return QDate(2025, month, day);
}

Currency c(double amount)
{
    return Currency::fromDouble(amount);
}

// One customer with every kind of movement, a second customer whose rows must never leak in, and
// staff accounts. The customer's rate is 30 % a month (1 % a day, through the monthly rate).
class BalanceEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        addAccount(db, "C1", "ALİ ÇİFTÇİ", "MÜŞTERİ", 0.0, 30.0);
        // Sale with a 10 % discount: VAT included 2 x 118 -> 212,40; not included -> 250,632.
        addGoods(db, "C1", d(1, 10), d(1, 10), true, 10, {{2, 118, 18, true}, {2, 118, 18, false}});
        addMoney(db, "C1", d(1, 20), 0, false, 100, 5.0);                          // cash collection with discount
        addMoney(db, "C1", d(1, 25), 1, false, 1000, 0.0, "KARŞILIKSIZ EVRAK");    // bounced cheque
        addGoods(db, "C1", d(2, 1), d(2, 15), false, 0, {{1, 100, 18, false}});    // purchase, due later
        addMoney(db, "C1", d(2, 5), 1, false, 50, 0.0, "CİRO EDİLDİ");             // endorsed cheque
        addMoney(db, "C1", d(2, 10), 3, false, 70);                                // card instalment
        addBankMovement(db, "C1", d(2, 20), 2, 30, 0);                             // transfer with the account
        addBankMovement(db, "C1", d(2, 21), 1, 500, 0);                            // outside account: not counted
        addStockless(db, "C1", d(3, 1), d(3, 15), true, 3, 10);                    // due later
        addStockless(db, "C1", d(3, 5), {}, false, 2, 7.5);                        // no due date
        addMoney(db, "C1", d(3, 10), 0, false, 20, QVariant());                    // down payment, empty discount
        addMoney(db, "C1", d(3, 12), 0, true, 40);                                 // the dealer paid
        addMoney(db, "C1", d(6, 1), 0, false, 60);                                 // dated after today

        addAccount(db, "C2", "BAŞKA", "MÜŞTERİ", 5.0);
        addGoods(db, "C2", d(1, 10), d(1, 10), true, 0, {{1, 999, 0, false}});
        addMoney(db, "C2", d(1, 20), 0, false, 1);

        addAccount(db, "P1", "USTA", "PERSONEL", 1.0);
        addPersonel(db, "P1", 3000, kToday.addDays(-30), "1899-12-30");           // zero date: not left
        addAccount(db, "P2", "ESKİ USTA", "PERSONEL");
        addPersonel(db, "P2", 1500, d(1, 1), "2025-01-31");
        addAccount(db, "M1", "PERSONEL KAYITLI MÜŞTERİ");
        addPersonel(db, "M1", 1000, d(1, 1));                                       // not staff: no salary
    }

    CariBakiyeSonucu run(const QString& code, const QDate& from, const QDate& to, bool interest, bool compound = false)
    {
        const failure::Result<CariBakiyeSonucu> r = CalcCariBalance(db, code, from, to, interest, compound, kToday);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value();
    }
};

struct BalanceCase {
    const char* name;
    const char* code;
    QDate from, to;
    bool interest;
    double borc, alacak, faiz, odenen;
};

TEST_F(BalanceEngineTest, EachRangeAndInterestFlag)
{
    const BalanceCase cases[] = {
        // Debit 463,032 + 30 + 30 + 40; credit 105 + 118 + 50 + 70 + 15 + 20 + 60 (the card
        // instalment a collection like cash). The interest runs to today and leaves out the
        // collection dated after it.
        {"open range", "C1", kAcikBaslangic, kAcikBitis, false, 563.032, 438, 0, 0},
        {"open range with interest", "C1", kAcikBaslangic, kAcikBitis, true, 563.032, 438, 199.7056, 165.4495},
        // January: the sale and the collection; 46,3032 + 39,3835 of interest, covered by the 105.
        {"January", "C1", d(1, 1), d(1, 31), false, 463.032, 105, 0, 0},
        {"January with interest", "C1", d(1, 1), d(1, 31), true, 463.032, 105, 85.6867, 85.6867},
        // From February the walk starts at zero and the account stays in credit: no interest.
        {"February to March with interest", "C1", d(2, 1), d(3, 31), true, 100, 273, 0, 0},
        // Salary: 30 days of 3000 a month, whatever the range; 30 days of 1500 up to leaving.
        {"staff, open range", "P1", kAcikBaslangic, kAcikBitis, true, 0, 3000, 0, 0},
        {"staff, range before hiring", "P1", d(1, 1), d(1, 2), false, 0, 3000, 0, 0},
        {"staff who left", "P2", kAcikBaslangic, kAcikBitis, false, 0, 1500, 0, 0},
        {"personnel row of a customer", "M1", kAcikBaslangic, kAcikBitis, true, 0, 0, 0, 0},
        {"no such account", "YOK", kAcikBaslangic, kAcikBitis, true, 0, 0, 0, 0},
    };
    for (const BalanceCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        const CariBakiyeSonucu r = run(bc.code, bc.from, bc.to, bc.interest);
        EXPECT_EQ(r.BorcToplam, c(bc.borc));
        EXPECT_EQ(r.AlacakToplam, c(bc.alacak));
        EXPECT_EQ(r.VadeFarki, c(bc.faiz));
        EXPECT_EQ(r.OdenenVadeFarki, c(bc.odenen));
        EXPECT_EQ(r.Bakiye, c(bc.borc) - c(bc.alacak) + c(bc.faiz));
    }
}

TEST_F(BalanceEngineTest, ARunCountsOnlyItsOwnAccount)
{
    run("C1", kAcikBaslangic, kAcikBitis, true);
    const CariBakiyeSonucu r = run("C2", kAcikBaslangic, kAcikBitis, true);
    EXPECT_EQ(r.BorcToplam, c(999));
    EXPECT_EQ(r.AlacakToplam, c(1));
}

TEST_F(BalanceEngineTest, EachRowEarnsInterestFromItsOwnDate)
{
    struct DateCase {
        const char* name;
        std::function<void(const QString&)> add;
        double borc, faiz;
    };
    // One debit per account at 1 % a day, up to today.
    const QDate t = kToday;
    const DateCase cases[] = {
        {"goods sale from its due date", [&](const QString& id) { addGoods(db, id, t.addDays(-30), t.addDays(-10), true, 0, {{1, 100, 0, false}}); }, 100, 10},
        {"goods sale without a due date", [&](const QString& id) { addGoods(db, id, t.addDays(-30), {}, true, 0, {{1, 100, 0, false}}); }, 100, 0},
        {"goods sale due after today", [&](const QString& id) { addGoods(db, id, t.addDays(-30), t.addDays(5), true, 0, {{1, 100, 0, false}}); }, 100, 0},
        {"stockless sale from its due date", [&](const QString& id) { addStockless(db, id, t.addDays(-30), t.addDays(-5), true, 3, 10); }, 30, 1.5},
        {"stockless sale without one, from its date", [&](const QString& id) { addStockless(db, id, t.addDays(-20), {}, true, 3, 10); }, 30, 6},
        {"stockless sale whose due date is no date, from its date", [&](const QString& id) {
             addStockless(db, id, t.addDays(-20), t.addDays(-5), true, 3, 10);
             exec("UPDATE tblStoksuzHareketUst SET Vade = 'yok' WHERE CariID = ?", {id});
         }, 30, 6},
        {"money paid by the dealer", [&](const QString& id) { addMoney(db, id, t.addDays(-10), 0, true, 100); }, 100, 10},
        {"bank transfer", [&](const QString& id) { addBankMovement(db, id, t.addDays(-3), 2, 200, 0); }, 200, 6},
    };
    int n = 0;
    for (const DateCase& dc : cases) {
        SCOPED_TRACE(dc.name);
        const QString id = QStringLiteral("D%1").arg(++n);
        addAccount(db, id, id, "MÜŞTERİ", 1.0);
        dc.add(id);
        const CariBakiyeSonucu r = run(id, kAcikBaslangic, kAcikBitis, true);
        EXPECT_EQ(r.BorcToplam, c(dc.borc));
        EXPECT_EQ(r.VadeFarki, c(dc.faiz));
    }

    // The salary accrual is a credit dated today: it covers the interest of an advance.
    addAccount(db, "P3", "KALFA", "PERSONEL", 1.0);
    addPersonel(db, "P3", 3000, kToday.addDays(-30));
    addMoney(db, "P3", kToday.addDays(-10), 0, true, 1000);
    const CariBakiyeSonucu p = run("P3", kAcikBaslangic, kAcikBitis, true);
    EXPECT_EQ(p.VadeFarki, c(100));
    EXPECT_EQ(p.OdenenVadeFarki, c(100));
    EXPECT_EQ(p.Bakiye, c(1000 - 3000 + 100));
}

TEST_F(BalanceEngineTest, MoneyMovementsCountByKindStatusAndDirection)
{
    struct MoneyCase {
        const char* name;
        QVariant tipi, durumu, cikis, miktar, iskonto;
        double borc, alacak;
    };
    // One movement ten days before today at 1 % a day: a debit earns a tenth of itself.
    const QVariant none;
    const QString bounced = QStringLiteral("KARŞILIKSIZ EVRAK");
    const MoneyCase cases[] = {
        {"cash paid by the dealer", 0, none, 1, 100, 0, 100, 0},
        {"no kind, bounced status", none, bounced, 1, 100, 0, 100, 0},
        {"cash, bounced status", 0, bounced, 0, 100, 0, 0, 100},
        {"bounced cheque", 1, bounced, 0, 100, 0, 0, 0},
        {"bounced bond", 2, bounced, 1, 100, 0, 0, 0},
        {"status in small letters is another status", 2, QStringLiteral("karşılıksız evrak"), 0, 100, 0, 0, 100},
        {"cheque without a status", 1, none, 0, 100, 0, 0, 100},
        {"card instalment", 3, none, 0, 100, 0, 0, 100},
        {"another kind, bounced status", 4, bounced, 1, 100, 0, 100, 0},
        {"no direction is money in", 0, none, none, 100, 0, 0, 100},
        {"a direction of one half is money out", 0, none, 0.5, 100, 0, 100, 0},
        {"no amount, a discount", 0, none, 1, none, 5, 5, 0},
        {"an amount, no discount", 0, none, 1, 10, none, 10, 0},
    };
    for (const MoneyCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        exec("DELETE FROM tblCariHareket WHERE CariID = 'M'");
        exec("DELETE FROM tblCari WHERE CariID = 'M'");
        addAccount(db, "M", "PARA", "MÜŞTERİ", 1.0);
        auto amount = [](const QVariant& v) { return v.isNull() ? v : money(v.toDouble()); };
        exec("INSERT INTO tblCariHareket (CariID, Tarih, Tipi, Durumu, Cikis, Miktar, Iskonto) VALUES ('M', ?, ?, ?, ?, ?, ?)",
             {kToday.addDays(-10), mc.tipi, mc.durumu, mc.cikis, amount(mc.miktar), amount(mc.iskonto)});
        const CariBakiyeSonucu r = run("M", kAcikBaslangic, kAcikBitis, true);
        EXPECT_EQ(r.BorcToplam, c(mc.borc));
        EXPECT_EQ(r.AlacakToplam, c(mc.alacak));
        EXPECT_EQ(r.VadeFarki, c(mc.borc / 10));
    }
}

TEST_F(BalanceEngineTest, CountedMoneyMovementsAreReadFromTheAccountIndexAlone)
{
    // The filter reads only columns the account index holds: no money movement row is read.
    dao::Query q = db.query("EXPLAIN QUERY PLAN " + CariHareketleriSql(), CariHareketleriParams(kAcikBaslangic, kAcikBitis, kToday));
    QStringList plan;
    while (q.next())
        plan << q.value(3).asString();
    EXPECT_TRUE(plan.join('\n').contains("COVERING INDEX ix_tblCariHareket_CariID")) << plan.join('\n').toStdString();
}

// The balance as the work-table form computes it: the account's rows written into tblCariDefter2,
// the interest walked over that table and the table summed.
class WorkTableFormTest : public BalanceEngineTest {
protected:
    CariBakiyeSonucu workTable(const QString& code, const QDate& from, const QDate& to, bool interest, bool compound)
    {
        exec("DELETE FROM tblCariDefter2");
        exec("WITH m(mCariID, mTarih, Borc, Alacak) AS (" + CariHareketleriSql()
                 + ") INSERT INTO tblCariDefter2 (mCariID, mTarih, Borc, Alacak) SELECT * FROM m WHERE mCariID = :pCariID COLLATE TURKISH",
             CariHareketleriParams(from, to, kToday).set("pCariID", code));
        CariBakiyeSonucu r;
        if (interest) {
            const dao::Params account{code};
            const float rate = GunlukFaizOrani(db.scalar("SELECT GunlukFaiz FROM tblCari WHERE CariID = ?", account).asDouble(),
                                               db.scalar("SELECT AylikFaiz FROM tblCari WHERE CariID = ?", account).asDouble());
            const auto faiz = CalcVadeFarki(db, from, to == kAcikBitis ? kToday : to, rate, compound, "tblCariDefter2");
            EXPECT_TRUE(faiz.ok());
            r.VadeFarki = faiz.value().FaizToplami;
            r.OdenenVadeFarki = faiz.value().OdenenFaiz;
        }
        r.BorcToplam = db.scalar("SELECT SUM(Borc) FROM tblCariDefter2").asCurrency();
        r.AlacakToplam = db.scalar("SELECT SUM(Alacak) FROM tblCariDefter2").asCurrency();
        r.Bakiye = r.BorcToplam - r.AlacakToplam + r.VadeFarki;
        return r;
    }
};

TEST_F(WorkTableFormTest, SameFiguresAsTheWorkTable)
{
    // Payments before and after several due dates, the balance through zero into credit and back,
    // a sale and a payment on one day, a movement with a time of day.
    addAccount(db, "V1", "VADELİ", "MÜŞTERİ", 0.5);
    addGoods(db, "V1", d(1, 2), d(1, 2), true, 0, {{1, 500, 0, false}});
    addGoods(db, "V1", d(1, 5), d(1, 31), true, 5, {{3, 99.99, 18, true}, {1, 12.345, 8, false}});
    addMoney(db, "V1", d(1, 20), 0, false, 120);                                  // before the due date
    addGoods(db, "V1", d(2, 1), d(2, 28), true, 0, {{2, 250, 18, false}});
    addStockless(db, "V1", d(2, 3), d(3, 20), true, 4, 37.5);
    addGoods(db, "V1", d(2, 10), d(2, 10), true, 0, {{1, 80, 0, false}});
    addMoney(db, "V1", d(2, 10), 0, false, 80);                                   // same day as a sale
    addMoney(db, "V1", d(3, 1), 1, false, 200, 0.0, "VADEDE");                    // part payment
    addMoney(db, "V1", d(3, 25), 0, false, 2000, 12.5);                           // into credit
    addGoods(db, "V1", d(3, 28), d(3, 28), true, 0, {{1, 1999.99, 18, true}});    // back in debt
    exec("UPDATE tblCariHareket SET Tarih = '2025-03-25 14:30:00' WHERE CariID = 'V1' AND Tarih = '2025-03-25'");
    // A monthly rate (a single-precision 0,1 a day), a due date before the document date, one
    // after today and none at all.
    addAccount(db, "V2", "AYLIK", "MÜŞTERİ", 0.0, 3.0);
    addGoods(db, "V2", d(2, 1), d(1, 20), true, 0, {{7, 13.13, 8, true}});
    addGoods(db, "V2", d(2, 5), d(5, 1), true, 0, {{1, 500, 18, false}});
    addGoods(db, "V2", d(2, 7), {}, true, 0, {{1, 42, 0, false}});
    addBankMovement(db, "V2", d(2, 15), 2, 0, 60);
    addMoney(db, "V2", d(3, 3), 0, true, 33.33);
    addGoods(db, "V2", d(2, 9), d(2, 27), true, 0, {{1, 10, 0, false}});
    exec("UPDATE tblMalHareketUst SET Vade = '2025-02-30' WHERE CariID = 'V2' AND Vade = '2025-02-27'"); // no such day

    const std::pair<QDate, QDate> ranges[] = {
        {kAcikBaslangic, kAcikBitis}, {QDate(1899, 12, 29), kAcikBitis}, {d(1, 15), d(3, 20)}, {d(2, 1), kAcikBitis}, {d(1, 1), d(2, 9)},
        {d(1, 1), d(1, 30)}, {d(1, 20), kAcikBitis}, // a due date the day after the end; a payment on the first day
    };
    for (const QString code : {"C1", "C2", "P1", "P2", "V1", "V2", "YOK"}) {
        for (const auto& [from, to] : ranges) {
            for (const auto& [interest, compound] : {std::pair{false, false}, {true, false}, {true, true}}) {
                SCOPED_TRACE(QStringLiteral("%1 %2..%3%4%5").arg(code, from.toString(Qt::ISODate), to.toString(Qt::ISODate),
                                                                   interest ? " faiz" : "", compound ? " bileşik" : "")
                                 .toStdString());
                const CariBakiyeSonucu expected = workTable(code, from, to, interest, compound);
                const CariBakiyeSonucu r = run(code, from, to, interest, compound);
                EXPECT_EQ(r.BorcToplam, expected.BorcToplam);
                EXPECT_EQ(r.AlacakToplam, expected.AlacakToplam);
                EXPECT_EQ(r.VadeFarki, expected.VadeFarki);
                EXPECT_EQ(r.OdenenVadeFarki, expected.OdenenVadeFarki);
                EXPECT_EQ(r.Bakiye, expected.Bakiye);
            }
        }
    }
}

TEST_F(WorkTableFormTest, SameFiguresForRowsInAnyOrder)
{
    // Money movements in date order, more than a short run; goods and stockless documents due on
    // days in no order, some on the days of the money movements; leap days; a goods document without
    // lines, one without a due date and one with an empty one; a stockless document with two lines
    // and one whose due date is no date; a transfer both ways; dates with a time; movements with no
    // date or an empty one.
    addAccount(db, "S1", "SIRASIZ", "MÜŞTERİ", 0.3);
    const QDate first(2024, 1, 2);
    for (int i = 0; i < 40; ++i)
        addMoney(db, "S1", first.addDays(7 * i), i % 5 == 0 ? 1 : 0, i % 3 == 0, 10 + 7 * i, i % 4 == 0 ? QVariant(1.5) : QVariant());
    quint32 seed = 12345;
    auto next = [&seed](int n) { return int((seed = seed * 1103515245u + 12345u) / 65536u % quint32(n)); };
    for (int i = 0; i < 25; ++i)
        addGoods(db, "S1", first.addDays(next(300)), first.addDays(i % 6 == 0 ? 7 * next(40) : next(450) - 30), i % 4 != 0, i % 3 * 5,
                 {{double(1 + next(4)), 10.0 + next(90), 18, i % 2 == 0}, {1, 3.33, 8, false}});
    for (int i = 0; i < 15; ++i)
        addStockless(db, "S1", first.addDays(next(300)), first.addDays(next(450)), i % 3 != 0, 1 + next(3), 12.5);
    exec("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) SELECT MAX(HareketID), 'EK', 2, 55000 FROM tblStoksuzHareketUst");
    exec("UPDATE tblStoksuzHareketUst SET Vade = 'yok' WHERE HareketID = (SELECT MIN(HareketID) FROM tblStoksuzHareketUst WHERE CariID = 'S1')");
    addGoods(db, "S1", {2024, 2, 28}, {2024, 2, 29}, true, 0, {{1, 100, 0, false}});
    addGoods(db, "S1", {2024, 3, 1}, {2000, 2, 29}, true, 0, {{1, 100, 0, false}});
    addGoods(db, "S1", {2024, 3, 1}, {2100, 3, 1}, true, 0, {{1, 100, 0, false}});
    addGoods(db, "S1", {2024, 4, 1}, {2024, 4, 1}, true, 0, {});
    addGoods(db, "S1", {2024, 4, 2}, {}, true, 0, {{1, 77, 0, false}});
    addGoods(db, "S1", {2024, 4, 3}, {2024, 4, 3}, true, 0, {{1, 66, 0, false}});
    exec("UPDATE tblMalHareketUst SET Vade = '' WHERE CariID = 'S1' AND Tarih = '2024-04-03'");
    addBankMovement(db, "S1", {2024, 6, 5}, 2, 300, 120);
    addMoney(db, "S1", {2024, 6, 5}, 0, false, 500);
    exec("UPDATE tblCariHareket SET Tarih = '2024-06-05 09:15:00' WHERE CariID = 'S1' AND Tarih = '2024-06-05'");
    addMoney(db, "S1", {}, 0, true, 900);
    exec("INSERT INTO tblCariHareket (CariID, Tarih, Miktar, Cikis) VALUES ('S1', '', 80000, 1)");

    const std::pair<QDate, QDate> ranges[] = {{kAcikBaslangic, kAcikBitis}, {{2024, 3, 1}, {2024, 9, 30}}, {{1999, 1, 1}, kAcikBitis}};
    for (const auto& [from, to] : ranges) {
        for (const bool compound : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1..%2%3").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), compound ? " bileşik" : "")
                             .toStdString());
            const CariBakiyeSonucu expected = workTable("S1", from, to, true, compound);
            const CariBakiyeSonucu r = run("S1", from, to, true, compound);
            EXPECT_EQ(r.BorcToplam, expected.BorcToplam);
            EXPECT_EQ(r.AlacakToplam, expected.AlacakToplam);
            EXPECT_EQ(r.VadeFarki, expected.VadeFarki);
            EXPECT_EQ(r.OdenenVadeFarki, expected.OdenenVadeFarki);
            EXPECT_NE(r.VadeFarki, Currency());
        }
    }
}

TEST_F(BalanceEngineTest, DailyRateOrMonthlyOverThirtyDays)
{
    struct RateCase {
        const char* name;
        QVariant gunluk, aylik;
        double faiz;
    };
    // One debit of 1000 ten days before today.
    const RateCase cases[] = {
        {"daily 0, monthly 3", 0.0, 3.0, 10},
        {"daily 0,2 wins over monthly", 0.2, 3.0, 20},
        {"daily 0, monthly empty", 0.0, QVariant(), 0},
        {"both empty", QVariant(), QVariant(), 0},
        {"negative daily, monthly empty", -1.0, QVariant(), 0},
        {"negative monthly", 0.0, -3.0, 0},
    };
    for (const RateCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        exec("DELETE FROM tblCari WHERE CariID = 'R'");
        addAccount(db, "R", "ORAN", "MÜŞTERİ", rc.gunluk, rc.aylik);
        if (db.scalar("SELECT COUNT(*) FROM tblCariHareket WHERE CariID = 'R'").asInt() == 0)
            addMoney(db, "R", kToday.addDays(-10), 0, true, 1000);
        const CariBakiyeSonucu r = run("R", kAcikBaslangic, kAcikBitis, true);
        EXPECT_EQ(r.VadeFarki, c(rc.faiz));
        EXPECT_EQ(r.Bakiye, c(1000 + rc.faiz));
    }
}

TEST_F(BalanceEngineTest, CompoundInterestAddsEachStepToTheBalance)
{
    addAccount(db, "B", "BİLEŞİK", "MÜŞTERİ", 1.0);
    addMoney(db, "B", kToday.addDays(-20), 0, true, 1000);
    addMoney(db, "B", kToday.addDays(-10), 0, true, 1000);
    EXPECT_EQ(run("B", kAcikBaslangic, kAcikBitis, true, false).VadeFarki, c(300));
    EXPECT_EQ(run("B", kAcikBaslangic, kAcikBitis, true, true).VadeFarki, c(310));
}

TEST_F(BalanceEngineTest, FailureIsReportedWithZeroResults)
{
    exec("DROP TABLE tblBankaHareket");
    const failure::Result<CariBakiyeSonucu> r = CalcCariBalance(db, "C1", kAcikBaslangic, kAcikBitis, true, false, kToday);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.value().Bakiye, Currency());
    EXPECT_EQ(r.value().BorcToplam, Currency());
}

// CalcVadeFarki over rows written by hand: the interest tables of the walk.
class VadeFarkiTest : public testing_engine::CompanyDatabaseTest {
protected:
    const QDate day0{2024, 5, 1};

    void row(int day, double borc, double alacak)
    {
        exec("INSERT INTO tblCariDefter2 (mCariID, mTarih, Borc, Alacak) VALUES ('X', ?, ?, ?)",
             {day0.addDays(day), money(borc), money(alacak)});
    }

    VadeFarkiSonucu walk(int endDay, float rate, bool compound = false, const QString& table = "tblCariDefter2", int startDay = 0)
    {
        const auto r = CalcVadeFarki(db, day0.addDays(startDay), day0.addDays(endDay), rate, compound, table);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value();
    }
};

TEST_F(VadeFarkiTest, InterestTables)
{
    struct Movement {
        int day;
        double borc, alacak;
    };
    struct WalkCase {
        const char* name;
        std::vector<Movement> rows;
        int endDay;
        float rate;
        bool compound;
        double faiz, odenen;
    };
    const WalkCase cases[] = {
        {"single debit", {{0, 1000, 0}}, 10, 0.1f, false, 10, 0},
        {"paid in full", {{0, 1000, 0}, {10, 0, 1000}}, 20, 0.1f, false, 10, 10},
        {"payment covers all interest", {{0, 1000, 0}, {5, 0, 400}}, 10, 1, false, 80, 80},
        {"payment covers part", {{0, 1000, 0}, {5, 0, 40}}, 10, 1, false, 98, 40},
        {"two debits, simple", {{0, 1000, 0}, {10, 1000, 0}}, 20, 1, false, 300, 0},
        {"two debits, compound", {{0, 1000, 0}, {10, 1000, 0}}, 20, 1, true, 310, 0},
        {"in credit throughout", {{0, 0, 500}, {5, 100, 0}}, 10, 1, false, 0, 0},
        {"sale and payment on one day", {{0, 500, 0}, {0, 0, 500}}, 10, 1, false, 0, 0},
        {"last movement on the end day", {{0, 1000, 0}, {10, 1000, 0}}, 10, 1, false, 100, 0},
        {"nothing in the period", {{30, 1000, 0}}, 10, 1, false, 0, 0},
    };
    for (const WalkCase& wc : cases) {
        SCOPED_TRACE(wc.name);
        exec("DELETE FROM tblCariDefter2");
        for (const Movement& m : wc.rows)
            row(m.day, m.borc, m.alacak);
        const VadeFarkiSonucu r = walk(wc.endDay, wc.rate, wc.compound);
        EXPECT_EQ(r.FaizToplami, c(wc.faiz));
        EXPECT_EQ(r.OdenenFaiz, c(wc.odenen));
    }
}

TEST_F(VadeFarkiTest, MovementsBeforeTheStartEarnNothing)
{
    row(0, 1000, 0);
    row(5, 100, 0);
    EXPECT_EQ(walk(10, 1, false, "tblCariDefter2", 5).FaizToplami, c(5)); // 100 for 5 days
}

TEST_F(VadeFarkiTest, LedgerTableGroupsByDocumentAndDueDate)
{
    // Two documents due on the same day: one group each, the first walked gets zero days.
    auto add = [this](int kind, int code, int dueDay, double borc, double alacak) {
        exec("INSERT INTO tblCariDefter (mCariID, mTarih, mIslemTipi, mIslemKodu, Vade, Borc, Alacak) VALUES ('X', ?, ?, ?, ?, ?, ?)",
             {day0, kind, code, day0.addDays(dueDay), money(borc), money(alacak)});
    };
    add(1, 1, 0, 600, 0);
    add(1, 1, 0, 400, 0); // second line of the same document
    add(1, 2, 0, 1000, 0);
    add(2, 3, 40, 0, 1); // due after the end
    const VadeFarkiSonucu r = walk(10, 1, false, "tblCariDefter");
    EXPECT_EQ(r.FaizToplami, c(200)); // 2000 for 10 days
    EXPECT_EQ(r.OdenenFaiz, Currency());
}

TEST_F(VadeFarkiTest, WalksMoreGroupsThanA16BitCounter)
{
    // 33.000 debits of 1,00 on consecutive days at 0,1 % a day: the balance after k days is k, and
    // each step charges 0,001 x k; the last falls on the end day.
    exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 32999) "
         "INSERT INTO tblCariDefter2 (mCariID, mTarih, Borc, Alacak) SELECT 'X', date('1930-01-01', '+' || i || ' days'), 10000, 0 FROM n");
    const QDate first(1930, 1, 1);
    const auto r = CalcVadeFarki(db, first, first.addDays(32999), 0.1f, false, "tblCariDefter2");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().FaizToplami, c(0.001 * 32999.0 * 33000.0 / 2));
}

} // namespace
