/*
 * Prints report definitions to PDF from a small company database and reads the PDFs back, either
 * as text lines or as words with their boxes. SetUp makes the database and its rows for each test;
 * runCases then writes what a case needs, runs its definition and looks for the expected lines in
 * order. Those tests check how stored numbers print: 12345678 must come out as 1.234,57. The
 * layout tests go through pdfWords and measure the boxes, which shows fields that collide, values
 * cut short and columns out of line. A shared list of stock definitions joins the two text tests,
 * so a definition neither names is reported.
 */
#include "ReportFixture.h"

#include "stock/mdlStok.h"
#include "stockreports/mdlStokRaporlari.h"

#include "accounts/mdlCariRaporlari.h"

#include "tests/support/CompanyFixture.h"

#include "payments/mdlCekSenet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The stock reports run on goods documents of their own (StockReportsPrintQuantitiesAsAmounts).
const QStringList kStockReportDefinitions{"rptstokdefteri", "rptilacsatiskayitraporu", "rptstokmizan", "rptstokdegerlendirme",
                                          "rptStokHarekat", "rptStokFiyatRaporu", "rptMaaliyetKarRaporu", "rptilacmiadraporu"};

// Every shipped definition run on a company database made from the real schema, whose money and
// quantity columns hold ten-thousandths, and read back from the PDF it writes.
class ShippedDefinitions : public ReportFixture {
protected:
    // Runs before each test, so a test may change or delete these rows without disturbing another;
    // a failed ASSERT here keeps the test body from running. Two scales stand side by side in the
    // rows: Miktar and the prices are ten-thousandths (50000 prints as 5,00), while Adet and Kdv
    // are plain numbers (an Adet of 2 prints as 2,00). The store with DepoID 1 and the bank with
    // BankalarID 1 are not inserted here, as the schema script brings them.
    void SetUp() override
    {
        ReportFixture::SetUp();
        dataFile = testing_ui::makeDatabaseFromSchema("company.sql", dir.filePath("TEST.mdb"));
        dao::OpenError e;
        db = dao::Database::open(dataFile, &e);
        ASSERT_TRUE(db.isOpen()) << e.message.toStdString();
        // Amounts and quantities with fractions: 1.234,5678 is stored as 12345678.
        ASSERT_TRUE(db.executeScript(R"(
INSERT INTO tblDepo (DepoID, Adi, Yetkili, Arac, DefaultDepo) VALUES (2, 'ARAÇ 1', 'Mehmet', 1, 0);
INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4) VALUES
  ('8690001', 'AGRO', 'Zirve 250 EC', 'HERBİSİT', 'LİTRE', 18, 12345678, 5000, 150000, 10000000, 25),
  ('8690002', 'TARIM', 'Akar 5 WP', 'AKARİSİT', 'KİLO', 8, 75000, 99999, NULL, 0, 1000000000);
INSERT INTO tblDepoIslem (IslemID, Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) VALUES
  (1, '2026-03-01', 1, 2, '8690001', 50000, 'beş'),
  (2, '2026-03-02', 1, 2, '8690002', 25000, 'iki buçuk'),
  (3, '2026-03-03', 2, 1, '8690001', 12345678, 'iade');
INSERT INTO tblCari (CariID, Adi, Yetkili, Tipi, MaxBakiye) VALUES ('7', 'Çiftçi Ali', 'Ali', 'MÜŞTERİ', 12345678);
INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, BelgeNo, BankalarID, Cikis, Tipi) VALUES
  ('2026-03-04', '7', 12345678, '2026-05-01', 'VADEDE', 'CK-1', 1, 0, 1),
  ('2026-03-05', '7', 4000000, '2026-06-01', 'BANKADA', 'SN-2', 0, 1, 2);
INSERT INTO tblMalHareketUst (HareketID, CariID, Tarih, FaturaNo, Vade, Cikis, Iskonto) VALUES
  (1, '7', '2026-03-01', 'F1', '2026-04-01', 1, 0), (2, '7', '2026-03-02', 'A9', '2026-03-02', 0, 0);
INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo) VALUES
  (1, '8690001', 2, 12345678, 18, 0, 'Ş1'), (1, '8690002', 1, 75000, 8, 1, '0'), (2, '8690001', 5, 100000, 18, 0, 'Ş2');
)")) << db.lastError().toStdString();
    }

    // One definition with its input and the output it must give. With genel empty runCases leaves
    // Genel as it stands, which suits the trial balances, as they take their rows from the work
    // table. A case may need both: rptcariHesapDefteriOzel reads tblCariDefter through the
    // statement in Genel.
    struct Case {
        const char* definition;
        QString genel;      // the statement its screen writes into Genel
        // Written as regular expressions, so the brackets of (B) are escaped and " +" accepts one
        // blank or more. A closing \n also shows that nothing is printed after the last column.
        QStringList lines;  // in order in the PDF's text
        const char* rows = ""; // the work table's rows, for the reports that read it
    };
    // Runs each definition to a PDF and reads its lines back; gives the definitions run.
    template <std::size_t N>
    QStringList runCases(const Case (&cases)[N])
    {
        QStringList tested;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.definition);
            // Noted before the run, so a definition that fails to print still counts as covered;
            // its failure is reported by the checks below.
            tested << c.definition;
            if (!c.genel.isEmpty())
                setGenel(c.genel);
            // The default "" begins with the terminating zero, so a case without rows skips this
            // block. The others empty the table first, because ledger, due date and trial balance
            // rows share it and would otherwise print together.
            if (*c.rows) {
                EXPECT_TRUE(db.execute("DELETE FROM tblCariDefter"));
                EXPECT_TRUE(db.execute(QString::fromUtf8(c.rows))) << db.lastError().toStdString();
            }
            const QString pdf = dir.filePath(QString::fromLatin1(c.definition) + ".pdf");
            const report::ReportResult r = runReport(VELMORA_SOURCE_DIR "/assets/Reports/" + QString::fromLatin1(c.definition) + ".rpt",
                                                     {"Criteria=\"\""}, pdf);
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            // ASSERT cannot be used in a function that returns a value, so a failed run is left by
            // hand here and the remaining definitions still get their turn.
            if (!r.ok())
                continue;
            // One blank between columns is enough to read the rows.
            const QString text = pdfText(pdf).replace(QRegularExpression(" {2,}"), " ");
            expectInOrder(text, c.lines);
        }
        return tested;
    }
};

