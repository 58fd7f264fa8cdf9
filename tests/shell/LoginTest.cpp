#include "tests/shell/ShellFixture.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Schema.h"
#include "platform/data/Work.h"
#include "platform/ini/IniFile.h"
#include "platform/secrets/PasswordHash.h"
#include "shell/IniKeys.h"
#include "shell/mdlVeritabani.h"
#include "tests/support/FullDisk.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>

#include <optional>

using namespace testing_ui;

namespace {

class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        dbAktifFirma.close(); // the login opens the company itself
    }
    frmLogin* open(const QString& sifre)
    {
        frmLogin* login = Screens::get<frmLogin>();
        login->Sifre = sifre;
        login->Firma = aktifFirma.files();
        login->blnCanUnload = false;
        login->Show();
        login->txtPassword->setFocus();
        return login;
    }
    // Types the password and presses Enter; true when the login went through.
    bool enter(frmLogin* login, const QString& typed, bool wrong)
    {
        if (wrong)
            queueAnswer(Answer::OK);
        login->txtPassword->setText(typed);
        pressKey(login->txtPassword, KeyEnter);
        // The opening's checks run off the screens' thread; the login goes once they end.
        EXPECT_TRUE(waitForWorkEnd());
        testing_ui::runEventLoopOnce();
        return Screens::find<frmLogin>() == nullptr;
    }
};

// The login's opening as the login screen runs it: its checks off the screens' thread, bar shown
// meanwhile; whether it completed.
bool openWithBar(QProgressBar* bar)
{
    std::optional<bool> opened;
    OpenActiveCompany(bar, [&](bool ok) { opened = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 20000));
    return opened.value_or(false);
}

TEST_F(LoginTest, PasswordFormsAndLetterCase)
{
    const QString hash = secrets::hashPassword("Gizli1");
    const struct {
        QString stored, typed;
        bool right;
    } cases[] = {
        {"", "", true},     {"", "x", false},        {hash, "Gizli1", true},
        {hash, "gizli1", false}, {hash, "", false},  {"Eski", "Eski", true}, {"Eski", "ESKİ", false},
    };
    for (const auto& c : cases) {
        frmLogin* login = open(c.stored);
        EXPECT_EQ(enter(login, c.typed, !c.right), c.right) << c.stored.toStdString() << " / " << c.typed.toStdString();
        if (!c.right) {
            EXPECT_EQ(lastShownText(), "Yanlış şifre girdiniz. Lütfen yeniden deneyiniz..");
            EXPECT_TRUE(login->txtPassword->text().isEmpty());
            Screens::destroyAll();
        } else {
            EXPECT_TRUE(blnGirisYapildi);
        }
        frmLogin::bytHataliSifre = 0;
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(LoginTest, ClearTextPasswordIsRewrittenAsHash)
{
    registry("UPDATE tblFirma SET Sifre = 'Eski' WHERE FirmaID = 'TEST'");
    EXPECT_TRUE(enter(open("Eski"), "Eski", false));
    const QString stored = storedPassword();
    EXPECT_EQ(secrets::storedForm(stored), secrets::StoredForm::Hash);
    EXPECT_TRUE(secrets::verifyPassword("Eski", stored));
    EXPECT_FALSE(secrets::verifyPassword("eski", stored));
}

TEST_F(LoginTest, FifthWrongPasswordOfTheRunEndsTheProgram)
{
    frmLogin* login = open("");
    for (int i = 0; i < 4; ++i)
        enter(login, "yanlış", true);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(enter(login, "", false)); // a right one still opens the company

    login = open(""); // a later company switch in the same run
    enter(login, "yanlış", true);
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginTest, EscapeEndsTheProgram)
{
    frmLogin* login = open("");
    pressKey(login->txtPassword, KeyEscape);
    EXPECT_EQ(ends, 1);
}

// While the opening's checks run, the login hears neither Esc nor a second Enter, and its close box
// waits: the checks go on to their end and the company opens once.
TEST_F(LoginTest, TheChecksRunToTheirEndWhateverIsPressedMeanwhile)
{
    frmLogin* login = open("");
    pressKey(login->txtPassword, KeyEnter);
    ASSERT_TRUE(data::Work::running());
    pressKey(login->txtPassword, KeyEscape);
    pressKey(login->txtPassword, KeyEnter);
    login->close();
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(waitForWorkEnd());
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmLogin>() == nullptr; }));
    EXPECT_TRUE(blnGirisYapildi);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ui::script::unexpected().isEmpty());
}

