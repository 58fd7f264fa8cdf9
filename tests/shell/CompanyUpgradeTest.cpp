// Company files of the first release (made from FirstReleaseCompany.sql, the schema as it first
// shipped) brought to the current schema.

#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCariRaporlari.h"
#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Schema.h"
#include "books/KeptFigures.h"
#include "shell/mdlVeritabani.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {


class CompanyUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath("ESKI")));
        ASSERT_FALSE(testing_engine::makeDatabaseFromSchema("company.sql", templatePath).isEmpty());
        const failure::Result<> made = dao::createDatabaseFromSqlFile(FIRST_RELEASE_SCHEMA, dbPath);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        db = dao::Database::open(dbPath);
        ASSERT_TRUE(db.isOpen());
        // Accounts whose byte order is not the Turkish one, and a payment number given and taken back.
        for (const char* name : {"ÇİFTÇİ", "DAL", "CAN", "İNCİ", "IŞIK", "ÖZ", "ORHAN"})
            exec("INSERT INTO tblCari (CariID, Adi) VALUES (?, ?)", {QString::fromUtf8(name), QString::fromUtf8(name)});
        exec("INSERT INTO tblCariHareket (HareketID, CariID, Miktar) VALUES (7, 'CAN', 10000)");
        exec("DELETE FROM tblCariHareket");
        exec("INSERT INTO tblStok (StokID, Adi, Fiyat1, KDV, KdvDahil) VALUES ('8690001', 'ZEHİR', 100000, 18, 1)");
    }

    void TearDown() override { db.close(); }

    void exec(const QString& sql, const dao::Params& params = {})
    {
        ASSERT_TRUE(db.execute(sql, params)) << sql.toStdString() << ": " << db.lastError().toStdString();
    }
    qint64 number(const QString& sql, const dao::Params& params = {}) { return db.scalar(sql, params).asLong(); }
    QStringList names()
    {
        QStringList out;
        dao::Query q = db.query("SELECT Adi FROM tblCari ORDER BY Adi");
        while (q.next())
            out << q.value(0).asString();
        return out;
    }

    // A copy of the template as the company file code/code.mdb, open.
    dao::Database templateCopy(const QString& code)
    {
        const QString path = dir.filePath(code + "/" + code + ".mdb");
        EXPECT_TRUE(QDir().mkpath(dir.filePath(code)) && QFile::copy(templatePath, path));
        return dao::Database::open(path);
    }
    // The query plan of sql on file, its steps one a line.
    static std::string plan(dao::Database& file, const QString& sql)
    {
        QStringList steps;
        dao::Query q = file.query("EXPLAIN QUERY PLAN " + sql);
        while (q.next())
            steps << q.value(3).asString();
        return steps.join('\n').toStdString();
    }

    QTemporaryDir dir;
    const QString templatePath = dir.filePath("Bos.mdb");
    const QString dbPath = dir.filePath("ESKI/ESKI.mdb");
    const QString copyPath = dir.filePath("ESKI/YedekESKI/ESKI_surum0.mdb");
    dao::Database db;
};