// Runs the definitions outside the stock list on values that force rounding: 99999 is 9,9999 and
// prints as 10,00, 25 is 0,0025 and prints as 0,00, and a NULL price prints as 0,00 as well. It
// ends by comparing the report folder with the definitions covered.
TEST_F(ShippedDefinitions, AmountsAndQuantitiesPrintAsAmounts)
{
    // Sno 1 is inserted before Sno 0, so the expected order holds only if Order by Sno does its
    // work. The sale is 2 x 1.234,5678 x 1,18 = 2.913,58, and the 1.000,00 collected leaves
    // 1.913,58. mTipi carries that balance as ready text, and the NULL columns print as nothing.
    const char* const ledgerRows =
        "INSERT INTO tblCariDefter (mTarih, mHesapAdi, mIslem, mAdet, Kdvsiz, mIskonto, KDV, Borc, Alacak, mTipi, mAciklama, Sno) VALUES "
        "('2026-03-05', NULL, 'NAKİT (kasa)', 0, 0, 0, 0, 0, 10000000, '1.913,58 (B)', NULL, 1), "
        "('2026-03-01', 'F1', 'Zirve 250 EC', 2, 12345678, 0, 18, 29135800, 0, '2.913,58 (B)', '01.04.2026', 0)";
    // As the trial balance writes them, by name.
    const char* const trialRows =
        "INSERT INTO tblCariDefter (mCariID, mHesapAdi, mIslem, Borc, Alacak, VadeFarki, Kdvsiz, mAciklama) VALUES "
        "('8', 'Bayi Veli', ' ', 0, 5000000, 0, 5000000, 'ALACAKLI'), "
        "('7', 'Çiftçi Ali', 'Köy yolu 3', 29135800, 10000000, 12345, 19148145, 'BORÇLU')";
    // The later date goes in first, so ORDER BY mTarih has to turn the rows round.
    const char* const dueRows =
        "INSERT INTO tblCariDefter (mTarih, mTipi, mHesapAdi, mIslem, Borc, Alacak) VALUES "
        "('2026-04-01', 'ÇARŞAMBA', 'Çiftçi AliVADELİ SATIŞ ÖDEME GÜNÜ', '', 0, 29135800), "
        "('2026-03-20', 'CUMA', 'Bayi Veli ÇEK BORCU ÖDEME GÜNÜ', 'ilk', 5000000, 0)";
    // The same three movement lines go through BuildHareketSQL with three kinds of criteria. The
    // default one prints quantity and price, while these two print line totals as well: 2 x
    // 1.234,5678 = 2.469,1356 gives 2.469,14, and with 7,50 and 50,00 the report total is
    // 2.526,64.
    HareketRaporKriteri dated;
    dated.Rapor = HareketRaporu::Tarihli;
    HareketRaporKriteri perItem;
    perItem.Rapor = HareketRaporu::Kalemli;
    // Where a case selects constants, they stand in for the statement of its screen, so the column
    // names after AS must stay those the definition reads. In the trial balance 2.913,58 -
    // 1.000,00 + 1,2345 = 1.914,8145 prints as 1.914,81. The creditor's 500,00 is stored without a
    // sign, its side being told by ALACAKLI, so the total adds both balances to 2.414,81 and does
    // not net them.
    const Case cases[] = {
        {"rptStokGenel", StokKartRaporuSql(),
         {"TİPİ : AKARİSİT",
          "8690002 +Akar 5 WP +TARIM +KİLO +8 +7,50 +10,00 +0,00 +100.000,00\n",
          "TİPİ : HERBİSİT",
          "8690001 +Zirve 250 EC +AGRO +LİTRE +18 +1.234,57 +0,50 +15,00 +1.000,00 +0,00\n",
          "TOPLAM KAYIT SAYISI : 2"}},
        {"rptDepoTransferRaporu", DepoTransferRaporuSql({}),
         {"KAYNAK DEPO : ARAÇ 1",
          "03.03.2026 +Zirve 250 EC +MERKEZ DEPO +1.234,57 +iade\n",
          "ARAÇ 1 TOPLAMI +1.234,57\n",
          "KAYNAK DEPO : MERKEZ DEPO",
          "01.03.2026 +Zirve 250 EC +ARAÇ 1 +5,00 +beş\n",
          "02.03.2026 +Akar 5 WP +ARAÇ 1 +2,50 +iki buçuk\n",
          "MERKEZ DEPO TOPLAMI +7,50\n",
          "GENEL TOPLAM +1.242,07\n"}},
        {"rptCariGenel", "Select * from tblCari Order By Adi", {"7 +Çiftçi Ali +Ali +MÜŞTERİ +1.234,57\n"}},
        {"rptEskiCariHareketlerRaporu",
         "SELECT 1 AS HareketID, 'Çiftçi Ali' AS Adi, '' AS PersonelID, '2026-03-01' AS Tarih, 'Ç' AS Tipi, '55' AS FaturaNo, "
         "12345678 AS KdvSiz, 1.18 AS KDV, 14567900 AS Tutar, 10 AS IskontoOrani, 50000 AS Iskonto, '2026-04-01' AS Vade, "
         "'R1' AS Referans, '' AS Aciklama",
         {"01.03.2026 +Çiftçi Ali +Ç +55 +1.234,57 +5,00 +1.456,79 +01.04.2026 +R1\n", "GENEL TOPLAM +1.234,57 +1.456,79\n"}},
        {"rptCekSenetGenel", CekSenetSql({}),
         {"04.03.2026 +Çiftçi Ali +CK-1 +ÇEK +VADEDE +01.05.2026 +1.234,57 +0,00 +AKBANK\n",
          "05.03.2026 +Çiftçi Ali +SN-2 +SENET +BANKADA +01.06.2026 +0,00 +400,00", "GENEL TOPLAM +1.234,57 +400,00"}},
        {"rptDepoGenel", "SELECT * FROM tblDepo",
         {"MERKEZ DEPO +HAYIR +EVET\n", "ARAÇ 1 +Mehmet +EVET +HAYIR\n", "DEPO SAYISI : 2"}},
        {"rptcariHesapDefteriOzel", "Select * from tblCariDefter Order by Sno",
         {"01.03.2026 F1 Zirve 250 EC 2,00 1.234,57 0,00 18,00 2.913,58 0,00 2.913,58 \\(B\\) 01.04.2026\n",
          "05.03.2026 NAKİT \\(kasa\\) 0,00 0,00 0,00 0,00 0,00 1.000,00 1.913,58 \\(B\\)\n", "TOPLAM .* 2.913,58 1.000,00"},
         ledgerRows},
        {"rptCariHareketRaporuGenel", BuildHareketSQL({}),
         {"CARİ HESAP : Çiftçi Ali", "01.03.2026 F1 Zirve 250 EC Ş1 EVET 2,00 1.234,57 18,00 01.04.2026\n",
          "01.03.2026 F1 Akar 5 WP 0 EVET 1,00 7,50 8,00 01.04.2026\n", "02.03.2026 A9 Zirve 250 EC Ş2 HAYIR 5,00 10,00 18,00 02.03.2026\n",
          "Çiftçi Ali TOPLAMI 8,00\n"}},
        {"rptCariHareketRaporuTarihli", BuildHareketSQL(dated),
         {"01.03.2026 Çiftçi Ali Zirve 250 EC 2,00 1.234,57 2.469,14\n", "01.03.2026 Çiftçi Ali Akar 5 WP 1,00 7,50 7,50\n",
          "02.03.2026 Çiftçi Ali Zirve 250 EC 5,00 10,00 50,00\n", "GENEL TOPLAM 8,00 2.526,64\n"}},
        {"rptCariHareketRaporuKalemli", BuildHareketSQL(perItem),
         {"CARİ HESAP : Çiftçi Ali", "Akar 5 WP 1,00 7,50 7,50\n", "Zirve 250 EC 5,00 10,00 50,00\n", "Zirve 250 EC 2,00 1.234,57 2.469,14\n",
          "Çiftçi Ali TOPLAMI 8,00 2.526,64\n"}},
        {"rptVadeliOdemeveTahsilatlar", "SELECT * FROM tblCariDefter ORDER BY mTarih, mHesapAdi",
         {"20.03.2026 CUMA Bayi Veli ÇEK BORCU ÖDEME GÜNÜ ilk 500,00 0,00\n",
          "01.04.2026 ÇARŞAMBA Çiftçi AliVADELİ SATIŞ ÖDEME GÜNÜ 0,00 2.913,58\n", "GENEL TOPLAM 500,00 2.913,58\n"},
         dueRows},
        {"rptcarimizan", "",
         {"Bayi Veli 0,00 500,00 0,00 500,00 ALACAKLI\n", "Çiftçi Ali Köy yolu 3 2.913,58 1.000,00 1,23 1.914,81 BORÇLU\n",
          "TOPLAM 2 HESAP 2.913,58 1.500,00 1,23 2.414,81\n"},
         trialRows},
        {"rptcarimizanadressiz", "",
         {"Bayi Veli 0,00 500,00 0,00 500,00 ALACAKLI\n", "Çiftçi Ali 2.913,58 1.000,00 1,23 1.914,81 BORÇLU\n",
          "TOPLAM 2 HESAP 2.913,58 1.500,00 1,23 2.414,81\n"},
         trialRows},
        {"rptBankaGenel",
         "SELECT 'AKBANK' AS Adi, '111' AS HesapNo, 'Veli' AS Mudur, 'Ali' AS Yetkili, '0212' AS Telefon, 1 AS Pos, "
         "2 AS KesintiOrani, 3 AS Gun, 1 AS DefaultPos, 0 AS DefaultBanka",
         {"AKBANK +111 +Veli +Ali +0212 +EVET +2[,0]* +3 +EVET +HAYIR\n", "HESAP SAYISI : 1"}},
        {"rptkasadefteri",
         "SELECT '2026-03-04' AS mTarih, 'ÇARŞAMBA' AS Gun, 'KİRA' AS mIslem, 'ocak' AS mAciklama, 12345678 AS mOdeme, "
         "0 AS mTahsilat",
         {"04.03.2026 +ÇARŞAMBA +KİRA +ocak +1.234,57 +0,00\n"}},
        {"rptBankaDefteri",
         "SELECT '2026-03-04' AS mTarih, 'ÇARŞAMBA' AS mIslem, 'POS CİHAZI HAREKETİ' AS mHesapAdi, 'not' AS mAciklama, "
         "0 AS Borc, 12345678 AS Alacak",
         {"04.03.2026 +ÇARŞAMBA +POS CİHAZI HAREKETİ +not +0,00 +1.234,57\n"}},
        // It reads no table: its lines are the formulas the daily cash report gives.
        {"rptGunSonuRaporu", "SELECT 1", {"GÜNLÜK KASA RAPORU"}},
    };

    QStringList tested = runCases(cases);
    // These are run by StockReportsPrintQuantitiesAsAmounts, whose last check holds the list to
    // what it ran. The folder check below compares names with their exact case, so a case must
    // spell its definition as the file does.
    tested << kStockReportDefinitions;
    // A definition added to the program is added here too.
    for (const QFileInfo& f : QDir(VELMORA_SOURCE_DIR "/assets/Reports").entryInfoList({"*.rpt"}, QDir::Files))
        EXPECT_TRUE(tested.contains(f.baseName())) << f.fileName().toStdString();
}

