/*
 * Drives the cash and bank routines against a company database and checks both what they return
 * and what they store. Rows are either saved through the input structures or written directly by
 * the helpers, then read back as ledgers, balances and daily reports. Many expected figures are
 * worked out by hand from the rows of the test, so adding or changing a row in a shared SetUp
 * shifts the totals of the tests built on it. The month fixture instead compares reports with
 * separately calculated balances, day by day.
 */
#include "tests/cashbank/CashBankData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "cashbank/mdlBanka.h"
#include "cashbank/mdlGunlukKasa.h"
#include "cashbank/mdlKasa.h"
#include "platform/dao/Dates.h"
#include "shell/CardRecords.h"

using dao::Currency;
using namespace cashbank_test;

namespace {

// A Tuesday. The daily report fixture also writes this day as the literal '2025-06-10' in its SQL,
// so the two have to change together.
const QDate kGun(2025, 6, 10);

Currency c(double v)
{
    return Currency::fromDouble(v);
}

// Gives the tests two bank accounts, a second cash box and one current account. Box 1, MERKEZ
// KASA, is not added here, yet tests look it up by name and expect KasaID 1, so it has to be
// present once the base SetUp has run.
class CashBankEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, since the rows below need its database.
        CompanyDatabaseTest::SetUp();
        addKasa(db, 2, "ŞUBE KASA");
        addBanka(db, 1, "AKBANK", "111", true);
        addBanka(db, 2, "İŞ BANKASI", "222");
        exec("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ VELİ')");
    }
    // Reads the first value of any query as a whole number, so it also serves to fetch a single
    // id, not just a COUNT.
    qint64 count(const QString& sql) { return db.scalar(sql).asLong(); }
};

// ---------------------------------------------------------------- income and expense

TEST_F(CashBankEngineTest, IncomeAndExpenseChecksAndStores)
{
    KasaIslemInput in;
    in.Tarih = kGun;
    // With both amounts and the name missing, the message about the amount wins, which fixes the
    // order of the checks.
    EXPECT_EQ(SaveKasaIslem(db, in).message, "Ödeme veya tahsilat belirleyiniz."); // even without a name
    in.Odeme = "150";
    const KasaIslemResult noName = SaveKasaIslem(db, in);
    EXPECT_EQ(noName.kind, KasaIslemResult::Refused);
    EXPECT_EQ(noName.message, "Kasa İşlemi Adı kısmını boş geçemezsiniz.");
    EXPECT_EQ(noName.field, KasaIslemField::Islem);
    // A refusal must leave the table untouched, so the entry saved next is the only row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasaIslem"), 0);

    in.Islem = "KİRA";
    in.KasaAdi = "şube kasa"; // names compare with Turkish case folding
    in.Maliyet = true;
    const KasaIslemResult saved = SaveKasaIslem(db, in);
    ASSERT_EQ(saved.kind, KasaIslemResult::Saved) << saved.message.toStdString();
    dao::Query q = db.query("SELECT Tarih, Islem, Aciklama, Gelir, Gider, Maliyet, KasaID FROM tblKasaIslem WHERE KasaIslemID = ?",
                            {saved.KasaIslemID});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asDate(), kGun);
    EXPECT_EQ(q.value(1).asString(), "KİRA");
    EXPECT_EQ(q.value(2).asString(), "-");
    // Tahsilat was never filled in; an empty amount beside a given one is stored as zero and is no
    // error.
    EXPECT_EQ(q.value(3).asCurrency(), Currency());
    EXPECT_EQ(q.value(4).asCurrency(), c(150));
    EXPECT_TRUE(q.value(5).asBool());
    // Box 2 is ŞUBE KASA, found from the lower-case text typed above.
    EXPECT_EQ(q.value(6).asInt(), 2);

    // A correction changes that entry alone; a box name that names no box gives 0.
    in.KasaIslemID = saved.KasaIslemID;
    // Amounts are read in Turkish notation: the dot groups thousands and the comma starts the
    // decimals, so this is 1234.5. Odeme still holds 150, so the entry now carries both an income
    // and an expense.
    in.Tahsilat = "1.234,5";
    in.KasaAdi = "YOK";
    ASSERT_EQ(SaveKasaIslem(db, in).kind, KasaIslemResult::Saved);
    EXPECT_EQ(db.scalar("SELECT Gelir FROM tblKasaIslem").asCurrency(), c(1234.5));
    EXPECT_EQ(db.scalar("SELECT KasaID FROM tblKasaIslem").asInt(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasaIslem"), 1);

    in.KasaIslemID = 999; // gone meanwhile
    // An update that meets no row has to be reported as a failure, otherwise the caller would take
    // the correction as stored.
    EXPECT_EQ(SaveKasaIslem(db, in).kind, KasaIslemResult::Failed);
    in.KasaIslemID = 0;
    // Text that is no number gives Failed and not Refused, even though Tahsilat still holds a
    // readable amount. The id is back to 0, so a wrongly accepted entry would show up as a second
    // row in the count below.
    in.Odeme = "on beş";
    EXPECT_EQ(SaveKasaIslem(db, in).kind, KasaIslemResult::Failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasaIslem"), 1);
}

// ---------------------------------------------------------------- bank movements

TEST_F(CashBankEngineTest, EachMovementKindStoresTheFieldsItUses)
{
    // The three variants are the expected columns: an invalid one means the column must be NULL
    // for that kind. KasaID has two meanings, the cash box for BankaKasa and the source bank
    // account for BankaHesaptan. Both cases expect 2, once for ŞUBE KASA and once for İŞ BANKASI.
    struct Case {
        int tipi;
        QVariant hesapNo, cariId, kasaId;
        double cekilen;
    };
    const Case cases[] = {
        {BankaNakit, {}, {}, {}, 30},
        {BankaHavale, "TR99", {}, {}, 30},
        {BankaCari, "TR99", "C1", {}, 30},
        {BankaKasa, {}, {}, 2, 30},
        {BankaHesaptan, {}, {}, 2, 0}, // the source account; a withdrawn amount typed before stays out
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tipi);
        BankaHareketInput in;
        in.Tarih = kGun;
        in.Tipi = k.tipi;
        // Every input is filled for every kind, so only Tipi can decide what is stored. An account
        // is named by its name and number with a space between, here the row with BankaID 1.
        in.Banka = "AKBANK 111";
        in.Kaynak = "İŞ BANKASI 222";
        in.Kasa = "ŞUBE KASA";
        in.Cari = "ALİ VELİ";
        in.HesapNo = "TR99";
        in.Yatan = "100,00";
        in.Cekilen = "30,00";
        in.Masraf = "2,00";
        in.Aciklama = "NOT";
        const BankaHareketResult r = SaveBankaHareket(db, in);
        ASSERT_EQ(r.kind, BankaHareketResult::Saved) << r.message.toStdString();
        dao::Query q = db.query("SELECT Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi, HesapNo, CariID, KasaID "
                                "FROM tblBankaHareket WHERE HareketID = ?",
                                {r.HareketID});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).asDate(), kGun);
        EXPECT_EQ(q.value(1).asInt(), 1);
        EXPECT_EQ(q.value(2).asCurrency(), c(100));
        // The input is 30,00 for every kind, but a transfer must store 0, because its amount is
        // the paid-in one alone.
        EXPECT_EQ(q.value(3).asCurrency(), c(k.cekilen));
        EXPECT_EQ(q.value(4).asCurrency(), c(2));
        EXPECT_EQ(q.value(5).asString(), "NOT");
        EXPECT_EQ(q.value(6).asInt(), k.tipi);
        for (const auto& [column, expected] : {std::pair{7, k.hesapNo}, {8, k.cariId}, {9, k.kasaId}}) {
            // An invalid variant turns into empty text, so the text comparison below cannot tell a
            // NULL column from an empty one; this check does.
            EXPECT_EQ(q.value(column).isNull(), expected.isNull()) << column;
            EXPECT_EQ(q.value(column).asString(), expected.toString()) << column;
        }
    }
}

