#include "printing/MdlPrintings.h"

#include "platform/dao/Dates.h"
#include "platform/errors/Show.h"
#include "platform/printer/CharPrinter.h"
#include "platform/ui/Dialogs.h"
#include "printing/InvoiceLayout.h"
#include "printing/mdlInitalizePrinter.h"
#include "shell/Globals.h"

#include <QTime>
#include <algorithm>
#include <cmath>

using printer::CharPrinter;

namespace {

QString money(dao::Currency amount)
{
    return dao::formatAmount(amount, strTutarFormat);
}

QString quantity(double adet)
{
    return dao::formatNumber(adet, strTutarFormat);
}

QString words(dao::Currency amount)
{
    return AmountInWords(amount, strTutarFormat);
}

// Rows that lie wholly on the sheet.
int rowsOnSheet(const CharPrinter& p)
{
    return int(std::floor(p.printableHeight() + 1e-9));
}

void at(CharPrinter& p, double column, double row, const QString& text)
{
    p.setPosition(column, row);
    p.print(text);
}

// A field of free text ends a blank before the next field on its row (or at the sheet's edge):
// what does not fit there goes on to the rows below, whole. The rows it took; the fields below it
// move down by the rows beyond the free ones.
constexpr int kMostFieldRows = 4;
int field(CharPrinter& p, double column, double row, const QString& text, double end)
{
    if (p.textWidth(text) <= end - column) {
        at(p, column, row, text);
        return 1;
    }
    return p.printFitted(column, row, text, std::max(1.0, end - column), kMostFieldRows);
}
int fieldRows(const CharPrinter& p, double column, const QString& text, double end)
{
    return p.fittedRows(text, std::max(1.0, end - column), kMostFieldRows);
}

// A caption followed by an amount right-aligned in width characters, in one print.
void captionAndAmount(CharPrinter& p, const QString& caption, dao::Currency amount, int width)
{
    const QString text = money(amount);
    p.print({{caption}, {CharPrinter::blanks(width - int(text.size()))}, {text}});
}

// The paper check of the note and the receipt: the page must hold at least minimum letters "A" of the
// font in force before the document sets its own.
bool paperHolds(const CharPrinter& p, int minimum)
{
    if (p.printableWidth() / p.textWidth(QStringLiteral("A")) >= minimum)
        return true;
    ui::MsgBox(QStringLiteral("Fiş yazdırmak için kağıt çok küçük tanımlanmış. LÜTFEN YAZICI KAĞIT AYARINI BÜYÜTÜN!"),
               ui::Buttons::OK);
    return false;
}

// Footer text of the note on rows of at most width characters, broken at blanks; a word longer
// than a row is the one thing cut.
QStringList footerChunks(const QString& text, int width)
{
    QStringList chunks;
    if (width <= 0)
        return chunks;
    QString row;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!row.isEmpty() && row.size() + 1 + word.size() <= width) {
            row += QLatin1Char(' ') + word;
            continue;
        }
        if (!row.isEmpty())
            chunks << row;
        while (word.size() > width) {
            chunks << word.left(width);
            word.remove(0, width);
        }
        row = word;
    }
    if (!row.isEmpty())
        chunks << row;
    return chunks;
}

// Ends the document; when the output did not take it, says so, and that the document is stored.
bool ended(CharPrinter& p, BelgeYeri yer)
{
    if (p.endDocument())
        return true;
    ui::MsgBox(BelgeYazdirilamadi(p.lastError(), yer), ui::Buttons::OK, ui::Icon::Exclamation);
    return false;
}

} // namespace

QString BelgeYazdirilamadi(const QString& reason, BelgeYeri yer)
{
    const QString how = yer == BelgeYeri::EskiCariHareketler
        ? QStringLiteral("\"Eski Cari Hareketler\" ekranında belgeyi bulup F5 ile açın ve F5 ile yeniden onaylayın")
        : QStringLiteral("\"Cari Hesap Defteri\"nde hesabı açın, belgenin satırını çift tıklayarak açın ve yazdırma seçeneği işaretliyken yeniden kaydedin");
    return QStringLiteral("Belge kaydedildi, ancak yazdırılamadı: %1\n\nYazıcıyı ya da \"Yazıcı Ayarları\"nı kontrol "
                          "ettikten sonra belgeyi yeniden yazdırmak için %2; belge aynı numarasıyla yeniden yazdırılır.")
        .arg(reason, how);
}