TEST_F(CompanyUpgradeTest, AFirstReleaseFileTakesTheCurrentSchemaAndKeepsItsRows)
{
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_TRUE(r.value().upgraded);
    EXPECT_EQ(r.value().fromVersion, 0);
    EXPECT_EQ(number("PRAGMA user_version"), CompanySchemaVersion);

    // Every table and index of the file as the template makes it.
    const QList<dao::SchemaEntry> model = dao::schemaEntries(templatePath).value();
    const QList<dao::SchemaEntry> now = dao::schemaEntries(dbPath).value();
    ASSERT_FALSE(model.isEmpty());
    for (const dao::SchemaEntry& e : model) {
        SCOPED_TRACE(e.name.toStdString());
        const auto same = std::find_if(now.cbegin(), now.cend(), [&](const dao::SchemaEntry& n) { return n.name == e.name; });
        ASSERT_NE(same, now.cend());
        EXPECT_EQ(same->sql.simplified(), e.sql.simplified());
    }
    EXPECT_EQ(now.size(), model.size());
    // The cash ledger's statement as the template has it: its sorted rows merged from the date indexes.
    const QString cashLedger = "SELECT SQL FROM QueryDefs WHERE Name = 'KasaDefteri'";
    EXPECT_EQ(db.scalar(cashLedger).asString(), dao::firstValue(templatePath, cashLedger).value().toString());
    EXPECT_THAT(plan(db, db.scalar(cashLedger).asString()), ::testing::HasSubstr("MERGE (UNION ALL)"));

    // The copy is the file as it was.
    EXPECT_EQ(r.value().copyPath, copyPath);
    EXPECT_EQ(dao::firstValue(copyPath, "PRAGMA user_version").value().toInt(), 0);
    EXPECT_FALSE(dao::columnNames(copyPath, "tblMalHareketUst").contains("PesinatID"));
    EXPECT_EQ(dao::firstValue(copyPath, "SELECT COUNT(*) FROM tblCari").value().toInt(), 7);

    // Accounts in Turkish order; a code matches whatever its letter case.
    EXPECT_EQ(names(), QStringList({"CAN", "ÇİFTÇİ", "DAL", "IŞIK", "İNCİ", "ORHAN", "ÖZ"}));
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblCari WHERE CariID = 'çiftçi'"), 1);

    // A sale with its down payment, numbered past every number ever given.
    GoodsLine line;
    line.StokID = "8690001";
    line.Adi = "ZEHİR";
    line.Adet = LineNumber::plain(2);
    line.FiyatNo = 1;
    line.Fiyat = LineAmount::plain(dao::Currency::fromUnits(10));
    line.Kdv = LineNumber::plain(18);
    line.KDVDahil = true;
    GoodsDocumentInput d;
    d.CariID = "CAN";
    d.odemeTipi = OdemeAcikHesap;
    d.Tarih = d.IrsaliyeTarihi = d.today = QDate(2026, 12, 14);
    d.Vade = QDate(2027, 1, 14);
    d.Donum = "5";
    d.Urun = "PAMUK";
    d.Pesinat = dao::Currency::fromDouble(5);
    d.KasaAdi = "MERKEZ KASA";
    d.DepoAdi = "MERKEZ DEPO";
    d.lines = {line};
    const failure::Result<GoodsSaveResult> saved = SaveGoodsDocument(db, d);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(number("SELECT PesinatID FROM tblMalHareketUst WHERE HareketID = ?", {saved.value().HareketID}), 8);
    EXPECT_EQ(db.scalar("SELECT Miktar FROM tblCariHareket WHERE HareketID = 8").asCurrency(), dao::Currency::fromDouble(5));

    // The trial balance finds its interest column in place.
    MizanKriteri k;
    k.Secim = MizanSecimi::Hepsi;
    const failure::Result<MizanSonucu> mizan = CalcMizan(db, k);
    EXPECT_TRUE(mizan.ok()) << mizan.error().toStdString();
    EXPECT_EQ(mizan.value().Satir, 1);

    // A current file is left alone.
    const failure::Result<CompanyUpgrade> again = UpgradeCompanyDatabase(db, templatePath);
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.value().upgraded);
}

