/*
 * Exports the official goods documents of a date range as a tab-separated Windows-1254 text file.
 * WriteAktarimDosyasi counts the documents, reads the dealer's details, prepares the folder, then
 * walks a query of documents and a query of their lines side by side. Record builds each output
 * line, passing its fields through AktarimAlani, and ToCp1254 encodes it. The new file replaces
 * the old one only at the final commit, so an error before that leaves the earlier file in place,
 * and AktarimHataMetni words the failure for the user.
 */
#include "stockreports/mdlAktarim.h"

#include "platform/dao/Dates.h"
#include "platform/errors/Failure.h"
#include "platform/files/SafeFiles.h"
#include "books/mdlYaziyla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// One record under construction: fields joined by TAB, the line ended by CR LF.
class Record {
public:
    // The type goes in without a TAB. Since add puts one before each field, none is left over at
    // the end of the line.
    explicit Record(const char* type) : m_text(QString::fromLatin1(type)) {}

    // A value of the database: Null takes the placeholder; an empty text stays empty.
    Record& add(const dao::Value& v, int width, const QString& placeholder)
    {
        return add(v.isNull() ? placeholder : v.asString(), width);
    }
    // Fields are positional, so the calls must follow the order of the file's columns. Cleaning
    // the text here keeps a TAB or line break inside a value from shifting the fields after it.
    Record& add(const QString& text, int width)
    {
        m_text += QLatin1Char('\t');
        m_text += AktarimAlani(text, width);
        return *this;
    }
    // A date column: "dd.mm.yyyy", or the placeholder when Null.
    Record& addDate(const dao::Value& v, int width, const QString& placeholder)
    {
        return add(v.isNull() ? placeholder : dao::formatDate(v.asDate()), width);
    }
    QString line() const { return m_text + QStringLiteral("\r\n"); }

private:
    QString m_text;
};

// The literals hold Turkish letters in UTF-8, which fromLatin1 would garble.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QString AktarimAlani(const QString& text, int width)
{
    // Replacement is one for one, so it does not change the length. "AB", CR, LF, "CD" with width
    // 4 becomes "AB" and two blanks. The width counts UTF-16 units, and ToCp1254 writes one byte
    // for each, so it is also the field's limit in bytes.
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    if (width > 0 && out.size() > width)
        out.truncate(width);
    return out;
}

QByteArray ToCp1254(const QString& text, bool* replaced)
{
    // Byte of each character up to U+2122 (the highest the code page holds); 0 where it has none.
    static const std::vector<char> bytes = [] {
        // Built once, on the first call. The size is one more than the highest index, 0x2122; a
        // code mapped to a higher character would write past the end.
        std::vector<char> table(0x2123, 0);
        for (int code = 0; code <= 0xFF; ++code) {
            const QChar c = Cp1254ToChar(quint8(code));
            // An undefined code comes back as itself below 0xA0.
            if (code < 0x80 || c.unicode() != code || code >= 0xA0)
                table[c.unicode()] = char(code);
        }
        return table;
    }();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char b = u < bytes.size() ? bytes[u] : 0;
        // Zero in the table means no byte, so U+0000, whose own byte is zero, has to be let
        // through separately.
        if (b != 0 || u == 0) {
            *to++ = b;
        } else {
            *to++ = '?';
            // Set but never cleared, so one flag can gather the outcome of many calls; the caller
            // must start it at false.
            if (replaced)
                *replaced = true;
        }
    }
    return out;
}