TEST_F(CashBankEngineTest, MovementsThatNameNothingAreRefused)
{
    // Each case breaks one rule and names the message and the input field that the refusal must
    // point to. The zero amounts come both as 0 and as 0,00, and the transfer without amount has
    // 50 withdrawn, which does not count for that kind.
    struct Case {
        const char* what;
        int tipi;
        QString banka, kaynak, kasa, cari, yatan, cekilen;
        const char* message;
        BankaHareketField field;
    };
    const Case cases[] = {
        {"no account", BankaNakit, "", "", "", "", "10", "0", "Banka hesabını seçmeden işleminizi kaydedemezsiniz.",
         BankaHareketField::Banka},
        {"a charge alone", BankaNakit, "AKBANK 111", "", "", "", "0,00", "0,00",
         "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz.", BankaHareketField::Cekilen},
        {"transfer without amount", BankaHesaptan, "AKBANK 111", "İŞ BANKASI 222", "", "", "0", "50",
         "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz.", BankaHareketField::Yatan},
        {"same accounts", BankaHesaptan, "AKBANK 111", "AKBANK 111", "", "", "10", "0",
         "Para transferi için kaynak banka hesabı ile hedef banka hesabı aynı olamaz.", BankaHareketField::Kaynak},
        {"no current account", BankaCari, "AKBANK 111", "", "", "", "10", "0", "Cari hesap adı belirtilmesi zorunludur.",
         BankaHareketField::Cari},
        {"unknown current account", BankaCari, "AKBANK 111", "", "", "KİMSE", "10", "0", "Seçilen cari hesap bulunamadı.",
         BankaHareketField::Cari},
        {"unknown account", BankaNakit, "AKBANK 999", "", "", "", "10", "0", "Seçilen banka hesabı bulunamadı.",
         BankaHareketField::Banka},
        {"unknown cash box", BankaKasa, "AKBANK 111", "", "YOK KASA", "", "10", "0", "Seçilen kasa bulunamadı.",
         BankaHareketField::Kasa},
        {"no source account", BankaHesaptan, "AKBANK 111", "", "", "", "10", "0",
         "Kaynak banka hesabı belirtilmesi zorunludur.", BankaHareketField::Kaynak},
        {"unknown source account", BankaHesaptan, "AKBANK 111", "YOK 1", "", "", "10", "0",
         "Seçilen kaynak banka hesabı bulunamadı.", BankaHareketField::Kaynak},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BankaHareketInput in;
        in.Tarih = kGun;
        in.Tipi = k.tipi;
        in.Banka = k.banka;
        in.Kaynak = k.kaynak;
        in.Kasa = k.kasa;
        in.Cari = k.cari;
        in.Yatan = k.yatan;
        in.Cekilen = k.cekilen;
        // A charge is present in every case, so none of the refusals can come from an empty
        // charge, and the case with zero amounts shows that a charge by itself is no movement.
        in.Masraf = "5";
        const BankaHareketResult r = SaveBankaHareket(db, in);
        EXPECT_EQ(r.kind, BankaHareketResult::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(k.message));
        EXPECT_EQ(r.field, k.field);
    }
    // Checked once after the loop, this covers all the cases: a single stored row from any of them
    // would show.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket"), 0);
}

TEST_F(CashBankEngineTest, ALookUpTheDatabaseCannotAnswerFailsWithItsText)
{
    // From here on each lookup must report the database's failure. The inputs below are complete
    // and valid, so a Refused result, such as one for an account not found, would mean that a
    // failed query was taken for an empty answer.
    db.close();
    const QString closed = QStringLiteral("Veritabanı açık değil.");
    KasaIslemInput kasa;
    kasa.Tarih = kGun;
    kasa.KasaAdi = "MERKEZ KASA";
    kasa.Islem = "KİRA";
    kasa.Odeme = "10";
    kasa.Tahsilat = "0";
    const KasaIslemResult k = SaveKasaIslem(db, kasa);
    EXPECT_EQ(k.kind, KasaIslemResult::Failed);
    EXPECT_EQ(k.message, closed);
    // The kinds differ in what they look up besides the bank account: nothing more, a cash box, a
    // current account or a second bank account.
    for (const int tipi : {BankaNakit, BankaKasa, BankaCari, BankaHesaptan}) {
        SCOPED_TRACE(tipi);
        BankaHareketInput in;
        in.Tarih = kGun;
        in.Tipi = tipi;
        in.Banka = "AKBANK 111";
        in.Kaynak = "İŞ BANKASI 222";
        in.Kasa = "ŞUBE KASA";
        in.Cari = "ALİ VELİ";
        in.Yatan = "10";
        in.Cekilen = "0";
        in.Masraf = "0";
        const BankaHareketResult r = SaveBankaHareket(db, in);
        EXPECT_EQ(r.kind, BankaHareketResult::Failed);
        EXPECT_EQ(r.message, closed);
    }
    KasaDefteriKriter kk;
    kk.KasaAdi = "MERKEZ KASA";
    EXPECT_EQ(KasaDefteriWhere(db, kk).error(), closed);
    BankaDefteriKriter bk;
    bk.Hesap = "AKBANK 111";
    EXPECT_EQ(BankaDefteriWhere(db, bk).error(), closed);
    EXPECT_TRUE(BankaDefteriWhere(db, {}).ok()); // no account named: nothing to look up
    EXPECT_EQ(GunlukKasaRaporuHesapla(db, kGun, "MERKEZ KASA").error(), closed);
    // An empty name stands for all the boxes. Only the presence of an error text is checked here,
    // not its wording.
    const failure::Result<GunlukKasaRaporu> everyBox = GunlukKasaRaporuHesapla(db, kGun, {});
    EXPECT_FALSE(everyBox.ok());
    EXPECT_FALSE(everyBox.error().isEmpty());
}