// A file of the second release: the account indexes on the code alone, the stock card's names
// without the deleted mark, no indexes of the stock criteria. The upgrade makes every index as the
// template has it and gathers the file's statistics.
TEST_F(CompanyUpgradeTest, ASecondReleaseFileGetsTheTemplatesIndexesAndStatistics)
{
    dao::Database second = templateCopy("IKI");
    ASSERT_TRUE(second.isOpen());
    const char* const redefined[][2] = {{"ix_tblMalHareketUst_CariID", "tblMalHareketUst (CariID)"},
                                        {"ix_tblMalHareketAlt_HareketID", "tblMalHareketAlt (HareketID)"},
                                        {"ix_tblStoksuzHareketUst_CariID", "tblStoksuzHareketUst (CariID)"},
                                        {"ix_tblStoksuzHareketAlt_HareketID", "tblStoksuzHareketAlt (HareketID)"},
                                        {"ix_tblCariHareket_CariID", "tblCariHareket (CariID)"},
                                        {"ix_tblBankaHareket_CariID", "tblBankaHareket (CariID)"},
                                        {"ix_tblStok_Adi", "tblStok (Adi)"}};
    for (const auto& [name, on] : redefined)
        ASSERT_TRUE(second.execute(QStringLiteral("DROP INDEX %1").arg(name))
                    && second.execute(QStringLiteral("CREATE INDEX %1 ON %2").arg(name, on)));
    for (const char* added : {"ix_tblStok_Firma", "ix_tblStok_Grup", "ix_tblStok_Reyon", "ix_tblStok_IlacGrubu", "ix_tblStok_AktifMadde"})
        ASSERT_TRUE(second.execute(QStringLiteral("DROP INDEX %1").arg(added)));
    ASSERT_TRUE(second.execute("PRAGMA user_version = 1"));
    ASSERT_TRUE(second.execute("INSERT INTO tblCariHareket (CariID, Tarih, Miktar) VALUES ('CAN', '2026-01-02', 100), ('DAL', '2026-01-03', 200)"));

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(second, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 1);
    EXPECT_EQ(second.scalar("PRAGMA user_version").asLong(), CompanySchemaVersion);
    const QList<dao::SchemaEntry> model = dao::schemaEntries(templatePath).value();
    for (const dao::SchemaEntry& e : model) {
        if (e.type != "index")
            continue;
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(second.scalar("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", {e.name}).asString().simplified(),
                  e.sql.simplified());
    }
    // The money movements of an account read from the index alone.
    EXPECT_THAT(plan(second, "SELECT Tarih, Cikis, Miktar, Iskonto, Tipi, Durumu FROM tblCariHareket WHERE CariID = 'CAN'"),
                ::testing::HasSubstr("COVERING INDEX ix_tblCariHareket_CariID"));
    EXPECT_EQ(second.scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'ix_tblCariHareket_CariID'").asString().section(' ', 0, 0), "2");
}

// The list of the file's tables and indexes cannot be read once the tables are matched: the upgrade
// stops with that failure, not taking the file for one without indexes.
TEST_F(CompanyUpgradeTest, AListOfTheFileThatCannotBeReadStopsTheUpgrade)
{
    dao::Database second = templateCopy("IKI");
    ASSERT_TRUE(second.isOpen());
    ASSERT_TRUE(second.execute("PRAGMA user_version = 1"));
    int lists = 0;
    const auto refusesTheSecondList = [](void* counter, int action, const char* table, const char* column, const char*,
                                         const char*) {
        const bool schema = qstrcmp(table, "sqlite_master") == 0 || qstrcmp(table, "sqlite_schema") == 0;
        if (action == SQLITE_READ && schema && qstrcmp(column, "tbl_name") == 0 && ++*static_cast<int*>(counter) == 2)
            return SQLITE_DENY;
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(second.handle(), refusesTheSecondList, &lists);
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(second, templatePath);
    sqlite3_set_authorizer(second.handle(), nullptr, nullptr);
    EXPECT_EQ(lists, 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("access to sqlite_master.tbl_name is prohibited")) << r.error().toStdString();
}

// The columns of a table to rebuild cannot be read: the upgrade stops there, and the file keeps its
// rows and its version, never taking the table for one without columns.
TEST_F(CompanyUpgradeTest, ColumnsThatCannotBeReadStopTheRebuild)
{
    const auto refusesColumnLists = [](void*, int action, const char* first, const char* second, const char*,
                                       const char*) {
        const bool columns = (action == SQLITE_PRAGMA && qstricmp(first, "table_info") == 0)
                             || (action == SQLITE_READ && qstricmp(first, "pragma_table_info") == 0 && second);
        return columns ? SQLITE_DENY : SQLITE_OK;
    };
    sqlite3_set_authorizer(db.handle(), refusesColumnLists, nullptr);
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath);
    sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("not authorized") || r.error().contains("prohibited")) << r.error().toStdString();
    EXPECT_EQ(number("PRAGMA user_version"), 0);
    EXPECT_EQ(names().size(), 7);
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblStok"), 1);
}