// Links planted in the program folder take the login's cleaning nowhere else: with Extract, or the
// company's own folder in it, linked to another folder that holds a company file, or to the company's
// own folder, nothing there goes.
TEST_F(LoginTest, ExtractLinkedElsewhereLosesNothingThere)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString stranger = QDir(outside.path()).filePath("BASKA.mdb");
    ASSERT_TRUE(QFile::copy(aktifFirma.files().dbPath, stranger));
    const QString extract = programFile("Extract");
    for (const QString& link : {extract, extract + "/" + aktifFirma.files().code})
        for (const QString& target : {outside.path(), QFileInfo(aktifFirma.files().dbPath).absolutePath()}) {
            SCOPED_TRACE(link.toStdString());
            QFile::remove(link);
            QFile::remove(extract);
            QDir(extract).removeRecursively();
            QDir().mkpath(QFileInfo(link).absolutePath());
            ASSERT_TRUE(QFile::link(target, link)) << target.toStdString();
            EXPECT_TRUE(enter(open(""), "", false)) << shownTexts().join("|").toStdString();
            EXPECT_TRUE(QFile::exists(stranger));
            EXPECT_TRUE(QFile::exists(aktifFirma.files().dbPath)) << target.toStdString();
            EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link goes, as a link";
            dbAktifFirma.close();
        }
}

