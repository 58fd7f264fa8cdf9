/*
 * Exercises the payment engine directly on a company database, without a dialog. Small builders
 * make valid inputs, a test changes the field it is about, calls SaveOdeme or SaveFaturaOdeme, and
 * compares the tables afterwards. A payment becomes one tblCariHareket row, or one per instalment
 * for a card, with the voucher in tblPos and its commission in tblBankaHareket. Many tests
 * therefore count rows in all three tables, to show that a refused, failed or corrected payment
 * leaves nothing stray.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"

using dao::Currency;

namespace {

Currency tl(double amount)
{
    return Currency::fromDouble(amount);
}

class OdemeEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    // The base class goes first because the inserts need its database. Bank 7 is the card bank
    // with a 2 % commission, and bank 8 is an ordinary account. Tests refer to both ids as
    // literals, so changing them here breaks expectations further down.
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        account_test::addAccount(db, "C1", "ALİ ÇİFTÇİ");
        exec("INSERT INTO tblBanka (BankaID, Adi, Pos, KesintiOrani, Gun, DefaultPos) VALUES (7, 'ZİRAAT POS', 1, 2, 3, 1)");
        exec("INSERT INTO tblBanka (BankaID, Adi, Pos) VALUES (8, 'HALK BANKASI', 0)");
    }

    // Tipi is left at its default, which the cash test reads back as 0. With cikis false the money
    // comes in from the account; true means it is paid out.
    OdemeGirdisi cash(double amount, double discount = 0, bool cikis = false)
    {
        OdemeGirdisi g;
        g.CariID = "C1";
        g.Tarih = QDate(2026, 1, 10);
        g.Miktar = tl(amount);
        g.Iskonto = tl(discount);
        g.KasaAdi = "MERKEZ KASA";
        g.Cikis = cikis;
        return g;
    }
    // Starts from cash() and overrides what a card needs. The card number goes into both BelgeNo
    // and Pos.KartNo. With the default commission of 0 no bank withdrawal is expected.
    OdemeGirdisi card(double amount, double discount, int n, const QDate& first, double commission = 0)
    {
        OdemeGirdisi g = cash(amount, discount);
        g.Tipi = HareketPos;
        g.BelgeNo = "4444";
        g.Pos.KartNo = "4444";
        g.Pos.HesapTarihi = first;
        g.Pos.BankaID = 7;
        g.Pos.Kesinti = tl(commission);
        g.Pos.TaksitAdedi = n;
        return g;
    }
    // A cheque or bond of a fixed 500, due on 1 March 2026. The bank is passed as an id, and which
    // table that id belongs to depends on cikis.
    OdemeGirdisi document(qint16 tipi, bool cikis, const QString& durum, qint32 bank)
    {
        OdemeGirdisi g = cash(500, 0, cikis);
        g.Tipi = tipi;
        g.BelgeNo = "CK-1";
        g.Belge = {QDate(2026, 3, 1), durum, bank};
        return g;
    }
    qint64 count(const QString& sql) { return db.scalar(sql).asLong(); }
    // Collections lower this balance and payments raise it, so an account that has only paid in
    // shows a negative figure.
    Currency balance() { return CalcCariBalance(db, "C1", kAcikBaslangic, kAcikBitis, false, false).value().Bakiye; }
    // Money columns with four decimals.
    QStringList amounts(const QString& sql)
    {
        QStringList out;
        dao::Query q = db.query(sql);
        while (q.next())
            out << dao::formatAmount(q.value(0).asCurrency(), "0.0000");
        return out;
    }
    // Returns the text as the database holds it. Money joined into a string therefore appears in
    // ten-thousandths, 24 as 240000, where amounts() would give 24,0000. Callers expecting several
    // rows need an ORDER BY, since the lists are compared in order.
    QStringList column(const QString& sql)
    {
        QStringList out;
        dao::Query q = db.query(sql);
        while (q.next())
            out << q.value(0).asString();
        return out;
    }
};

TEST_F(OdemeEngineTest, CashCollectionIsOneRowAndSettlesAmountPlusDiscount)
{
    const OdemeSonucu r = SaveOdeme(db, cash(100, 5));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(r.HareketIDs.size(), 1u);
    dao::Query q = db.query("SELECT Miktar, Iskonto, Tipi, Cikis, TahsilatTarihi, Durumu, KasaID, Vade, PosID FROM tblCariHareket");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asCurrency(), tl(100));
    EXPECT_EQ(q.value(1).asCurrency(), tl(5));
    EXPECT_EQ(q.value(2).asInt(), 0);
    EXPECT_FALSE(q.value(3).asBool());
    // Cash counts as collected on its own date, so there is a collection date but no due date,
    // status or voucher.
    EXPECT_EQ(q.value(4).asDate(), QDate(2026, 1, 10));
    EXPECT_TRUE(q.value(5).isNull());
    // The input carries only the name MERKEZ KASA; the engine resolves it to the id.
    EXPECT_EQ(q.value(6).asInt(), 1);
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).asInt(), 0);
    // The discount settles the account as well: -(100 + 5) = -105.
    EXPECT_EQ(balance(), tl(-105));

    ASSERT_TRUE(SaveOdeme(db, cash(30, 0, true)).ok()); // a payment is a debit of the account
    EXPECT_EQ(balance(), tl(-75));
}

TEST_F(OdemeEngineTest, RefusalsComeBeforeAnyWrite)
{
    struct Case {
        const char* what;
        OdemeGirdisi g;
        OdemeAlani field;
    };
    // Several cases use a card with a commission, since that input would touch all three tables if
    // a check came too late.
    OdemeGirdisi noAccount = card(100, 0, 2, QDate(2026, 1, 15), 5);
    noAccount.CariID = "";
    OdemeGirdisi unknown = cash(100);
    unknown.CariID = "YOK";
    OdemeGirdisi badAmount = card(100, 0, 2, QDate(2026, 1, 15), 5);
    // An empty optional stands for text that could not be read as a number, which is different
    // from an amount of zero.
    badAmount.Miktar.reset();
    OdemeGirdisi badDiscount = cash(100);
    badDiscount.Iskonto.reset();
    OdemeGirdisi badDate = cash(100);
    badDate.Tarih = QDate();
    // Each input breaks one rule, so the reported field shows which check refused it. 0 and 256
    // lie just outside the accepted 1 to 255 instalments.
    const Case cases[] = {
        {"no account loaded", noAccount, OdemeAlani::Cari},
        {"an account that is not there", unknown, OdemeAlani::Cari},
        {"amount not a number", badAmount, OdemeAlani::Miktar},
        {"discount not a number", badDiscount, OdemeAlani::Iskonto},
        {"date not a date", badDate, OdemeAlani::Tarih},
        {"no instalment", card(100, 0, 0, QDate(2026, 1, 15), 5), OdemeAlani::Belge},
        {"256 instalments", card(100, 0, 256, QDate(2026, 1, 15), 5), OdemeAlani::Belge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OdemeSonucu r = SaveOdeme(db, c.g);
        // Refused means the input was rejected by a check; Failed is the result when the database
        // itself gives an error.
        EXPECT_EQ(r.kind, OdemeSonucu::Refused);
        EXPECT_EQ(r.field, c.field);
        EXPECT_FALSE(r.message.isEmpty());
    }
    OdemeGirdisi noDue = document(HareketCek, false, "VADEDE", 0);
    noDue.Belge.Vade = QDate();
    EXPECT_EQ(SaveOdeme(db, noDue).field, OdemeAlani::Belge);
    EXPECT_EQ(SaveOdeme(db, card(100, 0, 256, QDate(2026, 1, 15), 5)).message, "Taksit adedi 1 ile 255 arasında olmalıdır.");
    // Counts cannot be negative, so a sum of zero proves that each table is empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket") + count("SELECT COUNT(*) FROM tblPos")
                  + count("SELECT COUNT(*) FROM tblBankaHareket"),
              0);
}

TEST_F(OdemeEngineTest, CardVoucherSplitsAmountAndDiscountWithTheRemainderOnTheLast)
{
    const OdemeSonucu r = SaveOdeme(db, card(1000, 10, 3, QDate(2026, 1, 15), 20));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_GT(r.PosID, 0);
    // Shares are cut to four decimals and the last takes what is left: 1000 - 2 * 333.3333 =
    // 333.3334. The discount of 10 is split the same way, so both columns add up exactly.
    EXPECT_EQ(amounts("SELECT Miktar FROM tblCariHareket ORDER BY HareketID"), QStringList({"333,3333", "333,3333", "333,3334"}));
    EXPECT_EQ(amounts("SELECT Iskonto FROM tblCariHareket ORDER BY HareketID"), QStringList({"3,3333", "3,3333", "3,3334"}));
    EXPECT_EQ(column("SELECT Vade FROM tblCariHareket ORDER BY HareketID"), QStringList({"2026-01-15", "2026-02-15", "2026-03-15"}));
    // Card instalments count as collected on their due date, and they carry no document status.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE TahsilatTarihi = Vade AND Tipi = 3 AND PosID = "
                    + QString::number(r.PosID) + " AND BelgeNo = '4444' AND Durumu IS NULL"),
              3);
    dao::Query v = db.query("SELECT Tutar, TaksitAdedi, BankaID, KesintiMiktari, HesapTarihi FROM tblPos");
    ASSERT_TRUE(v.next());
    // The voucher holds the amount without the discount, 1000 and not 1010.
    EXPECT_EQ(v.value(0).asCurrency(), tl(1000));
    EXPECT_EQ(v.value(1).asInt(), 3);
    EXPECT_EQ(v.value(2).asInt(), 7);
    EXPECT_EQ(v.value(3).asCurrency(), tl(20));
    dao::Query k = db.query("SELECT Tarih, BankaID, Cekilen, Aciklama, Tipi, Yatan FROM tblBankaHareket");
    ASSERT_TRUE(k.next());
    // The withdrawal is dated one day after the payment of 10 January, while its description still
    // names the payment date.
    EXPECT_EQ(k.value(0).asDate(), QDate(2026, 1, 11));
    EXPECT_EQ(k.value(1).asInt(), 7);
    EXPECT_EQ(k.value(2).asCurrency(), tl(20));
    EXPECT_EQ(k.value(3).asString(), "10.01.2026 TARİHLİ POS CİHAZI KESİNTİSİ");
    EXPECT_EQ(k.value(4).asInt(), 0);
    EXPECT_TRUE(k.value(5).isNull());
    EXPECT_EQ(balance(), -tl(1010)) << "the instalments are collected with their discount";
}

TEST_F(OdemeEngineTest, InstalmentsFallOnMonthEndsAndSumToTheVoucher)
{
    ASSERT_TRUE(SaveOdeme(db, card(100, 0, 3, QDate(2028, 1, 31))).ok());
    // Each due date is counted from the first one. Stepping from the previous instalment would
    // carry 29 February on and give 29 March in place of 31 March.
    EXPECT_EQ(column("SELECT Vade FROM tblCariHareket ORDER BY HareketID"), QStringList({"2028-01-31", "2028-02-29", "2028-03-31"}));
    EXPECT_EQ(db.scalar("SELECT SUM(Miktar) FROM tblCariHareket").asCurrency(), tl(100));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket"), 0) << "no commission, no withdrawal";
    const std::vector<Currency> parts = TaksitTutarlari(tl(-100), 3);
    // Negative amounts split towards zero as well: two parts of -33.3333 leave -33.3334 for the
    // last.
    EXPECT_EQ(parts.back(), tl(-33.3334));
}

TEST_F(OdemeEngineTest, ACardVoucherIsWrittenWholeOrNotAtAll)
{
    // The due dates are 15 January, February and March, so the trigger accepts the first
    // instalment and stops the second. Whatever was written up to then has to be rolled back.
    exec("CREATE TRIGGER stop_february BEFORE INSERT ON tblCariHareket WHEN NEW.Vade LIKE '%-02-%' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const OdemeSonucu r = SaveOdeme(db, card(900, 0, 3, QDate(2026, 1, 15), 9));
    EXPECT_EQ(r.kind, OdemeSonucu::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket") + count("SELECT COUNT(*) FROM tblPos")
                  + count("SELECT COUNT(*) FROM tblBankaHareket"),
              0);
}

TEST_F(OdemeEngineTest, CorrectingACardVoucherRewritesItsInstalmentsAndItsCommission)
{
    const OdemeSonucu first = SaveOdeme(db, card(900, 0, 3, QDate(2026, 1, 15), 9));
    ASSERT_TRUE(first.ok());
    // Matches the voucher's commission in date, bank, amount (9 is 90000) and description, and
    // differs only in Tipi. A correction that searched without the kind could change this row too.
    exec("INSERT INTO tblBankaHareket (Tarih, BankaID, Cekilen, Aciklama, Tipi) VALUES ('2026-01-11', 7, 90000, "
         "'10.01.2026 TARİHLİ POS CİHAZI KESİNTİSİ', 3)"); // an unrelated movement of another kind

    // Any instalment's id leads to the whole voucher. The middle row holds 300, yet the loaded
    // amount is 3 * 300 = 900.
    const failure::Result<std::optional<KayitliOdeme>> read = LoadOdeme(db, first.HareketIDs[1]);
    ASSERT_TRUE(read.ok() && read.value()) << read.error().toStdString();
    const std::optional<KayitliOdeme>& stored = read.value();
    EXPECT_EQ(stored->Miktar, tl(900)) << "an instalment shows its voucher's whole amount";
    ASSERT_TRUE(stored->Pos);
    EXPECT_EQ(stored->Pos->TaksitAdedi, 3);

    OdemeGirdisi g = card(1200, 12, 2, QDate(2026, 2, 1), 24);
    // Naming one instalment corrects the voucher as a whole: 1200 / 2 = 600 and 12 / 2 = 6 per
    // row.
    g.HareketID = first.HareketIDs[1];
    const OdemeSonucu second = SaveOdeme(db, g);
    ASSERT_TRUE(second.ok()) << second.message.toStdString();
    EXPECT_EQ(second.PosID, first.PosID) << "the voucher is rewritten in place";
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos"), 1);
    EXPECT_EQ(amounts("SELECT Miktar FROM tblCariHareket ORDER BY HareketID"), QStringList({"600,0000", "600,0000"}));
    EXPECT_EQ(amounts("SELECT Iskonto FROM tblCariHareket ORDER BY HareketID"), QStringList({"6,0000", "6,0000"}));
    EXPECT_EQ(second.HareketIDs, std::vector<qint32>(first.HareketIDs.begin(), first.HareketIDs.begin() + 2))
        << "the instalments that remain keep their rows, the third goes";
    // The order matters here. The commission row was inserted before the unrelated one and still
    // comes first, so it was updated and not deleted and inserted again.
    EXPECT_EQ(column("SELECT Cekilen || ' ' || Tipi FROM tblBankaHareket ORDER BY HareketID"), QStringList({"240000 0", "90000 3"}))
        << "the commission is rewritten in its row";

    const failure::Result<std::optional<KayitliOdeme>> readAgain = LoadOdeme(db, second.HareketIDs[0]);
    ASSERT_TRUE(readAgain.ok() && readAgain.value()) << readAgain.error().toStdString();
    const std::optional<KayitliOdeme>& again = readAgain.value();
    EXPECT_EQ(again->Iskonto, tl(12)) << "the voucher's whole discount";
}

TEST_F(OdemeEngineTest, CorrectingAChequeKeepsItsRowAndBanksFollowTheDirection)
{
    // For a received document the bank name is looked up in tblBankalar, because the last argument
    // is false. The id is read back below since this fixture does not set it.
    const OdemeSonucu received = SaveOdeme(db, document(HareketCek, false, "BANKAYA VERİLDİ", BankaIDByName(db, "İŞ BANKASI", false).value()));
    ASSERT_TRUE(received.ok());
    const qint32 isBankasi = qint32(db.scalar("SELECT BankalarID FROM tblBankalar WHERE Adi = 'İŞ BANKASI'").asLong());
    EXPECT_EQ(db.scalar("SELECT BankalarID FROM tblCariHareket").asLong(), isBankasi);

    OdemeGirdisi g = document(HareketCek, false, "CİRO EDİLDİ", isBankasi);
    g.HareketID = received.HareketIDs[0];
    g.Miktar = tl(750);
    ASSERT_TRUE(SaveOdeme(db, g).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    EXPECT_EQ(db.scalar("SELECT Durumu FROM tblCariHareket WHERE HareketID = ?", {g.HareketID}).asString(), "CİRO EDİLDİ");

    EXPECT_EQ(BankaIDByName(db, "HALK BANKASI", true).value(), 8) << "a given document names the dealer's own account";
    // An unknown name is a successful look-up with the value 0, not an error.
    EXPECT_EQ(BankaIDByName(db, "İŞ BANKASI", true).value(), 0);
    EXPECT_EQ(BankaAdiByID(db, 8, true).value(), "HALK BANKASI");
    EXPECT_EQ(BankaAdiByID(db, isBankasi, false).value(), "İŞ BANKASI");
    EXPECT_EQ(HasPosBankasi(db).value(), true);
}

// A bank list that cannot be read is not an empty one: each look-up says it failed.
TEST_F(OdemeEngineTest, BankLookUpsTellAFailureFromNoBank)
{
    // Both tables are renamed because the direction flag selects which one is read, and the loop
    // tries both. Every look-up then hits a real SQL error.
    ASSERT_TRUE(db.execute("ALTER TABLE tblBanka RENAME TO tblBankaEski"));
    ASSERT_TRUE(db.execute("ALTER TABLE tblBankalar RENAME TO tblBankalarEski"));
    const QString missing = "no such table";
    EXPECT_TRUE(HasPosBankasi(db).error().contains(missing + ": tblBanka"));
    for (const bool cikis : {true, false}) {
        SCOPED_TRACE(cikis);
        EXPECT_TRUE(BankaIDByName(db, "HALK BANKASI", cikis).error().contains(missing));
        EXPECT_TRUE(BankaAdiByID(db, 8, cikis).error().contains(missing));
    }
    // A document whose bank cannot be looked up is not stored without it.
    FaturaOdemeGirdisi cek;
    // A complete and valid cheque, so the missing table is the only reason left for the save to
    // fail.
    cek.TypeOfDocument = 2;
    cek.Tarih = QDate(2026, 12, 14);
    cek.CariID = "C1";
    cek.Toplam = tl(10);
    cek.Vade = QDate(2027, 2, 1);
    cek.BankaAdi = "İŞ BANKASI";
    cek.BelgeNo = "CK-1";
    cek.Durumu = "VADEDE";
    const OdemeSonucu r = SaveFaturaOdeme(db, cek);
    // Storing the cheque with bank 0 would look the same as a document that has no bank, so the
    // look-up error has to stop the save and reach the message.
    EXPECT_EQ(r.kind, OdemeSonucu::Failed);
    EXPECT_TRUE(r.message.contains(missing)) << r.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
}

TEST_F(OdemeEngineTest, ACardVoucherCorrectedIntoCashLeavesNoVoucherBehind)
{
    const OdemeSonucu first = SaveOdeme(db, card(300, 0, 3, QDate(2026, 1, 15), 6));
    ASSERT_TRUE(first.ok());
    OdemeGirdisi g = cash(300);
    // The id of the first instalment becomes the id of the cash row; the other two instalments,
    // the voucher and the commission of 6 must go.
    g.HareketID = first.HareketIDs[0];
    ASSERT_TRUE(SaveOdeme(db, g).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos") + count("SELECT COUNT(*) FROM tblBankaHareket"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 0 AND PosID = 0 AND HareketID = " + QString::number(g.HareketID)), 1);
    // A leftover instalment of 100 would show here as -400 or lower.
    EXPECT_EQ(balance(), tl(-300));

    // And back: cash corrected into a card voucher of two instalments.
    g = card(300, 0, 2, QDate(2026, 1, 15));
    g.HareketID = first.HareketIDs[0];
    ASSERT_TRUE(SaveOdeme(db, g).ok());
    // Both counts are needed: two card rows, and two rows in total, show that the cash row did not
    // stay beside the instalments.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 3"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 2);
}

TEST_F(OdemeEngineTest, DeletingOneInstalmentLeavesTheRest)
{
    const OdemeSonucu r = SaveOdeme(db, card(300, 0, 3, QDate(2026, 1, 15)));
    ASSERT_TRUE(r.ok());
    // Deletion works on the single row, unlike a correction, which rewrites the whole voucher. The
    // voucher stays because two instalments still refer to it.
    const failure::Result<> deleted = DeleteOdeme(db, r.HareketIDs[0]);
    ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos"), 1);
}

TEST_F(OdemeEngineTest, TotalsLeaveBouncedDocumentsOut)
{
    // One good and one bounced movement would matter in each direction: counting the bounced ones
    // would give 40 + 15 = 55 paid and 100 + 70 = 170 collected.
    account_test::addMoney(db, "C1", QDate(2026, 1, 1), 0, true, 40);
    account_test::addMoney(db, "C1", QDate(2026, 1, 1), 1, false, 100, 0.0, "VADEDE");
    account_test::addMoney(db, "C1", QDate(2026, 1, 1), 1, false, 70, 0.0, "KARŞILIKSIZ EVRAK");
    account_test::addMoney(db, "C1", QDate(2026, 1, 1), 1, true, 15, 0.0, "KARŞILIKSIZ EVRAK");
    const failure::Result<OdemeToplamlari> t = ReadOdemeToplamlari(db, "C1");
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    EXPECT_EQ(t.value().Odeme, tl(40));
    EXPECT_EQ(t.value().Tahsilat, tl(100));
}

// Inherits the accounts, banks and query helpers, and adds input in the form an invoice supplies
// it: names in place of ids, and a document type in place of Tipi.
class FaturaOdemeEngineTest : public OdemeEngineTest {
protected:
    // Cheque and card fields are filled whatever the type is. The tests can then show that the
    // type decides which are used: a cheque must ignore the commission of 24, and a card must
    // store 5555 and not S-9 as its document number.
    FaturaOdemeGirdisi invoice(int type, bool satis, double total)
    {
        FaturaOdemeGirdisi g;
        g.TypeOfDocument = type;
        g.Tarih = QDate(2026, 4, 30);
        g.CariID = "C1";
        g.Satis = satis;
        g.KasaAdi = "MERKEZ KASA";
        g.Toplam = tl(total);
        g.BelgeNo = "S-9";
        g.Vade = QDate(2026, 6, 30);
        g.Durumu = "VADEDE";
        g.BankaAdi = "HALK BANKASI";
        g.KartNo = "5555";
        g.HesapTarihi = QDate(2026, 5, 31);
        g.TaksitAdedi = 3;
        g.PosBankaAdi = "ZİRAAT POS";
        g.Kesinti = tl(24);
        g.Aciklama = "not";
        return g;
    }
};

TEST_F(FaturaOdemeEngineTest, ASaleByCardWritesVoucherInstalmentsAndCommissionOnTheSameTotal)
{
    const OdemeSonucu r = SaveFaturaOdeme(db, invoice(4, true, 1200));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(db.scalar("SELECT Tutar FROM tblPos").asCurrency(), tl(1200));
    EXPECT_EQ(db.scalar("SELECT TaksitAdedi FROM tblPos").asInt(), 3);
    EXPECT_EQ(amounts("SELECT Miktar FROM tblCariHareket ORDER BY HareketID"), QStringList({"400,0000", "400,0000", "400,0000"}));
    // Starting from 31 May, June is shortened to the 30th and July returns to the 31st.
    EXPECT_EQ(column("SELECT Vade FROM tblCariHareket ORDER BY HareketID"), QStringList({"2026-05-31", "2026-06-30", "2026-07-31"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Cikis = 0 AND Tipi = 3 AND TahsilatTarihi = Vade AND KasaID = 1 "
                    "AND BelgeNo = '5555' AND Durumu IS NULL AND PosID = "
                    + QString::number(r.PosID)),
              3);
    // Found by its amount, which is bound as a Currency so that it matches the stored form. The
    // date is the day after the invoice of 30 April.
    EXPECT_EQ(db.scalar("SELECT Tarih FROM tblBankaHareket WHERE Cekilen = ?", {QVariant::fromValue(tl(24))}).asDate(),
              QDate(2026, 5, 1));
}

TEST_F(FaturaOdemeEngineTest, DocumentsTakeKindDirectionAndBankFromTheInvoice)
{
    ASSERT_TRUE(SaveFaturaOdeme(db, invoice(2, false, 880.5)).ok()); // a purchase paid by cheque
    ASSERT_TRUE(SaveFaturaOdeme(db, invoice(2, true, 100)).ok());    // a sale paid by cheque: the bank list's name
    // The purchase above finds this name in tblBanka, where it is 8; the sale finds it in
    // tblBankalar under that table's own id.
    const QString halk = db.scalar("SELECT BankalarID FROM tblBankalar WHERE Adi = 'HALK BANKASI'").asString();
    FaturaOdemeGirdisi bond = invoice(3, true, 50);
    // An empty bank name is allowed and gives bank 0, the last row expected below.
    bond.BankaAdi.clear();
    ASSERT_TRUE(SaveFaturaOdeme(db, bond).ok());
    EXPECT_EQ(column("SELECT Tipi || ' ' || Cikis || ' ' || BankalarID || ' ' || Miktar || ' ' || Durumu FROM tblCariHareket "
                     "ORDER BY HareketID"),
              QStringList({"1 1 8 8805000 VADEDE", "1 0 " + halk + " 1000000 VADEDE", "2 0 0 500000 VADEDE"}));
    // Unlike card instalments, cheques and bonds have a due date but no collection date when they
    // are first stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE TahsilatTarihi IS NULL AND Vade = '2026-06-30'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos") + count("SELECT COUNT(*) FROM tblBankaHareket"), 0);
}

TEST_F(FaturaOdemeEngineTest, RefusedOrFailedInvoicePaymentsWriteNothing)
{
    FaturaOdemeGirdisi tooMany = invoice(4, true, 100);
    tooMany.TaksitAdedi = 300;
    EXPECT_EQ(SaveFaturaOdeme(db, tooMany).kind, OdemeSonucu::Refused);
    FaturaOdemeGirdisi noCommission = invoice(4, true, 100);
    // A commission that could not be read is refused; it is not taken as zero, which would quietly
    // drop the withdrawal.
    noCommission.Kesinti.reset();
    EXPECT_EQ(SaveFaturaOdeme(db, noCommission).kind, OdemeSonucu::Refused);
    // Created only after the two refusals, so they cannot be owed to it. The remaining invoice is
    // valid and carries a commission, so its bank row is stopped by the trigger, and the voucher
    // and instalments must disappear with it.
    exec("CREATE TRIGGER stop_commission BEFORE INSERT ON tblBankaHareket BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(SaveFaturaOdeme(db, invoice(4, true, 100)).kind, OdemeSonucu::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket") + count("SELECT COUNT(*) FROM tblPos"), 0);
}

} // namespace