// A file of the third release has no index for the bank ledger's card instalments and collected
// cheques; the upgrade adds it and both read from it alone.
TEST_F(CompanyUpgradeTest, AThirdReleaseFileGetsTheBankLedgersIndex)
{
    dao::Database third = templateCopy("UC");
    ASSERT_TRUE(third.isOpen());
    ASSERT_TRUE(third.execute("DROP INDEX ix_tblCariHareket_Tipi") && third.execute("PRAGMA user_version = 3"));

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(third, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 3);
    EXPECT_EQ(third.scalar("PRAGMA user_version").asLong(), CompanySchemaVersion);
    for (const char* select :
         {"SELECT h.PosID FROM tblCariHareket AS h WHERE h.Tipi = 3 AND h.TahsilatTarihi >= '1900-01-01' AND h.TahsilatTarihi < '2027-01-01'",
          "SELECT h.HareketID FROM tblCariHareket AS h WHERE h.Tipi = 1 AND h.Durumu = 'TAHSİL EDİLDİ' AND IFNULL(h.Kasasiz, 0) <> 0 "
          "AND h.TahsilatTarihi IS NOT NULL"})
        EXPECT_THAT(plan(third, select), ::testing::HasSubstr("COVERING INDEX ix_tblCariHareket_Tipi")) << select;
}

// The finders' direction index, the cash and bank ledgers' date indexes and the cash ledger's
// statement that merges from them.
TEST_F(CompanyUpgradeTest, AFourthReleaseFileGetsTheListsIndexesAndTheCashLedgersStatement)
{
    dao::Database fourth = templateCopy("UD");
    ASSERT_TRUE(fourth.isOpen());
    const QString cashLedger = fourth.scalar("SELECT SQL FROM QueryDefs WHERE Name = 'KasaDefteri'").asString();
    ASSERT_TRUE(cashLedger.contains("+h.Tipi"));
    QString older = cashLedger;
    older.replace("+h.Tipi", "h.Tipi");
    for (const QString& sql : {QStringLiteral("DROP INDEX ix_tblMalHareketUst_Cikis"), QStringLiteral("DROP INDEX ix_tblBankaHareket_Tipi"),
                               QStringLiteral("DROP INDEX ix_tblKasaIslem_KasaID"),
                               QStringLiteral("CREATE INDEX ix_tblKasaIslem_KasaID ON tblKasaIslem (KasaID)"),
                               QStringLiteral("PRAGMA user_version = 4")})
        ASSERT_TRUE(fourth.execute(sql)) << sql.toStdString();
    ASSERT_TRUE(fourth.execute("UPDATE QueryDefs SET SQL = ? WHERE Name = 'KasaDefteri'", {older}));

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(fourth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 4);
    EXPECT_EQ(fourth.scalar("PRAGMA user_version").asLong(), CompanySchemaVersion);
    EXPECT_EQ(fourth.scalar("SELECT SQL FROM QueryDefs WHERE Name = 'KasaDefteri'").asString(), cashLedger);
    EXPECT_THAT(fourth.scalar("SELECT sql FROM sqlite_master WHERE name = 'ix_tblKasaIslem_KasaID'").asString().toStdString(),
                ::testing::HasSubstr("(KasaID, Tarih)"));
    // The stock finder names its index.
    EXPECT_TRUE(fourth.query("SELECT u.Cikis FROM tblMalHareketUst AS u INDEXED BY ix_tblMalHareketUst_Cikis WHERE u.HareketID = 1").isValid())
        << fourth.lastError().toStdString();
    EXPECT_THAT(plan(fourth, "SELECT HareketID FROM tblBankaHareket WHERE Tipi = 3 ORDER BY Tarih"),
                ::testing::HasSubstr("INDEX ix_tblBankaHareket_Tipi"));
}