// The login's own underlined caption stays rich while the other labels show text as it stands.
TEST_F(LoginTest, ChangePasswordCaptionShowsWithoutItsTags)
{
    frmLogin* login = open("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->isVisible(); }));
    EXPECT_EQ(login->lblChangePass->textFormat(), Qt::RichText);
    QTextDocument shown;
    shown.setHtml(login->lblChangePass->text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("Şifremi Değiştir"));
    EXPECT_EQ(login->Label2->textFormat(), Qt::PlainText);
}

// The opening of the company, run on the fixture's company.
class OpenCompanyTest : public ShellTest {
protected:
    void ini(const char* section, const char* key, const QString& value)
    {
        ASSERT_TRUE(ini::write(aktifFirma.files().iniPath, section, key, value).ok());
    }
};

// An account or a stock card goes only when its name is missing (an empty text is a name) and
// nothing refers to it.
TEST_F(OpenCompanyTest, CleanUpRemovesOnlyUnusedRowsWithoutAName)
{
    ASSERT_TRUE(db().executeScript(
        "INSERT INTO tblCari (CariID, Adi, Yetkili) VALUES ('BOS', NULL, NULL), ('BOSMETIN', '', ''),"
        "  ('FATURA', NULL, NULL), ('STOKSUZ', NULL, NULL), ('ODEME', NULL, NULL), ('POS', NULL, NULL),"
        "  ('BANKA', NULL, NULL), ('PERSONEL', NULL, NULL);"
        "INSERT INTO tblMalHareketUst (HareketID, CariID) VALUES (1, 'FATURA');"
        "INSERT INTO tblStoksuzHareketUst (HareketID, CariID) VALUES (1, 'STOKSUZ');"
        "INSERT INTO tblCariHareket (CariID) VALUES ('ODEME');"
        "INSERT INTO tblPos (CariID) VALUES ('POS');"
        "INSERT INTO tblBankaHareket (CariID) VALUES ('BANKA');"
        "INSERT INTO tblPersonel (CariID) VALUES ('PERSONEL');"
        "INSERT INTO tblStok (StokID, Adi) VALUES ('BOS', NULL), ('BOSMETIN', ''), ('SATIR', NULL), ('TRANSFER', NULL);"
        "INSERT INTO tblMalHareketAlt (HareketID, StokID) VALUES (1, 'SATIR');"
        "INSERT INTO tblDepoIslem (StokID) VALUES ('TRANSFER');"));
    ASSERT_TRUE(OpenActiveCompany());
    const auto ids = [this](const char* table, const char* key) {
        return db().scalar(QStringLiteral("SELECT group_concat(%2) FROM (SELECT %2 FROM %1 ORDER BY %2)")
                               .arg(QLatin1String(table), QLatin1String(key)))
            .asString();
    };
    EXPECT_EQ(ids("tblCari", "CariID"), "BANKA,BOSMETIN,FATURA,ODEME,PERSONEL,POS,STOKSUZ");
    EXPECT_EQ(ids("tblStok", "StokID"), "BOSMETIN,SATIR,TRANSFER");
}

TEST_F(OpenCompanyTest, TidiesIncompleteRowsAndLoadsTheCompany)
{
    ASSERT_TRUE(db().executeScript(
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) "
        "  VALUES (1, 'S1', NULL, NULL, 'yarın', '', NULL);"
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) "
        "  VALUES (2, 'S1', 'KURT', '01.02.2020', '01.02.2022', 'A1', 'B1');"
        "INSERT INTO tblCari (CariID, Adi, Yetkili) VALUES ('C1', NULL, NULL), ('C2', NULL, 'VELİ'), ('C3', 'ALİ', NULL);"
        "INSERT INTO tblStok (StokID, Adi) VALUES ('S1', 'İLAÇ'), ('S2', NULL);"
        "UPDATE tblSirketim SET SirketAdi = 'GÜNEŞ TARIM', Il = 'ADANA', Telefon1 = '322', Fax = NULL;"));
    ini(FirmaIni::MalHareket::Section, FirmaIni::MalHareket::AyniUrunleriGrupla, "True");
    ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::BilesikFaiz, "1");
    ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::AlislariGizle, "false");
    ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::MakbuzAciklama, "Teşekkürler");
    ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::Kusurat, "3");
    blnFaturaHatirla = blnAlislariGizle = true;

    ASSERT_TRUE(OpenActiveCompany());
    EXPECT_TRUE(blnGirisYapildi);
    const QString today = dao::formatDate(QDate::currentDate());
    const QString expiry = dao::formatDate(QDate::currentDate().addYears(2));
    dao::Query q = db().query("SELECT Zararli, ImalTarihi, Miadi, SarjNo, SeriNo FROM tblMalHareketAlt ORDER BY HareketID");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asString(), "BELİRTİLMEMİŞ");
    EXPECT_EQ(q.value(1).asString(), today);
    EXPECT_EQ(q.value(2).asString(), expiry);
    EXPECT_EQ(q.value(3).asString(), "0");
    EXPECT_EQ(q.value(4).asString(), "0");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asString() + q.value(1).asString() + q.value(2).asString() + q.value(3).asString()
                  + q.value(4).asString(),
              "KURT01.02.202001.02.2022A1B1");
    EXPECT_EQ(db().scalar("SELECT group_concat(CariID) FROM (SELECT CariID FROM tblCari ORDER BY CariID)").asString(), "C2,C3");
    EXPECT_EQ(db().scalar("SELECT group_concat(StokID) FROM tblStok").asString(), "S1");

    EXPECT_EQ(strSirketAdi, "GÜNEŞ TARIM");
    EXPECT_EQ(strSirketIl, "ADANA");
    EXPECT_EQ(strSirketTelefon, "322");
    EXPECT_EQ(strSirketFax, "");
    EXPECT_TRUE(blnAyniUrunleriGrupla);
    EXPECT_FALSE(blnFaturaHatirla);
    EXPECT_FALSE(blnAlislariGizle);
    EXPECT_TRUE(blnBilesikFaiz);
    EXPECT_EQ(strMakbuzAciklama, "Teşekkürler");
    EXPECT_EQ(strTutarFormat, "##,##0.000");
    EXPECT_EQ(db().decimalPlaces("tblMalHareketAlt", "Fiyat"), 3);
}

