/*
 * Builds the databases from the shipped SQL scripts once for the test program and checks what they
 * hold. The Templates environment makes an empty company, registry and caller database, and a
 * sample company database with a few movements added. The table tests compare column names and
 * their order, and the seed tests check default rows, captions and collations. The query tests
 * take statements stored in QueryDefs and run them on the sample, where the results can be worked
 * out by hand. Nearly all of them read through value, which turns one result into text.
 */
#include "platform/dao/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Template databases generated once for the whole program, as the build does.
class Templates : public ::testing::Environment {
public:
    // These paths exist only between SetUp and TearDown, because they are formed from the
    // temporary directory. Code that runs while the tests are being registered must not call them.
    static QString company() { return path("Bos.mdb"); }
    static QString registry() { return path("Firma.mdb"); }
    static QString caller() { return path("Caller.mdb"); }
    // A company database with a few movements of account C1 on top of the template.
    static QString sample() { return path("Sample.mdb"); }

    // Runs once before the first test. The tests share these files, so a test that wrote to one
    // would change what the others read.
    void SetUp() override
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        build("company.sql", company());
        build("registry.sql", registry());
        build("caller.sql", caller());

        // The sample is the company script with the sample rows added at the end, as the inserts
        // need the tables to be there. It is built from its own file, so the plain company
        // database keeps its default rows alone.
        QFile schema(VELMORA_SCHEMA_DIR "/company.sql");
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        QFile script(path("sample.sql"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(schema.readAll() + sampleRows);
        // Closing writes out what is still buffered, and createDatabaseFromSqlFile opens the
        // script by its name right after.
        script.close();
        buildFrom(script.fileName(), sample());
    }
    void TearDown() override { dir.reset(); }

private:
    // Static, so that the static path functions reach it without an instance. Resetting it in
    // TearDown deletes the directory with the databases in it.
    static inline std::unique_ptr<QTemporaryDir> dir;
    static QString path(const char* name) { return dir->filePath(QString::fromLatin1(name)); }

    static void build(const char* sqlName, const QString& target)
    {
        buildFrom(QStringLiteral(VELMORA_SCHEMA_DIR "/") + QString::fromLatin1(sqlName), target);
    }
    // A fatal failure during the environment's SetUp keeps gtest from running the tests, so a
    // script that does not build is reported once and not by each test.
    static void buildFrom(const QString& sqlFile, const QString& target)
    {
        const failure::Result<> made = dao::createDatabaseFromSqlFile(sqlFile, target);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
    }

    // Money is in ten-thousandths, Adet a plain number. The two goods documents differ only in
    // direction and in whether the price includes VAT. The later rows each stand for one rule: a
    // discount on cash, a bounced cheque, a cheque with different document and settlement dates, a
    // movement marked Kasasiz, a bank movement with an account and one with a cash box. A changed
    // or added row alters the totals expected in the query tests.
    static constexpr const char* sampleRows = R"(
INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'AHMET');
INSERT INTO tblStok (StokID, Adi) VALUES ('869', 'İLAÇ A');
INSERT INTO tblMalHareketUst (HareketID, CariID, Tarih, IskontoOrani, Cikis) VALUES (1, 'C1', '2024-01-05', 10, 1);
INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (1, '869', 2, 1180000, 18, 1);
INSERT INTO tblMalHareketUst (HareketID, CariID, Tarih, IskontoOrani, Cikis) VALUES (2, 'C1', '2024-01-05', 10, 0);
INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (2, '869', 2, 1180000, 18, 0);
INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Tipi, Cikis, TahsilatTarihi, KasaID)
  VALUES ('2024-01-06', 'C1', 5000000, 200000, 0, 0, '2024-01-06', 1);
INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Tipi, Cikis, Durumu) VALUES ('2024-01-07', 'C1', 1000000, 1, 0, 'KARŞILIKSIZ EVRAK');
INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Tipi, Cikis, Durumu, TahsilatTarihi, KasaID)
  VALUES ('2024-01-08', 'C1', 3000000, 1, 1, 'TAHSİL EDİLDİ', '2024-01-09', 1);
INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Tipi, Cikis, Kasasiz, TahsilatTarihi, KasaID)
  VALUES ('2024-01-08', 'C1', 900000, 0, 0, 1, '2024-01-08', 1);
INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Tipi, CariID) VALUES ('2024-01-10', 1, 700000, 0, 2, 'C1');
INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Tipi, KasaID) VALUES ('2024-01-11', 1, 400000, 0, 3, 1);
INSERT INTO tblStoksuzHareketUst (HareketID, CariID, Tarih, Cikis) VALUES (1, 'C1', '2024-01-12', 0);
INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (1, 'GÜBRE', 1.5, 333333);
INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider) VALUES (1, '2024-01-13', 'KİRA', 0, 2500000);
)";
};

// Runs during static initialisation, before the tests start. gtest takes ownership of the object,
// so it must not be deleted here.
const auto* const templates = ::testing::AddGlobalTestEnvironment(new Templates);

// The table cases name a database by this value and not by its path, as they are set up before the
// temporary directory exists. fileOf finds the path while a test runs.
enum class Db { Company, Registry, Caller };

// Company is the default branch, so a new value of Db needs a case of its own or it would silently
// read the company file.
QString fileOf(Db db)
{
    switch (db) {
    case Db::Registry:
        return Templates::registry();
    case Db::Caller:
        return Templates::caller();
    default:
        return Templates::company();
    }
}

// The columns are one string with a single blank between names, in the order the table declares
// them.
struct TableCase {
    Db db;
    const char* table;
    const char* columns;
};

// gtest finds this by the type's namespace and prints the table's name for a failed case, in place
// of the bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.table; }

// Where a list runs over several literals, each but the last must end in a blank, or the names on
// both sides of the break would join into one. A table may appear only once, since its name
// becomes the name of the test.
const TableCase kTables[] = {
    {Db::Registry, "tblFirma", "FirmaID Adi Sifre Path Gizli"},
    {Db::Company, "tblSirketim",
     "SirketAdi Yetkili IzinTarihi BelgeNo VergiDairesi VergiNo Telefon1 Telefon2 Cep Fax Adres Il Ilce Web Mail"},
    {Db::Company, "tblStok",
     "StokID Firma Adi Grup Birimi Kdv KdvDahil Alis Fiyat1 Fiyat2 Fiyat3 Fiyat4 Reyon Minimum Standart IlacGrubu "
     "AktifMadde RuhsatTarihi RuhsatNo Formulasyonu Ambalaji Aciklama MaddeMiktari Silindi"},
    {Db::Company, "tblDepo", "DepoID Adi Yetkili Adres Aciklama Arac DefaultDepo Silindi"},
    {Db::Company, "tblDepoIslem", "IslemID Tarih KaynakDepoID HedefDepoID StokID Miktar Aciklama"},
    {Db::Company, "tblCari",
     "CariID Adi Yetkili Grup Grup2 Donem Vade Adres Semt Telefon Mobil Fax VergiDairesi VergiNo TarlaMiktari UrunAdi "
     "FiyatGrubu Tipi MaxBakiye GunlukFaiz AylikFaiz Aciklama AciklamaGoster Silindi BelgeNo BelgeTarihi PersonelID"},
    {Db::Company, "tblPersonel", "CariID Gorevi Maasi Pirimi GirisTarihi CikisTarihi Aciklama"},
    {Db::Company, "tblCariDefter2", "mCariID mTarih Borc Alacak"},
    {Db::Company, "tblCariDefter",
     "mCariID mTarih mHesapAdi mIslem mAdet Kdvsiz mIskonto KDV Borc Alacak mAciklama mTipi mIslemTipi mIslemKodu "
     "Vade Sno VadeFarki"},
    {Db::Company, "tblFaturaAyar",
     "Kagit TarihSat TarihSut firmasat firmasut adressat adressut vdairesat vdairesut vnosat vnosut IrsaliyeTarihiV "
     "IrsaliyeTarihiSat IrsaliyeTarihiSut IrsaliyeSaatV IrsaliyeSaatSat IrsaliyeSaatSut CinsiSat CinsiSut MiktarSut "
     "fiyatsut tutarsut BrutSat BrutSut iskontoSat iskontoSut KdvSat KdvSut ToplamSat ToplamSut YaziSat YaziSut "
     "AciklamaV AciklamaSat AciklamaSut"},
    {Db::Company, "tblMalHareketUst",
     "HareketID CariID DepoID KasaID PersonelID Tarih FaturaNo IrsaliyeTarihi IrsaliyeNo IskontoOrani Iskonto Vade "
     "Referans Aciklama Cikis OdemeTipi Donum Urun Pesinat Resmi Tutar Taksitli PesinatID"},
    {Db::Company, "tblMalHareketAlt",
     "HareketAltID HareketID StokID Adet FiyatSeviyesi Fiyat Kdv KDVDahil Zararli ImalTarihi Miadi SarjNo SeriNo"},
    {Db::Company, "tblStoksuzHareketUst",
     "HareketID CariID KasaID Tarih Vade Referans Aciklama Cikis OdemeTipi Tutar Pesinat"},
    {Db::Company, "tblStoksuzHareketAlt", "HareketID Adi Adet Fiyat"},
    {Db::Company, "tblCariHareket",
     "HareketID Tarih CariID Miktar Iskonto Vade Durumu TahsilatTarihi Aciklama BelgeNo BankalarID KasaID Cikis Tipi "
     "Kasasiz VadeFarki Maas PosID"},
    {Db::Company, "tblPos", "PosID Tarih CariID Tutar KartNo HesapTarihi BankaID KesintiMiktari TaksitAdedi Aciklama"},
    {Db::Company, "tblBanka",
     "BankaID Adi Mudur Yetkili HesapNo Adres Telefon Fax Aciklama Pos KesintiOrani Gun DefaultPos DefaultBanka Silindi"},
    {Db::Company, "tblBankalar", "BankalarID Adi"},
    {Db::Company, "tblKasa", "KasaID Adi Yetkili Aciklama DefaultKasa Silindi"},
    {Db::Company, "tblKasaIslem", "KasaIslemID KasaID Tarih Islem Aciklama Gelir Gider Maliyet"},
    {Db::Company, "tblBankaHareket", "HareketID Tarih BankaID Yatan Cekilen Masraf Aciklama Tipi HesapNo CariID KasaID"},
    {Db::Company, "tblMusteri", "MusteriID FirmaAdi grup Adres Telefon"},
    {Db::Caller, "tblCaller", "Tarih Saat Telefon Kodu Adi Grubu Adresi"},
};

class SchemaTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(SchemaTables, HasItsFieldsInOrder)
{
    const TableCase& c = GetParam();
    // The lists must agree in order and length, so a column added, dropped or moved in a script
    // fails here until the table above follows. Two blanks in a row would give an empty name and
    // fail too.
    EXPECT_EQ(dao::columnNames(fileOf(c.db), QString::fromLatin1(c.table)),
              QString::fromLatin1(c.columns).split(QLatin1Char(' ')));
}

// gtest wants names that are unique in the suite and made of letters, digits and underscores,
// which these table names are.
INSTANTIATE_TEST_SUITE_P(Templates, SchemaTables, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.table); });

// Reads the first value of a query as text, so numbers are compared as strings: a count of one is
// "1". A query for several rows or columns has to join them into one value itself.
QString value(const QString& dbFile, const QString& sql)
{
    const failure::Result<QVariant> read = dao::firstValue(dbFile, sql);
    EXPECT_TRUE(read.ok()) << sql.toStdString() << ": " << read.error().toStdString();
    const QVariant& v = read.value();
    // Keeps NULL apart from an empty text, which would otherwise both come back as an empty
    // string.
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

TEST(SchemaSeed, ShipsTheDefaultRows)
{
    // For the store and the cash box, one query checks the default row and another that it is the
    // only one. A comparison in SQLite gives 1 or 0, so the rows with a condition expect "1".
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT COUNT(*) FROM tblSirketim", "1"},
        {"SELECT COUNT(*) FROM tblFaturaAyar", "1"},
        {"SELECT Kagit FROM tblFaturaAyar", "Tam Kağıt"},
        {"SELECT COUNT(*) FROM tblFaturaAyar WHERE CinsiSat > 0 AND tutarsut + 16 < 96 AND ToplamSat > CinsiSat", "1"},
        {"SELECT Adi || '/' || DefaultDepo FROM tblDepo WHERE DepoID = 1", "MERKEZ DEPO/1"},
        {"SELECT COUNT(*) FROM tblDepo", "1"},
        {"SELECT Adi || '/' || DefaultKasa FROM tblKasa WHERE KasaID = 1", "MERKEZ KASA/1"},
        {"SELECT COUNT(*) FROM tblKasa", "1"},
        {"SELECT COUNT(*) >= 20 FROM tblBankalar", "1"},
        {"SELECT COUNT(*) FROM tblBankalar WHERE Adi = 'İŞ BANKASI'", "1"},
        {"SELECT Caption FROM FieldProps WHERE TableName = 'tblStok' AND FieldName = 'StokID'", "BARKODU"},
        {"SELECT DecimalPlaces FROM FieldProps WHERE TableName = 'tblMalHareketAlt' AND FieldName = 'Fiyat'", "255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(Templates::company(), QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// Every field of the finders' and cards' tables carries a caption.
TEST(SchemaSeed, CaptionsCoverTheFinderTables)
{
    for (const char* table : {"tblStok", "tblCari", "tblDepo", "tblKasa", "tblBanka"}) {
        const QString name = QString::fromLatin1(table);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM FieldProps WHERE TableName = '%1' AND Caption <> ''")
                                .arg(name);
        // Empty and NULL captions are both left out of the count, so it matches the number of
        // columns only if each has a caption. A column added to one of these tables therefore
        // needs a row in FieldProps.
        EXPECT_EQ(value(Templates::company(), sql).toInt(), dao::columnNames(Templates::company(), name).size())
            << table;
    }
}

// Every text column of the books compares and sorts the Turkish way, unless it says that it
// compares byte for byte.
TEST(SchemaSeed, TextColumnsDeclareTheTurkishCollation)
{
    // Finds a TEXT(n) that is not followed at once by one of the two collations. "TEXT(50) COLLATE
    // TURKISH" passes, while "TEXT(50) NOT NULL COLLATE TURKISH" is reported, so the clause has to
    // come directly after the type.
    const QRegularExpression plainText(QStringLiteral("\\bTEXT\\(\\d+\\)(?! COLLATE (TURKISH|BINARY)\\b)"));
    for (Db db : {Db::Company, Db::Registry, Db::Caller}) {
        // sqlite_master keeps the CREATE statements as they were written, which is what lets a
        // pattern check them. The name filter leaves out tables such as FieldProps and QueryDefs.
        const QString ddl = value(fileOf(db), "SELECT group_concat(sql, ';') FROM sqlite_master WHERE type = 'table' "
                                              "AND name LIKE 'tbl%'");
        // Without this a result with no tables would pass, as there would be nothing for the
        // pattern to find.
        EXPECT_TRUE(ddl.contains("COLLATE TURKISH")) << ddl.toStdString();
        const QRegularExpressionMatch m = plainText.match(ddl);
        // Shows 80 characters around the column at fault. The lower bound of 0 is for a match
        // within the first 40 characters.
        EXPECT_FALSE(m.hasMatch()) << ddl.mid(std::max<qsizetype>(0, m.capturedStart() - 40), 80).toStdString();
    }
}

// Gives the text of a query as it is stored in the database file, with parameters such as :pCariID
// still in it. A caller that runs the text through value puts the values in first.
QString storedSql(const QString& dbFile, const char* name)
{
    return value(dbFile, QStringLiteral("SELECT SQL FROM QueryDefs WHERE Name = '%1'").arg(QString::fromLatin1(name)));
}

// Compiling is enough to find a stored query that names a table or column its schema no longer
// has. Both the company and the caller database carry a query named Genel, so each case states its
// database.
TEST(SchemaQueries, StoredQueriesExistAndCompile)
{
    const struct {
        Db db;
        const char* name;
    } cases[] = {
        {Db::Company, "Genel"},
        {Db::Company, "KasaDefteri"},
        {Db::Company, "tblMalHareketCariDefter"},
        {Db::Company, "tblMalHareketCariDefterToplam"},
        {Db::Caller, "Genel"},
    };
    for (const auto& c : cases) {
        const QString sql = storedSql(fileOf(c.db), c.name);
        const failure::Result<> compiles = dao::statementCompiles(fileOf(c.db), sql);
        EXPECT_TRUE(compiles.ok()) << c.name << ": " << compiles.error().toStdString();
    }
}

// The account's earlier movements, debit and credit as the account ledger counts them.
TEST(SchemaQueries, EarlierMovementsOfAnAccount)
{
    // value takes no parameters, so the account goes into the text as a quoted literal.
    const QString list = storedSql(Templates::sample(), "tblMalHareketCariDefter").replace(":pCariID", "'C1'");
    // Reads chosen columns of the one row the condition picks; a condition that fits several rows
    // would show just the first. The three texts are put in by a single arg call, so a percent
    // sign in the stored query is not taken for a place to fill.
    auto row = [&](const char* columns, const char* where) {
        return value(Templates::sample(), QStringLiteral("SELECT %1 FROM (%2) WHERE %3")
                                              .arg(QString::fromLatin1(columns), list, QString::fromLatin1(where)));
    };
    // 2 x 118,00 with VAT included, 10 % discount: 2 x 100 x 0,90 x 1,18 = 212,40 debit.
    EXPECT_EQ(row("Borc || '/' || Alacak || '/' || mIslem", "mIslemTipi = 1 AND mIslemKodu = 1"), "2124000/0/İLAÇ A");
    // The same line without VAT included, bought: 250,632 credit.
    EXPECT_EQ(row("Borc || '/' || Alacak", "mIslemTipi = 1 AND mIslemKodu = 2"), "0/2506320");
    // Cash collected with a discount: 500,00 + 20,00 credit.
    EXPECT_EQ(row("Alacak || '/' || mIslem", "mIslemTipi = 2 AND mTarih = '2024-01-06'"), "5200000/NAKİT");
    // A bounced cheque is left out.
    EXPECT_EQ(row("COUNT(*)", "mTarih = '2024-01-07'"), "0");
    // The bank movement that names the account counts as a debit of 70,00.
    EXPECT_EQ(row("Borc", "mIslemTipi = 3"), "700000");
    // 1.5 x 333333 is 499999.5, so the expected 500000 shows that the line is rounded to a whole
    // ten-thousandth.
    EXPECT_EQ(row("Alacak || '/' || mAdet", "mIslemTipi = 8"), "500000/1.5");

    // Debit is 2124000 + 3000000 + 700000 = 5824000. Credit is 2506320 + 5200000 + 900000 + 500000
    // = 9106320, so the movement marked Kasasiz counts for the account although the cash ledger
    // leaves it out. The quantity is 2 + 2 + 1.5. The text is copied for each use because replace
    // and prepend change it in place.
    const QString totals = storedSql(Templates::sample(), "tblMalHareketCariDefterToplam");
    EXPECT_EQ(value(Templates::sample(), QString(totals).replace(":pCariID", "'C1'")
                                             .prepend("SELECT Borc || '/' || Alacak || '/' || Adet FROM (")
                                             .append(")")),
              "5824000/9106320/5.5");
    // For an account without movements the sums are NULL, not 0. COALESCE gives NULL only if all
    // three are, so one check covers them.
    EXPECT_EQ(value(Templates::sample(), QString(totals).replace(":pCariID", "'NONE'")
                                             .prepend("SELECT COALESCE(Borc, Alacak, Adet) FROM (")
                                             .append(")")),
              "<null>");
}

// The cash ledger lists what moved through a cash box, with its side and weekday.
TEST(SchemaQueries, CashLedgerRows)
{
    // The weekdays show which date the ledger goes by: the cheque dated Monday 2024-01-08 and
    // settled on the 9th must say SALI, Tuesday. The cash collected shows 5000000, without the
    // discount of 200000 that the account ledger adds to it.
    const QString ledger = storedSql(Templates::sample(), "KasaDefteri");
    // Joins the matching rows into one text, so an extra row, a missing one or a changed order
    // shows in a single comparison. A row with NULL in any of the four columns becomes NULL and is
    // dropped by group_concat.
    auto rows = [&](const char* where) {
        return value(Templates::sample(),
                     QStringLiteral("SELECT group_concat(mTipi || ':' || mOdeme || ':' || mTahsilat || ':' || Gun, ' ') "
                                    "FROM (%1) WHERE %2")
                         .arg(ledger, QString::fromLatin1(where)));
    };
    // Cash collected, a collected cheque paid out, cash taken to the bank, an expense entry;
    // the bounced cheque and the movement outside the cash boxes do not appear.
    EXPECT_EQ(rows("1"), "0:0:5000000:CUMARTESİ 0:3000000:0:SALI 2:400000:0:PERŞEMBE 1:2500000:0:CUMARTESİ");
}

} // namespace
