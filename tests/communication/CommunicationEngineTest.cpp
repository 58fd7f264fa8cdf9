/*
 * Exercises the rules behind bulk SMS and caller identification directly, without opening a
 * screen. The plain tests feed literals to number, text and port functions and compare the exact
 * results. The two fixtures insert rows into a company database and query it through the account
 * filter or the caller lookup, so expected results follow from the few rows each sets up. The call
 * log test works on a database file in a temporary folder and must let go of it before compacting
 * it.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "communication/mdlArayan.h"
#include "communication/mdlTopluSMS.h"

#include <QFile>
#include <QFileInfo>

using dao::Currency;

namespace {

// A fixed day keeps the expected texts stable, as 07.03.2025 in the balance messages, and the call
// log test counts its other days from it.
const QDate kGun(2025, 3, 7);

} // namespace

// An accepted number comes back as its ten digits, a refused one as an empty string. "0532 111 22
// 33" loses its blanks, then the leading zero of its eleven digits, and 532 is then found among
// the prefixes. The country code is dropped when written with its plus sign; 905321112233 without
// it is refused.
TEST(SmsNumbers, MobileNumbersAreCheckedAsDigits)
{
    const struct {
        const char* text;
        const char* accepted;
    } cases[] = {
        {"0532 111 22 33", "5321112233"},   // blanks and a leading zero
        {"5321112233", "5321112233"},
        {"+90 532 111 22 33", "5321112233"}, // international form
        {"05341112233", ""},                 // 534 is not a listed prefix
        {"532111223", ""},                   // nine digits
        {"15321112233", ""},                 // eleven digits without the leading zero
        {"905321112233", ""},
        {"0532-111-2233", ""},               // separators other than blanks
        {"0532 111 22 3X", ""},
        {"", ""},
        {"0212 111 22 33", ""},              // a line, not a mobile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sms::GsmNoKontrol(QString::fromUtf8(c.text), sms::kVarsayilanOnEkler), QString::fromUtf8(c.accepted));
    }
    // The prefix list is a setting.
    const QStringList prefixes = sms::OnEkListesi(QStringLiteral("534; 501"));
    EXPECT_EQ(prefixes, QStringList({"534", "501"}));
    // The list passed in replaces the default one instead of adding to it: 534 is now accepted,
    // while 532, accepted above, is refused.
    EXPECT_EQ(sms::GsmNoKontrol(QStringLiteral("05341112233"), prefixes), "5341112233");
    EXPECT_EQ(sms::GsmNoKontrol(QStringLiteral("05321112233"), prefixes), "");
    // With no setting the default prefixes apply, so an unset list does not refuse the numbers
    // accepted in the table above.
    EXPECT_EQ(sms::OnEkListesi(QString()), sms::kVarsayilanOnEkler);
}

TEST(SmsTexts, BalanceMessageKeepsTo160Characters)
{
    const QString pattern = QStringLiteral("##,##0.00");
    // The pattern is written with a comma for thousands and a point for decimals, but the result
    // uses Turkish separators: 1234.5 becomes 1.234,50.
    EXPECT_EQ(sms::BakiyeMesaji(QStringLiteral("ALİ ÇİFTÇİ"), Currency::fromDouble(1234.5), kGun, pattern),
              "Sayın ALİ ÇİFTÇİ, 07.03.2025 tarihi itibariyle bakiyeniz : 1.234,50 YTL BORÇLU bulunmaktadır. "
              "Bilgilerinize..");
    // The sign of the balance picks the word: above zero BORÇLU, below zero ALACAKLI, with the
    // minus sign kept in the amount. Zero picks no word, which leaves two blanks between YTL and
    // the verb.
    EXPECT_TRUE(sms::BakiyeMesaji(QStringLiteral("VELİ"), Currency::fromDouble(-12), kGun, pattern)
                    .endsWith(QStringLiteral(": -12,00 YTL ALACAKLI bulunmaktadır. Bilgilerinize..")));
    EXPECT_TRUE(sms::BakiyeMesaji(QStringLiteral("VELİ"), Currency(), kGun, pattern)
                    .endsWith(QStringLiteral(": 0,00 YTL  bulunmaktadır. Bilgilerinize..")));

    // The text without the name is 92 characters here: a name of 60 makes exactly 160.
    const QString rest = sms::BakiyeMesaji(QString(), Currency::fromDouble(5), kGun, pattern);
    // The room for a name is measured from the nameless text instead of being written down, so the
    // boundary stays exact if the wording changes. With the wording expected here the rest is 95
    // characters, which leaves 65.
    const int room = 160 - int(rest.size());
    const QString exact = sms::BakiyeMesaji(QString(room, QLatin1Char('A')), Currency::fromDouble(5), kGun, pattern);
    EXPECT_EQ(exact.size(), 160);
    EXPECT_TRUE(exact.startsWith(QStringLiteral("Sayın AAA")));
    // One character more would make 161. The name is then replaced as a whole by "Müşteri", not
    // cut short, and the rest of the text stays intact.
    const QString longer = sms::BakiyeMesaji(QString(room + 1, QLatin1Char('A')), Currency::fromDouble(5), kGun, pattern);
    EXPECT_EQ(longer, "Sayın Müşteri, 07.03.2025 tarihi itibariyle bakiyeniz : 5,00 YTL BORÇLU bulunmaktadır. "
                      "Bilgilerinize..");
}

// Codes are compared as strings, negative ones included. A code without a text, such as 12 or a
// word, gives an empty string, so a caller can tell it from a known error.
TEST(SmsTexts, EveryAnswerCodeHasItsText)
{
    const struct {
        const char* code;
        const char* text;
    } codes[] = {
        {"1", "Hatalı kullanıcı adı – şifre"},
        {"2", "Yetersiz kredi"},
        {"3", "Mesaj henüz işleme girmedi"},
        {"4", "Gelen XML yok"},
        {"5", "XML düğümü eksik ya da hatalı"},
        {"6", "Tanımsız Originator bilgisi"},
        {"7", "Mesaj kodu (ID) yok"},
        {"8", "Verilen tarihler arasında SMS gönderimi yok"},
        {"9", "Tarih alanları boş - hatalı"},
        {"10", "SMS gönderilemedi"},
        {"11", "Tanımlanamayan hata"},
        {"13", "Rapor istenen kullanıcı yok"},
        {"-2", "SMS Sepeti boş"},
        {"-1", "Internet bağlantısında sorun var\r\nCOM nesnesi bir güvenlik duvarı uygulamasına takıldı\r\n"
               "SMS paketinin boyutu olması gerekenden fazla"},
        {"12", ""},
        {"abc", ""},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sms::SonucMesaji(QString::fromLatin1(c.code)), QString::fromUtf8(c.text));
    }
    // A failed send may still have reached the service.
    EXPECT_EQ(sms::SonucMesaji(QStringLiteral("-1"), sms::Istek::Gonderim),
              "Gönderimin sonucu bilinmiyor: mesajlar servise ulaşmış olabilir\r\n"
              "Tekrar göndermeden önce hesabınızı kontrol ediniz");
    // Naming the request as a send changes the text for -1, where the outcome is open. A definite
    // refusal such as 2 reads the same as before.
    EXPECT_EQ(sms::SonucMesaji(QStringLiteral("2"), sms::Istek::Gonderim), "Yetersiz kredi");

    // The account answer has two lines: the credit, then the sender title, whose closing
    // exclamation mark is cut off. If the second line is absent the credit is still read.
    const sms::HesapBilgisi info = sms::HesapBilgisiOku(QStringLiteral("1500\nVELMORA!"));
    EXPECT_EQ(info.kredi, "1500");
    EXPECT_EQ(info.baslik, "VELMORA");
    EXPECT_EQ(sms::HesapBilgisiOku(QStringLiteral("1500")).kredi, "1500");
}

// Five accounts, of which C1, C2 and C5 have a usable mobile number. The group name with an
// apostrophe shows whether filter values are bound, and the names beginning with Ç and İ show
// whether the sort order is Turkish.
class SmsAccountsTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        add("C1", "ZEYNEP", "0532 111 22 33", "MÜŞTERİ", "O'NEİL", "MERKEZ\r\nSOKAK 1");
        add("C2", "ÇAĞLAR", "5331112233", "BAYİ", "O'NEİL", {});
        add("C3", "CAN", "0534 111 22 33", "MÜŞTERİ", "O'NEİL", {}); // refused prefix
        add("C4", "AHMET", {}, "MÜŞTERİ", "O'NEİL", {});             // no mobile
        add("C5", "İLHAN", "05421112233", "MÜŞTERİ", "KÖY", {});
    }

    void add(const char* code, const char* name, const QString& mobil, const char* tipi, const char* grup,
             const QString& adres)
    {
        // An empty mobile number or address is stored as NULL, so C4 has no number at all rather
        // than a blank one.
        exec(QStringLiteral("INSERT INTO tblCari (CariID, Adi, Mobil, Tipi, Grup, Adres) VALUES (?,?,?,?,?,?)"),
             {QString::fromUtf8(code), QString::fromUtf8(name), mobil.isEmpty() ? QVariant() : QVariant(mobil),
              QString::fromUtf8(tipi), QString::fromUtf8(grup), adres.isEmpty() ? QVariant() : QVariant(adres)});
    }

    // Returns the names that are listed, while matched receives how many accounts met the filter.
    // The two differ when an account that met it has no usable number.
    QStringList names(const sms::Filtre& filtre, int* matched = nullptr)
    {
        const failure::Result<sms::HesapListesi> read = sms::SmsHesaplari(db, filtre, sms::kVarsayilanOnEkler);
        EXPECT_EQ(read.error(), "");
        const sms::HesapListesi& list = read.value();
        if (matched)
            *matched = list.eslesen;
        QStringList out;
        for (const sms::Hesap& h : list.hesaplar)
            out << h.Adi;
        return out;
    }
};

TEST_F(SmsAccountsTest, FiltersBindTheirValuesAndListOnlyUsableNumbersInNameOrder)
{
    const sms::Sorgu none = sms::FiltreHazirla({});
    EXPECT_EQ(none.sql, "Select * from tblcari order by Adi");
    EXPECT_TRUE(none.params.isEmpty());
    // The filter fields are positional: the first binds to Grup, the fifth to Tipi. Empty fields
    // add no condition, and the parameters follow the order of the question marks.
    const sms::Sorgu two = sms::FiltreHazirla({QStringLiteral("O'NEİL"), {}, {}, {}, QStringLiteral("BAYİ")});
    EXPECT_EQ(two.sql, "Select * from tblcari Where Grup=? AND Tipi=? order by Adi");
    EXPECT_FALSE(two.sql.contains(QStringLiteral("NEİL")));

    int matched = 0;
    // All five accounts match but two have no usable number. By plain character codes ÇAĞLAR and
    // İLHAN would come after ZEYNEP, so this order needs a Turkish comparison.
    EXPECT_EQ(names({}, &matched), QStringList({"ÇAĞLAR", "İLHAN", "ZEYNEP"}));
    EXPECT_EQ(matched, 5);
    // C1, C3 and C4 match the group and type; C3 falls out for its prefix and C4 for its missing
    // number.
    EXPECT_EQ(names({QStringLiteral("O'NEİL"), {}, {}, {}, QStringLiteral("MÜŞTERİ")}, &matched), QStringList({"ZEYNEP"}));
    EXPECT_EQ(matched, 3);
    // Pasted into the statement, this value would make the condition true for other rows. Bound as
    // a parameter, it is merely a group name that no account has.
    EXPECT_EQ(names({QStringLiteral("YOK' OR '1'='1"), {}, {}, {}, {}}, &matched), QStringList());
    EXPECT_EQ(matched, 0);

    const sms::HesapListesi list = sms::SmsHesaplari(db, {{}, {}, {}, {}, QStringLiteral("MÜŞTERİ")}, sms::kVarsayilanOnEkler).value();
    ASSERT_EQ(list.hesaplar.size(), 2);
    EXPECT_EQ(list.hesaplar[1].CariID, "C1");
    EXPECT_EQ(list.hesaplar[1].Mobil, "5321112233");
    // The carriage return and the line feed each turn into a blank, hence the two blanks in the
    // single-line address.
    EXPECT_EQ(list.hesaplar[1].Adresi, "MERKEZ  SOKAK 1");
}

TEST(CallerNumbers, NumberLineDisplayAndDigits)
{
    const QString marker = QString::fromLatin1(arayan::kNumaraIsareti);
    EXPECT_EQ(arayan::GetCallerNumber(QStringLiteral("RING\r\nDATE = 0307\r\nNMBR = 5321112233\r\n"), marker),
              "5321112233");
    // A number counts once its line has ended. Text from a modem can arrive in pieces, and without
    // the line end the digits might be cut short.
    EXPECT_EQ(arayan::GetCallerNumber(QStringLiteral("NMBR = 5321112233"), marker), "");
    EXPECT_EQ(arayan::GetCallerNumber(QStringLiteral("NMBR = \r\n"), marker), "");
    EXPECT_EQ(arayan::GetCallerNumber(QStringLiteral("RING\r\n"), marker), "");

    EXPECT_EQ(arayan::NumaraDeseni(QStringLiteral("5321112233")), "(532) 111 22 33");
    EXPECT_EQ(arayan::NumaraDeseni(QStringLiteral("05321112233")), "(532) 111 22 33");
    // The groups are what precedes the last seven digits, then three, two and two. Seven digits
    // alone leave the brackets empty, and text without digits, such as P, passes unchanged.
    EXPECT_EQ(arayan::NumaraDeseni(QStringLiteral("1112233")), "() 111 22 33");
    EXPECT_EQ(arayan::NumaraDeseni(QStringLiteral("P")), "P");

    // Everything but digits is dropped first, giving 905321112233, and the last ten are kept. This
    // makes differently written numbers comparable.
    EXPECT_EQ(arayan::SonOnHane(QStringLiteral("+90 (532) 111-22-33")), "5321112233");
    EXPECT_EQ(arayan::SonOnHane(QStringLiteral("P")), "");
}

class CallerLookupTest : public testing_engine::CompanyDatabaseTest {
protected:
    void addCustomer(const char* code, const char* name, const QString& telefon)
    {
        exec(QStringLiteral("INSERT INTO tblMusteri (MusteriID, FirmaAdi, grup, Adres, Telefon) VALUES (?,?,'G','A',?)"),
             {QString::fromUtf8(code), QString::fromUtf8(name), telefon});
    }
};

TEST_F(CallerLookupTest, TheLastTenDigitsFindTheCustomer)
{
    // A customer without a phone must not match a caller whose number has no digits, as with P
    // below; two empty results would otherwise be equal.
    addCustomer("M0", "BOŞ", QString());
    addCustomer("M1", "ŞEHİRDEKİ", QStringLiteral("0212 111 22 33")); // same last seven digits, other area
    // M2 and M3 both reduce to 5321112233, whereas M1 reduces to 2121112233 and shares just the
    // last seven digits.
    addCustomer("M2", "CEPTEKİ", QStringLiteral("(0532) 111-22-33"));
    addCustomer("M3", "İKİNCİ", QStringLiteral("+90 532 111 22 33"));

    const arayan::Musteri m = arayan::ArayanBul(db, QStringLiteral("05321112233"));
    EXPECT_TRUE(m.bulundu);
    EXPECT_EQ(m.Kodu, "M2"); // the first of two alike
    EXPECT_EQ(m.Adi, "CEPTEKİ");
    EXPECT_EQ(m.Grubu, "G");
    EXPECT_EQ(m.Adresi, "A");
    EXPECT_EQ(arayan::ArayanBul(db, QStringLiteral("2121112233")).Kodu, "M1");

    for (const char* number : {"5551112233", "P", ""}) {
        SCOPED_TRACE(number);
        const arayan::Musteri none = arayan::ArayanBul(db, QString::fromLatin1(number));
        EXPECT_FALSE(none.bulundu);
        EXPECT_EQ(QStringList({none.Kodu, none.Adi, none.Grubu, none.Adresi}),
                  QStringList({"BİLİNMEYEN KOD", "BİLİNMEYEN MÜŞTERİ", "BİLİNMEYEN GRUP", "BİLİNMEYEN ADRES"}));
    }
    // A missing table counts as no match: the lookup still returns its placeholder texts instead
    // of failing.
    exec(QStringLiteral("DROP TABLE tblMusteri"));
    EXPECT_EQ(arayan::ArayanBul(db, QStringLiteral("5321112233")).Kodu, "BİLİNMEYEN KOD");
}

TEST_F(CallerLookupTest, AnAccountCardAnswersWhenNoCustomerDoes)
{
    // C0 has the lowest code and a matching number but is marked deleted. C2 matches by Mobil and
    // C4 by Telefon, so the result depends on code order and not on which column matched.
    exec(QStringLiteral("INSERT INTO tblCari (CariID, Adi, Grup, Adres, Telefon, Mobil, Silindi) VALUES "
                        "('C0', 'SİLİNMİŞ', 'G0', 'A0', '0532 444 55 66', '', 1), "
                        "('C3', 'ŞEHİRDEKİ', 'G3', 'A3', '(0212) 444 55 66', NULL, 0), "
                        "('C2', 'CEBİ OLAN', 'ÇİFTÇİ', 'KÖY', '', '+90 532 444-55-66', 0), "
                        "('C4', 'İKİNCİ', 'G4', 'A4', '0532 444 55 66', NULL, 0)"));
    // Joins the whole answer into one string, with + or - for found, so a single comparison covers
    // the fields. Later checks use section to look at just the flag, or the flag and the code.
    const auto found = [&](const char* number) {
        const arayan::Musteri m = arayan::ArayanBul(db, QString::fromLatin1(number));
        return QStringList({m.bulundu ? "+" : "-", m.Kodu, m.Adi, m.Grubu, m.Adresi}).join('|');
    };
    // The mobile number counts; a deleted card does not; of two alike the lower code wins.
    EXPECT_EQ(found("05324445566"), "+|C2|CEBİ OLAN|ÇİFTÇİ|KÖY");
    EXPECT_EQ(found("2124445566"), "+|C3|ŞEHİRDEKİ|G3|A3");
    EXPECT_EQ(found("5554445566"), "-|BİLİNMEYEN KOD|BİLİNMEYEN MÜŞTERİ|BİLİNMEYEN GRUP|BİLİNMEYEN ADRES");
    EXPECT_EQ(found("P"), "-|BİLİNMEYEN KOD|BİLİNMEYEN MÜŞTERİ|BİLİNMEYEN GRUP|BİLİNMEYEN ADRES");
    // A customer of tblMusteri comes first.
    addCustomer("M1", "MÜŞTERİ", QStringLiteral("0532 444 55 66"));
    EXPECT_EQ(found("5324445566").section('|', 0, 1), "+|M1");
    // Without the customer table the account cards still answer.
    exec(QStringLiteral("DROP TABLE tblMusteri"));
    EXPECT_EQ(found("5324445566").section('|', 0, 1), "+|C2");
    // The number enters only as a parameter.
    EXPECT_EQ(found("1' or '1'='1").section('|', 0, 0), "-");
}

TEST(CallLog, CallsKeepTheirDayAndSurviveCompaction)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Caller.mdb"));
    testing_engine::makeDatabaseFromSchema(QStringLiteral("caller.sql"), path);
    {
        // The surrounding block ends this handle's life before the file is measured and compacted
        // further down.
        dao::Database log = dao::Database::open(path);
        ASSERT_TRUE(log.isOpen());
        const QDate yesterday = kGun.addDays(-1);
        // This call and the next are 55 seconds apart but belong to different days, so the daily
        // list must go by the stored date.
        ASSERT_TRUE(arayan::AramaKaydet(log, {yesterday, "23:59:10", "5321112233", "M1", "A", "G", "AD"}).ok());
        ASSERT_TRUE(arayan::AramaKaydet(log, {kGun, "00:00:05", "5551112233", "K", "B", "G", "AD"}).ok());
        ASSERT_TRUE(arayan::AramaKaydet(log, {kGun, "09:15:00", "5331112233", "K", "C", "G", "AD"}).ok());
        // Filler that compaction gives back.
        dao::Transaction filler(log);
        // At least 60,000 characters go in within one transaction and are deleted after its
        // commit, which leaves space in the file for compaction to win back.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(arayan::AramaKaydet(log, {kGun.addDays(-10), "10:00:00", QString(200, QLatin1Char('9')), "", "", "", ""}).ok());
        ASSERT_TRUE(filler.commit());
        ASSERT_TRUE(log.execute(QStringLiteral("DELETE FROM tblCaller WHERE Tarih=?"), {kGun.addDays(-10)}));
        const QList<arayan::Arama> today = arayan::GunlukAramalar(log, kGun).value();
        ASSERT_EQ(today.size(), 2);
        EXPECT_EQ(today[0].Saat, "00:00:05");
        EXPECT_EQ(today[1].Adi, "C");
        EXPECT_EQ(today[1].Tarih, kGun);
        // Removing the days of a list leaves the days before it.
        ASSERT_TRUE(arayan::AramaKaydet(log, {kGun.addDays(1), "00:01:00", "5321112233", "", "", "", ""}).ok());
        // Both ends of the range are included: with the same day given twice, that day is emptied
        // and the two calls of kGun remain.
        ASSERT_TRUE(arayan::AramalariSil(log, kGun.addDays(1), kGun.addDays(1)).ok());
        EXPECT_EQ(arayan::GunlukAramalar(log, kGun.addDays(1)).value().size(), 0);
        EXPECT_EQ(arayan::GunlukAramalar(log, kGun).value().size(), 2);
    }
    const qint64 before = QFileInfo(path).size();
    // A leftover under this name, not even a valid database, must neither stop the compaction nor
    // still be there afterwards.
    QFile leftover(dir.filePath(QStringLiteral("Caller2.mdb")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("not a database");
    leftover.close();

    const failure::Result<> compacted = arayan::CallerSikistir(path);
    EXPECT_TRUE(compacted.ok()) << compacted.error().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Caller2.mdb"))));
    EXPECT_LT(QFileInfo(path).size(), before);
    dao::Database log = dao::Database::open(path);
    ASSERT_TRUE(log.isOpen());
    // The smaller file must still hold the calls: two on kGun and one the day before, as written
    // above.
    EXPECT_EQ(arayan::GunlukAramalar(log, kGun).value().size(), 2);
    EXPECT_EQ(arayan::GunlukAramalar(log, kGun.addDays(-1)).value().size(), 1);
    log.close();

    // A log that cannot be compacted stays as it was.
    const QString missing = dir.filePath(QStringLiteral("yok/Caller.mdb"));
    EXPECT_FALSE(arayan::CallerSikistir(missing).ok());
}

TEST(CallerPorts, PortsOneToTenAreTheConfiguredDevices)
{
    // Entries are split at semicolons, trimmed, and dropped when blank. Eleven names are cut to
    // ten, and without a setting ten default devices are returned.
    EXPECT_EQ(arayan::PortAygitlari(QStringLiteral(" /dev/ttyUSB0 ; ;/tmp/modem")),
              QStringList({"/dev/ttyUSB0", "/tmp/modem"}));
    EXPECT_EQ(arayan::PortAygitlari(QStringLiteral("a;b;c;d;e;f;g;h;i;j;k")).size(), 10);
    EXPECT_EQ(arayan::PortAygitlari(QString()).size(), 10);
}
