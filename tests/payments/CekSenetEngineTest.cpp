/*
 * Checks the rules of the cheque and bond register against a real company database, with no
 * screen. Each test writes its movements with add(), calls the payments functions on db and then
 * reads the result back, either through the register's own SQL or straight from tblCariHareket.
 * The filter tests build a CekSenetFiltresi, turn it into SQL with CekSenetSql and pass that same
 * SQL on to the totals, so list and totals are checked on one statement. The status and
 * endorsement tests look at the returned DurumSonucu and at the stored rows, because a refusal
 * must leave both untouched.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "payments/mdlCekSenet.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"

using dao::Currency;

namespace {

class CekSenetEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    // The base SetUp has to run first, since it provides the db that the accounts and banks are
    // written to. C2 carries an apostrophe in its name so that a filter or an endorsement that
    // puts the name into SQL unquoted fails here. P1 is of the type PERSONEL, which the
    // endorsement test needs for its salary mark.
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        account_test::addAccount(db, "C1", "ALİ ÇİFTÇİ");
        account_test::addAccount(db, "C2", "O'NEIL TARIM", "BAYİ");
        account_test::addAccount(db, "P1", "VELİ USTA", "PERSONEL");
        exec("UPDATE tblCari SET Grup = 'KÖY', Semt = 'MERKEZ' WHERE CariID = 'C1'");
        // The first id of tblBanka and of tblBankalar name different banks.
        exec("INSERT INTO tblBanka (BankaID, Adi) VALUES (1, 'DEALER VAKIF HESABI')");
        // Read from the database instead of written out, so the tests compare with whatever name
        // the bank list holds under id 1. It must differ from the dealer's account 1, or the tests
        // of direction would prove nothing.
        bankalar1 = db.scalar("SELECT Adi FROM tblBankalar WHERE BankalarID = 1").asString();
    }
    // Writes one movement directly, past the payment code, and returns its id. Amounts are stored
    // in ten-thousandths: the fixed Iskonto of 2500 is read back as 0.25 in the endorsement test.
    // A tipi of 1 is a cheque, 2 a bond and 0 a payment that is no document; cikis is true for a
    // given one.
    qint32 add(const QString& cari, int tipi, bool cikis, double miktar, const QString& durum, qint32 bank, const QDate& tarih,
               const QDate& vade, const QString& belgeNo = "N1")
    {
        exec("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Vade, Durumu, BelgeNo, BankalarID, KasaID, Cikis, Tipi, "
             "Kasasiz, VadeFarki) VALUES (?, ?, ?, 2500, ?, ?, ?, ?, 1, ?, ?, 1, 0)",
             {dao::isoDate(tarih), cari, QVariant::fromValue(Currency::fromDouble(miktar)), dao::isoDate(vade), durum, belgeNo, bank,
              cikis, tipi});
        return qint32(db.lastInsertId());
    }
    // Runs the filter's SQL and returns the document numbers in the order of the rows, so a
    // comparison checks the order as well as the choice. The validity check tells a statement that
    // failed from one that found nothing, as both give an empty list.
    QStringList list(const CekSenetFiltresi& f)
    {
        QStringList out;
        dao::Query q = db.query(CekSenetSql(f));
        EXPECT_TRUE(q.isValid()) << db.lastError().toStdString();
        while (q.next())
            out << q.value("BelgeNo").asString();
        return out;
    }
    // Wraps the unfiltered register as a subquery, so the bank's name is the one the register
    // itself works out. A missing document gives "?", which keeps it apart from a document that
    // has no bank and gives an empty text.
    QString bankOf(const QString& belgeNo)
    {
        dao::Query q = db.query("SELECT BankaAdi FROM (" + CekSenetSql({}) + ") WHERE BelgeNo = " + dao::quote(belgeNo));
        return q.next() ? q.value("BankaAdi").asString() : QString("?");
    }
    QString bankalar1;
};

// The same bank id 1 stands on a received cheque and on a given bond, and must lead to two
// different names. NAKIT has type 0 and must stay out of the list and the totals.
TEST_F(CekSenetEngineTest, FiltersNarrowTheRegisterAndBanksFollowTheDirection)
{
    const QDate d(2026, 3, 10);
    add("C1", 1, false, 1000, "VADEDE", 1, d, QDate(2026, 4, 1), "R-CEK");
    add("C1", 2, true, 400, "BANKAYA VERİLDİ", 1, d.addDays(5), QDate(2026, 5, 1), "G-SENET");
    add("C2", 1, false, 300, "BANKADA", 0, d.addDays(10), QDate(2026, 6, 1), "R-BANKADA");
    add("C2", 1, false, 200, "KARŞILIKSIZ EVRAK", 0, d, QDate(2026, 6, 1), "R-KARSI");
    add("C1", 0, false, 999, "", 0, d, QDate(2026, 6, 1), "NAKIT");

    EXPECT_EQ(bankOf("R-CEK"), bankalar1);
    EXPECT_EQ(bankOf("G-SENET"), "DEALER VAKIF HESABI") << "a given document names the dealer's own account";
    EXPECT_EQ(bankOf("R-BANKADA"), "");

    struct Case {
        const char* what;
        CekSenetFiltresi f;
        QStringList expected;
    };
    // Each filter sets just the fields its case is about; the others keep their defaults and
    // narrow nothing. BANKADAKİLER has to find both BANKAYA VERİLDİ and BANKADA, which share their
    // first five letters, while VADE with its four finds nothing although R-CEK is VADEDE.
    CekSenetFiltresi bounced, atBank, shortStatus, typeAndStatus, bonds, account, bank, givenBank, group, dates, dues;
    bounced.Durum = "KARŞILIKSIZLAR";
    atBank.Durum = "BANKADAKİLER";
    shortStatus.Durum = "VADE";
    typeAndStatus.CariTipi = "BAYİ";
    typeAndStatus.Durum = "BANKADAKİLER";
    bonds.EvrakTipi = 2;
    account.CariAdi = "O'NEIL TARIM";
    bank.BankaAdi = bankalar1;
    givenBank.BankaAdi = "DEALER VAKIF HESABI";
    group.Grup = "köy";
    // Both ends of a range count. The movement dates run from 11 to 15 March, and G-SENET lies on
    // the last of these days; the due dates begin and end on 1 April, the very day R-CEK falls
    // due.
    dates.TarihIlk = d.addDays(1);
    dates.TarihSon = d.addDays(5);
    dues.VadeIlk = QDate(2026, 4, 1);
    dues.VadeSon = QDate(2026, 4, 1);
    // The unfiltered case also fixes the order: R-KARSI of 10 March comes after R-BANKADA of 20
    // March, so the rows do not follow the movement date.
    const Case cases[] = {
        {"nothing", {}, {"R-CEK", "G-SENET", "R-BANKADA", "R-KARSI"}},
        {"bounced", bounced, {"R-KARSI"}},
        {"at the bank: both statuses", atBank, {"G-SENET", "R-BANKADA"}},
        {"a status shorter than five letters", shortStatus, {}},
        {"account type and status", typeAndStatus, {"R-BANKADA"}},
        {"bonds", bonds, {"G-SENET"}},
        {"account with an apostrophe", account, {"R-BANKADA", "R-KARSI"}},
        {"bank of a received document", bank, {"R-CEK"}},
        {"bank of a given document", givenBank, {"G-SENET"}},
        {"group, Turkish case", group, {"R-CEK", "G-SENET"}},
        {"movement dates", dates, {"G-SENET"}},
        {"due dates", dues, {"R-CEK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list(c.f), c.expected);
    }

    // Received is 1000 + 300 + 200 = 1500 and given is 400, which leaves 1100 net over four rows;
    // the 999 of NAKIT would show in the sum at once. A list without rows must still give a good
    // result with zeros, not an error.
    const failure::Result<CekSenetToplami> t = ReadCekSenetToplami(db, CekSenetSql({}));
    ASSERT_TRUE(t.ok()) << t.error().toStdString();
    EXPECT_EQ(t.value().Alinan, Currency::fromDouble(1500));
    EXPECT_EQ(t.value().Verilen, Currency::fromDouble(400));
    EXPECT_EQ(t.value().Net(), Currency::fromDouble(1100));
    EXPECT_EQ(t.value().Satir, int(list({}).size()));
    const failure::Result<CekSenetToplami> none = ReadCekSenetToplami(db, CekSenetSql(shortStatus));
    ASSERT_TRUE(none.ok()) << none.error().toStdString();
    EXPECT_EQ(none.value().Net(), Currency());
    EXPECT_EQ(none.value().Satir, 0);
}

// The totals read the documents of the list without sorting them, whatever the filter, and the
// whole register reads them in its order.
TEST_F(CekSenetEngineTest, TheTotalsSortNothing)
{
    CekSenetFiltresi status;
    status.Durum = "VADEDE";
    CekSenetFiltresi bank;
    bank.BankaAdi = "ZİRAAT";
    for (const CekSenetFiltresi& f : {CekSenetFiltresi{}, status, bank}) {
        QStringList plan;
        // SQLite describes each step of its plan in the fourth column, and a step that sorts is
        // described there as using a TEMP B-TREE.
        dao::Query q = db.query("EXPLAIN QUERY PLAN " + CekSenetToplamSql(CekSenetSql(f)));
        while (q.next())
            plan << q.value(3).asString();
        SCOPED_TRACE(plan.join('\n').toStdString());
        // A statement that fails to prepare gives no plan, and the check for a sort below would
        // then pass without having looked at anything.
        EXPECT_FALSE(plan.isEmpty());
        EXPECT_FALSE(plan.join('\n').contains("TEMP B-TREE"));
    }
    // The register itself, as listed and printed, reads the documents in its order.
    dao::Query q = db.query("EXPLAIN QUERY PLAN " + CekSenetSql({}));
    QStringList plan;
    while (q.next())
        plan << q.value(3).asString();
    EXPECT_FALSE(plan.isEmpty());
    EXPECT_FALSE(plan.join('\n').contains("TEMP B-TREE")) << plan.join('\n').toStdString();
}

// The date passed in is stored when the status becomes TAHSİL EDİLDİ. Going back to VADEDE a week
// later changes the status and leaves 2 April in place, not 9 April. An id that does not exist is
// answered with Refused, not Failed.
TEST_F(CekSenetEngineTest, CollectingStampsTheDateAndALaterStatusKeepsIt)
{
    const qint32 id = add("C1", 1, false, 500, "VADEDE", 1, QDate(2026, 3, 1), QDate(2026, 5, 1));
    ASSERT_TRUE(ChangeEvrakDurumu(db, id, EvrakDurumu::TahsilEdildi, QDate(2026, 4, 2)).ok());
    EXPECT_EQ(db.scalar("SELECT Durumu || ' ' || TahsilatTarihi FROM tblCariHareket").asString(), "TAHSİL EDİLDİ 2026-04-02");
    ASSERT_TRUE(ChangeEvrakDurumu(db, id, EvrakDurumu::Vadede, QDate(2026, 4, 9)).ok());
    EXPECT_EQ(db.scalar("SELECT Durumu || ' ' || TahsilatTarihi FROM tblCariHareket").asString(), "VADEDE 2026-04-02");
    EXPECT_EQ(ChangeEvrakDurumu(db, id + 100, EvrakDurumu::Vadede, QDate()).kind, DurumSonucu::Refused);
}

TEST_F(CekSenetEngineTest, EndorsementCopiesTheDocumentToTheOtherAccount)
{
    const qint32 id = add("C2", 1, false, 500, "VADEDE", 1, QDate(2026, 3, 1), QDate(2026, 5, 1), "C-500");
    const DurumSonucu r = CiroEt(db, id, "VELİ USTA", QDate(2026, 4, 2));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The values are read by position below, so the order of this column list and the indexes 0 to
    // 14 must change together.
    dao::Query q = db.query("SELECT Tarih, CariID, Miktar, Iskonto, Vade, Durumu, Aciklama, BelgeNo, BankalarID, KasaID, Cikis, Tipi, "
                            "Kasasiz, Maas, PosID FROM tblCariHareket WHERE HareketID = ?",
                            {r.KopyaID});
    ASSERT_TRUE(q.next());
    // The copy is dated with the day of the endorsement, while its due date, amount, number and
    // bank come from the received document. Cikis turns from false to true, since the document now
    // leaves the dealer.
    EXPECT_EQ(q.value(0).asString(), "2026-04-02");
    EXPECT_EQ(q.value(1).asString(), "P1");
    EXPECT_EQ(q.value(2).asCurrency(), Currency::fromDouble(500));
    EXPECT_EQ(q.value(3).asCurrency(), Currency::fromDouble(0.25));
    EXPECT_EQ(q.value(4).asString(), "2026-05-01");
    EXPECT_EQ(q.value(5).asString(), "VADEDE");
    EXPECT_EQ(q.value(6).asString(), "O'NEIL TARIM HESABINDAN CİRO EDİLEREK VERİLMİŞ EVRAK");
    EXPECT_EQ(q.value(7).asString(), "C-500");
    EXPECT_EQ(q.value(8).asInt(), 1);
    EXPECT_EQ(q.value(9).asInt(), 1);
    EXPECT_TRUE(q.value(10).asBool());
    EXPECT_EQ(q.value(11).asInt(), 1);
    EXPECT_TRUE(q.value(12).asBool());
    EXPECT_TRUE(q.value(13).asBool()) << "endorsed to staff: a salary payment";
    EXPECT_EQ(q.value(14).asInt(), 0);
    EXPECT_EQ(db.scalar("SELECT Durumu || ' / ' || Aciklama FROM tblCariHareket WHERE HareketID = ?", {id}).asString(),
              "CİRO EDİLDİ / O'NEIL TARIM HESABINDAN CİRO EDİLDİ");

    // The copy is given but keeps the bank list's name of the received cheque (id 1 there names
    // another bank than the dealer's account 1), in the list and in the bank filter.
    dao::Query copy = db.query("SELECT BankaAdi, Verilen FROM (" + CekSenetSql({}) + ") WHERE HareketID = ?", {r.KopyaID});
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(copy.value(0).asString(), bankalar1);
    EXPECT_EQ(copy.value(1).asCurrency(), Currency::fromDouble(500));
    CekSenetFiltresi bank, dealers;
    bank.BankaAdi = bankalar1;
    dealers.BankaAdi = "DEALER VAKIF HESABI";
    // The number appears twice because the original and its copy share C-500 and both carry the
    // received cheque's bank.
    EXPECT_EQ(list(bank), (QStringList{"C-500", "C-500"}));
    EXPECT_TRUE(list(dealers).isEmpty());

    // The counterpart to the endorsement to staff: C2 is a BAYİ, so its copy must not be marked as
    // salary. Cikis = 1 picks that copy, as the C-500 received from C2 has 0.
    const qint32 other = add("C1", 2, false, 80, "VADEDE", 0, QDate(2026, 3, 1), QDate(2026, 5, 1));
    ASSERT_TRUE(CiroEt(db, other, "O'NEIL TARIM", QDate(2026, 4, 2)).ok()) << "a name with an apostrophe";
    EXPECT_FALSE(db.scalar("SELECT Maas FROM tblCariHareket WHERE CariID = 'C2' AND Cikis = 1").asBool());
}

TEST_F(CekSenetEngineTest, EndorsementIsRefusedForDocumentsThatCannotBeGivenOn)
{
    // Each document has one trait that stands in the way, so each message can be traced to its own
    // rule. The good one is sound by itself and is refused for the unknown account name alone. A
    // cash movement gets the same message as an id that does not exist.
    const qint32 given = add("C1", 1, true, 100, "VADEDE", 1, QDate(2026, 3, 1), QDate(2026, 5, 1));
    const qint32 endorsed = add("C1", 1, false, 100, "CİRO EDİLDİ", 1, QDate(2026, 3, 1), QDate(2026, 5, 1));
    const qint32 bounced = add("C1", 2, false, 100, "KARŞILIKSIZ EVRAK", 1, QDate(2026, 3, 1), QDate(2026, 5, 1));
    const qint32 good = add("C1", 1, false, 100, "BANKADA", 1, QDate(2026, 3, 1), QDate(2026, 5, 1));
    const qint32 cash = add("C1", 0, false, 100, "", 0, QDate(2026, 3, 1), QDate(2026, 5, 1));
    struct Case {
        qint32 id;
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {given, "VELİ USTA", "Yalnızca alınmış bir evrak ciro edilebilir."},
        {endorsed, "VELİ USTA", "Bu evrak daha önce ciro edilmiş."},
        {bounced, "VELİ USTA", "Karşılıksız bir evrak ciro edilemez."},
        {cash, "VELİ USTA", "Seçili evrak bulunamadı."},
        {good + 100, "VELİ USTA", "Seçili evrak bulunamadı."},
        {good, "KİMSE", "Seçtiğiniz cari hesap adına uygun bir cari hesap bulunamadı"},
    };
    // Counted after the rows are in place, so that a copy left behind by a refused endorsement
    // shows as a difference.
    const qint64 before = db.scalar("SELECT COUNT(*) FROM tblCariHareket").asLong();
    for (const Case& c : cases) {
        const DurumSonucu r = CiroEt(db, c.id, QString::fromUtf8(c.name), QDate(2026, 4, 2));
        EXPECT_EQ(r.kind, DurumSonucu::Refused);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariHareket").asLong(), before);
    EXPECT_EQ(db.scalar("SELECT Durumu FROM tblCariHareket WHERE HareketID = ?", {good}).asString(), "BANKADA");

    // The copy and the status change are one: a failing second write takes the copy back.
    exec("CREATE TRIGGER stop_endorse BEFORE UPDATE ON tblCariHareket BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // RAISE(ABORT) undoes just the UPDATE that met the trigger; the copy inserted before it goes
    // away only if the whole endorsement is rolled back. The result is Failed and not Refused,
    // since no rule spoke against it. This comes last because the trigger would stop any later
    // change of status in this database.
    EXPECT_EQ(CiroEt(db, good, "VELİ USTA", QDate(2026, 4, 2)).kind, DurumSonucu::Failed);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCariHareket").asLong(), before);
}

} // namespace
