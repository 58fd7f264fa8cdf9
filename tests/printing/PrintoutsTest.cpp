#include "tests/printing/PrintFixture.h"

#include "platform/dao/Dates.h"
#include "printing/InvoiceLayout.h"
#include "printing/MdlPrintings.h"
#include "printing/mdlInitalizePrinter.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlMenu.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <functional>

using namespace testing_print;
using namespace testing_ui;
using dao::Currency;
using printer::CharPrinter;
using printer::PrintedItem;

namespace {

Currency money(double value)
{
    return Currency::fromDouble(value);
}

const QString kPaperMessage =
    QStringLiteral("Fiş yazdırmak için kağıt çok küçük tanımlanmış. LÜTFEN YAZICI KAĞIT AYARINI BÜYÜTÜN!");

TeslimFisiBilgisi sale()
{
    TeslimFisiBilgisi fis;
    fis.rstSatirlar = {{"ALFA 250 EC", 2, money(100), money(200)},
                       {"BETA WP 1 KG", 5, money(45.5), money(227.5)},
                       {"GAMA 500 SC", 1, money(807.06), money(807.06)}};
    fis.dtmTarih = QDate(2026, 3, 15);
    fis.strCariAdi = QStringLiteral("MEHMET YILMAZ");
    fis.strSemt = QStringLiteral("KOZAN");
    fis.strTelefon = QStringLiteral("0532 123 45 67");
    fis.curIskonto = money(23.46);
    fis.curKdv = money(218);
    fis.curGenelToplam = money(1429.10);
    fis.curCariBakiye = money(-250);
    fis.strBakiyeBaslik = BakiyeBaslik(fis.curCariBakiye);
    fis.dtmVade = QDate(2026, 4, 15);
    return fis;
}

// The sale with lines "İLAÇ 1" … "İLAÇ n".
TeslimFisiBilgisi saleOf(int lines)
{
    TeslimFisiBilgisi fis = sale();
    fis.rstSatirlar.clear();
    for (int i = 1; i <= lines; ++i)
        fis.rstSatirlar.push_back({QStringLiteral("İLAÇ %1").arg(i), double(i), money(10), money(10.0 * i)});
    return fis;
}

MakbuzBilgisi collection()
{
    MakbuzBilgisi m;
    m.strCariAdi = QStringLiteral("MEHMET YILMAZ");
    m.strAdres = QStringLiteral("Cumhuriyet Mh. KOZAN");
    m.strTelefon = QStringLiteral("0532 123 45 67");
    m.dtmTarih = QDate(2026, 3, 8);
    m.strCariAciklama = QStringLiteral("-");
    m.curTutar = money(1500);
    m.strAciklama = QStringLiteral("MART TAHSİLATI");
    m.strOdemeTipi = QStringLiteral("NAKİT");
    m.blnTahsilat = true;
    return m;
}

FaturaBilgisi invoice()
{
    FaturaBilgisi f;
    f.rstSatirlar = {{"ALFA 250 EC", 4, money(100), money(400)},
                     {"UZUN ADLI İLAÇ 1234567890 ABCDEFGHIJKLMNOPQ", 2, money(300.21), money(600.42)}};
    f.strFirma = QStringLiteral("YILMAZ TARIM LTD.");
    f.strAdres = QStringLiteral("Cumhuriyet Mh. 12. Sk. No:4 KOZAN");
    f.strVergiDairesi = QStringLiteral("KOZAN");
    f.strVergiNo = QStringLiteral("1234567890");
    f.strTarih = QStringLiteral("15.03.2026");
    f.strIrsaliyeTarihi = QStringLiteral("14.03.2026");
    f.curBrut = money(1000.42);
    f.curIskonto = money(0);
    f.curKdv = money(180.08);
    f.curGenelToplam = money(1180.50);
    f.strKdvOrani = QStringLiteral("18");
    f.strAciklama = QStringLiteral("Vadeli satış");
    return f;
}

// A layout other than the template's: the half sheet, the customer block moved, every switch on.
void setHalfSheetLayout(dao::Database& db)
{
    ASSERT_TRUE(db.execute(
        "UPDATE tblFaturaAyar SET Kagit = 'Yarım Kağıt', TarihSat = 3, TarihSut = 75, firmasat = 4, firmasut = 8, "
        "adressat = 5, adressut = 8, vdairesat = 6, vdairesut = 8, vnosat = 6, vnosut = 40, "
        "IrsaliyeTarihiV = 1, IrsaliyeTarihiSat = 4, IrsaliyeTarihiSut = 75, IrsaliyeSaatV = 1, IrsaliyeSaatSat = 5, "
        "IrsaliyeSaatSut = 75, CinsiSat = 10, CinsiSut = 2, MiktarSut = 36, fiyatsut = 46, tutarsut = 61, "
        "BrutSat = 20, BrutSut = 50, iskontoSat = 21, iskontoSut = 50, KdvSat = 22, KdvSut = 50, ToplamSat = 23, "
        "ToplamSut = 50, YaziSat = 25, YaziSut = 4, AciklamaV = 1, AciklamaSat = 27, AciklamaSut = 4"))
        << db.lastError().toStdString();
}

QString withoutTime(QString listingText)
{
    return listingText.replace(QRegularExpression(QStringLiteral("\\|\\d\\d:\\d\\d\\|")), QStringLiteral("|{SAAT}|"));
}

class PrintoutTest : public PrintTest {
protected:
    // The same printout recorded, then written to a PDF file: both must show the same words in the
    // same places. The font state is put back first, as the receipt's title depends on it.
    void expectSameInPdf(const std::function<void()>& print, int pages = 1)
    {
        CharPrinter& p = printer();
        p.setFontSize(10);
        p.setBold(false);
        p.clearRecording();
        print();
        const std::vector<PrintedItem> items = recorded();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().page, pages);