QString AktarimHataMetni(const AktarimResult& result)
{
    QString text = result.message + s("\n\nYeni aktarım dosyası yazılmadı.");
    // Without an earlier file the time is invalid and this sentence is left out.
    if (result.earlier.isValid())
        text += s(" \"%1\" klasöründeki \"%2\" dosyası daha önceki bir çalıştırmada (%3) yazılmış eski dosyadır; "
                  "bu çalıştırmanın kayıtlarını içermez.")
                    .arg(QString::fromLatin1(AktarimKlasoru), QString::fromLatin1(AktarimDosyasi),
                         result.earlier.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    return text;
}

AktarimResult WriteAktarimDosyasi(dao::Database& db, const QString& programFolder, const QDate& ilk, const QDate& son,
                                  const QDate& today, const AktarimProgress& progress)
{
    AktarimResult result;
    const QString path = QDir(programFolder).filePath(QString::fromLatin1(AktarimKlasoru) + QLatin1Char('/') + QString::fromLatin1(AktarimDosyasi));
    // Every failure leaves through here. It returns a copy of result with whatever was filled in
    // so far, such as the document count, and looks up the earlier file's time at that moment.
    auto fail = [&result, &path](const QString& message) {
        result.kind = AktarimResult::Failed;
        result.message = message;
        const QFileInfo earlier(path);
        if (earlier.isFile())
            result.earlier = earlier.lastModified();
        return result;
    };
    if (!ilk.isValid() || !son.isValid())
        return fail(s("Geçerli bir tarih aralığı giriniz."));

    // Tarih may carry a time: the last day counts up to its end. The documents are read in number
    // order, not through the date index, so that neither list needs sorting.
    const dao::Params range{dao::isoDate(ilk), dao::isoDate(son.addDays(1))};
    // Shared by the count, document and line queries, so that all three choose the same documents;
    // each must name tblMalHareketUst u and pass range for the two marks. For 1 to 31 March the
    // bounds are 1 March and 1 April, the latter excluded, so a document of 31 March at 17:30 is
    // included.
    const QString selected = QStringLiteral("u.Resmi AND +u.Tarih >= ? AND +u.Tarih < ?");
    const dao::ScalarRead count = db.scalarRead(QStringLiteral("SELECT COUNT(*) FROM tblMalHareketUst AS u WHERE ") + selected, range);
    if (!count.ok())
        return fail(count.error);
    result.documents = count.value.asInt();
    // Tested before the folder is touched, so an empty range leaves the disk as it was.
    if (result.documents == 0) {
        result.kind = AktarimResult::NoDocuments;
        return result;
    }

    dao::Query bayi = db.query(QStringLiteral("SELECT SirketAdi, Adres, Ilce, Il, BelgeNo, IzinTarihi, VergiDairesi, "
                                              "VergiNo, Telefon1 FROM tblSirketim"));
    if (!bayi.isValid())
        return fail(bayi.lastError());
    // A false next means either an error or an empty table; the error text tells them apart. Only
    // the first row is used.
    if (!bayi.next())
        return fail(bayi.lastError().isEmpty() ? s("Şirket bilgileri bulunamadı.") : bayi.lastError());

    const QString folder = QDir(programFolder).filePath(QString::fromLatin1(AktarimKlasoru));
    // The folder and the file are the dealer's alone, whatever the file-creation mask and whatever
    // an older build left; a link in the folder's place is replaced by a folder of its own.
    errno = 0;
    if (!files::ownPrivateFolder(folder)) {
        // errno was cleared before the call so that an older error is not reported. If the call
        // fails without setting it, ENOTDIR stands in, to fit a path that is not a usable folder.
        const int made = errno ? errno : ENOTDIR;
        return fail(failure::file(made, QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(made))),
                                  s("\"%1\" klasörü oluşturulamadı. Program klasörüne yazma izni olduğunu ve bu adda bir dosya "
                                    "bulunmadığını denetleyiniz.")
                                      .arg(folder)));
    }
    result.path = path;

    const QString notWritten = s("Aktarım dosyası yazılamadı. Diskte yer ve klasöre yazma izni olduğunu denetleyip "
                                 "yeniden deneyiniz.");
    // Written beside the old file and renamed over its name: never through a link left in its place.
    files::ReplacingFile out(result.path, files::ReplacingFile::Private);
    if (const failure::Result<> opened = out.open(); !opened.ok())
        return fail(failure::fileText(opened.error(), notWritten));
    QFile& file = out.device();
    bool replaced = false;
    // The flag is shared by all records, so a single replaced character anywhere gives one warning
    // at the end.
    auto write = [&](const Record& r) { file.write(ToCp1254(r.line(), &replaced)); };

    // The address: Adres and Ilce each followed by a blank, then Il.
    const QString adres = (bayi.value(1).isNull() ? s("Adres") : bayi.value(1).asString()) + QLatin1Char(' ')
        + (bayi.value(2).isNull() ? QString() : bayi.value(2).asString()) + QLatin1Char(' ')
        + (bayi.value(3).isNull() ? QString() : bayi.value(3).asString());
    // The value indexes follow the column order of the SELECT on tblSirketim. A Null Ilce or Il
    // still leaves its blank in the address, and the joined text as a whole is cut to 80.
    write(Record("01")
              .add(bayi.value(0), 80, s("Bayi Adı"))
              .add(adres, 80)
              .add(bayi.value(4), 20, s("Belge No"))
              .addDate(bayi.value(5), 10, s("İzin Tarihi"))
              .add(bayi.value(6), 50, s("Vergi Dairesi"))
              .add(bayi.value(7), 25, s("Vergi No"))
              .add(bayi.value(8), 15, s("Telefon")));

    // The LEFT JOIN keeps a document whose account card is missing, so that the loop can stop with
    // its number instead of dropping it unnoticed. A Null Tipi stays Null in Bayi, apart from 0
    // and 1.
    dao::Query belge = db.query(
        QStringLiteral("SELECT u.HareketID, u.Cikis, c.CariID, c.Adi, c.Adres, c.Telefon, c.Fax, "
                       "CASE WHEN c.Tipi IS NULL THEN NULL WHEN c.Tipi = 'BAYİ' THEN 1 ELSE 0 END AS Bayi, "
                       "c.UrunAdi, c.TarlaMiktari, u.Tarih, u.FaturaNo "
                       "FROM tblMalHareketUst AS u LEFT JOIN tblCari AS c ON c.CariID = u.CariID WHERE ")
            + selected + QStringLiteral(" ORDER BY u.HareketID"),
        range);
    // Document after document, each one's lines by their index: only the lines of one document are
    // sorted at a time, so the first is written at once.
    dao::Query satir = db.query(
        QStringLiteral("SELECT a.HareketID, a.StokID, s.Adi, s.Birimi, a.Adet, u.Urun, a.Zararli, s.AktifMadde, "
                       "s.IlacGrubu, s.Ambalaji, s.Formulasyonu, s.Firma, s.RuhsatTarihi, a.SarjNo, a.ImalTarihi "
                       "FROM (tblMalHareketUst AS u CROSS JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID) "
                       "INNER JOIN tblStok AS s ON s.StokID = a.StokID WHERE ")
            + selected + QStringLiteral(" ORDER BY u.HareketID, a.HareketAltID"),
        range);
    if (!belge.isValid())
        return fail(belge.lastError());
    if (!satir.isValid())
        return fail(satir.lastError());

    const QString bugun = dao::formatDate(today);
    QStringList tooLong;
    // The line query is read one row ahead: while haveLine is true, satir stands on the first line
    // not yet written. This works only while both queries are sorted by HareketID. With documents
    // 5, 6, 8 and lines of 5, 5, 8, document 5 takes two, document 6 sees a line of 8 and takes
    // none, and 8 takes the last.
    bool haveLine = satir.next();
    int position = 0;
    while (belge.next()) {
        const qint64 id = belge.value(0).asLong();
        if (progress)
            progress(position, result.documents);
        ++position;
        // CariID comes from the joined card, so Null means no card was found. Returning here skips
        // the commit, and the records written so far do not reach the final file.
        if (belge.value(2).isNull())
            return fail(s("%1 numaralı belgenin cari hesap kartı bulunamadı.").arg(id));
        const dao::Value cikis = belge.value(1), bayiMi = belge.value(7);
        // The two flags treat Null differently: a Null Cikis is written as "1", like true, while a
        // Null Bayi is written as "2", like false.
        write(Record("02")
                  .add(cikis.isNull() ? s("1") : (cikis.asBool() ? s("1") : s("0")), 1)
                  .add(belge.value(2), 50, s("0"))
                  .add(belge.value(3), 50, s("Çiftçi Firma Adı"))
                  .add(belge.value(4).isNull() ? s("Adresi") : RemoveLineBreaks(belge.value(4).asString()), 50)
                  .add(belge.value(5), 17, s("0"))
                  .add(belge.value(6), 17, s("0"))
                  .add(bayiMi.isNull() ? s("2") : (bayiMi.asBool() ? s("1") : s("2")), 1)
                  .add(belge.value(8), 30, s("Ürünler"))
                  .add(s("2"), 1)
                  .add(belge.value(9), 10, s("0"))
                  .addDate(belge.value(10), 10, bugun)
                  .add(belge.value(11), 8, s("0")));
        // Lines of documents before this one have been written; lines come in the same order.
        while (haveLine && satir.value(0).asLong() == id) {
            const dao::Value adet = satir.value(4);
            const QString miktar = adet.isNull() ? s("1") : dao::plainNumber(adet.asDouble());
            // Too long a quantity does not stop the run. "123456" is written as "12345", and the
            // full figure goes into the warning together with the document number and stock code.
            if (miktar.size() > 5)
                tooLong << s("Belge %1, %2 : %3").arg(id).arg(satir.value(1).asString(), miktar);
            // RuhsatTarihi and ImalTarihi are added as the text they hold, without date
            // formatting, unlike the document's date in the "02" record.
            write(Record("03")
                      .add(satir.value(1), 50, s("0"))
                      .add(satir.value(2), 50, s("İlaç Adı"))
                      .add(satir.value(3), 5, s("Adet"))
                      .add(miktar, 5)
                      .add(satir.value(5), 30, s("Uygulanacak Ürün"))
                      .add(satir.value(6), 30, s("Hastalık - Zararlı"))
                      .add(satir.value(7), 20, s("Aktif Madde"))
                      .add(satir.value(8), 20, s("Grubu"))
                      .add(satir.value(9), 20, s("Ambalaji"))
                      .add(satir.value(10), 20, s("Formulasyonu"))
                      .add(satir.value(11), 20, s("Firma"))
                      .add(satir.value(12), 20, s("Ruhsat Tarihi"))
                      .add(satir.value(13), 50, s("0"))
                      .add(satir.value(14), 10, bugun));
            // Moves on only after the line is written, since the values above are read from the
            // current row.
            haveLine = satir.next();
        }
    }
    // next also returns false on an error, so the end of the loop alone does not prove that
    // everything was read. Both queries are checked before the commit, or a file cut short could
    // replace a complete one.
    if (!belge.lastError().isEmpty())
        return fail(belge.lastError());
    if (!satir.lastError().isEmpty())
        return fail(satir.lastError());
    if (const failure::Result<> committed = out.commit(); !committed.ok())
        return fail(failure::fileText(committed.error(), notWritten));

    // Reached only after a successful commit, so warnings always describe a file that is in place;
    // kind still has its initial value, Written.
    if (replaced)
        result.warnings << s("Windows-1254 kod sayfasında bulunmayan karakterler dosyaya \"?\" olarak yazıldı.");
    if (!tooLong.isEmpty())
        result.warnings << s("Şu satırların miktarı 5 karaktere sığmadığı için kesilerek yazıldı: ") + tooLong.join(QStringLiteral("; "));
    return result;
}
