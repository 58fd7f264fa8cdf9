#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Dates.h"

using dao::Currency;
using account_test::money;

namespace {

const QDate kGun(2025, 6, 10);

class CashBankBalanceTest : public testing_engine::CompanyDatabaseTest {
protected:
    // A money movement with the fields the balances read; an invalid tahsilat leaves it empty.
    void movement(int tipi, bool cikis, double miktar, const QDate& tahsilat, qint32 kasa, bool kasasiz = false,
                  const QString& durumu = {}, qint32 banka = 0)
    {
        exec(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, TahsilatTarihi, KasaID, Kasasiz, "
                            "Durumu, BankalarID) VALUES ('2025-01-01', 'C1', ?, ?, ?, ?, ?, ?, ?, ?)"),
             {tipi, cikis, money(miktar), tahsilat.isValid() ? QVariant(dao::isoDate(tahsilat)) : QVariant(), kasa, kasasiz,
              durumu, banka});
    }
    void kasaIslem(const QString& tarih, qint32 kasa, double gelir, double gider)
    {
        exec(QStringLiteral("INSERT INTO tblKasaIslem (Tarih, KasaID, Gelir, Gider) VALUES (?, ?, ?, ?)"),
             {tarih, kasa, money(gelir), money(gider)});
    }
    void banka(const QString& tarih, int tipi, qint32 bankaId, double yatan, double cekilen, qint32 kasa = 0, double masraf = 0)
    {
        exec(QStringLiteral("INSERT INTO tblBankaHareket (Tarih, Tipi, BankaID, Yatan, Cekilen, KasaID, Masraf) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {tarih, tipi, bankaId, money(yatan), money(cekilen), kasa, money(masraf)});
    }
    Currency kasa(qint32 id, const QDate& gun = kGun)
    {
        const failure::Result<Currency> c = CalcKasaBalance(db, gun, id);
        EXPECT_TRUE(c.ok()) << c.error().toStdString();
        return c.value();
    }
    Currency bankaBakiye(qint32 id, const QDate& gun = kGun)
    {
        const failure::Result<Currency> c = CalcBankaBalance(db, gun, id);
        EXPECT_TRUE(c.ok()) << c.error().toStdString();
        return c.value();
    }
};

Currency c(double v)
{
    return Currency::fromDouble(v);
}

TEST_F(CashBankBalanceTest, AnEmptyCompanyHasNothingAnywhere)
{
    EXPECT_EQ(kasa(0), Currency());
    EXPECT_EQ(kasa(7), Currency());
    EXPECT_EQ(bankaBakiye(0), Currency());
    EXPECT_EQ(bankaBakiye(3), Currency());
}

TEST_F(CashBankBalanceTest, CashCountsWhatPassedThroughABoxBeforeTheDay)
{
    const QDate dun = kGun.addDays(-1);
    movement(0, false, 100, dun, 1);                               // collection the day before
    movement(0, false, 1000, kGun, 1);                             // on the day: not yet
    movement(0, true, 30, dun, 2);                                 // payment from box 2
    movement(0, false, 400, dun, 1, true);                         // without a cash box
    movement(0, false, 600, {}, 1);                                // no collection date
    movement(1, false, 50, dun, 1, false, QStringLiteral("TAHSİL EDİLDİ"));
    movement(1, false, 70, dun, 1, false, QStringLiteral("VADEDE"));
    movement(1, false, 80, dun, 1, false, QStringLiteral("BANKAYA VERİLDİ"));
    movement(2, true, 20, dun, 2, false, QStringLiteral("TAHSİL EDİLDİ"));
    movement(3, false, 90, dun, 1);                                // card instalment: never the box
    kasaIslem(QStringLiteral("2025-06-09"), 1, 15, 5);
    kasaIslem(QStringLiteral("2025-06-09T18:30:00"), 0, 8, 0);     // no box: only in the total
    kasaIslem(QStringLiteral("2025-06-10"), 1, 999, 0);
    kasaIslem(QString(), 1, 999, 0);                               // no date never counts
    banka(QStringLiteral("2025-06-01"), 3, 1, 500, 0, 1);          // box 1 to the bank
    banka(QStringLiteral("2025-06-02"), 3, 1, 0, 200, 2);          // bank to box 2

    EXPECT_EQ(kasa(1), c(100 + 50 + 15 - 5 - 500));
    EXPECT_EQ(kasa(2), c(-30 - 20 + 200));
    EXPECT_EQ(kasa(0), c(100 + 50 + 15 - 5 - 500 - 30 - 20 + 200 + 8));
    EXPECT_EQ(kasa(1, kGun.addDays(1)), c(100 + 1000 + 50 + 15 - 5 - 500 + 999));
    // Every box at once: the same figures, the box-less cash only in the total.
    const failure::Result<BakiyeDagilimi> hepsi = CalcKasaBalances(db, kGun);
    ASSERT_TRUE(hepsi.ok()) << hepsi.error().toStdString();
    EXPECT_EQ(hepsi.value().hesap, (std::map<qint64, Currency>{{1, kasa(1)}, {2, kasa(2)}}));
    EXPECT_EQ(hepsi.value().toplam, kasa(0));
}

TEST_F(CashBankBalanceTest, TheBankCountsItsMovementsAndChequesThatSkippedTheBox)
{
    const QDate dun = kGun.addDays(-1);
    banka(QStringLiteral("2025-06-01"), 0, 1, 300, 0, 0, 12);      // charges never count
    banka(QStringLiteral("2025-06-01"), 0, 1, 300, 0);             // the same deposit twice
    banka(QStringLiteral("2025-06-03"), 0, 2, 0, 50);
    banka(QStringLiteral("2025-06-04"), 4, 2, 500, 0, 1);          // account 1 to account 2
    banka(QStringLiteral("2025-06-05"), 3, 1, 0, 200, 1);          // taken into box 1
    banka(QStringLiteral("2025-06-10"), 0, 1, 9999, 0);            // on the day
    movement(1, false, 40, dun, 0, true, QStringLiteral("TAHSİL EDİLDİ"));        // received, no box
    movement(1, true, 25, dun, 0, true, QStringLiteral("TAHSİL EDİLDİ"), 2);       // given, drawn on account 2
    movement(1, false, 60, dun, 1, false, QStringLiteral("TAHSİL EDİLDİ"));       // collected into a box
    movement(1, false, 70, dun, 0, true, QStringLiteral("KARŞILIKSIZ EVRAK"));     // bounced after collection
    movement(2, false, 90, dun, 0, true, QStringLiteral("TAHSİL EDİLDİ"));        // bonds never reach the bank
    // Card instalments reach the voucher's account on their collection day, with the money
    // charged to the card (the discount beside it is no money); the commission is a withdrawal.
    exec(QStringLiteral("INSERT INTO tblPos (PosID, Tarih, CariID, Tutar, BankaID, KesintiMiktari) "
                        "VALUES (5, '2025-06-01', 'C1', ?, 2, ?)"),
         {money(240), money(7)});
    for (const QString& tahsil : {QStringLiteral("2025-06-09"), QStringLiteral("2025-06-10")})
        exec(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, Iskonto, TahsilatTarihi, KasaID, "
                            "PosID) VALUES ('2025-06-01', 'C1', 3, 0, ?, ?, ?, 1, 5)"),
             {money(120), money(2), tahsil});
    banka(QStringLiteral("2025-06-02"), 0, 2, 0, 7);                  // the commission
    // A supplier the dealer paid by card: the instalment leaves the voucher's account.
    exec(QStringLiteral("INSERT INTO tblPos (PosID, Tarih, CariID, Tutar, BankaID, KesintiMiktari) VALUES (6, '2025-06-01', 'C1', ?, 1, 0)"),
         {money(45)});
    exec(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, TahsilatTarihi, KasaID, PosID) "
                        "VALUES ('2025-06-01', 'C1', 3, 1, ?, '2025-06-08', 1, 6)"),
         {money(45)});

    const Currency one = c(600 - 500 - 200 - 45);
    const Currency two = c(-50 + 500 - 25 + 120 - 7);
    EXPECT_EQ(bankaBakiye(1), one);
    EXPECT_EQ(bankaBakiye(2), two);
    EXPECT_EQ(bankaBakiye(0), one + two + c(40));
    EXPECT_EQ(bankaBakiye(42), Currency());
    // Every account at once: the same figures, the received cheque only in the total.
    const failure::Result<BakiyeDagilimi> hepsi = CalcBankaBalances(db, kGun);
    ASSERT_TRUE(hepsi.ok()) << hepsi.error().toStdString();
    EXPECT_EQ(hepsi.value().hesap, (std::map<qint64, Currency>{{1, one}, {2, two}}));
    EXPECT_EQ(hepsi.value().toplam, bankaBakiye(0));
    // The collected cheque is in the bank or in the box, never in both.
    EXPECT_EQ(kasa(0), c(60 + 200));
}

TEST_F(CashBankBalanceTest, AFailingQueryGivesNoFigure)
{
    exec(QStringLiteral("DROP TABLE tblKasaIslem"));
    const failure::Result<Currency> kasa = CalcKasaBalance(db, kGun, 0);
    EXPECT_EQ(kasa.value(), Currency());
    EXPECT_FALSE(kasa.error().isEmpty());
}

} // namespace