// ---------------------------------------------------------------- bank ledger

TEST_F(CashBankEngineTest, BankLedgerGathersEveryLineKind)
{
    // This is a Monday, which is why most lines below carry PAZARTESİ; the card lines fall on
    // their collection day, Thursday 5 June, and carry PERŞEMBE.
    const QDate d1(2025, 6, 2);
    // The charge of 3 must not change the ledger line, which is expected as 100 paid in and 0
    // withdrawn.
    addBankaHareket(db, d1, BankaNakit, 1, 100, 0, 3);
    addBankaHareket(db, d1, BankaHavale, 1, 0, 40);
    addBankaHareket(db, d1, BankaCari, 1, 25, 0, 0, {}, "C1");
    addBankaHareket(db, d1, BankaCari, 1, 25, 0, 0, {}, "YOK"); // no such account: no line
    addBankaHareket(db, d1, BankaKasa, 2, 60, 0, 0, 1);
    // One stored row moves 70 from account 1, held in KasaID, to account 2, held in BankaID. The
    // ledger has to show it twice, as withdrawn from the one and paid into the other.
    const qint64 transfer = addBankaHareket(db, d1, BankaHesaptan, 2, 70, 0, 0, 1);
    const qint64 pos = addPos(db, 1, 300, 6);
    Money card{d1, 3, false, 100, 1, {}, QDate(2025, 6, 5), 1, false, false, false, 0, int(pos)};
    addMoney(db, card);
    // The instalment is otherwise identical, so its absence from the ledger can only come from the
    // collection date lying past 30 June.
    card.tahsilat = QDate(2025, 8, 5); // after the last date
    addMoney(db, card);
    // A payment the dealer made by card is withdrawn from the voucher's account.
    addMoney(db, {d1, 3, true, 35, 0, {}, QDate(2025, 6, 5), 1, false, false, false, 0, int(addPos(db, 1, 35, 0))});
    // Cheques through the bank: a given one on its account, a received one on no single account.
    addMoney(db, {d1, 1, true, 80, 0, "TAHSİL EDİLDİ", d1, 0, true, false, false, 2});
    // The row names account 14, but the expected line has an empty account, so a received cheque
    // must show up without one.
    addMoney(db, {d1, 1, false, 90, 0, "TAHSİL EDİLDİ", d1, 0, true, false, false, 14});
    // Same state and day as the cheque before it, but Kasasiz is false, so the money belongs to a
    // cash box and not to the bank ledger.
    addMoney(db, {d1, 1, false, 500, 0, "TAHSİL EDİLDİ", d1, 1, false}); // through the cash box
    addMoney(db, {d1, 2, false, 500, 0, "TAHSİL EDİLDİ", d1, 0, true});  // a bond

    const failure::Result<> filled = FillBankaDefteri(db, QDate(1900, 1, 1), QDate(2025, 6, 30));
    ASSERT_TRUE(filled.ok()) << filled.error().toStdString();
    // Bank movements, mIslemTipi 0, come before money rows, 1, and within each the row id gives
    // the order of insertion. The two lines of the transfer share their id, so the account has to
    // settle their order.
    dao::Query q = db.query("SELECT mCariID, mHesapAdi, mIslem, Borc, Alacak, mIslemTipi, mIslemKodu FROM tblCariDefter "
                            "ORDER BY mIslemTipi, mIslemKodu, mCariID");
    QStringList lines;
    while (q.next())
        lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.value(0).asString(), q.value(1).asString(), q.value(2).asString())
                     .arg(q.value(3).asCurrency().toDouble())
                     .arg(q.value(4).asCurrency().toDouble())
                     .arg(q.value(5).asInt());
    EXPECT_EQ(lines, (QStringList{
                         "1|HESABA NAKİT YATAN/ÇEKİLEN|PAZARTESİ|100|0|0",
                         "1|HESABA HAVALE YATAN/ÇEKİLEN|PAZARTESİ|0|40|0",
                         "1|ALİ VELİ YATAN/ÇEKİLEN|PAZARTESİ|25|0|0",
                         "2|MERKEZ KASA KASASINDAN YATAN/ÇEKİLEN|PAZARTESİ|60|0|0",
                         "1|AKBANK-111 HESABINDAN YATAN/ÇEKİLEN|PAZARTESİ|0|70|0",
                         "2|İŞ BANKASI-222 HESABINDAN YATAN/ÇEKİLEN|PAZARTESİ|70|0|0",
                         "1|POS CİHAZI HAREKETİ|PERŞEMBE|100|0|1", // the money charged, not less the discount
                         "1|POS CİHAZI HAREKETİ|PERŞEMBE|0|35|1",
                         "2|ÖDENEN ÇEK|PAZARTESİ|0|80|1",
                         "|TAHSİL EDİLEN ÇEK|PAZARTESİ|90|0|1",
                     }));
    // Both halves of the transfer must lead back to the same stored movement.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariDefter WHERE mIslemKodu = ?", {transfer}).asInt(), 2);

    // The filters: one account, paid in only; a text that names no account lists nothing.
    BankaDefteriKriter k;
    k.Hesap = "İŞ BANKASI 222";
    const failure::Result<BankaDefteriToplam> t = BankaDefteriToplamlari(db, BankaDefteriWhere(db, k).value());
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    // Account 2 received 60 from the cash box and 70 by transfer; the 80 withdrawn is the cheque
    // given on it.
    EXPECT_EQ(t.value().Yatan, c(130));
    EXPECT_EQ(t.value().Cekilen, c(80));
    k.Yon = BankaYonu::Yatanlar;
    // The account id is compared as quoted text, since mCariID holds it as a string and is empty
    // for received cheques.
    EXPECT_EQ(BankaDefteriWhere(db, k).value(), " Where mCariID='2' AND Borc > 0");
    EXPECT_EQ(BankaDefteriToplamlari(db, BankaDefteriWhere(db, k).value()).value().Cekilen, Currency());
    k = {};
    // A name without its number matches no account. The total must then be zero, not that of the
    // whole ledger, as it would be if the filter were dropped.
    k.Hesap = "AKBANK";
    EXPECT_EQ(BankaDefteriToplamlari(db, BankaDefteriWhere(db, k).value()).value().Yatan, Currency());
    k = {};
    // The movements of 2 June fall outside, which leaves the card instalment of 100 collected on 5
    // June as the only money paid in.
    k.IlkTarih = QDate(2025, 6, 3);
    k.SonTarih = QDate(2025, 6, 30);
    EXPECT_EQ(BankaDefteriWhere(db, k).value(), " Where mTarih>=DateValue('03.06.2025') AND mTarih<=DateValue('30.06.2025')");
    EXPECT_EQ(BankaDefteriToplamlari(db, BankaDefteriWhere(db, k).value()).value().Yatan, c(100));

    // Read as one statement, the lines are the work table's rows in its order, whatever the filter
    // and the sort (equal values keep that order); so are their totals.
    addBankaHareket(db, QDate(2025, 5, 30), BankaNakit, 2, 10, 0); // a later row of an earlier date
    addBankaHareket(db, d1, BankaHavale, 2, 0, 40);
    const failure::Result<> refilled = FillBankaDefteri(db, QDate(1900, 1, 1), QDate(2025, 6, 30));
    ASSERT_TRUE(refilled.ok()) << refilled.error().toStdString();
    // The parentheses let the statement stand after FROM in place of the table name, with the same
    // filters and sorts put behind it.
    const QString statement = "(" + BankaDefteriSql(QDate(1900, 1, 1), QDate(2025, 6, 30)) + ")";
    // Turns each row into one text of nine columns, so that comparing two lists checks content and
    // order at once.
    const auto rows = [&](const QString& sql) {
        QStringList out;
        dao::Query r = db.query("SELECT mCariID, mTarih, mIslem, mHesapAdi, Borc, Alacak, mAciklama, mIslemTipi, mIslemKodu FROM " + sql);
        while (r.next()) {
            QStringList cells;
            for (int i = 0; i < 9; ++i)
                cells << r.value(i).asString();
            out << cells.join('|');
        }
        return out;
    };
    for (const QString tail : {"", " Where mCariID='2'", " Where mTarih>=DateValue('01.06.2025') AND Borc > 0", " order by mHesapAdi",
                               " order by mTarih", " Where Alacak > 0 order by Alacak"}) {
        const bool sorted = tail.contains("order by");
        const QStringList expected = rows("tblCariDefter" + tail + (sorted ? ", rowid" : ""));
        // Rows with equal sort values need a tie-break on both sides: rowid in the work table, the
        // three Sira columns in the statement. A filter without a sort gets the Sira order in
        // full, while the bare statement must already come out in the table's order.
        const QString order = sorted ? ", Sira0, Sira1, Sira2" : tail.isEmpty() ? "" : " order by Sira0, Sira1, Sira2";
        EXPECT_EQ(rows(statement + tail + order), expected) << tail.toStdString();
        // The size is pinned only for the unfiltered list: the ten lines from before plus the two
        // movements just added. Twelve also shows that filling again replaces the old lines
        // instead of adding to them.
        EXPECT_EQ(expected.size(), tail.isEmpty() ? 12 : expected.size());
        // Totals take only the filter, so the sort is cut off: " Where Alacak > 0 order by Alacak"
        // becomes " Where Alacak > 0", and a tail that is just a sort becomes empty.
        const QString clause = tail.section(" order by", 0, 0);
        const auto fromLines = BankaDefteriToplamlari(db, clause, statement);
        const auto fromTable = BankaDefteriToplamlari(db, clause);
        ASSERT_TRUE(fromLines.ok() && fromTable.ok());
        EXPECT_EQ(fromLines.value().Yatan, fromTable.value().Yatan) << tail.toStdString();
        EXPECT_EQ(fromLines.value().Cekilen, fromTable.value().Cekilen) << tail.toStdString();
    }
}