// Replaces the goods documents of SetUp, whose lines would otherwise enter the stock totals, by
// one purchase of 12,5 and one sale of 2,25. The stock left is therefore 10,25. The second item no
// longer has a movement, and the price report accordingly counts one record.
TEST_F(ShippedDefinitions, StockReportsPrintQuantitiesAsAmounts)
{
    // A purchase and a sale of their own, and a cost entry.
    ASSERT_TRUE(db.executeScript(R"(
UPDATE tblStok SET Grup = 'HERBİSİT' WHERE StokID = '8690001';
DELETE FROM tblMalHareketAlt;
DELETE FROM tblMalHareketUst;
INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis, Resmi, Urun, Donum) VALUES
  (1, '7', 1, '2026-03-01', 0, 1, NULL, NULL), (2, '7', 1, '2026-03-05', 1, 1, 'PAMUK', '12');
INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Zararli, SarjNo, ImalTarihi, Miadi, SeriNo) VALUES
  (1, '8690001', 12.5, 20000, NULL, 'S1', '01.01.2026', '31.12.2026', 'X'),
  (2, '8690001', 2.25, 50000, 'SÜNE', 'S1', NULL, '31.12.2026', 'X');
INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider, Maliyet) VALUES (1, '2026-01-01', 'NAKLİYE', 0, 100000, 1);
)")) << db.lastError().toStdString();
    // Needed by the cost and profit case. Its expected row can be followed by hand: the expense of
    // 10,00 over 2,25 sold is 4,44 a unit, which with the purchase price of 2,00 makes 6,44. Sold
    // at 5,00 that loses 1,44 a unit, and 2,25 units lose 3,25.
    const failure::Result<MaliyetSabitleri> maliyet = ReadMaliyetSabitleri(db);
    ASSERT_TRUE(maliyet.ok()) << maliyet.error().toStdString();
    // The valuation multiplies the 10,25 left by each price: 10,25 x 1.234,5678 = 12.654,32, 10,25
    // x 0,50 = 5,125 gives 5,13, and 10,25 x 0,0025 = 0,0256 gives 0,03. The expiry report is
    // asked for 31.12.2026, the very date on the goods, so the day itself must be included.
    const Case cases[] = {
        {"rptstokdefteri", StokDefteriSql({}, "Tarih"),
         {"01.03.2026 +Zirve 250 EC +G +Çiftçi Ali +2,00 +12,50 +0,00\n",
          "05.03.2026 +Zirve 250 EC +Ç +Çiftçi Ali +5,00 +0,00 +2,25\n", "TOPLAM +12,50 +2,25\n"}},
        {"rptilacsatiskayitraporu", IlacSatisKayitSql({}),
         {"05.03.2026 +Çiftçi Ali +PAMUK +Zirve 250 EC +12 +2,25 +SÜNE +S1 +31.12.2026\n", "TOPLAM +2,25\n"}},
        {"rptstokmizan", ElimdekiStoklarSql({}, {}),
         {"STOK GRUBU : HERBİSİT", "Zirve 250 EC +X +12,50 +2,25 +10,25\n", "GENEL TOPLAM +12,50 +2,25 +10,25\n"}},
        {"rptstokdegerlendirme", StokDegerSql({}, {}, true, true),
         {"8690001 +Zirve 250 EC +AGRO +10,25 +12.654,32 +5,13 +153,75 +10.250,00 +0,03\n"}},
        {"rptStokHarekat", StokHarekatSql({}, {}, {}), {"8690001 +Zirve 250 EC +2,25 +5,00\n", "GENEL TOPLAM +2,25\n"}},
        {"rptStokFiyatRaporu", StokDegerSql({}, {}, true, false),
         {"8690001 +Zirve 250 EC +AGRO +1.234,57 +0,50 +15,00 +1.000,00 +0,00 +10,25\n", "KAYIT SAYISI : 1"}},
        {"rptMaaliyetKarRaporu", MaliyetKarSql({}, maliyet.value()),
         {"Zirve 250 EC +2,00 +10,00 +6,44 +5,00 +-1,44 +2,25 +-3,25\n", "GENEL TOPLAM +10,00 +2,25 +-3,25\n"}},
        {"rptilacmiadraporu", MiadSql(QDate(2026, 12, 31), true),
         {"8690001 +Zirve 250 EC +AGRO +31.12.2026 +12,50 +2,25 +10,25\n"}},
    };
    // Compares order as well as names, so the cases must stand in the order of
    // kStockReportDefinitions. A stock case that is added or removed has to be changed in the list
    // too, or the folder check of the other test would rely on a wrong list.
    EXPECT_EQ(runCases(cases), kStockReportDefinitions);
}