void PrintTeslimFisi(const TeslimFisiBilgisi& fis)
{
    CharPrinter& p = printer::defaultPrinter();
    SetupPrinterPaper(HalfSheet);
    if (!paperHolds(p, 62))
        return;

    const int d = blnSadeSatisFisi ? 4 : 0;
    const bool t = blnTutarsizFis;
    const QString title = fis.blnSatis ? QStringLiteral("MAL TESLİM FİŞİ") : QStringLiteral("İRSALİYE FİŞİ");
    const QString tarih = dao::formatDate(fis.dtmTarih);
    const QString vade = dao::formatDate(fis.dtmVade);
    // Without the company header the title and the account block keep the weight the printer had.
    const bool weightBefore = p.bold();

    for (int copy = 1; copy <= fis.bytKopya; ++copy) {
        const int W = p.pageWidth();
        const int q = t ? W - 18 : W - 48;
        // A long company name or address goes on to the rows below, whole, and the rest moves down.
        const QString sirketAdres = QStringLiteral("Adres   : ") + strSirketAdres + ' ' + strSirketIl + ' ' + strSirketIlce;
        int h = 0;
        if (!blnSadeSatisFisi) {
            p.setFontSize(12);
            p.setBold(true);
            h += fieldRows(p, 5, strSirketAdi, W) - 1;
            p.setFontSize(9);
            p.setBold(false);
            h += fieldRows(p, 5, sirketAdres, W) - 1;
            p.setBold(weightBefore);
        }
        // The rows long fields of the heading block and of the totals take beyond their own.
        const int nameRows = fieldRows(p, 5, QStringLiteral("Cari Hesap Adı    : ") + fis.strCariAdi, W) - 1;
        p.setBold(true);
        const QString yalniz = QStringLiteral("Yalnız : ") + words(fis.curGenelToplam);
        const int wordRows = fieldRows(p, 5, yalniz, W - 27) - 1;
        p.setBold(weightBefore);
        const int firstLine = 13 - d + h + nameRows;
        const QStringList footer = footerChunks(strMakbuzAciklama, W - 6);
        // The signatures stay below the footer.
        const int signatures = std::max(13, 10 + int(footer.size())) + wordRows;
        const int closingRows = signatures + 1;
        const int sheetRows = rowsOnSheet(p);
        // A sheet too short for the headings and the closing block gets no page breaks.
        const bool paged = firstLine + closingRows <= sheetRows;
        // Where the lines leave too little room, the blank rows of the closing block give way, so
        // that a note whose lines fit is one sheet: by as many rows as the closing block starting
        // at a row lacks. First those above the footer (one stays under the closing rule) and
        // between the footer and the signatures, then the one above the totals, then the one left
        // under the closing rule.
        const int footerRise = 3;
        const int blanksRise = footerRise + std::max(0, 3 - int(footer.size()));
        const int mostRise = blanksRise + 2;
        const auto rise = [&](int r) { return std::clamp(r + closingRows - sheetRows, 0, mostRise); };

        auto headings = [&] {
            p.setBold(weightBefore);
            if (!blnSadeSatisFisi) {
                p.setFontSize(12);
                p.setBold(true);
                const int n = field(p, 5, 1, strSirketAdi, W) - 1;
                p.setFontSize(9);
                p.setBold(false);
                at(p, 5, 2 + n, QStringLiteral("Telefon : ") + strSirketTelefon);
                field(p, 5, 3 + n, sirketAdres, W);
            }
            p.setFontSize(12);
            at(p, (p.printableWidth() - p.textWidth(title)) / 2, 5 - d + h, title);
            p.setFontSize(9);
            at(p, W - 2 - (8 + int(tarih.size())), 6 - d + h, QStringLiteral("Tarih : ") + tarih);
            const int s = field(p, 5, 7 - d + h, QStringLiteral("Cari Hesap Adı    : ") + fis.strCariAdi, W) - 1;
            p.setPosition(5, 8 - d + h + s);
            p.print({{QStringLiteral("Semti             : ") + fis.strSemt},
                     {QStringLiteral("Telefonu : ") + fis.strTelefon, true}});
            at(p, 5, 9 - d + h + s, fis.strBakiyeBaslik + ' ' + money(fis.curCariBakiye < dao::Currency() ? -fis.curCariBakiye : fis.curCariBakiye) + QStringLiteral(" YTL"));
            p.setFontSize(9);
            p.setBold(true);
            at(p, W - 9, 11 - d + h + s, QStringLiteral("ÖD.VADESİ"));
            if (!t) {
                p.printRight(W - 25, 11 - d + h + s, QStringLiteral("TUTAR"), 16);
                p.printRight(W - 39, 11 - d + h + s, QStringLiteral("FİYAT"), 14);
            }
            p.printRight(q, 11 - d + h + s, QStringLiteral("ADET"), 9);
            at(p, 5, 11 - d + h + s, QStringLiteral("STOK ADI"));
            at(p, 5, 12 - d + h + s, CharPrinter::rule(W + 3));
        };
        auto nextSheet = [&] {
            p.newPage();
            headings();
        };

        headings();
        int row = firstLine;
        for (size_t i = 0; i < fis.rstSatirlar.size(); ++i) {
            const PrintLine& line = fis.rstSatirlar[i];
            // The name ends a blank before the quantity's field.
            const int lineRows = fieldRows(p, 5, line.Adi, q - 1);
            // The last line goes with the totals where they follow on a sheet of their own.
            const bool last = i + 1 == fis.rstSatirlar.size();
            const int end = row + lineRows + (last ? closingRows - rise(row + lineRows) : 0);
            if (paged && end > sheetRows && row > firstLine) {
                nextSheet();
                row = firstLine;
            }
            field(p, 5, row, line.Adi, q - 1);
            at(p, W - 9, row, vade);
            if (!t) {
                p.printRight(W - 25, row, money(fis.blnFiyatsiz ? dao::Currency() : line.Tutar), 16);
                p.printRight(W - 39, row, money(fis.blnFiyatsiz ? dao::Currency() : line.Fiyat), 14);
            }
            p.printRight(q, row, quantity(line.Adet), 9);
            row += lineRows;
        }
        // The totals never go over the lines or off the sheet: they follow on a sheet of their own.
        if (paged && row + closingRows - rise(row) > sheetRows) {
            nextSheet();
            row = firstLine;
        }

        const int r = row;
        const int up = paged ? rise(r) : 0;
        // Rows the totals (and all below them) move up, and the footer and the signatures besides.
        const int totalsUp = up > blanksRise ? 1 : 0;
        const int footerUp = std::min(up, footerRise) + totalsUp + (up > blanksRise + 1 ? 1 : 0);
        const int t0 = r - totalsUp;
        p.setFontSize(9);
        p.setBold(true);
        at(p, 5, r, CharPrinter::rule(W + 3));
        p.setPosition(W - 26, t0 + 2);
        captionAndAmount(p, QStringLiteral("İskonto : "), fis.curIskonto, 15);
        p.setPosition(W - 26, t0 + 3);
        captionAndAmount(p, QStringLiteral("Kdv     : "), fis.curKdv, 15);
        p.setPosition(W - 26, t0 + 4);
        captionAndAmount(p, QStringLiteral("Toplam  : "), fis.curGenelToplam, 15);
        field(p, 5, t0 + 4, yalniz, W - 27);
        at(p, 5, t0 + 5 + wordRows, CharPrinter::rule(W + 3));
        p.setPosition(10, r + signatures - up);
        p.print({{QStringLiteral("TESLİM EDEN")}, {CharPrinter::blanks(W - 42)}, {QStringLiteral("TESLİM ALAN")}});
        for (int i = 1; i <= footer.size(); ++i)
            at(p, 3, r + 9 + wordRows + i - footerUp, footer[i - 1]);
        if (!ended(p, fis.yer))
            return; // the next copies would fail alike
    }
}