// ---------------------------------------------------------------- cash ledger

TEST_F(CashBankEngineTest, CashLedgerCarriesItsBalanceAndTotals)
{
    // The day before the period matters: its 1000 must appear in the carried balance and stay out
    // of the period's totals.
    const QDate before(2025, 6, 1);
    addMoney(db, {before, 0, false, 1000, 0, {}, before});                        // carried
    addMoney(db, {kGun, 0, false, 200, 0, {}, kGun});                             // cash collected
    addMoney(db, {kGun, 1, false, 300, 0, "TAHSİL EDİLDİ", kGun});                // cheque collected
    addMoney(db, {kGun, 1, false, 999, 0, "VADEDE", kGun});                       // not collected
    addMoney(db, {kGun, 0, true, 50, 0, {}, kGun, 2});                            // other box
    addKasaIslem(db, kGun, 1, "KİRA", 0, 120);
    addBankaHareket(db, kGun, BankaKasa, 1, 400, 0, 0, 1);                        // to the bank

    KasaDefteriKriter k;
    k.KasaAdi = "MERKEZ KASA";
    k.IlkTarih = kGun;
    const KasaDefteriFiltre f = KasaDefteriWhere(db, k).value();
    EXPECT_EQ(f.KasaID, 1);
    EXPECT_EQ(f.clause, " Where mKasaID=1 AND mTarih>=dateValue('10.06.2025')");
    QString error;
    const failure::Result<KasaDefteriToplam> sums = KasaDefteriToplamlari(db, f.clause);
    ASSERT_TRUE(sums.ok()) << sums.error().toStdString();
    const KasaDefteriToplam& t = sums.value();
    // The collections are 200 in cash and the cheque of 300. The payments are the rent of 120 and
    // the 400 taken to the bank, which leaves the box although it is a deposit for the account.
    EXPECT_EQ(t.Tahsilat, c(500));
    EXPECT_EQ(t.Odeme, c(520));
    // The balance is the cash at the start of the given day, so none of the day's own rows are in
    // it.
    const Currency carried = CalcKasaBalance(db, kGun, 1).value();
    EXPECT_EQ(carried, c(1000));
    // The carried cash plus the period's net is the cash at the end of the period.
    EXPECT_EQ(carried + t.Tahsilat - t.Odeme, CalcKasaBalance(db, kGun.addDays(1), 1).value());

    k = {};
    k.Islem = "KİRA";
    k.Yon = KasaYonu::Odemeler;
    EXPECT_EQ(KasaDefteriWhere(db, k).value().clause, " Where mIslem='KİRA' AND mOdeme > 0");
    EXPECT_EQ(KasaDefteriToplamlari(db, KasaDefteriWhere(db, k).value().clause).value().Odeme, c(120));
    k = {};
    k.Islem = "O'NUN"; // a quote stays inside its literal
    // No entry has this name, so the sum is zero; a quote that ended the literal early would make
    // the statement invalid instead.
    EXPECT_EQ(KasaDefteriToplamlari(db, KasaDefteriWhere(db, k).value().clause).value().Odeme, Currency());
}