// A file whose lines were never mended: the lines go in steps with the bar telling how far, and
// each line ends as the one-pass clean-up leaves it (what was there stays, what was missing is set).
TEST_F(OpenCompanyTest, ManyLinesToMendAreMendedInStepsWithTheBarShowingHowFar)
{
    const int lines = 3 * TidyStepLines + 7;
    // Of each pair of lines the first misses the value of column k % 6 (none for 5), k the pair's
    // number; the second is complete.
    ASSERT_TRUE(db().execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) "
        "SELECT i, 'S1', CASE i / 2 % 6 WHEN 0 THEN NULL ELSE 'KURT' END, CASE i / 2 % 6 WHEN 1 THEN 'dün' ELSE '01.02.2020' END, "
        "  CASE i / 2 % 6 WHEN 2 THEN NULL ELSE '01.02.2022' END, CASE i / 2 % 6 WHEN 3 THEN '' ELSE 'A1' END, "
        "  CASE i / 2 % 6 WHEN 4 THEN NULL ELSE 'B1' END FROM n",
        {lines * 2}));
    ASSERT_TRUE(db().execute("UPDATE tblMalHareketAlt SET Zararli = 'KURT', ImalTarihi = '01.02.2020', "
                             "Miadi = '01.02.2022', SarjNo = 'A1', SeriNo = 'B1' WHERE HareketID % 2 = 1"));
    const auto indexes = [this] {
        return db().scalar("SELECT group_concat(name || ': ' || sql, '; ') FROM (SELECT name, sql FROM sqlite_master "
                           "WHERE type = 'index' AND tbl_name = 'tblMalHareketAlt' ORDER BY name)").asString();
    };
    const QString indexesBefore = indexes();
    ASSERT_TRUE(indexesBefore.contains("ix_tblMalHareketAlt_Eksik"));
    QProgressBar bar;
    int shownValues = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int) { shownValues += bar.isVisible() ? 1 : 0; });
    ASSERT_TRUE(openWithBar(&bar));
    EXPECT_GE(shownValues, 1) << "the bar is shown and tells how far";
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_FALSE(bar.isVisible());

    const QString today = dao::formatDate(QDate::currentDate());
    const QString expiry = dao::formatDate(QDate::currentDate().addYears(2));
    const QString expected = QStringLiteral(
        "CASE WHEN HareketID % 2 = 1 THEN 'KURT|01.02.2020|01.02.2022|A1|B1' ELSE CASE HareketID / 2 % 6 "
        "WHEN 0 THEN 'BELİRTİLMEMİŞ|01.02.2020|01.02.2022|A1|B1' WHEN 1 THEN 'KURT|%1|01.02.2022|A1|B1' "
        "WHEN 2 THEN 'KURT|01.02.2020|%2|A1|B1' WHEN 3 THEN 'KURT|01.02.2020|01.02.2022|0|B1' "
        "WHEN 4 THEN 'KURT|01.02.2020|01.02.2022|A1|0' ELSE 'KURT|01.02.2020|01.02.2022|A1|B1' END END")
        .arg(today, expiry);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tblMalHareketAlt WHERE "
                                         "Zararli || '|' || ImalTarihi || '|' || Miadi || '|' || SarjNo || '|' || SeriNo IS NOT %1")
                              .arg(expected)).asInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt").asInt(), lines * 2);
    // The indexes set aside for the mend are back as they were, and hold the lines as they are now:
    // the index of lines to mend is empty.
    EXPECT_EQ(indexes(), indexesBefore);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").asString(), "ok");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt INDEXED BY ix_tblMalHareketAlt_Eksik WHERE Zararli IS NULL "
                          "OR Zararli = '' OR SarjNo IS NULL OR SarjNo = '' OR SeriNo IS NULL OR SeriNo = ''").asInt(), 0);
}