void PrintMakbuz(const MakbuzBilgisi& makbuz)
{
    CharPrinter& p = printer::defaultPrinter();
    SetupPrinterPaper(HalfSheet);
    if (!paperHolds(p, 70))
        return;

    const int W = p.pageWidth();
    // Centred by the width of the collection title in the size the previous printout left.
    const double titleColumn = p.printableWidth() / 2 - p.textWidth(QStringLiteral("TAHSİLAT MAKBUZU")) / 2 - 4;
    p.setFontSize(14);
    p.setBold(true);
    at(p, titleColumn, 2,
       (makbuz.blnTahsilat ? QStringLiteral("TAHSİLAT") : QStringLiteral("TEDİYE")) + QStringLiteral(" MAKBUZU"));
    p.setFontSize(9);
    // s: the rows long fields took beyond their own, by which the rows below them move down.
    int s = field(p, 5, 5, strSirketAdi, W) - 1;
    s += field(p, 5, 6 + s, strSirketAdres + strSirketTelefon, W) - 1;

    const QString today = dao::formatDate(QDate::currentDate());
    p.setBold(false);
    const double dateColumn = W - 3 - (8 + int(today.size()));
    at(p, dateColumn, 8 + s, QStringLiteral("Tarih : ") + today);
    s += field(p, 5, 8 + s, QStringLiteral("Cari Hesap Adı : ") + makbuz.strCariAdi, dateColumn - 1) - 1;
    s += field(p, 5, 9 + s, QStringLiteral("Adresi         : ") + makbuz.strAdres, W) - 1;
    s += field(p, 5, 10 + s, QStringLiteral("Telefon        : ") + makbuz.strTelefon, W) - 1;
    s += field(p, 5, 11 + s, QStringLiteral("Açıklama       : ") + makbuz.strCariAciklama, W) - 1;

    p.setBold(true);
    at(p, W - 20, 13 + s, QStringLiteral("TUTAR"));
    at(p, 32, 13 + s, QStringLiteral("AÇIKLAMA"));
    at(p, 20, 13 + s, QStringLiteral("TİPİ"));
    at(p, 7, 13 + s, QStringLiteral("TARİH"));
    p.setBold(false);
    at(p, 5, 14 + s, CharPrinter::rule(W));

    // The movement's row has the free row below it.
    at(p, W - 20, 16 + s, money(makbuz.curTutar));
    int rows = field(p, 32, 16 + s, makbuz.strAciklama, W - 21);
    rows = std::max(rows, field(p, 20, 16 + s, makbuz.strOdemeTipi, 31));
    at(p, 8, 16 + s, dao::formatDate(makbuz.dtmTarih));
    s += std::max(0, rows - 2);
    at(p, 5, 18 + s, CharPrinter::rule(W));
    at(p, W - 31, 20 + s, QStringLiteral("Toplam :  "));
    at(p, W - 20, 20 + s, money(makbuz.curTutar));
    s += std::max(0, field(p, 8, 21 + s, QStringLiteral("YALNIZ ") + words(makbuz.curTutar), W) - 2);
    at(p, 13, 23 + s, QStringLiteral("TESLİM ALAN"));
    at(p, W - 30, 23 + s, QStringLiteral("TESLİM EDEN"));
    ended(p, BelgeYeri::CariHesapDefteri);
}