// The ledger as the screen opens it: every kind in date order, each kind's rows in their own order
// on a day, read from the date indexes and merged, with no sort of every row before the first.
TEST_F(CashBankEngineTest, CashLedgerMergesItsKindsFromTheDateIndexes)
{
    // The 30 May rows are inserted after later days on purpose of the check: in insertion order
    // they would come out in the wrong place.
    const QDate d1(2025, 6, 2), d2(2025, 6, 3), d0(2025, 5, 30);
    addMoney(db, {d1, 0, false, 200, 0, {}, d1});
    addMoney(db, {d1, 0, true, 50, 0, {}, d1, 2});
    addMoney(db, {d0, 0, false, 10, 0, {}, d0});                        // a later row of an earlier day
    addMoney(db, {d2, 1, false, 300, 0, "TAHSİL EDİLDİ", d2});          // cheque collected
    addMoney(db, {d1, 2, true, 70, 0, "TAHSİL EDİLDİ", d1});            // bond paid
    addMoney(db, {d1, 1, false, 999, 0, "VADEDE", d1});                 // not collected
    addMoney(db, {d1, 0, false, 888, 0, {}, d1, 1, true});              // outside the cash boxes
    addMoney(db, {d1, 3, false, 777, 0, {}, d1, 1, false, false, false, 0, 1}); // a card instalment
    addMoney(db, {d1, 0, false, 666, 0, {}, QDate()});                  // no collection day
    addKasaIslem(db, d2, 1, "KİRA", 0, 120);
    addKasaIslem(db, d1, 2, "SATIŞ", 40, 0);
    addKasaIslem(db, d0, 1, "ELEKTRİK", 0, 15);
    addBankaHareket(db, d2, BankaKasa, 1, 400, 0, 0, 1);
    addBankaHareket(db, d0, BankaKasa, 2, 0, 30, 0, 2);
    addBankaHareket(db, d1, BankaNakit, 1, 500, 0);                     // not a cash box's

    const QString source = KasaDefteriSource(db);
    const auto rows = [&](const QString& from) {
        QStringList out;
        // No ORDER BY is added, so the order of the rows has to come from the source itself.
        dao::Query q = db.query("SELECT mTarih, mTipi, mOdeme, mTahsilat, mKasaID, mIslem FROM " + from);
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.value(0).asString())
                       .arg(q.value(1).asInt())
                       .arg(q.value(2).asCurrency().toDouble())
                       .arg(q.value(3).asCurrency().toDouble())
                       .arg(q.value(4).asInt())
                       .arg(q.value(5).asString());
        return out;
    };
    // The fields are date, kind, paid, collected, box and text. Kind 0 is a money row, 1 an income
    // or expense entry, 2 a bank movement. Cheques and bonds are therefore kind 0, and on 2 June
    // the bond of 70 stands before the income entry although it was collected the same day.
    const QStringList expected{
        "2025-05-30|0|0|10|1|NAKİT TAHSİLAT - ALİ VELİ",
        "2025-05-30|1|15|0|1|ELEKTRİK",
        "2025-05-30|2|0|30|2|BANKADAN ÇEKİLEN - İŞ BANKASI",
        "2025-06-02|0|0|200|1|NAKİT TAHSİLAT - ALİ VELİ",
        "2025-06-02|0|50|0|2|NAKİT ÖDEME - ALİ VELİ",
        "2025-06-02|0|70|0|1|SENET ÖDEME - ALİ VELİ",
        "2025-06-02|1|0|40|2|SATIŞ",
        "2025-06-03|0|0|300|1|ÇEK TAHSİLAT - ALİ VELİ",
        "2025-06-03|1|120|0|1|KİRA",
        "2025-06-03|2|400|0|1|BANKAYA YATAN - AKBANK",
    };
    EXPECT_EQ(rows(source), expected);
    // The same rows as the statement whose kinds' OR may take the Tipi index.
    QString byKind = source;
    // In SQLite a unary plus before a column keeps that term from using an index. Taking it away
    // frees the planner to choose another path, and the rows must stay the same.
    byKind.replace("+h.Tipi", "h.Tipi");
    // Makes sure that the replacement found something; without it the next comparison would just
    // repeat the first one.
    ASSERT_NE(byKind, source);
    EXPECT_EQ(rows(byKind), expected);
    // From 2 June on, box 1 keeps five of the ten rows: the first three are earlier, and the
    // entries at 4 and 6 belong to box 2.
    EXPECT_EQ(rows(source + " Where mKasaID=1 AND mTarih>=dateValue('02.06.2025')"),
              QStringList({expected[3], expected[5], expected[7], expected[8], expected[9]}));

    // A company without statistics: each kind from a date index, merged, also for one cash box.
    const struct {
        // Only the index for the income and expense entries changes with the filter; the ones for
        // money rows and bank movements are the same in both plans.
        const char* clause;
        const char* entries;
    } plans[] = {{"", "ix_tblKasaIslem_Tarih"}, {" Where mKasaID=1", "ix_tblKasaIslem_KasaID"}};
    for (const auto& p : plans) {
        QStringList plan;
        dao::Query q = db.query("EXPLAIN QUERY PLAN SELECT * FROM " + source + p.clause);
        // The fourth column of EXPLAIN QUERY PLAN holds the readable step, such as the use of an
        // index or of a temporary tree.
        while (q.next())
            plan << q.value(3).asString();
        const QString steps = plan.join('\n');
        SCOPED_TRACE(p.clause + std::string("\n") + steps.toStdString());
        EXPECT_TRUE(steps.contains("MERGE (UNION ALL)"));
        for (const char* index : {"ix_tblCariHareket_TahsilatTarihi", p.entries, "ix_tblBankaHareket_Tipi"})
            EXPECT_TRUE(steps.contains(index)) << index;
        // SQLite reports this step when it has to collect and sort rows first. It would delay the
        // first row of the ledger until all had been read.
        EXPECT_FALSE(steps.contains("USE TEMP B-TREE FOR ORDER BY"));
    }
}

TEST_F(CashBankEngineTest, CashLedgerDeleteKeepsDocumentsWhole)
{
    const qint64 cash = addMoney(db, {kGun, 0, false, 200, 0, {}, kGun});
    const qint64 cheque = addMoney(db, {kGun, 2, false, 300, 0, "TAHSİL EDİLDİ", kGun});
    // The status is what sets this cash row apart from the plain one above: cash with a collected
    // status is the down payment of a document, which must not be deleted from the ledger alone.
    const qint64 downPayment = addMoney(db, {kGun, 0, false, 75, 0, "TAHSİL EDİLDİ", kGun});
    const qint64 entry = addKasaIslem(db, kGun, 1, "KİRA", 0, 120);
    const qint64 bank = addBankaHareket(db, kGun, BankaKasa, 1, 400, 0, 0, 1);

    // The second argument is the kind shown in the ledger, so a bond goes in as 0 like any money
    // row. It is not deleted but put back to waiting: status VADEDE and no collection date.
    EXPECT_EQ(DeleteKasaHareketi(db, 0, qint32(cheque)).kind, KasaSilResult::Reverted);
    dao::Query q = db.query("SELECT Durumu, TahsilatTarihi FROM tblCariHareket WHERE HareketID = ?", {cheque});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asString(), "VADEDE");
    EXPECT_TRUE(q.value(1).isNull());
    const KasaSilResult refused = DeleteKasaHareketi(db, 0, qint32(downPayment));
    EXPECT_EQ(refused.kind, KasaSilResult::Refused);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(DeleteKasaHareketi(db, 0, qint32(cash)).kind, KasaSilResult::Deleted);
    EXPECT_EQ(DeleteKasaHareketi(db, 1, qint32(entry)).kind, KasaSilResult::Deleted);
    EXPECT_EQ(DeleteKasaHareketi(db, 2, qint32(bank)).kind, KasaSilResult::Deleted);
    EXPECT_EQ(DeleteKasaHareketi(db, 0, qint32(cash)).kind, KasaSilResult::Deleted); // already gone: nothing to do
    // The reverted bond and the refused down payment remain; the cash row is gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasaIslem") + count("SELECT COUNT(*) FROM tblBankaHareket"), 0);
}