// A fifth-release file gets the index of the lines the login mends. The login's clean-up reads
// that index only, and mends what the checks over every line mended: a missing pest, batch or
// serial number and a date that is no date; a date written otherwise stays as it is.
TEST_F(CompanyUpgradeTest, AFifthReleaseFileGetsTheIndexOfLinesToMendWhichTheLoginReadsAlone)
{
    dao::Database fifth = templateCopy("UE");
    ASSERT_TRUE(fifth.isOpen());
    ASSERT_TRUE(fifth.execute("DROP INDEX ix_tblMalHareketAlt_Eksik") && fifth.execute("PRAGMA user_version = 5"));
    struct Line {
        const char* zararli;
        const char* imal;
        const char* miad;
        const char* sarj;
        const char* seri;
        const char* after; // Zararli|ImalTarihi|Miadi|SarjNo|SeriNo once tidied; "" for today and in two years
    };
    const Line lines[] = {
        {"KURT", "01.02.2020", "29.02.2024", "A1", "B1", "KURT|01.02.2020|29.02.2024|A1|B1"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, "BELİRTİLMEMİŞ|||0|0"},
        {"", "31.02.2026", "00.01.2026", "", "", "BELİRTİLMEMİŞ|||0|0"},
        {"SÜNE", "01.01.0000", "29.02.2023", "S", " ", "SÜNE|||S| "},
        {"SÜNE", "1.2.2026", "2026-03-01", "S", "X", "SÜNE|1.2.2026|2026-03-01|S|X"},
        {"SÜNE", "yarın", "32.01.2026", "S", "X", "SÜNE|||S|X"},
    };
    for (const Line& l : lines) {
        const auto text = [](const char* v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
        ASSERT_TRUE(fifth.execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) "
                                  "VALUES (1, 'S1', ?, ?, ?, ?, ?)",
                                  {text(l.zararli), text(l.imal), text(l.miad), text(l.sarj), text(l.seri)}));
    }

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(fifth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 5);
    const auto indexed = [&] {
        const QString where = fifth.scalar("SELECT substr(sql, instr(sql, ' WHERE ') + 7) FROM sqlite_master "
                                           "WHERE name = 'ix_tblMalHareketAlt_Eksik'").asString();
        dao::Query q = fifth.query("SELECT COUNT(*) FROM tblMalHareketAlt INDEXED BY ix_tblMalHareketAlt_Eksik WHERE " + where);
        EXPECT_TRUE(q.next()) << q.lastError().toStdString();
        return q.value(0).asLong();
    };
    // Every line but the first may need a mend; the first never enters the index.
    EXPECT_EQ(indexed(), 5);

    ASSERT_TRUE(TidyCompanyDatabase(fifth).ok());
    const QString today = dao::formatDate(QDate::currentDate());
    const QString expiry = dao::formatDate(QDate::currentDate().addYears(2));
    dao::Query q = fifth.query("SELECT Zararli, ImalTarihi, Miadi, SarjNo, SeriNo FROM tblMalHareketAlt ORDER BY HareketAltID");
    for (const Line& l : lines) {
        ASSERT_TRUE(q.next());
        QStringList want = QString::fromUtf8(l.after).split('|');
        if (want[1].isEmpty())
            want[1] = today;
        if (want[2].isEmpty())
            want[2] = expiry;
        QStringList got;
        for (int i = 0; i < 5; ++i)
            got << q.value(i).asString();
        EXPECT_EQ(got, want) << l.after;
    }
    // What is left in the index are the dates written otherwise, which need no mend.
    EXPECT_EQ(indexed(), 1);
}

