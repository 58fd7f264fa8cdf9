#include "ReportFixture.h"

#include "tests/support/CompanyFixture.h"

#include "payments/mdlCekSenet.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Every shipped definition run on a company database made from the real schema, whose money and
// quantity columns hold ten-thousandths, and read back from the PDF it writes.
class ShippedDefinitions : public ReportFixture {
protected:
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
)")) << db.lastError().toStdString();
    }
};

TEST_F(ShippedDefinitions, AmountsAndQuantitiesPrintAsAmounts)
{
    const QString ledger =
        "SELECT tblDepoIslem.IslemID,tblDepoIslem.Tarih, tblStok.Adi AS Adi, tblDepo.Adi as KaynakDepo, tblDepo_1.Adi AS HedefDepo, "
        "tblDepoIslem.Miktar, tblDepoIslem.Aciklama AS Aciklama FROM tblDepo AS tblDepo_1 INNER JOIN (tblDepo INNER JOIN "
        "(tblDepoIslem INNER JOIN tblStok ON tblDepoIslem.StokID = tblStok.StokID) ON tblDepo.DepoID = tblDepoIslem.KaynakDepoID) "
        "ON tblDepo_1.DepoID = tblDepoIslem.HedefDepoID";
    struct Case {
        const char* definition;
        QString genel;      // the statement its screen writes into Genel
        QStringList lines;  // in order in the PDF's text
    };
    const Case cases[] = {
        {"rptStokGenel", "Select * from tblStok ",
         {"TİPİ : AKARİSİT",
          "8690002 +Akar 5 WP +TARIM +KİLO +8 +7,50 +10,00 +0,00 +100.000,00\n",
          "TİPİ : HERBİSİT",
          "8690001 +Zirve 250 EC +AGRO +LİTRE +18 +1.234,57 +0,50 +15,00 +1.000,00 +0,00\n",
          "TOPLAM KAYIT SAYISI : 2"}},
        {"rptDepoTransferRaporu", ledger,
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

    QStringList tested;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        tested << c.definition;
        setGenel(c.genel);
        const QString pdf = dir.filePath(QString::fromLatin1(c.definition) + ".pdf");
        const report::ReportResult r = runReport(VELMORA_SOURCE_DIR "/assets/Reports/" + QString::fromLatin1(c.definition) + ".rpt",
                                                 {"Criteria=\"\""}, pdf);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // One blank between columns is enough to read the rows.
        const QString text = pdfText(pdf).replace(QRegularExpression(" {2,}"), " ");
        expectInOrder(text, c.lines);
    }
    // A definition added to the program is added here too.
    for (const QFileInfo& f : QDir(VELMORA_SOURCE_DIR "/assets/Reports").entryInfoList({"*.rpt"}, QDir::Files))
        EXPECT_TRUE(tested.contains(f.baseName())) << f.fileName().toStdString();
}

} // namespace
