/*
 * Checks the code beneath the printouts without opening a screen: the invoice layout, the figures
 * of a goods document, amounts in words and the balance heading. The layout tests keep three
 * outcomes of a save apart: saved, refused because of the input with the field named, and failed
 * because of the database. The layout and goods tests set up their rows with SQL in a company
 * database, while the last two tests need none.
 */
#include "tests/support/EngineFixture.h"

#include "books/LineTotal.h"
#include "printing/InvoiceLayout.h"
#include "books/PrintedDocuments.h"

namespace {

using dao::Currency;

Currency money(double value)
{
    return Currency::fromDouble(value);
}

class InvoiceLayoutTest : public testing_engine::CompanyDatabaseTest {
protected:
    // Every position of the stored row as text, ready to be changed and saved.
    FaturaAyarInput storedInput()
    {
        const std::optional<FaturaAyar> ayar = ReadFaturaAyar(db).value();
        EXPECT_TRUE(ayar.has_value());
        FaturaAyarInput input;
        input.Kagit = ayar->Kagit;
        // Positions are keyed by field name, so a test can replace one by its name. An empty one
        // becomes -1, which a save refuses as off the sheet.
        for (const FaturaAyarPosition& p : FaturaAyarPositions())
            input.positions.insert(p.field, QString::number(((*ayar).*p.member).value_or(-1)));
        input.IrsaliyeTarihiV = ayar->IrsaliyeTarihiV;
        input.IrsaliyeSaatV = ayar->IrsaliyeSaatV;
        input.AciklamaV = ayar->AciklamaV;
        return input;
    }
};

TEST_F(InvoiceLayoutTest, SheetsInWholeColumnsAndRows)
{
    // A4 is 595.28 by 841.89 points. Less 18 points of margin on each side, that is 93.2 columns
    // of 6 points and 67.2 rows of 12, and only whole ones count.
    EXPECT_EQ(SheetColumns(FullSheet), 93);
    EXPECT_EQ(SheetRows(FullSheet), 67);
    EXPECT_EQ(SheetColumns(HalfSheet), 95);
    EXPECT_EQ(SheetRows(HalfSheet), 30);
}

TEST_F(InvoiceLayoutTest, TemplateRowFitsItsSheetAndSavesBack)
{
    const std::optional<FaturaAyar> ayar = ReadFaturaAyar(db).value();
    ASSERT_TRUE(ayar.has_value());
    EXPECT_EQ(ayar->Kagit, "Tam Kağıt");
    EXPECT_EQ(ayar->CinsiSat, 19);
    EXPECT_TRUE(ayar->IrsaliyeSaatV);
    // Other tests save the template's values back, so an empty position here would get their saves
    // refused.
    for (const FaturaAyarPosition& p : FaturaAyarPositions())
        EXPECT_TRUE(((*ayar).*p.member).has_value()) << p.field;

    FaturaAyarInput input = storedInput();
    input.Kagit = "Yarım Kağıt";
    for (const FaturaAyarPosition& p : FaturaAyarPositions())
        input.positions[p.field] = p.row ? "29" : "94"; // the last row and column of the half sheet
    // Blanks around a number are accepted. The value also differs from the 29 of the other rows,
    // so a mix-up of fields would show.
    input.positions["CinsiSat"] = " 12 ";
    input.IrsaliyeSaatV = false;
    input.AciklamaV = false;
    const FaturaAyarSaveResult saved = SaveFaturaAyar(db, input);
    ASSERT_EQ(saved.kind, FaturaAyarSaveResult::Saved) << saved.message.toStdString();

    const std::optional<FaturaAyar> back = ReadFaturaAyar(db).value();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Kagit, "Yarım Kağıt");
    EXPECT_EQ(back->CinsiSat, 12);
    EXPECT_EQ(back->TarihSat, 29);
    EXPECT_EQ(back->tutarsut, 94);
    EXPECT_FALSE(back->IrsaliyeSaatV);
    EXPECT_FALSE(back->AciklamaV);
    EXPECT_TRUE(back->IrsaliyeTarihiV);
    // Saving changes the row in place and adds no second one.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblFaturaAyar").asInt(), 1);
}