        const QString pdf = QDir(programFolder()).filePath("belge.pdf");
        p.setOutput(CharPrinter::Output::PdfFile, pdf);
        p.setFontSize(10);
        p.setBold(false);
        print();
        EXPECT_TRUE(p.lastError().isEmpty()) << p.lastError().toStdString();
        ASSERT_TRUE(p.lastFile().startsWith(QDir(programFolder()).filePath("belge"))) << p.lastFile().toStdString();
        expectPdfMatches(p.lastFile(), items);
        p.setOutput(CharPrinter::Output::Recording);
    }
};

// Rows, columns, sizes and weights of the three notes of the layout table: with prices, with
// prices printed as zero, and without the price columns and the company header (a waybill note).
TEST_F(PrintoutTest, DeliveryNotes)
{
    struct Case {
        const char* expected;
        bool fiyatsiz, tutarsiz, sade, satis;
    };
    const Case cases[] = {
        {"teslim_fisi_fiyatli", false, false, false, true},
        {"teslim_fisi_fiyatsiz", true, false, false, true},
        {"irsaliye_fisi_tutarsiz_sade", false, true, true, false},
    };
    strMakbuzAciklama = QStringLiteral("Malları eksiksiz teslim aldım.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        printer().clearRecording();
        printer().setBold(false);
        blnTutarsizFis = c.tutarsiz;
        blnSadeSatisFisi = c.sade;
        TeslimFisiBilgisi fis = sale();
        fis.blnFiyatsiz = c.fiyatsiz;
        fis.blnSatis = c.satis;
        PrintTeslimFisi(fis);
        EXPECT_EQ(printer().documentsEnded(), 1);
        expectListing(c.expected, listing(recorded()));
    }
    EXPECT_EQ(printer().paper().size(QPageSize::Millimeter), QSizeF(140, 214));
    EXPECT_EQ(printer().orientation(), QPageLayout::Landscape) << "the half sheet lies on its side";
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(PrintoutTest, DeliveryNoteCopiesAreSeparateIdenticalJobs)
{
    TeslimFisiBilgisi fis = sale();
    fis.bytKopya = 3;
    PrintTeslimFisi(fis);
    ASSERT_EQ(printer().documentsEnded(), 3);
    auto copy = [&](int document) {
        std::vector<PrintedItem> items;
        for (const PrintedItem& it : recorded())
            if (it.document == document)
                items.push_back({0, it.page, it.column, it.row, it.fontSize, it.bold, it.text});
        return listing(items);
    };
    EXPECT_FALSE(copy(0).isEmpty());
    EXPECT_EQ(copy(1), copy(0));
    EXPECT_EQ(copy(2), copy(0));

    printer().clearRecording();
    printer().setPaper(QPageSize(QPageSize::A4));
    fis.bytKopya = 0;
    PrintTeslimFisi(fis);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(printer().documentsEnded(), 0);
    EXPECT_EQ(printer().orientation(), QPageLayout::Landscape) << "the paper is still prepared";
}

// A short note is one sheet: with two to eight lines and the footer the room above the signatures
// gives way, the footer and the signatures in their order on the sheet.
TEST_F(PrintoutTest, AShortNoteIsOneSheet)
{
    strMakbuzAciklama = QStringLiteral("Malları eksiksiz teslim aldım.");
    for (int lines = 2; lines <= 8; ++lines) {
        SCOPED_TRACE(lines);
        printer().clearRecording();
        PrintTeslimFisi(saleOf(lines));
        ASSERT_EQ(printer().documentsEnded(), 1);
        for (const PrintedItem& it : recorded()) {
            EXPECT_EQ(it.page, 1) << it.text.toStdString();
            EXPECT_LT(it.row, 30) << it.text.toStdString() << " below the sheet";
        }
        const std::vector<PrintedItem> page = itemsOn(recorded(), 0, 1);
        const QList<double> total = rowsOf(page, "Toplam  : ");
        const QList<double> footer = rowsOf(page, "Malları eksiksiz teslim aldım.");
        const QList<double> signatures = rowsOf(page, "TESLİM EDEN");
        ASSERT_EQ(total.size(), 1);
        ASSERT_EQ(footer.size(), 1);
        ASSERT_EQ(signatures.size(), 1);
        EXPECT_GT(footer[0], total[0] + 2) << "a blank row under the closing rule";
        EXPECT_GT(signatures[0], footer[0]);
    }
}

// Notes of dealers' long names whose lines leave the closing block too little room: the blank rows
// of the block give way and the note is one sheet; the footer is broken at its blanks.
TEST_F(PrintoutTest, ANoteWhoseLinesFitIsOneSheet)
{
    const QString longName = QStringLiteral("GÜÇLÜKORUMA 250 EW SİSTEMİK VE KORUYUCU FUNGİSİT 1 LT PLASTİK ŞİŞE"); // two rows
    const QString oneRow = QStringLiteral("Malları eksiksiz teslim aldım.");
    const QString twoRows = QStringLiteral("Teslim alınan mallar fiş tarihinden itibaren on beş gün içinde iade edilmezse "
                                           "fiş tarihinden SONRA HESABA İŞLENİR, vadesinde ödenmeyen tutara vade farkı uygulanır.");
    struct Case {
        int lines, longNames;
        const QString& footer;
    };
    const Case cases[] = {{5, 5, oneRow}, {6, 4, oneRow}, {8, 0, twoRows}, {7, 2, twoRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 lines, %2 long").arg(c.lines).arg(c.longNames).toStdString());
        strMakbuzAciklama = c.footer;
        printer().clearRecording();
        TeslimFisiBilgisi fis = sale();
        fis.rstSatirlar.clear();
        for (int i = 1; i <= c.lines; ++i)
            fis.rstSatirlar.push_back({i <= c.longNames ? longName : QStringLiteral("İLAÇ %1").arg(i), double(i), money(10), money(10.0 * i)});
        PrintTeslimFisi(fis);
        ASSERT_EQ(printer().documentsEnded(), 1);
        QStringList footer;
        for (const PrintedItem& it : recorded()) {
            EXPECT_EQ(it.page, 1) << it.text.toStdString();
            EXPECT_LT(it.row, 30) << it.text.toStdString() << " below the sheet";
            if (it.column == 3)
                footer << it.text;
        }
        EXPECT_EQ(footer.join(' '), c.footer) << "broken at blanks";
        const std::vector<PrintedItem> page = itemsOn(recorded(), 0, 1);
        const QList<double> rules = rowsOf(page, CharPrinter::rule(98));
        const QList<double> total = rowsOf(page, "Toplam  : ");
        const QList<double> signatures = rowsOf(page, "TESLİM EDEN");
        ASSERT_EQ(rules.size(), 3);
        ASSERT_EQ(total.size(), 1);
        ASSERT_EQ(signatures.size(), 1);
        const QList<double> first = rowsOf(page, footer.first());
        ASSERT_EQ(first.size(), 1);
        EXPECT_GT(total[0], rules[1]);
        EXPECT_GT(rules[2], total[0]);
        EXPECT_GT(first[0], rules[2]);
        EXPECT_GT(signatures[0], first[0] + footer.size() - 1);
    }
}

// Lines that fill the first sheet but leave the totals no room: the last line goes on to the
// second sheet with them, so that no sheet holds totals under an empty table.
TEST_F(PrintoutTest, TheTotalsNeverStandUnderAnEmptyTable)
{
    strMakbuzAciklama = QStringLiteral("Malları eksiksiz teslim aldım.");
    for (int lines : {11, 14, 16}) {
        SCOPED_TRACE(lines);
        printer().clearRecording();
        PrintTeslimFisi(saleOf(lines));
        const std::vector<PrintedItem> second = itemsOn(recorded(), 0, 2);
        ASSERT_EQ(rowsOf(second, "Toplam  : ").size(), 1);
        EXPECT_EQ(rowsOf(second, QStringLiteral("İLAÇ %1").arg(lines)).size(), 1);
        EXPECT_TRUE(rowsOf(itemsOn(recorded(), 0, 1), QStringLiteral("İLAÇ %1").arg(lines)).isEmpty());
    }
}

// Twenty lines on the half sheet: the sheet holds rows 0 to 29, so lines 18 to 20 go to a second
// sheet under the repeated headings, and the totals follow them there.
TEST_F(PrintoutTest, LinesBeyondTheSheetContinueOnTheNext)
{
    PrintTeslimFisi(saleOf(20));
    ASSERT_EQ(printer().documentsEnded(), 1);
    expectListing("teslim_fisi_iki_sayfa", listing(recorded()));
    for (const PrintedItem& it : recorded())
        EXPECT_LT(it.row, 30) << it.text.toStdString() << " below the sheet";

    // A footer long enough to reach the signatures pushes them below it.
    printer().clearRecording();
    strMakbuzAciklama = QString(4 * 89 + 10, QChar('x')); // five chunks of W - 6 = 89
    PrintTeslimFisi(saleOf(1));
    const std::vector<PrintedItem> page = itemsOn(recorded(), 0, 1);
    const QList<double> footer = rowsOf(page, "xxxx");
    ASSERT_EQ(footer.size(), 5);
    EXPECT_EQ(rowsOf(page, "TESLİM EDEN"), QList<double>{footer.last() + 1});
}

TEST_F(PrintoutTest, Receipts)
{
    PrintMakbuz(collection());
    const QString today = dao::formatDate(QDate::currentDate());
    expectListing("tahsilat_makbuzu", listing(recorded()).replace(today, QStringLiteral("{BUGÜN}")));
    EXPECT_EQ(printer().orientation(), QPageLayout::Landscape);

    // A payment: its own title at the column computed from the collection title; twelve and a half lira.
    const double titleColumn = recorded().front().column;
    printer().clearRecording();
    printer().setFontSize(10);
    MakbuzBilgisi payment = collection();
    payment.blnTahsilat = false;
    payment.curTutar = money(12.5);
    PrintMakbuz(payment);
    EXPECT_EQ(recorded().front().text, "TEDİYE MAKBUZU");
    EXPECT_EQ(recorded().front().column, titleColumn);
    EXPECT_EQ(rowsOf(recorded(), "YALNIZ Oniki YTL Elli Ykr"), QList<double>{21});
    EXPECT_EQ(rowsOf(recorded(), "12,50"), QList<double>({16, 20}));
}

// The template's A4 form is not used: the half sheet, every item moved, every switch on.
TEST_F(PrintoutTest, InvoiceAtItsLayout)
{
    setHalfSheetLayout(db());
    PrintFatura(invoice());
    ASSERT_EQ(printer().documentsEnded(), 1);
    expectListing("fatura_yarim_kagit", withoutTime(listing(recorded())));
    EXPECT_EQ(printer().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(shownTexts().isEmpty());

    // The waybill date's empty mask prints nothing; switches off print nothing.
    ASSERT_TRUE(db().execute("UPDATE tblFaturaAyar SET IrsaliyeSaatV = 0, AciklamaV = 0, Kagit = 'Tam Kağıt'"));
    printer().clearRecording();
    FaturaBilgisi f = invoice();
    f.strIrsaliyeTarihi = QStringLiteral("__.__.____");
    PrintFatura(f);
    EXPECT_TRUE(rowsOf(recorded(), "__.__.____").isEmpty());
    EXPECT_TRUE(rowsOf(recorded(), "Vadeli satış").isEmpty());
    for (const PrintedItem& it : recorded())
        EXPECT_FALSE(QRegularExpression("^\\d\\d:\\d\\d$").match(it.text).hasMatch()) << "no time of printing";
    EXPECT_EQ(printer().paper().id(), QPageSize::A4);
    EXPECT_EQ(printer().orientation(), QPageLayout::Portrait);
}

// Six lines where the form has room for four above its totals: the rest go to a second form with
// the customer block again, and only the last form gets the totals.
TEST_F(PrintoutTest, InvoiceLinesNeverRunOverTheTotals)
{
    ASSERT_TRUE(db().execute("UPDATE tblFaturaAyar SET CinsiSat = 10, BrutSat = 14, iskontoSat = 15, KdvSat = 16, "
                             "ToplamSat = 17, YaziSat = 18, AciklamaSat = 19, IrsaliyeSaatV = 0"));
    FaturaBilgisi f = invoice();
    f.rstSatirlar.clear();
    for (int i = 1; i <= 6; ++i)
        f.rstSatirlar.push_back({QStringLiteral("İLAÇ %1").arg(i), 1, money(i), money(i)});
    PrintFatura(f);
    ASSERT_EQ(printer().documentsEnded(), 1);
    const std::vector<PrintedItem> first = itemsOn(recorded(), 0, 1);
    const std::vector<PrintedItem> second = itemsOn(recorded(), 0, 2);
    EXPECT_EQ(rowsOf(first, "İLAÇ"), QList<double>({10, 11, 12, 13}));
    EXPECT_EQ(rowsOf(second, "İLAÇ"), QList<double>({10, 11}));
    for (const auto& page : {first, second}) {
        EXPECT_EQ(rowsOf(page, "YILMAZ TARIM LTD."), QList<double>{8});
        EXPECT_EQ(rowsOf(page, "15.03.2026"), QList<double>{8});
    }
    EXPECT_TRUE(rowsOf(first, "Genel Toplam").isEmpty());
    EXPECT_EQ(rowsOf(second, "Genel Toplam"), QList<double>{17});
    EXPECT_EQ(itemsOn(recorded(), 0, 3).size(), 0u);
}

// On the template's layout the name and the address share their rows with the dates: long ones
// stop a blank before them, in a smaller type or on the free row below, and stay whole.
TEST_F(PrintoutTest, InvoiceLongNameAndAddressStopBeforeTheDates)
{
    FaturaBilgisi f = invoice();
    f.strFirma = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL HACIÖMERGİLLER TARIM İLAÇLARI VE TOHUMCULUK SAN. TİC.");
    f.strAdres = QStringLiteral("ATATÜRK MAH. CUMHURİYET BULVARI ÇİFTÇİLER SİTESİ B BLOK NO:154 SÖKE");
    struct Case {
        QString text;
        double row;       // the template's row of the text, whose date stands at column 70
        double fullSize;  // the type it prints in when it fits
    };
    const Case cases[] = {{f.strFirma, 8, 10}, {f.strAdres, 10, 10}, {QStringLiteral("KISA AD"), 8, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        printer().clearRecording();
        FaturaBilgisi one = f;
        (c.row == 8 ? one.strFirma : one.strAdres) = c.text;
        PrintFatura(one);
        QStringList parts;
        for (const PrintedItem& it : itemsOn(recorded(), 0, 1)) {
            if (it.row < c.row || it.row >= c.row + 2 || it.column >= 70)
                continue;
            parts << it.text;
            EXPECT_LE(it.column + it.text.size() * it.fontSize / 10, 69 + 1e-9) << it.text.toStdString() << " reaches the date";
            if (c.text == QStringLiteral("KISA AD")) {
                EXPECT_EQ(it.fontSize, c.fullSize);
            }
        }
        EXPECT_EQ(parts.join(' '), c.text) << "whole";
    }
    EXPECT_EQ(rowsOf(recorded(), "15.03.2026"), QList<double>{8});
}

// Where an item's ink lies, in columns and rows: a character of the fixed-pitch type is a tenth
// of its size in points wide; blanks at either end leave no ink.
struct Ink {
    double left, right, row;
};
Ink inkOf(const PrintedItem& it)
{
    const double character = it.fontSize / 10;
    const QString text = it.text;
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1].isSpace())
        --last;
    return {it.column + double(first) * character, it.column + double(last) * character, it.row};
}

// Every printed document with what dealers type at its longest: a name of 70 characters, a long
// address and description, an item name longer than its column, an amount whose words run long.
// No field prints over another or past the sheet's edge, and each long text is printed whole, also
// as read back from a PDF file.
TEST_F(PrintoutTest, LongFieldsNeverPrintOverOtherFields)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC LTD ŞT");
    const QString address = QStringLiteral("HACIÖMERGİLLER MAHALLESİ ŞEHİT ÖĞRETMEN MUSTAFA ÇAĞLAYAN CADDESİ KARDELEN "
                                           "APARTMANI KAT 3 DAİRE 12 NO:154 SÖKE");
    const QString note = QStringLiteral("ŞUBAT VE MART AYLARI İLAÇ ALIMLARINDAN KALAN BORCUN KISMİ TAHSİLATI");
    const QString item = QStringLiteral("GÜÇLÜKORUMA 250 EW FUNGİSİT 1 LT ŞİŞE TEBUKONAZOL");
    const Currency big = money(1987654.32);
    strMakbuzAciklama = QStringLiteral("Malları eksiksiz teslim aldım.");
    struct Case {
        const char* document;
        std::function<void()> print;
        QStringList whole;
        bool readBack = true;
    };
    const QString company = QStringLiteral("KARADENİZLİOĞLU TARIM İLAÇLARI TOHUM GÜBRE VE ZİRAİ ALETLER TİCARET LİMİTED ŞİRKETİ");
    const QString companyAddress = QStringLiteral("KÜÇÜKÇEKMECE MAHALLESİ ATATÜRK BULVARI SANAYİ SİTESİ C BLOK NO 123 DAİRE 4");
    auto goodsNote = [&](bool satis, bool sade, bool tutarsiz, bool longCompany = false) {
        return [=] {
            if (longCompany) {
                strSirketAdi = company;
                strSirketAdres = companyAddress;
            }
            blnSadeSatisFisi = sade;
            blnTutarsizFis = tutarsiz;
            TeslimFisiBilgisi fis = sale();
            fis.strCariAdi = name;
            fis.rstSatirlar.push_back({item, 12.5, money(123456.78), money(1543209.75)});
            fis.curGenelToplam = big;
            fis.blnSatis = satis;
            PrintTeslimFisi(fis);
        };
    };
    const Case cases[] = {
        {"receipt",
         [&] {
             MakbuzBilgisi m = collection();
             m.strCariAdi = name;
             m.strAdres = address;
             m.strAciklama = note;
             m.curTutar = big;
             PrintMakbuz(m);
         },
         {name, address, note}},
        {"delivery note", goodsNote(true, false, false), {name, item}},
        {"delivery note of a long company name and address", goodsNote(true, false, false, true),
         {name, item, company, companyAddress},
         false}, // as the invoice's, a name fitted in a smaller type
        {"waybill note", goodsNote(false, true, true), {name, item}},
        {"invoice",
         [&] {
             FaturaBilgisi f = invoice();
             f.strFirma = name;
             f.strAdres = address;
             PrintFatura(f);
         },
         {name, address},
         false}, // words in a smaller type lie a little off their grid places in the PDF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        printer().clearRecording();
        printer().setFontSize(10);
        printer().setBold(false);
        c.print();
        ASSERT_EQ(printer().documentsEnded(), 1);
        const double edge = printer().printableWidth();
        const std::vector<PrintedItem> page = itemsOn(recorded(), 0, 1);
        QStringList texts;
        for (size_t i = 0; i < page.size(); ++i) {
            texts << page[i].text;
            const Ink a = inkOf(page[i]);
            EXPECT_LE(a.right, edge + 1e-6) << page[i].text.toStdString() << " past the edge";
            for (size_t j = i + 1; j < page.size(); ++j) {
                const Ink b = inkOf(page[j]);
                if (std::abs(a.row - b.row) < 0.75 && a.left < b.right - 1e-6 && b.left < a.right - 1e-6)
                    ADD_FAILURE() << page[i].text.toStdString() << " | " << page[j].text.toStdString() << " on row " << a.row;
            }
        }
        const QString printed = texts.join(' ').simplified();
        for (const QString& text : c.whole)
            EXPECT_TRUE(printed.contains(text.simplified())) << text.toStdString() << " not whole in\n" << printed.toStdString();
        if (c.readBack)
            expectSameInPdf(c.print, recorded().back().page); // and so it reads back from the PDF file
    }
}

TEST_F(PrintoutTest, InvoiceRefusedWithoutLinesOrLayout)
{
    struct Case {
        bool lines, layout;
        const char* message;
    };
    const Case cases[] = {
        {false, true, "Bu faturada herhangibir satiş tanımlı değil."},
        {true, false, "Müşteri Faturası fatura ayarları yapılmamış. Lütfen ayarlayı tamamlayıp yeniden deneyin."},
        {false, false, "Bu faturada herhangibir satiş tanımlı değil."},
    };
    ASSERT_TRUE(db().execute("CREATE TABLE kept AS SELECT * FROM tblFaturaAyar"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(db().execute("DELETE FROM tblFaturaAyar"));
        if (c.layout) {
            ASSERT_TRUE(db().execute("INSERT INTO tblFaturaAyar SELECT * FROM kept"));
        }
        FaturaBilgisi f = invoice();
        if (!c.lines)
            f.rstSatirlar.clear();
        queueAnswer(Answer::OK);
        PrintFatura(f);
        EXPECT_EQ(lastShownText(), QString::fromUtf8(c.message));
        EXPECT_EQ(ui::script::log().last().icon, ui::Icon::Critical);
        EXPECT_TRUE(recorded().empty());
        EXPECT_EQ(printer().documentsEnded(), 0);
    }

    // Settings that cannot be read are not settings never made: the failure is shown, nothing printed.
    ASSERT_TRUE(db().execute("DROP TABLE tblFaturaAyar"));
    queueAnswer(Answer::OK);
    PrintFatura(invoice());
    EXPECT_TRUE(lastShownText().contains("no such table: tblFaturaAyar")) << lastShownText().toStdString();
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(printer().documentsEnded(), 0);
}

// A page that holds 66 letters "A" of the 10-point font: enough for a note (62), too narrow for a
// receipt (70).
TEST_F(PrintoutTest, PaperCheck)
{
    printer().setMargins(QMarginsF(37, 6.35, 37, 6.35));
    PrintTeslimFisi(sale());
    EXPECT_EQ(printer().documentsEnded(), 1);
    EXPECT_TRUE(shownTexts().isEmpty());

    printer().clearRecording();
    printer().setFontSize(10);
    queueAnswer(Answer::OK);
    PrintMakbuz(collection());
    EXPECT_EQ(lastShownText(), kPaperMessage);
    EXPECT_EQ(ui::script::log().last().title, ui::appTitle());
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(printer().documentsEnded(), 0);

    // The check measures in the font the previous printout left: at 12 points the note no longer fits.
    printer().setFontSize(12);
    queueAnswer(Answer::OK);
    PrintTeslimFisi(sale());
    EXPECT_EQ(lastShownText(), kPaperMessage);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(PrintoutTest, PdfShowsWhatWasRecorded)
{
    {
        SCOPED_TRACE("note");
        strMakbuzAciklama = QStringLiteral("Malları eksiksiz teslim aldım.");
        expectSameInPdf([] { PrintTeslimFisi(sale()); });
    }
    {
        SCOPED_TRACE("two-sheet note");
        TeslimFisiBilgisi fis = sale();
        for (int i = 4; i <= 20; ++i)
            fis.rstSatirlar.push_back({QStringLiteral("İLAÇ %1").arg(i), 1, money(1), money(1)});
        expectSameInPdf([&] { PrintTeslimFisi(fis); }, 2);
    }
    {
        SCOPED_TRACE("receipt");
        expectSameInPdf([] { PrintMakbuz(collection()); });
    }
    {
        SCOPED_TRACE("invoice");
        setHalfSheetLayout(db());
        expectSameInPdf([] { PrintFatura(invoice()); });
    }
}

// "Yazıcı Ayarları": a PDF file chosen there receives the next printouts.
TEST_F(PrintoutTest, PrinterSetupChoosesWhereDocumentsGo)
{
    const QString pdf = QDir(programFolder()).filePath("makbuz.pdf");
    queueModal([&](QWidget* w) {
        auto dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    ShowYaziciAyarlari();
    EXPECT_EQ(printer().output(), CharPrinter::Output::PdfFile);
    PrintMakbuz(collection());
    EXPECT_TRUE(QFile::exists(pdf));
    // The next printout does not write over it.
    PrintMakbuz(collection());
    EXPECT_EQ(printer().lastFile(), QDir(programFolder()).filePath("makbuz-2.pdf"));

    // The choice is kept in the program settings and comes back when the program starts again.
    EXPECT_EQ(ReadProgramIni("Yazici", "PdfDosyasi"), pdf);
    EXPECT_EQ(ReadProgramIni("Yazici", "YaziciAdi"), "");
    printer().setOutput(CharPrinter::Output::Recording);
    LoadYaziciAyari();
    EXPECT_EQ(printer().output(), CharPrinter::Output::PdfFile);
    EXPECT_EQ(printer().pdfPath(), pdf);

    queueModal([&](QWidget* w) {
        QPrintDialog* dialog = qobject_cast<QPrintDialog*>(w);
        EXPECT_EQ(dialog->printer()->outputFileName(), pdf) << "the dialog opens on the choice in force";
        dialog->reject();
    });
    ShowYaziciAyarlari();
    EXPECT_EQ(printer().output(), CharPrinter::Output::PdfFile) << "a cancelled dialog changes nothing";

    // A printer named in the settings is the one the documents go to.
    WriteProgramIni("Yazici", "PdfDosyasi", "");
    WriteProgramIni("Yazici", "YaziciAdi", "Tezgah");
    LoadYaziciAyari();
    EXPECT_EQ(printer().output(), CharPrinter::Output::DefaultPrinter);
    EXPECT_EQ(printer().printerName(), "Tezgah");
    printer().setPrinterName({});
}

// A printout the output does not take: the message says whether the document is stored.
TEST_F(PrintoutTest, AFailedPrintoutSaysWhatIsStored)
{
    setHalfSheetLayout(db());
    printer().setOutput(CharPrinter::Output::PdfFile, QDir(programFolder()).filePath("yok/belge.pdf"));
    TeslimFisiBilgisi fis = sale();
    fis.bytKopya = 3;
    FaturaBilgisi alone = invoice();
    alone.blnKayitli = false;
    for (int i = 0; i < 3; ++i)
        queueAnswer(Answer::OK);
    PrintTeslimFisi(fis);
    PrintFatura(invoice());
    PrintFatura(alone);
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 3) << "one message for the three copies" << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].startsWith("Belge kaydedildi, ancak yazdırılamadı: PDF dosyası yazılamadı")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("\"Eski Cari Hareketler\" ekranında")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Belge kaydedildi, ancak yazdırılamadı:")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith("Fatura yazdırılamadı: PDF dosyası yazılamadı")) << texts[2].toStdString();
    EXPECT_TRUE(texts[2].endsWith("Satış kaydedilmedi (SADECE FATURA); faturayı yazdırmak için satışı yeniden girin."))
        << texts[2].toStdString();
}

TEST_F(PrintoutTest, WithoutAPrinterTheUserIsToldAndTheCallerGoesOn)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        GTEST_SKIP() << "a default printer is installed";
    }
    printer().setOutput(CharPrinter::Output::DefaultPrinter);
    queueAnswer(Answer::OK);
    queueAnswer(Answer::OK);
    PrintMakbuz(collection());
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts().at(0), "Programı kullanabilmeniz için sistemde tanımlı yazıcınız olması gerekmektedir. Aksi "
                                  "taktirde program kullanımın da aksaklıklar oluşabilir.");
    EXPECT_EQ(ui::script::log().first().icon, ui::Icon::Critical);
    // The receipt is stored: the failed printout says so, and where it is printed again.
    EXPECT_EQ(shownTexts().at(1), "Belge kaydedildi, ancak yazdırılamadı: Sistemde tanımlı yazıcı yok.\n\nYazıcıyı ya da "
                                  "\"Yazıcı Ayarları\"nı kontrol ettikten sonra belgeyi yeniden yazdırmak için \"Cari Hesap "
                                  "Defteri\"nde hesabı açın, belgenin satırını çift tıklayarak açın ve yazdırma seçeneği "
                                  "işaretliyken yeniden kaydedin; belge aynı numarasıyla yeniden yazdırılır.");
    EXPECT_FALSE(printer().lastError().isEmpty());
}

} // namespace