// An old backup restored after an upgrade is upgraded again: its copy takes a name of its own and
// the copy of the dealer's original file stays as it was.
TEST_F(CompanyUpgradeTest, EveryUpgradeKeepsItsOwnCopy)
{
    ASSERT_TRUE(UpgradeCompanyDatabase(db, templatePath).ok());
    for (const int round : {2, 3}) {
        db.close();
        ASSERT_TRUE(QFile::remove(dbPath));
        const failure::Result<> made = dao::createDatabaseFromSqlFile(FIRST_RELEASE_SCHEMA, dbPath);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        db = dao::Database::open(dbPath);
        const QString backup = QStringLiteral("YEDEK%1").arg(round); // each backup holds rows of its own
        exec("INSERT INTO tblCari (CariID, Adi) VALUES (?, ?)", {backup, backup});
        const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_EQ(r.value().copyPath, dir.filePath(QStringLiteral("ESKI/YedekESKI/ESKI_surum0-%1.mdb").arg(round)));
        EXPECT_EQ(dao::firstValue(r.value().copyPath, "SELECT group_concat(CariID) FROM tblCari").value().toString(), backup);
    }
    EXPECT_EQ(dao::firstValue(copyPath, "SELECT COUNT(*) FROM tblCari").value().toInt(), 7);
    EXPECT_EQ(QDir(dir.filePath("ESKI/YedekESKI")).entryList(QDir::Files).size(), 3);
}

// The upgrade tells how far it is: the copy in parts by its bytes up to half the way, then the
// steps and the statistics up to the end; the copy is whole.
TEST_F(CompanyUpgradeTest, TheUpgradeTellsHowFarItIs)
{
    exec("CREATE TABLE Ek (b BLOB)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
         "INSERT INTO Ek (b) SELECT randomblob(8000) FROM n");
    std::vector<std::pair<qint64, qint64>> told;
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath, [&](qint64 done, qint64 total) {
        told.emplace_back(done, total);
    });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    ASSERT_FALSE(told.empty());
    const qint64 total = told.front().second;
    const qint64 pages = QFileInfo(copyPath).size() / dao::firstValue(copyPath, "PRAGMA page_size").value().toLongLong();
    EXPECT_GE(total, 2 * pages); // the copy's pages are the first half
    int copyParts = 0;
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, total) << i;
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first) << i;
        }
        copyParts += told[i].first <= total / 2 ? 1 : 0;
    }
    EXPECT_GE(copyParts, 2);
    EXPECT_EQ(told.back().first, total);
    EXPECT_EQ(dao::firstValue(copyPath, "SELECT COUNT(*) FROM Ek").value().toInt(), 1500);
    EXPECT_EQ(dao::firstValue(copyPath, "SELECT COUNT(*) FROM tblCari").value().toInt(), 7);
}

// An upgrade that did not finish leaves the file as it was: the next one takes the copy already there
// while it is whole and holds the file as it is; a cut copy or a file changed since gets a new one.
TEST_F(CompanyUpgradeTest, AnUnfinishedUpgradesCopyIsTakenAgainWhileItHoldsTheFile)
{
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('ali', 'BİRİNCİ'), ('ALİ', 'İKİNCİ')"); // the first step fails
    const QDir backups(dir.filePath("ESKI/YedekESKI"));
    // A failure names the copy in its message.
    const auto copyOf = [&](const QString& expected) {
        const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath);
        if (r.ok())
            EXPECT_EQ(r.value().copyPath, backups.filePath(expected));
        else
            EXPECT_TRUE(r.error().contains("kopyası: " + backups.filePath(expected) + "\n")) << r.error().toStdString();
        return r;
    };
    EXPECT_FALSE(copyOf("ESKI_surum0.mdb").ok());
    const QDateTime written = QFileInfo(copyPath).lastModified();
    EXPECT_FALSE(copyOf("ESKI_surum0.mdb").ok());
    EXPECT_EQ(QFileInfo(copyPath).lastModified(), written);
    EXPECT_EQ(backups.entryList(QDir::Files), QStringList{"ESKI_surum0.mdb"});

    {
        QFile cut(copyPath);
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        cut.resize(cut.size() / 2);
    }
    EXPECT_FALSE(copyOf("ESKI_surum0-2.mdb").ok());
    exec("DELETE FROM tblStok WHERE StokID = 'ALİ'");
    EXPECT_TRUE(copyOf("ESKI_surum0-3.mdb").ok());
    EXPECT_EQ(dao::firstValue(backups.filePath("ESKI_surum0-3.mdb"), "SELECT COUNT(*) FROM tblStok").value().toInt(), 2);
}