// A mass mend tells that it has begun before it sets its indexes aside, which takes a while itself.
// Its batch numbers written anew move the kept figures to the batch "0".
TEST_F(OpenCompanyTest, AMassMendTellsItHasBegunBeforeItsIndexesGo)
{
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO tblMalHareketUst (HareketID, Cikis) SELECT i, i % 2 FROM n",
                             {2 * TidyStepLines + 1}));
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet) SELECT i, 'S1', 1 FROM n",
                             {2 * TidyStepLines + 1}));
    QList<std::pair<qint64, qint64>> told;
    QStringList indexesAtFirst;
    ASSERT_TRUE(TidyCompanyDatabase(db(), [&](qint64 done, qint64 total) {
        if (told.isEmpty()) {
            dao::Query q = db().query("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'ix_tblMalHareketAlt_Eksik'");
            while (q.next())
                indexesAtFirst << q.value(0).asString();
        }
        told << std::pair{done, total};
    }).ok());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first().first, 0);
    EXPECT_EQ(told.first().second, told.last().second);
    EXPECT_EQ(indexesAtFirst, QStringList{"ix_tblMalHareketAlt_Eksik"});
    EXPECT_EQ(db().scalar("SELECT Satir || '|' || Miktar FROM tblStokPartiToplam WHERE SarjNo = '0'").asString(),
              QStringLiteral("%1|-1000000").arg(2 * TidyStepLines + 1)); // one more sale than purchases
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'").asInt(), 6);
}

// A mass mend that fails on its way leaves the file as it was: no line mended, every index there.
TEST_F(OpenCompanyTest, AFailingMassMendLeavesTheLinesAndTheirIndexes)
{
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO tblMalHareketAlt (HareketID, StokID) SELECT i, 'S1' FROM n",
                             {3 * TidyStepLines}));
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TRIGGER trBoz BEFORE UPDATE ON tblMalHareketAlt WHEN old.HareketID = %1 "
                                            "BEGIN SELECT RAISE(ABORT, 'bozuk satır'); END")
                                 .arg(2 * TidyStepLines)));
    const QString schemaBefore = db().scalar("SELECT group_concat(name, ',') FROM sqlite_master").asString();
    queueAnswer(Answer::OK);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(lastShownText().contains("bozuk satır")) << lastShownText().toStdString();
    dao::Database file = dao::Database::open(aktifFirma.files().dbPath);
    EXPECT_EQ(file.scalar("SELECT group_concat(name, ',') FROM sqlite_master").asString(), schemaBefore);
    EXPECT_EQ(file.scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE SarjNo IS NULL").asInt(), 3 * TidyStepLines);
}

TEST_F(OpenCompanyTest, MoneyFormatFollowsKusurat)
{
    for (const char* value : {"2", "", "üç"}) {
        ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::Kusurat, value);
        ASSERT_TRUE(OpenActiveCompany());
        EXPECT_EQ(strTutarFormat, "##,##0.00") << value;
        EXPECT_EQ(db().decimalPlaces("tblMalHareketAlt", "Fiyat"), 255) << value;
    }
}