// The words of a PDF with their boxes in points, as pdftotext reads them back.
struct PdfWord {
    // Counted from 1 in the order of the page tags.
    int page = 0;
    QRectF box;
    QString text;
};

// Runs pdftotext with its output sent to standard output and picks pages and words out of the
// markup. The words keep the order of that output, which need not be reading order; wordsIn sorts
// them when a test compares running text.
std::vector<PdfWord> pdfWords(const QString& pdf)
{
    QProcess tool;
    tool.start("pdftotext", {"-bbox", pdf, "-"});
    // A tool that cannot be started or does not end within a minute gives no words, which
    // expectNoOverlap reports as a failure.
    if (!tool.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // One pattern matches both the start of a page and a word, so a single pass in document order
    // is enough to know which page each word is on.
    static const QRegularExpression item(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == "<page ") {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // The ampersand is decoded last: done first, a printed "&lt;", written as "&amp;lt;",
        // would be decoded twice and end up as "<".
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        words.push_back({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())), text});
    }
    return words;
}

// No word printed over another: boxes on a page meet at most by a sliver (line spacing).
void expectNoOverlap(const std::vector<PdfWord>& words)
{
    // Without this check an empty list would pass, as there would be no pair to compare. A failed
    // ASSERT leaves this helper alone, and the calling test goes on.
    ASSERT_FALSE(words.empty());
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            // The intersection is empty for boxes that do not meet. Both limits must be passed for
            // a failure, so words that touch at a side, or lines whose boxes share up to 1.5
            // points of height, are accepted.
            const QRectF common = a.box & b.box;
            EXPECT_FALSE(a.page == b.page && common.width() > 1 && common.height() > 1.5)
                << a.text.toStdString() << " and " << b.text.toStdString() << " overlap on page " << a.page;
        }
}