TEST_F(CompanyUpgradeTest, AFailedStepLeavesTheFileAsItWas)
{
    // Two codes that only byte order tells apart: the Turkish order makes them one key.
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('ali', 'BİRİNCİ'), ('ALİ', 'İKİNCİ')");
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(db, templatePath);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Firma dosyası programın bu sürümüne uyarlanamadı; dosya olduğu gibi bırakıldı. "
                       "Uyarlamadan önceki kopyası: " + copyPath + "\n"
                       "tblStok tablosundaki \"ALİ\" ve \"ali\" kodları yalnızca büyük-küçük harf farkıyla ayrılıyor; "
                       "programın bu sürümü ikisini aynı kod sayar. Programın önceki sürümüyle kodlardan birini "
                       "değiştirip firmayı yeniden açınız. (UNIQUE constraint failed: tblStok.StokID)");
    EXPECT_EQ(number("PRAGMA user_version"), 0);
    EXPECT_FALSE(db.fieldNames("tblMalHareketUst").contains("PesinatID"));
    EXPECT_FALSE(db.fieldNames("tblCariDefter").contains("VadeFarki"));
    EXPECT_EQ(number("SELECT COUNT(*) FROM tblStok"), 3);
    EXPECT_EQ(number("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%eski%'"), 0);
    EXPECT_TRUE(QFile::exists(copyPath));

    // A column this release does not know is not dropped.
    exec("DELETE FROM tblStok WHERE StokID = 'ALİ'");
    exec("ALTER TABLE tblStok ADD COLUMN Raf TEXT");
    const failure::Result<CompanyUpgrade> unknown = UpgradeCompanyDatabase(db, templatePath);
    EXPECT_FALSE(unknown.ok());
    EXPECT_THAT(unknown.error().toStdString(),
                ::testing::EndsWith("\ntblStok tablosunda programın bu sürümünün tanımadığı Raf alanı var."));
    EXPECT_EQ(number("PRAGMA user_version"), 0);
    EXPECT_TRUE(db.fieldNames("tblStok").contains("Raf"));

    // Without a template nothing is touched either.
    const failure::Result<CompanyUpgrade> missing = UpgradeCompanyDatabase(db, dir.filePath("yok.mdb"));
    EXPECT_FALSE(missing.ok());
    EXPECT_THAT(missing.error().toStdString(), ::testing::HasSubstr("yok.mdb okunamadı."));
    EXPECT_EQ(number("PRAGMA user_version"), 0);
}

// A sixth-release file gets the indexes the stock reports read their rows through, built over the
// lines it holds.
TEST_F(CompanyUpgradeTest, ASixthReleaseFileGetsTheStockReportsIndexesOverItsLines)
{
    dao::Database sixth = templateCopy("AL");
    ASSERT_TRUE(sixth.isOpen());
    for (const char* sql : {"DROP INDEX ix_tblMalHareketAlt_Miadi", "DROP INDEX ix_tblMalHareketAlt_SeriNo", "DROP INDEX ix_tblStok_Adi_StokID",
                            "DROP INDEX ix_tblStok_Adi_Kayit", "DROP INDEX ix_tblStok_Grup_Adi", "PRAGMA user_version = 6"})
        ASSERT_TRUE(sixth.execute(sql)) << sql;
    goods_test::addCard(sixth, {"A1", "ALFA"});
    goods_test::addDocument(sixth, "1", false, {{"A1", 4, nullptr, nullptr, nullptr, "31.12.2026"}, {"A1", 2, nullptr, nullptr, nullptr, "2026-06-30"}});
    // Before the upgrade the report cannot name its indexes.
    EXPECT_FALSE(sixth.query(StokHarekatSql({}, {}, {})).isValid());

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(sixth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 6);
    EXPECT_EQ(sixth.scalar("PRAGMA user_version").asLong(), CompanySchemaVersion);
    const QString expiry = MiadSql({2027, 1, 1}, true);
    EXPECT_THAT(plan(sixth, expiry), ::testing::HasSubstr("COVERING INDEX ix_tblMalHareketAlt_Miadi (<expr><?)"));
    QStringList rows;
    dao::Query q = sixth.query(expiry);
    while (q.next())
        rows << q.value("Miadi").asString() + " " + q.value("Net").asString();
    EXPECT_EQ(rows, QStringList({"2026-06-30 2", "31.12.2026 4"}));
    EXPECT_EQ(sixth.scalar("PRAGMA integrity_check").asString(), "ok");
    for (const QString& sql : {StokDegerSql({}, {}, true, true), StokDegerSql({}, {}, false, false), ElimdekiStoklarSql({}, {})})
        EXPECT_TRUE(sixth.query(sql).isValid()) << sixth.lastError().toStdString();
}


