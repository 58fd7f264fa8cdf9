/*
 * Tests proposing codes for accounts and checking, saving and deleting them in a company database.
 * Cards are built in memory by the fixture, or rows are planted with the AccountData helpers; then
 * the function under test runs, and the tables are mostly read back with separate SQL, so a
 * mistake in loading cannot hide one in saving. The account row in tblCari and the staff details
 * in tblPersonel share a CariID, and several tests turn on whether both change or neither.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCari.h"

using namespace account_test;

namespace {

class AccountRecordsTest : public testing_engine::CompanyDatabaseTest {
protected:
    CariKarti card(const QString& code, const QString& name, const QString& tipi = QStringLiteral("MÜŞTERİ"))
    {
        CariKarti k;
        k.CariID = code;
        k.Adi = name;
        k.Tipi = tipi;
        k.FiyatGrubu = QStringLiteral("1");
        return k;
    }

    // The job title decides whether SaveCariKarti writes staff details at all, and CikisTarihi is
    // left unset to stand for someone still employed.
    PersonelBilgisi clerk()
    {
        PersonelBilgisi p;
        p.Gorevi = QStringLiteral("TEZGAHTAR");
        p.Maasi = dao::Currency::fromUnits(3500);
        p.Pirimi = 2.5;
        p.GirisTarihi = QDate(2024, 2, 1);
        p.Aciklama = QStringLiteral("-");
        return p;
    }

    int count(const char* sql) { return db.scalar(sql).asInt(); }
};

TEST_F(AccountRecordsTest, ProposedCodeIsTheHighestLeadingNumberPlusOne)
{
    struct Case {
        const char* name;
        QStringList codes;
        const char* proposed;
    };
    // Only digits at the start of a code count, and they compare as numbers: 7, 12A and ABC give
    // 12 + 1 = 13, where comparing as text would put 7 above 12A. 0005 counts as 5 and X9 not at
    // all.
    const Case cases[] = {
        {"empty table", {}, "1"},
        {"letters only", {"ABC"}, "1"},
        {"numbers and letters", {"7", "12A", "ABC"}, "13"},
        {"leading zeros", {"0005", "12", "X9"}, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so codes left from the case before would raise the next
        // proposal.
        exec("DELETE FROM tblCari");
        for (const QString& code : c.codes)
            addAccount(db, code, "HESAP " + code);
        EXPECT_EQ(ProposeCariID(db).value(), c.proposed);
    }
}

TEST_F(AccountRecordsTest, ChecksRunInOrderAndFixWhatTheyMay)
{
    struct Case {
        const char* name;
        QString code, adi, tipi, fiyat;
        CariAlani field;
        QString code2, fiyat2;
    };
    // CheckCariKarti changes the card it is given, so code2 and fiyat2 hold the values expected
    // afterwards. The second card lacks a name and has a wrong type too; getting Adi back proves
    // the name is checked first.
    const Case cases[] = {
        {"empty code takes the name", "", "ALİ", "MÜŞTERİ", "2", CariAlani::None, "ALİ", "2"},
        {"name missing before type", "", "", "Personel", "1", CariAlani::Adi, "", "1"},
        {"type in other case", "7", "ALİ", "Personel", "1", CariAlani::Tipi, "7", "1"},
        {"price level 5 becomes 1", "7", "ALİ", "BAYİ", "5", CariAlani::None, "7", "1"},
        {"empty price level becomes 1", "7", "ALİ", "KOMİSYONCU", "", CariAlani::None, "7", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CariKarti k = card(c.code, c.adi, c.tipi);
        k.FiyatGrubu = c.fiyat;
        const CariKontrolu r = CheckCariKarti(k);
        EXPECT_EQ(r.ok, c.field == CariAlani::None);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(k.CariID, c.code2);
        if (r.ok) {
            EXPECT_EQ(k.FiyatGrubu, c.fiyat2);
        }
    }
    CariKarti k = card("1", "");
    EXPECT_EQ(CheckCariKarti(k).message,
              "Şu an ki bilgileri kaydetmek istiyorsanız, Cari Hesap Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.");
}

TEST_F(AccountRecordsTest, NewStaffAccountIsStoredWithItsDetails)
{
    CariKarti k = card("P1", "USTA", kPersonelTipi);
    k.MaxBakiye = dao::Currency::fromUnits(500);
    k.AylikFaiz = 3;
    k.Vade = QDate(2025, 5, 1);
    ASSERT_EQ(SaveCariKarti(db, k, true, clerk()).kind, CariKayitSonucu::Saved);
    EXPECT_EQ(db.scalar("SELECT Adi FROM tblCari WHERE CariID = 'P1'").asString(), "USTA");
    EXPECT_EQ(db.scalar("SELECT MaxBakiye FROM tblCari WHERE CariID = 'P1'").asCurrency(), dao::Currency::fromUnits(500));
    EXPECT_TRUE(db.scalar("SELECT GunlukFaiz FROM tblCari WHERE CariID = 'P1'").isNull());
    EXPECT_EQ(db.scalar("SELECT Silindi FROM tblCari WHERE CariID = 'P1'").asInt(), 0);
    // The leaving date not set is written as the zero date and read back as not set.
    EXPECT_EQ(db.scalar("SELECT CikisTarihi FROM tblPersonel WHERE CariID = 'P1'").asString(), "1899-12-30");
    // LoadPersonel answers on two levels: ok() tells whether the table could be read, the value
    // inside whether the account has details.
    const auto read = LoadPersonel(db, "P1");
    ASSERT_TRUE(read.ok());
    const auto& p = read.value();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Maasi, dao::Currency::fromUnits(3500));
    EXPECT_EQ(p->GirisTarihi, QDate(2024, 2, 1));
    EXPECT_FALSE(p->CikisTarihi.isValid());
    EXPECT_EQ(p->Pirimi, 2.5);

    // Without a job title, or for another type, no details are written.
    ASSERT_EQ(SaveCariKarti(db, card("P2", "ÇIRAK", kPersonelTipi), true, PersonelBilgisi{}).kind, CariKayitSonucu::Saved);
    ASSERT_EQ(SaveCariKarti(db, card("M1", "MÜŞTERİ"), true, clerk()).kind, CariKayitSonucu::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPersonel"), 1);
}

// The refused card is a staff card with full details, so a details row written in spite of the
// duplicate would show in the count.
TEST_F(AccountRecordsTest, DuplicateCodeStoresNothing)
{
    addAccount(db, "7", "VAR OLAN");
    const CariKayitSonucu r = SaveCariKarti(db, card("7", "YENİ", kPersonelTipi), true, clerk());
    EXPECT_EQ(r.kind, CariKayitSonucu::Duplicate);
    EXPECT_EQ(r.message, "Bu kodla daha önceden tanıtılmış cari hesap bulunmaktadır. Lütfen başka bir kod giriniz.");
    EXPECT_EQ(db.scalar("SELECT Adi FROM tblCari WHERE CariID = '7'").asString(), "VAR OLAN");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPersonel"), 0);
}

// The trigger refuses any new row in tblPersonel, so the save fails on the details and the account
// change has to be rolled back with it.
TEST_F(AccountRecordsTest, AccountAndDetailsAreStoredTogetherOrNotAtAll)
{
    exec("CREATE TRIGGER refuse BEFORE INSERT ON tblPersonel BEGIN SELECT RAISE(ABORT, 'personel yazılamadı'); END");
    CariKayitSonucu r = SaveCariKarti(db, card("P1", "USTA", kPersonelTipi), true, clerk());
    EXPECT_EQ(r.kind, CariKayitSonucu::Failed);
    EXPECT_TRUE(r.message.contains("personel yazılamadı")) << r.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCari"), 0);

    // A correction is undone as well.
    addAccount(db, "P2", "ESKİ AD", kPersonelTipi);
    // P2 has no details yet, so this correction must insert them and meets the trigger too; the
    // old name shows that the account row was restored.
    r = SaveCariKarti(db, card("P2", "YENİ AD", kPersonelTipi), false, clerk());
    EXPECT_EQ(r.kind, CariKayitSonucu::Failed);
    EXPECT_EQ(db.scalar("SELECT Adi FROM tblCari WHERE CariID = 'P2'").asString(), "ESKİ AD");
}

TEST_F(AccountRecordsTest, CorrectionRewritesTheRowAndTheDetails)
{
    addAccount(db, "P1", "USTA", kPersonelTipi);
    addPersonel(db, "P1", 1000, QDate(2020, 1, 1));
    CariKarti k = card("P1", "BAŞ USTA", kPersonelTipi);
    k.Semt = QStringLiteral("ÇARŞI");
    PersonelBilgisi p = clerk();
    p.CikisTarihi = QDate(2025, 1, 31);
    ASSERT_EQ(SaveCariKarti(db, k, false, p).kind, CariKayitSonucu::Saved);
    EXPECT_EQ(db.scalar("SELECT Adi || '/' || Semt FROM tblCari WHERE CariID = 'P1'").asString(), "BAŞ USTA/ÇARŞI");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPersonel"), 1);
    EXPECT_EQ(LoadPersonel(db, "P1").value()->CikisTarihi, QDate(2025, 1, 31));
    EXPECT_EQ(LoadPersonel(db, "P1").value()->Maasi, dao::Currency::fromUnits(3500));
}

TEST_F(AccountRecordsTest, DeleteRemovesExactlyThatAccount)
{
    // The quote in the code would break a statement that pasted it in unescaped, and a'10 would
    // vanish too if the match were by prefix.
    addAccount(db, "a'1", "TIRNAKLI");
    addAccount(db, "a'10", "ÖNEKLİ");
    addPersonel(db, "a'1", 1000, QDate(2020, 1, 1));
    addMoney(db, "a'1", QDate(2025, 1, 1), 0, false, 10);
    ASSERT_TRUE(DeleteCari(db, "a'1").ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCari"), 1);
    EXPECT_EQ(db.scalar("SELECT CariID FROM tblCari").asString(), "a'10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPersonel"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    // A new account under the same code finds the old details.
    ASSERT_EQ(SaveCariKarti(db, card("a'1", "YENİ"), true, PersonelBilgisi{}).kind, CariKayitSonucu::Saved);
    // The card saved above is a customer's with empty details, so the row found here is the one
    // planted before the delete.
    ASSERT_TRUE(LoadPersonel(db, "a'1").value());
    // Details that cannot be read are no details.
    EXPECT_FALSE(LoadPersonel(db, "nobody").value());
    // Dropped at the end, because no later step could read the table; the failed query must come
    // back as an error and not as an account without details.
    ASSERT_TRUE(db.execute("DROP TABLE tblPersonel"));
    const auto unreadable = LoadPersonel(db, "a'1");
    EXPECT_FALSE(unreadable.ok());
    EXPECT_TRUE(unreadable.error().contains("no such table: tblPersonel")) << unreadable.error().toStdString();
}

} // namespace