// ---------------------------------------------------------------- daily cash report

class DailyCashReportTest : public CashBankEngineTest {
protected:
    void SetUp() override
    {
        CashBankEngineTest::SetUp();
        exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'İLAÇ')");
        // A cash sale at two VAT rates with a 10 % discount: (100 + 50) x 0,9 + VAT.
        document(1, 1, true, "NAKİT", 10, {{2, 50, 18}, {1, 50, 8}});
        document(2, 2, true, "NAKİT", 0, {{1, 10, 0}});          // other box
        document(3, 1, true, "AÇIK HESAP", 0, {{1, 40, 0}});     // on credit
        document(4, 1, false, "NAKİT", 0, {{3, 20, 0}});         // cash purchase
        // The header has no discount and its only line names a stock card that does not exist. No
        // report figure may include it.
        exec("INSERT INTO tblMalHareketUst (HareketID, CariID, KasaID, Tarih, Cikis, OdemeTipi, IskontoOrani) "
             "VALUES (5, 'C1', 1, '2025-06-10', 1, 'NAKİT', 0)");
        // Amounts written straight into the SQL are in ten-thousandths, so 99990000 means 9999
        // and, in the statement below, 250000 means 25. The helpers take whole units instead.
        exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (5, 'YOK', 1, 99990000, 0, 0)");
        exec("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, KasaID, Tarih, Cikis, OdemeTipi, Tutar) VALUES "
             "(1, 'C1', 1, '2025-06-10', 1, 'NAKİT', 250000), (2, 'C1', 1, '2025-06-10', 1, 'AÇIK HESAP', 990000)");
        addMoney(db, {kGun, 0, false, 100, 5, {}, kGun});                              // M1: 100, discount aside
        addMoney(db, {kGun, 1, false, 40, 0, "TAHSİL EDİLDİ", kGun});                 // M1 cheque
        addMoney(db, {kGun, 0, true, 30, 0, {}, kGun});                                // M2
        addMoney(db, {kGun, 2, true, 20, 0, "TAHSİL EDİLDİ", kGun});                  // M2 bond
        addMoney(db, {kGun, 0, false, 7, 0, {}, kGun, 1, false, false, true});        // M3
        addMoney(db, {kGun, 0, true, 3, 0, {}, kGun, 1, false, false, true});         // M4
        // Both flags are set, and the row must count once, as salary: 500 under staff payments and
        // nothing under interest.
        addMoney(db, {kGun, 0, true, 500, 0, {}, kGun, 1, false, true, true});        // M5, also interest
        addMoney(db, {kGun, 0, false, 60, 0, {}, kGun, 2});                            // M1 of box 2
        addMoney(db, {kGun, 1, true, 45, 0, "TAHSİL EDİLDİ", kGun, 0, true, false, false, 1}); // M6 through the bank
        // The document date is 1 June but the collection date is 9 June, the day before the
        // report, so the 1000 is carried cash.
        addMoney(db, {QDate(2025, 6, 1), 0, false, 1000, 0, {}, kGun.addDays(-1)});    // carried cash
        addKasaIslem(db, kGun, 1, "KİRA", 15, 120);
        addKasaIslem(db, kGun, 2, "SU", 0, 9);
        addBankaHareket(db, kGun, BankaNakit, 1, 200, 50, 4);
        addBankaHareket(db, kGun, BankaHesaptan, 2, 70, 0, 1, 1);
        // A card voucher of 3 instalments; its commission of 6 is a bank withdrawal of its own (none here).
        const int pos = int(addPos(db, 1, 300, 6));
        for (int i = 0; i < 3; ++i)
            addMoney(db, {kGun, 3, false, 100, 0, {}, kGun.addMonths(i), 1, false, false, false, 0, pos});
        // A supplier the dealer paid by card in two instalments, one the day before and one on the day.
        const int paid = int(addPos(db, 2, 110, 0));
        addMoney(db, {kGun, 3, true, 30, 0, {}, kGun.addDays(-1), 1, false, false, false, 0, paid});
        addMoney(db, {kGun, 3, true, 80, 0, {}, kGun, 1, false, false, false, 0, paid});
    }
    struct Line {
        double adet, fiyat, kdv;
    };
    // Writes one header and its lines. The prices exclude VAT and the discount rate applies to the
    // whole document, so document 1 is worth (2 x 50 x 1.18 + 50 x 1.08) x 0.9 = 154.80. Each call
    // needs an id of its own, and 5 is taken by the header written directly.
    void document(int id, int kasa, bool cikis, const QString& odeme, double oran, std::initializer_list<Line> lines)
    {
        exec("INSERT INTO tblMalHareketUst (HareketID, CariID, KasaID, Tarih, Cikis, OdemeTipi, IskontoOrani, Iskonto) "
             "VALUES (?, 'C1', ?, '2025-06-10', ?, ?, ?, 0)",
             {id, kasa, cikis, odeme, oran});
        for (const Line& l : lines)
            exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (?, 'S1', ?, ?, ?, 0)",
                 {id, l.adet, money(l.fiyat), l.kdv});
    }
};