TEST_F(InvoiceLayoutTest, PositionsOffTheSheetOrNotNumbersAreRefused)
{
    struct Case {
        const char* kagit;
        const char* field;
        const char* text;
        const char* refusedField;
        const char* message;
    };
    // The first two cases are one past the end, since 67 rows are numbered 0 to 66 and 93 columns
    // 0 to 92. -1 is a whole number and gets the range message, unlike 5a, an empty text and 3,5.
    const Case cases[] = {
        {"Tam Kağıt", "ToplamSat", "67", "ToplamSat",
         "GENEL TOPLAM satır yeri kağıdın dışında kalıyor. Tam Kağıt için satır 0 ile 66 arasında olmalıdır."},
        {"Tam Kağıt", "tutarsut", "93", "tutarsut",
         "TUTAR sütun yeri kağıdın dışında kalıyor. Tam Kağıt için sütun 0 ile 92 arasında olmalıdır."},
        {"Tam Kağıt", "firmasut", "-1", "firmasut",
         "FİRMA ADI sütun yeri kağıdın dışında kalıyor. Tam Kağıt için sütun 0 ile 92 arasında olmalıdır."},
        // The A4 template's totals lie below the half sheet: the first of them in screen order is named.
        {"Yarım Kağıt", "TarihSat", "8", "BrutSat",
         "BRÜT TUTAR satır yeri kağıdın dışında kalıyor. Yarım Kağıt için satır 0 ile 29 arasında olmalıdır."},
        {"Tam Kağıt", "KdvSut", "5a", "KdvSut", "KDV TUTARI sütun yeri bir tam sayı olmalıdır."},
        {"Tam Kağıt", "AciklamaSat", "", "AciklamaSat", "AÇIKLAMA satır yeri bir tam sayı olmalıdır."},
        {"Tam Kağıt", "vnosat", "3,5", "vnosat", "VER. HESAP NO satır yeri bir tam sayı olmalıdır."},
    };
    const QString before = db.scalar("SELECT group_concat(TarihSat || '/' || KdvSut || '/' || Kagit) FROM tblFaturaAyar").asString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FaturaAyarInput input = storedInput();
        input.Kagit = QString::fromUtf8(c.kagit);
        input.positions[c.field] = QString::fromUtf8(c.text);
        const FaturaAyarSaveResult r = SaveFaturaAyar(db, input);
        EXPECT_EQ(r.kind, FaturaAyarSaveResult::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // This need not be the field that was changed: TarihSat 8 fits the half sheet, but the
        // stored BrutSat 47 does not.
        EXPECT_EQ(r.field, c.refusedField);
    }
    EXPECT_EQ(db.scalar("SELECT group_concat(TarihSat || '/' || KdvSut || '/' || Kagit) FROM tblFaturaAyar").asString(), before)
        << "nothing stored";
}

TEST_F(InvoiceLayoutTest, FailedSavesSayWhy)
{
    exec("CREATE TRIGGER layout_locked BEFORE UPDATE ON tblFaturaAyar BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END");
    // Unchanged values are written with an UPDATE all the same, which is what fires the trigger.
    FaturaAyarSaveResult r = SaveFaturaAyar(db, storedInput());
    EXPECT_EQ(r.kind, FaturaAyarSaveResult::Failed);
    EXPECT_TRUE(r.message.contains("kayıt kilitli")) << r.message.toStdString();

    // Taken before the DELETE, because storedInput needs the row.
    const FaturaAyarInput input = storedInput();
    exec("DELETE FROM tblFaturaAyar");
    const failure::Result<std::optional<FaturaAyar>> none = ReadFaturaAyar(db);
    EXPECT_TRUE(none.ok()) << "a missing row is no database failure";
    EXPECT_FALSE(none.value().has_value());
    // An UPDATE that matches no row is no error in SQLite, so this failure has to be told from a
    // successful save in another way.
    r = SaveFaturaAyar(db, input);
    EXPECT_EQ(r.kind, FaturaAyarSaveResult::Failed);
    EXPECT_EQ(r.message, "Fatura ayarları kaydı bulunamadı; ayarlar kaydedilemedi.");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblFaturaAyar").asInt(), 0) << "no row is added";
}

TEST_F(InvoiceLayoutTest, EmptyPositionsAndSwitchesReadAsNone)
{
    // An empty position must stay without a value and not turn into 0, which is a valid row. For a
    // switch, NULL reads as off and the text True as on.
    exec("UPDATE tblFaturaAyar SET TarihSat = NULL, AciklamaV = NULL, IrsaliyeSaatV = 'True'");
    const std::optional<FaturaAyar> ayar = ReadFaturaAyar(db).value();
    ASSERT_TRUE(ayar.has_value());
    EXPECT_FALSE(ayar->TarihSat.has_value());
    EXPECT_EQ(ayar->TarihSut, 70);
    EXPECT_FALSE(ayar->AciklamaV);
    EXPECT_TRUE(ayar->IrsaliyeSaatV);
}

class GoodsDocumentTest : public testing_engine::CompanyDatabaseTest {};