// The words from x up to (not including) right, between the heights top and bottom, in reading order.
QString wordsIn(const std::vector<PdfWord>& words, double x, double right, double top, double bottom)
{
    std::vector<PdfWord> in;
    // A word belongs to the column where its left edge lies, however far it reaches to the right.
    // Both limits are moved left by one point, so neighbouring columns do not share a word: with a
    // border at 200, a word starting at 199.5 counts for the column on the right.
    for (const PdfWord& w : words)
        if (w.page == 1 && w.box.left() >= x - 1 && w.box.left() < right - 1 && w.box.top() >= top && w.box.bottom() <= bottom)
            in.push_back(w);
    // Tops within one point of each other count as the same line, and there the left edge decides.
    std::stable_sort(in.begin(), in.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord& w : in)
        texts << w.text;
    return texts.join(' ');
}

// Gives the first word equal to the whole text, or nullptr. A value broken over two lines comes
// back as two words and is not found. The pointer leads into the caller's vector and holds only
// while that is left unchanged.
const PdfWord* wordOf(const std::vector<PdfWord>& words, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A name and an address too long for their columns print whole, in a smaller type or on more lines,
// and no field reaches into another.
TEST_F(ShippedDefinitions, LongValuesPrintWholeAndNoFieldOverlapsAnother)
{
    const QString name = "ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL HACIÖMERGİLLER TARIM İLAÇLARI TOHUMCULUKÇ";
    const QString address = "ATATÜRK MAHALLESİ CUMHURİYET BULVARI ÇİFTÇİLER SİTESİ B BLOK KAT:3 DAİRE:7 NO:154 SÖKE";
    // Guards the test text itself: a shorter name would no longer put the column under strain.
    ASSERT_EQ(name.size(), 70);
    ASSERT_TRUE(db.execute("DELETE FROM tblCariDefter"));
    dao::Params params;
    // The order matters, as the two question marks take the name first and the address second.
    params.add(name);
    params.add(address);
    ASSERT_TRUE(db.execute("INSERT INTO tblCariDefter (mCariID, mHesapAdi, mIslem, Borc, Alacak, VadeFarki, Kdvsiz, mAciklama) "
                           "VALUES ('7', ?, ?, 1965750000, 0, 0, 1965750000, 'BORÇLU')", params))
        << db.lastError().toStdString();
    // Both layouts print the same work table row; the second one has no address column.
    for (const char* definition : {"rptcarimizan", "rptcarimizanadressiz"}) {
        SCOPED_TRACE(definition);
        const QString pdf = dir.filePath(QString::fromLatin1(definition) + ".pdf");
        ASSERT_TRUE(runReport(VELMORA_SOURCE_DIR "/assets/Reports/" + QString::fromLatin1(definition) + ".rpt",
                              {"Criteria=\"\""}, pdf).ok());
        const std::vector<PdfWord> words = pdfWords(pdf);
        expectNoOverlap(words);
        const PdfWord* borc = wordOf(words, "BORÇ");
        const PdfWord* bakiyesi = wordOf(words, "BAKİYESİ");
        const PdfWord* total = wordOf(words, "TOPLAM");
        const PdfWord* amount = wordOf(words, "196.575,00");
        // The positions below are taken from these four words, so a missing one has to stop the
        // test before a null pointer is used. The amount is 1965750000 ten-thousandths.
        ASSERT_TRUE(borc && bakiyesi && total && amount) << "the amount beside them";
        // Between the captions and the totals.
        const double top = std::max(borc->box.bottom(), bakiyesi->box.bottom()) + 1, bottom = total->box.top();
        // The caption ADRESİ tells the two layouts apart. wordsIn joins the lines with single
        // blanks, so a name spread over several lines still equals the original, while a lost word
        // or one split at a line end does not.
        if (const PdfWord* adres = wordOf(words, "ADRESİ")) {
            EXPECT_EQ(wordsIn(words, 0, adres->box.left(), top, bottom).toStdString(), name.toStdString());
            // A wide amount can begin left of its caption BORÇ, so the address area ends at
            // whichever of the two starts first.
            EXPECT_EQ(wordsIn(words, adres->box.left(), std::min(borc->box.left(), amount->box.left()), top, bottom).toStdString(), address.toStdString());
        } else {
            // With no address column, what stands left of the amount is the name alone.
            EXPECT_EQ(wordsIn(words, 0, amount->box.left(), top, bottom).toStdString(), name.toStdString());
        }
    }
}

// A dealer's batch numbers have no blank to break at: the official sales record prints each whole
// beside long names.
TEST_F(ShippedDefinitions, SalesRecordPrintsBatchNumbersWhole)
{
    ASSERT_TRUE(db.executeScript(R"(
UPDATE tblCari SET Adi = 'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL KARADENİZLİOĞLU' WHERE CariID = '7';
UPDATE tblStok SET Adi = 'GÜÇLÜKORUMA 250 EW SİSTEMİK VE KORUYUCU FUNGİSİT 1 LT ŞİŞE' WHERE StokID = '8690001';
DELETE FROM tblMalHareketAlt;
DELETE FROM tblMalHareketUst;
INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis, Resmi, Urun, Donum) VALUES
  (1, '7', 1, '2026-03-05', 1, 1, 'ÇEKİRDEKSİZ SULTANİ ÜZÜM', '1.250');
INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Zararli, SarjNo, ImalTarihi, Miadi) VALUES
  (1, '8690001', 1250.5, 20000, 'YAPRAK BİTİ VE KIRMIZI ÖRÜMCEK', 'ŞRJ-2026-0001-ABC', '15.11.2025', '15.11.2027'),
  (1, '8690002', 2, 20000, 'SÜNE', 'LOT2026111700017', '15.11.2025', '15.11.2027');
)")) << db.lastError().toStdString();
    // Genel has to be written after the schema rows and before runReport, since the definition
    // takes its rows through it.
    setGenel(IlacSatisKayitSql({}));
    const QString pdf = dir.filePath("satiskayit.pdf");
    ASSERT_TRUE(runReport(VELMORA_SOURCE_DIR "/assets/Reports/rptilacsatiskayitraporu.rpt", {"Criteria=\"\""}, pdf).ok());
    const std::vector<PdfWord> words = pdfWords(pdf);
    expectNoOverlap(words);
    // wordOf compares whole words, so a batch number wrapped in its column would come back in
    // pieces and fail here.
    for (const char* batch : {"ŞRJ-2026-0001-ABC", "LOT2026111700017"})
        EXPECT_TRUE(wordOf(words, QString::fromUtf8(batch))) << batch;
}