// A company file of the first release is brought to the current schema at its login; one that
// cannot be stays as it was, closed, with the reason.
TEST_F(OpenCompanyTest, AFileOfTheFirstReleaseIsUpgradedAtLogin)
{
    const auto firstRelease = [this](const QString& extra) {
        dbAktifFirma.close();
        QFile::remove(aktifFirma.files().dbPath);
        const failure::Result<> made = dao::createDatabaseFromSqlFile(FIRST_RELEASE_SCHEMA, aktifFirma.files().dbPath);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        dao::Database old = dao::Database::open(aktifFirma.files().dbPath);
        ASSERT_TRUE(old.executeScript(extra)) << old.lastError().toStdString();
    };
    const QString copy = aktifFirma.files().yedekPath + "/TEST_surum0.mdb";

    firstRelease("INSERT INTO tblStok (StokID, Adi) VALUES ('ali', 'BİRİNCİ'), ('ALİ', 'İKİNCİ')");
    queueAnswer(Answer::OK);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(lastShownText().startsWith("Firma dosyası programın bu sürümüne uyarlanamadı; dosya olduğu gibi "
                                           "bırakıldı. Uyarlamadan önceki kopyası: " + copy + "\n"))
        << lastShownText().toStdString();
    EXPECT_FALSE(blnGirisYapildi);
    EXPECT_FALSE(dbAktifFirma.isOpen());
    EXPECT_EQ(dao::firstValue(aktifFirma.files().dbPath, "PRAGMA user_version").value().toInt(), 0);
    EXPECT_EQ(dao::firstValue(aktifFirma.files().dbPath, "SELECT COUNT(*) FROM tblStok").value().toInt(), 2);

    ui::script::reset();
    firstRelease("INSERT INTO tblStok (StokID, Adi) VALUES ('ali', 'BİRİNCİ')");
    // The login box's bar is shown while the file is upgraded, moves, and goes when it is done.
    QProgressBar bar;
    QList<int> shownValues;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) {
        if (bar.isVisible())
            shownValues << value;
    });
    ASSERT_TRUE(openWithBar(&bar));
    EXPECT_GE(shownValues.size(), 1);
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(ui::script::log().isEmpty());
    EXPECT_TRUE(blnGirisYapildi);
    EXPECT_EQ(db().scalar("PRAGMA user_version").asLong(), CompanySchemaVersion);
    EXPECT_TRUE(db().fieldNames("tblMalHareketUst").contains("PesinatID"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblStok WHERE StokID = 'ALİ'").asLong(), 1);
    EXPECT_EQ(dao::firstValue(copy, "PRAGMA user_version").value().toInt(), 0);
}

// A file of a later release is refused with both versions named; neither the login nor the exit
// maintenance after it writes a byte of it.
TEST_F(OpenCompanyTest, AFileOfALaterReleaseIsRefusedAndLeftUntouched)
{
    // A row the login's clean-up would remove, and a setting it would write.
    ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi, Yetkili) VALUES ('BOS', NULL, NULL)"));
    ASSERT_TRUE(db().execute(QStringLiteral("PRAGMA user_version = %1").arg(CompanySchemaVersion + 1)));
    dbAktifFirma.close();
    const auto bytes = [] {
        QFile f(aktifFirma.files().dbPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    queueAnswer(Answer::OK);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_EQ(lastShownText(), QStringLiteral("Firma dosyası programın daha yeni bir sürümüne ait (dosyanın sürümü %1, "
                                              "programın sürümü %2); dosya açılmadı ve olduğu gibi bırakıldı. Programın "
                                              "yeni sürümünü kurunuz.")
                                   .arg(CompanySchemaVersion + 1)
                                   .arg(CompanySchemaVersion));
    EXPECT_FALSE(blnGirisYapildi);
    EXPECT_FALSE(dbAktifFirma.isOpen());
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(QDir(aktifFirma.files().yedekPath).entryList({"TEST_surum*"}).isEmpty());

    static_cast<void>(ExitMaintenance(dbAktifFirma, false));
    EXPECT_EQ(bytes(), before);
}

TEST_F(OpenCompanyTest, UnreadableSwitchStopsTheOpeningAndClosesTheCompany)
{
    ini(FirmaIni::Parametre::Section, FirmaIni::Parametre::SadeSatisFisi, "evet");
    queueAnswer(Answer::OK);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(lastShownText().startsWith("Beklenmeyen bir durum oluştu. Durum tanımı : \n"));
    EXPECT_FALSE(blnGirisYapildi);
    EXPECT_FALSE(dbAktifFirma.isOpen());
    EXPECT_FALSE(QFile::exists(aktifFirma.files().folder + "TEST.ldb"));
}

TEST_F(OpenCompanyTest, MissingDatabaseIsRestoredFromTheRollingCopy)
{
    db().close();
    QDir().mkpath(aktifFirma.files().yedekPath);
    makeDatabaseFromSchema("company.sql", aktifFirma.files().yedekPath + "/" + aktifFirma.files().dbName);
    ASSERT_TRUE(QFile::remove(aktifFirma.files().dbPath));

    queueAnswer(Answer::No);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(lastShownText().startsWith("Veritabanınız bulunamıyor."));
    EXPECT_FALSE(QFile::exists(aktifFirma.files().dbPath)); // opening never creates the file

    queueAnswer(Answer::Yes);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(QFile::exists(aktifFirma.files().dbPath));
    EXPECT_TRUE(OpenActiveCompany()); // opened at the next login
}

TEST_F(OpenCompanyTest, DamagedDatabaseIsKeptOnNoAndReplacedOnYes)
{
    db().close();
    QDir().mkpath(aktifFirma.files().yedekPath);
    makeDatabaseFromSchema("company.sql", aktifFirma.files().yedekPath + "/" + aktifFirma.files().dbName);
    QFile f(aktifFirma.files().dbPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'z'));
    f.close();

    queueEnter(); // Hayır by default
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_TRUE(lastShownText().startsWith("Veritabanınız hasar görmüş ve açılamıyor. En son yedeğe alınmış halini geri "
                                           "yüklemek istermisiniz ?"));
    EXPECT_EQ(QFileInfo(aktifFirma.files().dbPath).size(), 8192);

    queueAnswer(Answer::Yes);
    EXPECT_FALSE(OpenActiveCompany());
    EXPECT_EQ(QFileInfo(aktifFirma.files().folder + "TEST_hasarli.mdb").size(), 8192); // kept beside it, not overwritten
    EXPECT_TRUE(OpenActiveCompany());
}

// A login in a full company folder tells of the settings it cannot write once, in one box.
TEST_F(OpenCompanyTest, AFullCompanyFolderIsToldOnce)
{
    db().close();
    const QString own = aktifFirma.files().dbPath;
    for (bool roomForTheLock : {false, true}) {
        SCOPED_TRACE(roomForTheLock ? "room for the lock" : "no room at all");
        testing_disk::FullDisk disk("size=4m", false);
        if (!disk.mounted())
            GTEST_SKIP() << "no right to mount a small file system here";
        ASSERT_TRUE(QFile::copy(own, disk.path() + "/TEST.mdb"));
        SetFirmaContext("TEST", disk.path() + "/");
        {
            QFile spare(disk.path() + "/yer");
            ASSERT_TRUE(spare.open(QIODevice::WriteOnly));
            spare.write(QByteArray(4096, 'y'));
        }
        disk.fill();
        if (roomForTheLock)
            QFile::remove(disk.path() + "/yer");
        const qsizetype before = shownTexts().size();
        queueAnswer(Answer::OK);
        OpenActiveCompany();
        EXPECT_EQ(shownTexts().size(), before + 1) << shownTexts().join("|").toStdString();
        EXPECT_TRUE(lastShownText().contains("Diskte yer kalmadığı için")) << lastShownText().toStdString();
        dbAktifFirma.close();
    }
}

// A large file not checked since it was written is checked with the login's bar shown (the check
// reads it whole); a sound one then opens, a damaged one is told as before.
TEST_F(OpenCompanyTest, ALargeUncheckedFileIsCheckedWithTheBarShown)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        db().close();
        QFile::remove(aktifFirma.files().dbPath);
        makeDatabaseFromSchema("company.sql", aktifFirma.files().dbPath);
        {
            dao::Database file = dao::Database::open(aktifFirma.files().dbPath);
            ASSERT_TRUE(file.executeScript("CREATE TABLE tmpDolgu (b); INSERT INTO tmpDolgu WITH RECURSIVE n(i) AS "
                                           "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                           "SELECT randomblob(4000) FROM n;"));
        }
        ASSERT_GT(QFileInfo(aktifFirma.files().dbPath).size(), 9 << 20);
        ASSERT_FALSE(dao::checkedSinceWritten(aktifFirma.files().dbPath));
        if (damaged) {
            // Garbage over the pages near the middle of the file: its header stays sound.
            QFile f(aktifFirma.files().dbPath);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(64 * 1024, 'z'));
        }
        QProgressBar bar;
        struct Shown : QObject {
            int duringWork = 0; // shown before the company opens, and painted while long work runs
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && data::Work::running() && !dbAktifFirma.isOpen())
                    ++duringWork;
                return false;
            }
        } shown;
        bar.installEventFilter(&shown);
        if (damaged)
            queueEnter(); // Hayır: no restore
        EXPECT_EQ(openWithBar(&bar), !damaged);
        EXPECT_GE(shown.duringWork, 1);
        EXPECT_FALSE(bar.isVisible());
        if (damaged)
            EXPECT_TRUE(lastShownText().startsWith("Veritabanınız hasar görmüş ve açılamıyor.")) << lastShownText().toStdString();
        else
            EXPECT_TRUE(ui::script::log().isEmpty());
        ui::script::reset();
    }
}