TEST_F(DailyCashReportTest, FiguresOfEveryBoxAndOfOneBox)
{
    const GunlukKasaRaporu all = GunlukKasaRaporuHesapla(db, kGun, {}).value();
    // The 90 and 45 are the two lines of document 1 after the discount; 10 is the sale of the
    // other box and 25 the stockless sale.
    EXPECT_EQ(all.PesinSatislar, c(90 * 1.18 + 45 * 1.08 + 10 + 25));
    EXPECT_EQ(all.PesinAlislar, c(60));
    // Only the goods sale on credit counts here; the stockless entry of 99 on credit does not.
    EXPECT_EQ(all.KrediliSatislar, c(40));
    EXPECT_EQ(all.MusteriTahsilatlari, c(100 + 40 + 60));
    // The cash payment of 30 and the bond of 20; the cheque paid through the bank has its own
    // figure, CekOdemeleri.
    EXPECT_EQ(all.CariHesapOdemeleri, c(50));
    EXPECT_EQ(all.VadeFarkiTahsilatlari, c(7));
    EXPECT_EQ(all.VadeFarkiOdemeleri, c(3));
    EXPECT_EQ(all.PersonelOdemeleri, c(500));
    EXPECT_EQ(all.CekOdemeleri, c(45));
    EXPECT_EQ(all.SatisDisiGelirler, c(15));
    EXPECT_EQ(all.AlisDisiGiderler, c(129));
    EXPECT_EQ(all.HesabaGirenler, c(200 - 4 + 70 - 1));
    // The charges of 4 and 1 are taken off here as well as from the money paid in, so they cancel
    // out between the two figures: 265 in less 195 out leaves 70, the same as without them.
    EXPECT_EQ(all.HesaptanCikanlar, c(50 + 70 - 4 - 1 + 80)); // the card payment left the bank
    EXPECT_EQ(all.PosCihaziGelirleri, c(100)); // the commission is the voucher's bank withdrawal
    // Worked out by hand: before the day only the first card payment; on the day a deposit of
    // 200 less a withdrawal of 50, a given cheque of 45, the card collection of 100 and the card
    // payment of 80 (the transfer between two accounts nets to nothing).
    EXPECT_EQ(all.DevredenBanka, c(-30));
    // The result is 95: the carried -30 plus a net 125 for the day.
    EXPECT_EQ(all.BankaToplami, c(-30 + 200 - 50 - 45 + 100 - 80));
    EXPECT_EQ(all.DevredenKasa, c(1000));
    EXPECT_EQ(all.GunlukKasa, all.TahsilatlarToplami - all.OdemelerToplami);
    // The day's cash plus the carried cash is the cash at the start of the next day.
    EXPECT_EQ(all.KasaToplami, CalcKasaBalance(db, kGun.addDays(1), 0).value());
    EXPECT_EQ(all.GenelKasaToplami, all.KasaToplami + all.BankaToplami);


    const GunlukKasaRaporu one = GunlukKasaRaporuHesapla(db, kGun, "ŞUBE KASA").value();
    EXPECT_EQ(one.PesinSatislar, c(10));
    EXPECT_EQ(one.MusteriTahsilatlari, c(60));
    EXPECT_EQ(one.AlisDisiGiderler, c(9));
    EXPECT_EQ(one.CekOdemeleri, c(45));         // bank figures cover every account
    EXPECT_EQ(one.HesabaGirenler, all.HesabaGirenler);
    // The id 2 is given directly, so this also checks that the report resolved the name to the
    // right box.
    EXPECT_EQ(one.KasaToplami, CalcKasaBalance(db, kGun.addDays(1), 2).value());

    // An unknown name gives no movements for the day, but the carried cash is still the 1000 of
    // all the boxes.
    const GunlukKasaRaporu nobody = GunlukKasaRaporuHesapla(db, kGun, "YOK KASA").value();
    EXPECT_EQ(nobody.PesinSatislar, Currency());
    EXPECT_EQ(nobody.GunlukKasa, Currency());
    EXPECT_EQ(nobody.DevredenKasa, c(1000));

    const QList<QPair<QString, Currency>> formulas = GunlukKasaFormulleri(all);
    // Has to stop the test on a mismatch, because the fixed index 32 below would be out of range
    // in a shorter list.
    ASSERT_EQ(formulas.size(), 35);
    EXPECT_EQ(formulas.first().first, "PesinSatislar");
    EXPECT_EQ(formulas[32].first, "GenelKasaToplami");
    EXPECT_EQ(formulas.last().first, "KasadanBankaya");
}