// A file of the release before the kept figures: the upgrade makes their tables from its lines and
// puts the triggers on, which keep them from then on.
TEST_F(CompanyUpgradeTest, AnEighthReleaseFileGetsTheKeptFiguresOfItsLines)
{
    dao::Database eighth = templateCopy("KF");
    ASSERT_TRUE(eighth.isOpen());
    for (const char* sql : {"DROP TRIGGER trMalHareketAlt_Ekle", "DROP TRIGGER trMalHareketAlt_Sil", "DROP TRIGGER trMalHareketAlt_Degistir",
                            "DROP TRIGGER trMalHareketUst_Ekle", "DROP TRIGGER trMalHareketUst_Sil", "DROP TRIGGER trMalHareketUst_Degistir",
                            "DROP TABLE tblMalHareketToplam", "DROP TABLE tblStokPartiToplam", "PRAGMA user_version = 8"})
        ASSERT_TRUE(eighth.execute(sql)) << sql;
    goods_test::addCard(eighth, {"A1", "ALFA"});
    goods_test::addDocument(eighth, "1", false, {{"A1", 4, nullptr, nullptr, nullptr, "31.12.2026"}, {"A1", 2.5, nullptr, nullptr, nullptr, "2026-06-30"}});
    goods_test::addDocument(eighth, "2", true, {{"A1", 1}});

    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(eighth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 8);
    EXPECT_EQ(eighth.scalar("SELECT COUNT(*) FROM tblMalHareketToplam").asLong(), 2);
    EXPECT_GT(eighth.scalar("SELECT COUNT(*) FROM tblStokPartiToplam").asLong(), 0);
    EXPECT_EQ(KeptFiguresDiffer(eighth).value(), QStringList());
    goods_test::addDocument(eighth, "3", true, {{"A1", 2}});
    EXPECT_EQ(eighth.scalar("SELECT COUNT(*) FROM tblMalHareketToplam").asLong(), 3);
    EXPECT_EQ(KeptFiguresDiffer(eighth).value(), QStringList());
}


// A file of the release before the transfer report read its rows in printed order gets its indexes.
TEST_F(CompanyUpgradeTest, ANinthReleaseFileGetsTheTransferReportsIndexes)
{
    dao::Database ninth = templateCopy("DT");
    ASSERT_TRUE(ninth.isOpen());
    for (const char* sql : {"DROP INDEX ix_tblDepo_Adi", "DROP INDEX ix_tblDepoIslem_Kaynak", "PRAGMA user_version = 9"})
        ASSERT_TRUE(ninth.execute(sql)) << sql;
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(ninth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 9);
    EXPECT_EQ(ninth.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('ix_tblDepo_Adi', 'ix_tblDepoIslem_Kaynak')").asLong(), 2);
}

// A file of the release before the old documents' list read by date in one pass gets its index.
TEST_F(CompanyUpgradeTest, ATenthReleaseFileGetsTheOldDocumentsIndex)
{
    dao::Database tenth = templateCopy("OD");
    ASSERT_TRUE(tenth.isOpen());
    for (const char* sql : {"DROP INDEX ix_tblMalHareketAlt_HareketID_Kdv", "PRAGMA user_version = 10"})
        ASSERT_TRUE(tenth.execute(sql)) << sql;
    const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(tenth, templatePath);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().fromVersion, 10);
    EXPECT_EQ(tenth.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_tblMalHareketAlt_HareketID_Kdv'").asLong(), 1);
}

} // namespace