// A small file not checked since it was written is checked off the screens' thread as well: the
// call returns before the screens' connection opens, and a damaged file is told once the check ends.
TEST_F(OpenCompanyTest, ASmallUncheckedFileIsCheckedApart)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        db().close();
        QFile::remove(aktifFirma.files().dbPath);
        makeDatabaseFromSchema("company.sql", aktifFirma.files().dbPath);
        ASSERT_LT(QFileInfo(aktifFirma.files().dbPath).size(), 8 << 20);
        ASSERT_FALSE(dao::checkedSinceWritten(aktifFirma.files().dbPath));
        if (damaged) {
            QFile f(aktifFirma.files().dbPath);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(16 * 1024, 'z'));
        }
        if (damaged)
            queueEnter(); // Hayır: no restore
        QProgressBar bar;
        std::optional<bool> opened;
        OpenActiveCompany(&bar, [&](bool ok) { opened = ok; });
        EXPECT_FALSE(dbAktifFirma.isOpen()) << "the check ran on the screens' connection";
        EXPECT_FALSE(opened.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 20000));
        EXPECT_EQ(*opened, !damaged);
        if (damaged) {
            EXPECT_TRUE(lastShownText().startsWith("Veritabanınız hasar görmüş ve açılamıyor.")) << lastShownText().toStdString();
        }
        ui::script::reset();
    }
}

TEST_F(OpenCompanyTest, WaitingUpdaterReplacesTheInstalledOne)
{
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(programFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    ASSERT_TRUE(OpenActiveCompany()); // neither file: nothing happens
    EXPECT_FALSE(QFile::exists(programFile("Update")));

    write("Update", "eski");
    write("XUpdate", "yeni");
    ASSERT_TRUE(OpenActiveCompany());
    QFile updated(programFile("Update"));
    ASSERT_TRUE(updated.open(QIODevice::ReadOnly));
    EXPECT_EQ(updated.readAll(), "yeni");
    EXPECT_FALSE(QFile::exists(programFile("XUpdate")));
}

} // namespace