// The note's and the invoice's figures are those the account's balance counts.
TEST_F(GoodsDocumentTest, FiguresAsBooked)
{
    exec("INSERT INTO tblStok (StokID, Adi) VALUES ('A1', 'ALFA 250 EC'), ('B2', 'BETA WP')");
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID, IskontoOrani, Iskonto) VALUES (7, 'C1', 10, ?)",
         {QVariant::fromValue(money(99))}); // the typed amount is not what the lines were booked with
    // One price includes VAT, one does not, item ZZ is missing from tblStok, and the line of
    // document 8 must not be counted.
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES "
         "(7, 'A1', 2, ?, 18, 1), (7, 'B2', 3, ?, 8, 0), (7, 'ZZ', 1, ?, 0, 0), (8, 'A1', 5, ?, 18, 1)",
         {QVariant::fromValue(money(118)), QVariant::fromValue(money(50)), QVariant::fromValue(money(10)),
          QVariant::fromValue(money(1))});

    const failure::Result<std::optional<GoodsDocumentFigures>> read = GoodsDocumentForPrint(db, 7);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const std::optional<GoodsDocumentFigures>& doc = read.value();
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->lines.size(), 3u);
    struct Line { const char* adi; double adet, fiyat, tutar; };
    // 118 with 18 percent VAT included is 118 / 1.18 = 100 net, so two make 200. ZZ has no name in
    // tblStok and appears under its StokID.
    const Line lines[] = {{"ALFA 250 EC", 2, 100, 200}, {"BETA WP", 3, 50, 150}, {"ZZ", 1, 10, 10}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->lines[i].Adi, QString::fromUtf8(lines[i].adi));
        EXPECT_EQ(doc->lines[i].Adet, lines[i].adet);
        EXPECT_EQ(doc->lines[i].Fiyat, money(lines[i].fiyat)) << "net of VAT";
        EXPECT_EQ(doc->lines[i].Tutar, money(lines[i].tutar));
    }
    // Gross is 200 + 150 + 10 = 360, and 10 percent of it is 36. VAT is 200 * 0.9 * 0.18 = 32.40
    // plus 150 * 0.9 * 0.08 = 10.80, so the total is 360 - 36 + 43.20 = 367.20.
    EXPECT_EQ(doc->curBrut, money(360));
    EXPECT_EQ(doc->curIskonto, money(36));
    EXPECT_EQ(doc->curKdv, money(43.20)) << "VAT on the discounted amounts";
    EXPECT_EQ(doc->curGenelToplam, money(367.20));
    // Mixed rates give one overall rate: 43.20 on 324 is 13.33 percent, shown as 13.
    EXPECT_EQ(doc->strKdvOrani, "13");

    const Currency booked = db.scalar(QStringLiteral("SELECT SUM(%1) FROM tblMalHareketAlt a JOIN tblMalHareketUst u "
                                                     "ON u.HareketID = a.HareketID WHERE u.HareketID = 7")
                                          .arg(GoodsLineTotalSql("a.Fiyat", "a.Kdv", "a.KDVDahil", "u.IskontoOrani", "a.Adet")))
                                .asCurrency();
    EXPECT_EQ(doc->curGenelToplam, booked);

    // A number that is not stored gives a good result without a value, while a header without
    // lines is still a document.
    const failure::Result<std::optional<GoodsDocumentFigures>> notStored = GoodsDocumentForPrint(db, 99);
    EXPECT_TRUE(notStored.ok());
    EXPECT_FALSE(notStored.value().has_value());
    exec("INSERT INTO tblMalHareketUst (HareketID, CariID) VALUES (9, 'C1')");
    const std::optional<GoodsDocumentFigures> empty = GoodsDocumentForPrint(db, 9).value();
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->lines.empty());
    EXPECT_EQ(empty->strKdvOrani, "0");
}

TEST(AmountInWords, KurusAsPrinted)
{
    struct Case { double amount; const char* pattern; const char* words; };
    // The amount is rounded to the pattern's decimals first and then cut to two. So 1180.505
    // becomes 1180.51 and reads Ellibir, while 1234.567 keeps its three decimals and is cut to 56.
    // Without kuruş the words end in YTL and a blank.
    const Case cases[] = {
        {1234.5, "##,##0.00", "Bin İkiyüz Otuzdört YTL Elli Ykr"},
        {1234.56, "##,##0.00", "Bin İkiyüz Otuzdört YTL Ellialtı Ykr"},
        {1234, "##,##0.00", "Bin İkiyüz Otuzdört YTL "},
        {1234.567, "##,##0.000", "Bin İkiyüz Otuzdört YTL Ellialtı Ykr"}, // the third decimal is cut
        {1180.505, "##,##0.00", "Bin Yüz Seksen YTL Ellibir Ykr"},        // as 1.180,51 is printed
        {12.004, "##,##0.00", "Oniki YTL "},                             // prints 12,00: no kuruş
        {12.5, "##,##0.00", "Oniki YTL Elli Ykr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountInWords(money(c.amount), c.pattern), QString::fromUtf8(c.words)) << c.amount;
}

// Zero falls on the ALACAKLI side, so 0.01 and 0 test both sides of the border.
TEST(BakiyeBaslik, OwingIsAboveZero)
{
    EXPECT_EQ(BakiyeBaslik(money(0.01)), "Bakiye (BORÇLU) :");
    EXPECT_EQ(BakiyeBaslik(money(0)), "Bakiye (ALACAKLI) :");
    EXPECT_EQ(BakiyeBaslik(money(-250)), "Bakiye (ALACAKLI) :");
}

} // namespace
