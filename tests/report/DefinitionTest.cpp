/*
 * Covers report definitions from their text to the finished page. The first tests parse small
 * definitions and compare the resulting fields or the exact error sentence. The others run the
 * definition files under assets/Reports on a small database: each writes a statement into the
 * stored query Genel, runs the report to a PDF and compares the text of the finished document, in
 * order, with what the rows must give. The rows are chosen so that sorting, filtering, joining and
 * empty values each leave a visible trace in that text.
 */
#include "ReportFixture.h"

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportOutput.h"
#include "stock/mdlStok.h"

#include <QRegularExpression>

using namespace report;

namespace {

TEST(ReportDefinitionParse, ReadsEveryStatement)
{
    // The text holds the awkward forms on purpose: a doubled quote stands for one quote, a #
    // inside quotes does not begin a comment, a size may have a decimal comma (8,5 is 8.5), and
    // column options come in either order, as in "sum number" and "money left".
    const failure::Result<ReportDefinition> parsed = parseReportDefinition(R"rpt(
# comment line
title       "DEPO ""A"" LİSTESİ"   # trailing comment
orientation LANDSCAPE
source      sql "SELECT * FROM tblDepo WHERE Adi <> '#'"
font        8,5
heading     "{Sirketim}" 12 bold center
heading     "{Criteria}"
group       KaynakDepo "KAYNAK : {value}"
sort        Tarih IslemID
column      Tarih  "TARİH"  10 date
column      Miktar "MİKTAR" 12 sum number
column      Tutar  "TUTAR"  12 money left
total       "TOPLAM {count}"
)rpt");
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    const ReportDefinition& d = parsed.value();
    EXPECT_EQ(d.title, "DEPO \"A\" LİSTESİ");
    EXPECT_TRUE(d.landscape);
    EXPECT_EQ(d.source.kind, ReportSource::Sql);
    EXPECT_EQ(d.source.text, "SELECT * FROM tblDepo WHERE Adi <> '#'");
    EXPECT_DOUBLE_EQ(d.fontSize, 8.5);
    ASSERT_EQ(d.headings.size(), 2u);
    EXPECT_TRUE(d.headings[0].bold);
    EXPECT_DOUBLE_EQ(d.headings[0].size, 12);
    EXPECT_EQ(d.headings[0].align, Qt::AlignHCenter);
    EXPECT_EQ(d.headings[1].align, Qt::AlignLeft);
    ASSERT_EQ(d.groups.size(), 1u);
    // A group given a single text has only a heading.
    EXPECT_TRUE(d.groups[0].footer.isEmpty());
    ASSERT_EQ(d.columns.size(), 3u);
    EXPECT_EQ(d.columns[0].format, CellFormat::Date);
    EXPECT_EQ(d.columns[0].align, Qt::AlignLeft);
    EXPECT_TRUE(d.columns[1].sum);
    EXPECT_EQ(d.columns[1].align, Qt::AlignRight) << "numbers align right unless told";
    EXPECT_EQ(d.columns[2].align, Qt::AlignLeft);
    // The fields come in the order group, sort, columns, each name once: Tarih is both a sort
    // field and a column but appears only at its first place.
    EXPECT_EQ(d.fields(), (QStringList{"KaynakDepo", "Tarih", "IslemID", "Miktar", "Tutar"}));
}

TEST(ReportDefinitionParse, FaultsNameTheLine)
{
    const QByteArray head = "title \"X\"\nsource query Genel\n";
    struct Case { QByteArray text; const char* error; };
    // A fault within a statement names its line. A missing statement has no line to name, and the
    // first one lacking is reported in the order title, source, column: the empty text lacks all
    // three and is told about the title.
    const Case cases[] = {
        {head + "colum Adi \"A\" 10\n", "satır 3: bilinmeyen komut \"colum\""},
        {"title \"X\n", "satır 1: tırnak kapanmamış"},
        {head + "column Adi \"A\" geniş\n", "satır 3: geçersiz sayı \"geniş\""},
        {head + "column Adi \"A\" 0\n", "satır 3: geçersiz sayı \"0\""},
        {head + "column Adi \"A\" 10 kalın\n", "satır 3: bilinmeyen seçenek \"kalın\""},
        {head + "column Adi \"A\" 10 text sum\n", "satır 3: toplam (sum) yalnız para ve sayı sütunlarında alınabilir"},
        {head + "column Adi \"A\" 10 left money sum extra\n", "satır 3: fazla değer \"extra\""},
        {head + "title \"Y\"\n", "satır 3: \"title\" birden fazla verilmiş"},
        {head + "orientation yatay\n", "satır 3: geçersiz sayfa yönü \"yatay\" (portrait ya da landscape)"},
        {"source view Genel\n", "satır 1: bilinmeyen veri kaynağı \"view\" (query, table ya da sql)"},
        {"source query Genel sırayla\n", "satır 1: bilinmeyen veri kaynağı seçeneği \"sırayla\" (ordered)"},
        {head + "font 40\n", "satır 3: geçersiz sayı \"40\""},
        {head + "group Grup\n", "satır 3: \"group\" için değer eksik"},
        {"source query Genel\ncolumn Adi \"A\" 10\n", "başlık (title) tanımlanmamış"},
        {"title \"X\"\ncolumn Adi \"A\" 10\n", "veri kaynağı (source) tanımlanmamış"},
        {head, "sütun (column) tanımlanmamış"},
        {"", "başlık (title) tanımlanmamış"},
    };
    for (const Case& c : cases) {
        const failure::Result<ReportDefinition> parsed = parseReportDefinition(QString::fromUtf8(c.text));
        EXPECT_FALSE(parsed.ok()) << c.text.toStdString();
        EXPECT_EQ(parsed.error(), QString::fromUtf8(c.error)) << c.text.toStdString();
    }
}

// The shipped definitions, run on the statements their screens write into Genel.
class ShippedReports : public ReportFixture {
protected:
    void SetUp() override
    {
        // Must come first: it installs the recording of messages and the fixed print date before
        // anything can run.
        ReportFixture::SetUp();
        // Money is stored in ten-thousandths, so 12345000 prints as 1.234,50. Some rows are there
        // for one check each: prices left NULL, an address with a line break, a transfer dated in
        // April, and a transfer of stock 8690099, which has no card in tblStok.
        makeDatabase(R"(
CREATE TABLE tblStok (StokID TEXT(20) PRIMARY KEY, Firma TEXT, Adi TEXT(90), Grup TEXT, Birimi TEXT, Kdv INTEGER,
  KdvDahil YESNO, Alis CURRENCY, Fiyat1 CURRENCY, Fiyat2 CURRENCY, Fiyat3 CURRENCY, Fiyat4 CURRENCY, Reyon TEXT,
  Silindi YESNO DEFAULT 0);
CREATE TABLE tblDepo (DepoID INTEGER PRIMARY KEY AUTOINCREMENT, Adi TEXT(50), Yetkili TEXT(50), Adres TEXT(255),
  Aciklama TEXT(255), Arac YESNO, DefaultDepo YESNO, Silindi YESNO);
CREATE TABLE tblDepoIslem (IslemID INTEGER PRIMARY KEY AUTOINCREMENT, Tarih DATETIME, StokID TEXT(20),
  KaynakDepoID INTEGER, HedefDepoID INTEGER, Miktar DOUBLE, Aciklama TEXT(255));
CREATE INDEX ix_tblStok_Grup_Adi ON tblStok (Grup, Adi) WHERE Adi <> '';
CREATE INDEX ix_tblDepo_Adi ON tblDepo (Adi);
CREATE INDEX ix_tblDepoIslem_Kaynak ON tblDepoIslem (KaynakDepoID, Tarih);
INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, Alis, Fiyat1, Fiyat2) VALUES
  ('8690001', 'AGRO', 'Zirve 250 EC', 'HERBİSİT', 'LİTRE', 18, 12345000, 15000000, 14500000),
  ('8690002', 'AGRO', 'Akar 5 WP', 'AKARİSİT', 'KİLO', 8, 500000, 650000, NULL),
  ('8690003', 'TARIM', 'Bereket 40', 'HERBİSİT', 'ADET', 18, 10000, 20000, NULL);
INSERT INTO tblDepo (Adi, Yetkili, Adres, Aciklama, Arac, DefaultDepo) VALUES
  ('MERKEZ DEPO', 'Hasan', 'Sanayi Sitesi
No: 4', '', 0, 1),
  ('ARAÇ 1', 'Mehmet', '', 'Kamyonet', 1, 0),
  ('ARAÇ 2', 'Ayşe', '', '', 1, 0);
INSERT INTO tblDepoIslem (Tarih, StokID, KaynakDepoID, HedefDepoID, Miktar, Aciklama) VALUES
  ('2026-03-02', '8690001', 1, 2, 1200.5, 'sezon'),
  ('2026-03-01', '8690002', 1, 3, 34, ''),
  ('2026-03-05', '8690003', 2, 1, 10, 'iade'),
  ('2026-04-10', '8690001', 1, 3, 99, 'sonra'),
  ('2026-03-03', '8690099', 1, 2, 7, 'kartı silinmiş');
)");
    }