// The daily cash report's captions, colons and amounts each stand in a column of their own.
TEST_F(ShippedDefinitions, DailyCashReportStandsInColumns)
{
    const QStringList names{"PesinSatislar", "PesinAlislar", "KrediliSatislar", "SatislarToplami", "GunlukKasa",
                            "DevredenKasa", "KasaToplami", "GenelKasaToplami"};
    // The criteria text holds a colon and a date of its own. Neither may be taken for part of a
    // column: the date does not fit the amount pattern, and that colon does not stand beside an
    // amount.
    QStringList formulas{"Criteria=\"KASA TARİHİ : 05.03.2026; TÜM KASALAR; \""};
    // Wide and narrow amounts alternate, so their right edges can agree only if the column is
    // right-aligned; amounts of one width would agree either way.
    for (int i = 0; i < names.size(); ++i)
        formulas << QString("%1=\"%2\"").arg(names[i], i % 2 ? "1,00" : "123.456,78");
    const QString pdf = dir.filePath("gunsonu.pdf");
    ASSERT_TRUE(runReport(VELMORA_SOURCE_DIR "/assets/Reports/rptGunSonuRaporu.rpt", formulas, pdf).ok());
    const std::vector<PdfWord> words = pdfWords(pdf);
    expectNoOverlap(words);
    std::vector<const PdfWord*> colons, amounts;
    for (const PdfWord& w : words)
        if (QRegularExpression("^[0-9.]+,[0-9]{2}$").match(w.text).hasMatch())
            amounts.push_back(&w);
    // Keeps just the colons whose top lies within half a point of an amount's top. The pointers
    // lead into words, which must not change from here on.
    for (const PdfWord& w : words)
        for (const PdfWord* amount : amounts)
            if (w.text == ":" && std::abs(w.box.top() - amount->box.top()) < 0.5)
                colons.push_back(&w);
    // Both counts must be eight before the loop pairs them by index. A caption whose amount is not
    // printed shows up here.
    ASSERT_EQ(colons.size(), size_t(names.size()));
    ASSERT_EQ(amounts.size(), size_t(names.size()));
    // The first row serves as the measure for the others, which is why the loop starts at 1.
    for (size_t i = 1; i < colons.size(); ++i) {
        EXPECT_NEAR(colons[i]->box.left(), colons[0]->box.left(), 0.5) << "colons in one column";
        EXPECT_NEAR(amounts[i]->box.right(), amounts[0]->box.right(), 0.5) << "amounts right-aligned in one column";
        EXPECT_NEAR(colons[i]->box.top(), amounts[i]->box.top(), 0.5) << "each amount beside its colon";
    }
    EXPECT_GT(amounts[0]->box.left(), colons[0]->box.right());
}

} // namespace