// A month of every kind of money, goods, cheque, card and bank movement, over two cash boxes, two
// bank accounts and rows that name no box. For every day the report's closing cash is the cash at
// the start of the next day, of each box and of all boxes, and its bank figure the bank's.
class DailyCashMonthTest : public CashBankEngineTest {
protected:
    void SetUp() override
    {
        CashBankEngineTest::SetUp();
        exec("INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'İLAÇ')");
        // All the rows of the month go in as one transaction, whose commit is checked at the end;
        // SQLite would otherwise commit each insert by itself.
        dao::Transaction tx(db);
        const QDate first(2025, 6, 1);
        // A fixed start makes the amounts the same on every run, so a failing day can be
        // reproduced.
        quint32 seed = 7;
        // Each call advances the seed, with unsigned arithmetic wrapping at 32 bits. amount(500)
        // gives 0.00 to 499.99, and every fourth call adds 0.0001, since the two lowest bits step
        // through all four values in turn. The very first call, amount(500), yields 470.7701. Such
        // fractions would expose a sum that rounds on the way.
        auto amount = [&seed](int units) { // kuruş, now and then a fourth decimal
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) % quint32(units * 100)) / 100.0 + ((seed & 3) == 0 ? 0.0001 : 0.0);
        };
        const int boxes[] = {1, 2, 0, 99}; // 0 and 99 name no box
        for (int i = 0; i < 30; ++i) {
            const QDate d = first.addDays(i);
            // The four entries rotate with the day, and the payment below uses the next one, so
            // money comes in and goes out of different boxes.
            const int kasa = boxes[i % 4];
            // Cash, with a discount granted beside it, collected and paid.
            addMoney(db, {d, 0, false, amount(500), amount(10), {}, d, kasa});
            addMoney(db, {d, 0, true, amount(300), amount(5), {}, d, boxes[(i + 1) % 4]});
            // Late-payment interest, salary paid and money a staff member gave back.
            addMoney(db, {d, 0, i % 2 == 0, amount(40), 0, {}, d, kasa, false, false, true});
            // Every third salary also carries the interest flag, a row that must not be counted
            // under both.
            addMoney(db, {d, 0, true, amount(200), 0, {}, d, 1, false, true, i % 3 == 0});
            addMoney(db, {d, 0, false, amount(20), 0, {}, d, 2, false, true});
            // Without a cash box: counts nowhere.
            addMoney(db, {d, 0, false, amount(900), 0, {}, d, 1, true});
            // Down payments of a goods sale and a purchase, and the documents themselves.
            addMoney(db, {d, 0, false, amount(100), 0, "TAHSİL EDİLDİ", d, 1});
            addMoney(db, {d, 0, true, amount(100), 0, "ÖDEME YAPILDI", d, 2});
            exec("INSERT INTO tblMalHareketUst (HareketID, CariID, KasaID, Tarih, Cikis, OdemeTipi, IskontoOrani, Iskonto) "
                 "VALUES (?, 'C1', ?, ?, ?, ?, 0, 0)",
                 {i + 1, 1 + i % 2, dao::isoDate(d), i % 2 == 0, i % 3 == 0 ? "NAKİT" : "AÇIK HESAP"});
            exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (?, 'S1', 2, ?, 18, 1)",
                 {i + 1, money(amount(100))});
            exec("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, KasaID, Tarih, Cikis, OdemeTipi, Tutar) "
                 "VALUES (?, 'C1', 1, ?, 1, 'NAKİT', ?)",
                 {i + 1, dao::isoDate(d), money(amount(50))});
            // Cheques and bonds: collected through a box, through the bank, bounced after their
            // collection, still due, given and endorsed.
            addMoney(db, {d, 1, false, amount(400), 0, "TAHSİL EDİLDİ", d.addDays(i % 5), kasa});
            // Collected two days after its own date, so it has to count on the collection day, and
            // for the last days of June that is in July.
            addMoney(db, {d, 1, false, amount(400), 0, "TAHSİL EDİLDİ", d.addDays(2), 0, true});
            addMoney(db, {d, 1, true, amount(400), 0, "TAHSİL EDİLDİ", d.addDays(1), 0, true, false, false, 2});
            addMoney(db, {d, 1, true, amount(400), 0, "TAHSİL EDİLDİ", d, 2});
            // The bounced cheque keeps its collection date, so the status has to be looked at too
            // when such rows are counted.
            addMoney(db, {d, 1, false, amount(400), 0, "KARŞILIKSIZ EVRAK", d, 1});
            addMoney(db, {d, 1, false, amount(400), 0, "KARŞILIKSIZ EVRAK", d, 0, true});
            addMoney(db, {d, 1, false, amount(400), 0, "VADEDE", {}, 1});
            addMoney(db, {d, 1, true, amount(400), 0, "VADEDE", d, 1}); // an endorsed copy keeps the date
            addMoney(db, {d, 2, false, amount(400), 0, "TAHSİL EDİLDİ", d.addDays(3), 2});
            addMoney(db, {d, 2, true, amount(400), 0, "TAHSİL EDİLDİ", d, kasa});
            addMoney(db, {d, 2, false, amount(400), 0, "TAHSİL EDİLDİ", d, 0, true});
            // Income and expense entries, one with a time of day.
            addKasaIslem(db, d, kasa, "KİRA", amount(60), amount(80));
            // A date with a time sorts after the bare date as text, so comparing with the day
            // alone could push the entry out of its day.
            exec("INSERT INTO tblKasaIslem (Tarih, KasaID, Islem, Gelir, Gider) VALUES (?, 2, 'SU', ?, 0)",
                 {dao::isoDate(d) + "T18:30:00", money(amount(30))});
            // Bank movements of every kind, each with a charge.
            addBankaHareket(db, d, BankaNakit, 1 + i % 2, amount(700), amount(200), amount(3));
            addBankaHareket(db, d, BankaHavale, 2, amount(300), amount(300), amount(2));
            addBankaHareket(db, d, BankaCari, 1, amount(150), amount(50), amount(1), {}, "C1");
            addBankaHareket(db, d, BankaKasa, 1, amount(250), 0, amount(1), kasa);     // box to bank
            addBankaHareket(db, d, BankaKasa, 2, 0, amount(250), amount(1), 2 - i % 2); // bank to box
            addBankaHareket(db, d, BankaKasa, 1, amount(90), amount(40), 0, 1);
            addBankaHareket(db, d, BankaHesaptan, 2, amount(500), amount(9), amount(4), 1);   // 1 to 2
            if (i % 6 == 0) {
                // A card voucher of three instalments with a discount, and its commission, which
                // the card dialog writes as a withdrawal the day after the voucher.
                const double kesinti = amount(15);
                const int pos = int(addPos(db, 1 + i % 2, 300, kesinti));
                for (int t = 0; t < 3; ++t)
                    addMoney(db, {d, 3, false, 100, 1.6667, {}, d.addDays(t * 9), kasa, false, false, false, 0, pos});
                // The account matches the one given to the voucher, so that the commission leaves
                // the bank where the card money comes in.
                addBankaHareket(db, d.addDays(1), BankaNakit, 1 + i % 2, 0, kesinti);
            }
            if (i % 6 == 3) {
                // A supplier paid by card in two instalments.
                const int paid = int(addPos(db, 2 - i % 2, 200, 0));
                for (int t = 0; t < 2; ++t)
                    addMoney(db, {d, 3, true, amount(100), 0, {}, d.addDays(t * 12), kasa, false, false, false, 0, paid});
            }
        }
        ASSERT_TRUE(tx.commit());
    }
};

TEST_F(DailyCashMonthTest, EveryDaysClosingCashAndBankAreTheNextDaysCarriedBalances)
{
    // The report takes the name and the balance takes the id; empty text and 0 both mean all the
    // boxes.
    const QList<QPair<QString, qint32>> boxes{{QString(), 0}, {"MERKEZ KASA", 1}, {"ŞUBE KASA", 2}};
    // The range starts a day before the first row and runs on past the end of June, so it also
    // covers days that see only late cheque collections and card instalments: 41 days for three
    // choices of box.
    for (QDate d(2025, 5, 31); d <= QDate(2025, 7, 10); d = d.addDays(1)) {
        for (const auto& [name, id] : boxes) {
            SCOPED_TRACE((dao::formatDate(d) + " " + name).toStdString());
            const GunlukKasaRaporu r = GunlukKasaRaporuHesapla(db, d, name).value();
            const failure::Result<Currency> kasa = CalcKasaBalance(db, d.addDays(1), id);
            // Account 0 means all accounts. The bank figure must be the same whichever box the
            // report is for, so the box id plays no part here.
            const failure::Result<Currency> banka = CalcBankaBalance(db, d.addDays(1), 0);
            EXPECT_EQ(r.KasaToplami, kasa.value());
            EXPECT_EQ(r.BankaToplami, banka.value());
            // These two lines check the report against itself: the grouped totals must lead to the
            // same net figures as its own day results.
            EXPECT_EQ(r.GunlukKasa, r.GelirlerToplami - r.GiderlerToplami);
            EXPECT_EQ(r.BrutBanka, r.BankaGelirleriToplami - r.BankaGiderleriToplami);
            EXPECT_TRUE(kasa.ok() && banka.ok()) << (kasa.error() + banka.error()).toStdString();
        }
    }
}

TEST_F(CashBankEngineTest, OnlyDefaultLeavesExactlyOneAndFailsWhole)
{
    // With both accounts flagged, setting one is not enough; the other flag has to be cleared.
    exec("UPDATE tblBanka SET DefaultBanka = 1");
    const failure::Result<> set = SetOnlyDefault(db, "tblBanka", "BankaID", "DefaultBanka", 2);
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBanka WHERE DefaultBanka"), 1);
    EXPECT_EQ(count("SELECT BankaID FROM tblBanka WHERE DefaultBanka"), 2);
    // A second statement that fails leaves the flags as they were.
    const failure::Result<> failed = SetOnlyDefault(db, "tblBanka", "YokAlan", "DefaultBanka", 1);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(count("SELECT BankaID FROM tblBanka WHERE DefaultBanka"), 2);
}

} // namespace