    QString run(const QString& name, const QString& genel, const QString& criteria)
    {
        // Genel has to hold the statement before the run, as the definition reads its rows through
        // that query. The text returned is taken from the control's last document and not read
        // back from the PDF.
        setGenel(genel);
        const QString file = QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + name + ".rpt";
        const ReportResult r = runReport(file, {"Criteria=\"" + criteria + "\""}, dir.filePath(name + ".pdf"));
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return reportText(rpt.lastDocument());
    }
};

TEST_F(ShippedReports, StockList)
{
    // The cards are inserted in another order than they are expected in: groups come by name, and
    // within HERBİSİT Bereket stands before Zirve although it was added later. Prices that are
    // NULL leave nothing in the line, so the row of Akar ends after 65,00.
    const QString text = run("rptStokGenel", StokKartRaporuSql(), "");
    expectInOrder(text, {
        // Long captions take two lines, the empty criteria line is left out.
        "İLAÇ / STOK LİSTESİ\nSATIŞ  SATIŞ  SATIŞ  SATIŞ\n"
        "BARKODU  İLAÇ ADI  ÜRETİCİ FİRMA  BİRİMİ  KDV %  ALIŞ FİYATI  FİYATI 1  FİYATI 2  FİYATI 3  FİYATI 4\n",
        "TİPİ : AKARİSİT",
        "8690002  Akar 5 WP  AGRO  KİLO  8  50,00  65,00\n",
        "KAYIT SAYISI : 1",
        "TİPİ : HERBİSİT",
        "8690003  Bereket 40  TARIM  ADET  18  1,00  2,00\n",
        "8690001  Zirve 250 EC  AGRO  LİTRE  18  1.234,50  1.500,00  1.450,00\n",
        "KAYIT SAYISI : 2",
        "TOPLAM KAYIT SAYISI : 3",
    });
}

TEST_F(ShippedReports, WarehouseListKeepsTheScreensOrder)
{
    // The descending order belongs to the statement alone. ARAÇ 2 before ARAÇ 1 shows that the
    // report did not sort the rows again, and the count of 2 that the filter left MERKEZ DEPO out.
    const QString text = run("rptDepoGenel", "SELECT * FROM tblDepo WHERE Arac=True ORDER BY Adi DESC",
                             "SÜZME : Arac=True SIRALAMA : Adi DESC");
    expectInOrder(text, {
        "DEPO LİSTESİ",
        "SÜZME : Arac=True SIRALAMA : Adi DESC",
        "DEPO ADI  YETKİLİ KİŞİ  ADRESİ  AÇIKLAMA  ARAÇ  VARSAYILAN",
        "ARAÇ 2  Ayşe  EVET  HAYIR\n",
        "ARAÇ 1  Mehmet  Kamyonet  EVET  HAYIR\n",
        "DEPO SAYISI : 2",
    });
    // A second run on the same control, this time with no filter, to reach the address that holds
    // a line break.
    EXPECT_TRUE(run("rptDepoGenel", "SELECT * FROM tblDepo", "").contains("MERKEZ DEPO  Hasan  Sanayi Sitesi No: 4"))
        << "a multi-line address prints on one line";
}

TEST_F(ShippedReports, TransferReportFromTheLedgerQuery)
{
    // Two of the five transfers must drop out: the one of 10 April by the date condition, and the
    // one whose stock has no card. What remains gives 34 + 1200.5 = 1234.5 for MERKEZ DEPO and,
    // with the 10 from ARAÇ 1, 1244.5 in all. Either dropped row, with its 99 or 7, would change
    // these sums.
    const QString text = run("rptDepoTransferRaporu", DepoTransferRaporuSql("tblDepoIslem.Tarih<=dateValue('31.03.2026')"),
                             "31.03.2026 DEN ÖNCE ; ");
    expectInOrder(text, {
        "DEPO TRANSFER RAPORU",
        "31.03.2026 DEN ÖNCE ;",
        "TARİH  STOK ADI  HEDEF DEPO  MİKTAR  AÇIKLAMA",
        "KAYNAK DEPO : ARAÇ 1",
        "05.03.2026  Bereket 40  MERKEZ DEPO  10,00  iade\n",
        "ARAÇ 1 TOPLAMI  10,00\n",
        "KAYNAK DEPO : MERKEZ DEPO",
        "01.03.2026  Akar 5 WP  ARAÇ 2  34,00\n",
        "02.03.2026  Zirve 250 EC  ARAÇ 1  1.200,50  sezon\n",
        "MERKEZ DEPO TOPLAMI  1.234,50\n",
        "GENEL TOPLAM  1.244,50\n",
    });
    // The ordered patterns skip over text between matches, so rows that must be absent need checks
    // of their own.
    EXPECT_FALSE(text.contains("sonra"));
    EXPECT_FALSE(text.contains("kartı silinmiş"));
}

} // namespace