void PrintFatura(const FaturaBilgisi& fatura)
{
    const failure::Result<std::optional<FaturaAyar>> read = ReadFaturaAyar(dbAktifFirma);
    const std::optional<FaturaAyar>& ayar = read.value();
    if (fatura.rstSatirlar.empty()) {
        ui::MsgBox(QStringLiteral("Bu faturada herhangibir satiş tanımlı değil."), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // Settings that cannot be read are not settings that were never made: nothing is printed.
    if (!read.ok()) {
        failure::show(read.error());
        return;
    }
    if (!ayar) {
        ui::MsgBox(QStringLiteral("Müşteri Faturası fatura ayarları yapılmamış. Lütfen ayarlayı tamamlayıp yeniden deneyin."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    const FaturaAyar& a = *ayar;

    CharPrinter& p = printer::defaultPrinter();
    p.setFontSize(10);
    SetupPrinterPaper(a.sheet());

    // A position without a value leaves that coordinate where the previous item left it.
    auto place = [&](const std::optional<int>& column, const std::optional<double>& row) {
        p.setPosition(column ? *column : p.column(), row ? *row : p.row());
    };
    auto item = [&](const std::optional<int>& column, const std::optional<double>& row, const QString& text) {
        place(column, row);
        p.print(text);
    };
    auto amountField = [&](const std::optional<int>& column, double row, const QString& text, int width) {
        p.printRight(column ? *column : p.column(), row, text, width);
    };
    struct Heading {
        std::optional<int> column, row;
        QString text;
    };
    std::vector<Heading> heads{{a.TarihSut, a.TarihSat, fatura.strTarih}, {a.firmasut, a.firmasat, fatura.strFirma}};
    if (a.IrsaliyeSaatV)
        heads.push_back({a.IrsaliyeSaatSut, a.IrsaliyeSaatSat, QTime::currentTime().toString(QStringLiteral("hh:mm"))});
    if (a.IrsaliyeTarihiV && fatura.strIrsaliyeTarihi != QStringLiteral("__.__.____"))
        heads.push_back({a.IrsaliyeTarihiSut, a.IrsaliyeTarihiSat, fatura.strIrsaliyeTarihi});
    heads.push_back({a.vdairesut, a.vdairesat, fatura.strVergiDairesi});
    heads.push_back({a.vnosut, a.vnosat, fatura.strVergiNo});
    heads.push_back({a.adressut, a.adressat, fatura.strAdres});

    // The lines end above the first of the items below them (totals, words, note) and on the sheet.
    const std::optional<int> belowLines[] = {a.BrutSat, a.iskontoSat, a.KdvSat, a.ToplamSat, a.YaziSat,
                                             a.AciklamaV ? a.AciklamaSat : std::optional<int>()};
    auto linesEnd = [&](double firstLine) {
        double stop = rowsOnSheet(p);
        for (const auto& below : belowLines)
            if (below && *below > firstLine)
                stop = std::min(stop, double(*below));
        return stop;
    };

    // A heading ends a blank before the next item on its row (or at the sheet's edge); what does not
    // fit there goes into a smaller type, or on to the row below when nothing stands there.
    const int W = p.pageWidth();
    auto rowTaken = [&](int row, double from, double to, const Heading* self) {
        if (a.CinsiSat && row >= *a.CinsiSat && row < linesEnd(*a.CinsiSat))
            return true;
        for (const auto& r : belowLines)
            if (r && *r == row)
                return true;
        for (const Heading& h : heads)
            if (&h != self && h.column && h.row && *h.row == row && *h.column < to && *h.column + p.textWidth(h.text) > from)
                return true;
        return false;
    };
    auto headings = [&] {
        for (const Heading& h : heads) {
            if (!h.column || !h.row) {
                item(h.column, h.row, h.text);
                continue;
            }
            double end = W;
            for (const Heading& other : heads)
                if (&other != &h && other.row == h.row && other.column && *other.column > *h.column)
                    end = std::min(end, double(*other.column) - 1);
            const double width = std::max(1.0, end - *h.column);
            const int lines = rowTaken(*h.row + 1, *h.column, end, &h) ? 1 : 2;
            p.printFitted(*h.column, *h.row, h.text, width, lines);
        }
    };

    headings();
    const double firstLine = a.CinsiSat ? *a.CinsiSat : p.row();
    const double stop = linesEnd(firstLine);
    const bool paged = stop - firstLine >= 1;

    double row = firstLine;
    for (const PrintLine& line : fatura.rstSatirlar) {
        if (paged && row + 1 > stop) {
            p.newPage();
            headings();
            row = firstLine;
        }
        item(a.CinsiSut, row, line.Adi.left(32));
        amountField(a.MiktarSut, row, quantity(line.Adet), 9);
        amountField(a.fiyatsut, row, money(line.Fiyat), 14);
        amountField(a.tutarsut, row, money(line.Tutar), 16);
        row += 1;
    }

    auto total = [&](const std::optional<int>& column, const std::optional<int>& row, const QString& caption,
                     dao::Currency amount) {
        place(column, row);
        captionAndAmount(p, caption, amount, 16);
    };
    total(a.BrutSut, a.BrutSat, QStringLiteral("Brüt Toplam    : "), fatura.curBrut);
    total(a.KdvSut, a.KdvSat, QStringLiteral("KDV Tutarı(") + fatura.strKdvOrani + QStringLiteral(") : "), fatura.curKdv);
    total(a.iskontoSut, a.iskontoSat, QStringLiteral("İskonto        : "), fatura.curIskonto);
    total(a.ToplamSut, a.ToplamSat, QStringLiteral("Genel Toplam   : "), fatura.curGenelToplam);
    item(a.YaziSut, a.YaziSat, words(fatura.curGenelToplam));
    if (a.AciklamaV)
        item(a.AciklamaSut, a.AciklamaSat, fatura.strAciklama);
    if (fatura.blnKayitli) {
        ended(p, BelgeYeri::EskiCariHareketler);
    } else if (!p.endDocument()) {
        ui::MsgBox(QStringLiteral("Fatura yazdırılamadı: %1\n\nSatış kaydedilmedi (SADECE FATURA); faturayı yazdırmak için "
                                  "satışı yeniden girin.")
                       .arg(p.lastError()),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    }
}
