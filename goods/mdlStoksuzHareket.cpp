/*
 * Turns rows of the stockless entry grid into stored documents and reads them back. Editor texts
 * enter a StoksuzLine through CommitStoksuzText, StoksuzLineAmount works out its amount, and
 * StoksuzLinesOf reduces the rows to the name, quantity and price that SaveStoksuzHareket stores.
 * Saving writes the header, the lines and the down payment inside one transaction.
 * ReadStoksuzBelge and StoksuzPrintLines fetch the lines in rowid order; the line amount is not a
 * stored column, so printing multiplies it afresh.
 */
#include "goods/mdlStoksuzHareket.h"

#include "books/LineTotal.h"
#include "books/NextNumber.h"

#include "books/mdlYaziyla.h"

namespace {

failure::Failed failed(const QString& error)
{
    return failure::Failed{error};
}

} // namespace

QString StoksuzCellText(const StoksuzLine& line, int column, const QString& tutarFormat)
{
    switch (column) {
    case colStkAdi: return line.Adi;
    case colStkMiktar: return line.Miktar.text(tutarFormat);
    case colStkFiyat: return line.Fiyat.text(tutarFormat);
    case colStkTutar: return line.Tutar.text(tutarFormat);
    default: return {};
    }
}

bool IsCompleteStoksuzLine(const StoksuzLine& line)
{
    return !line.Adi.isEmpty() && !line.Miktar.isEmpty() && !line.Fiyat.isEmpty() && !line.Tutar.isEmpty();
}

// Leaves Tutar as it was: after a new quantity or price it matches again once the result of
// StoksuzLineAmount is put into it.
void CommitStoksuzText(StoksuzLine& line, int column, const QString& text, const QString& tutarFormat)
{
    switch (column) {
    case colStkAdi:
        line.Adi = text;
        break;
    case colStkMiktar:
        // The fallback sets the value and the shown text together so that they agree: "abc" gives
        // the value 1 shown as "1,00".
        if (const std::optional<double> v = dao::parseNumber(text))
            line.Miktar = LineNumber::asTyped(*v, text);
        else
            line.Miktar = LineNumber::asTyped(1, QStringLiteral("1,00"));
        break;
    case colStkFiyat:
        line.Fiyat = LineAmount::inMoneyFormat(dao::parseAmount(text).value_or(dao::Currency()), tutarFormat);
        break;
    default: // the amount is never typed
        break;
    }
}

LineAmount StoksuzLineAmount(const StoksuzLine& line, const QString& tutarFormat)
{
    return LineAmount::inMoneyFormat(dao::Currency::product(line.Fiyat.valueOrZero(), line.Miktar.valueOrZero()), tutarFormat);
}

QString StoksuzLimitMessage(const std::vector<StoksuzAltKaydi>& lines)
{
    dao::Currency total;
    for (const StoksuzAltKaydi& line : lines) {
        // The product is formed in long double before it becomes a Currency, so an amount that
        // does not fit arrives here as an empty optional and is refused like one over the limit.
        const std::optional<dao::Currency> amount = dao::Currency::tryFromRawDouble((long double)line.Fiyat.raw() * line.Adet);
        if (!amount || !dao::withinAmountLimit(*amount))
            return LineLimitMessage();
        // The running total is checked after each line, not just at the end. With a limit of 100,
        // lines of 90, 20 and -30 would be refused at the second one, although they end at 80.
        total += *amount;
        if (!dao::withinAmountLimit(total))
            return DocumentLimitMessage();
    }
    return {};
}

StoksuzTotals SumStoksuzLines(const std::vector<StoksuzLine>& lines)
{
    StoksuzTotals t;
    for (const StoksuzLine& line : lines) {
        // A gap ends the sum: if rows 1, 2 and 4 are complete and row 3 has no price, rows 1 and 2
        // count and row 4 does not.
        if (!IsCompleteStoksuzLine(line))
            break;
        // The quantity as its text reads as money (the fifth decimal rounds it), not its double.
        t.adet += float(dao::parseAmount(dao::plainNumber(line.Miktar.valueOrZero())).value_or(dao::Currency()).toDouble());
        t.tutar += line.Tutar.valueOrZero();
    }
    return t;
}

failure::Result<std::optional<dao::Currency>> FindLastPrice(dao::Database& db, const QString& Adi)
{
    // The date is kept in the header, hence the join. For one name on documents 7 and 9 of the
    // same day, the higher number 9 wins, and within it the line with the highest rowid.
    dao::Query q = db.query(QStringLiteral("SELECT IFNULL(a.Fiyat, 0) FROM tblStoksuzHareketAlt AS a"
                                           " INNER JOIN tblStoksuzHareketUst AS u ON u.HareketID = a.HareketID"
                                           " WHERE a.Adi = ? ORDER BY u.Tarih DESC, a.HareketID DESC, a.rowid DESC LIMIT 1"),
                            {Adi});
    if (q.next())
        return std::optional(q.value(0).asCurrency());
    // next() is false both when there is no row and when the query failed; the error text tells
    // the two apart. The other readers here rely on the same check.
    if (!q.lastError().isEmpty())
        return failed(q.lastError());
    return std::optional<dao::Currency>();
}

std::vector<StoksuzAltKaydi> StoksuzLinesOf(const std::vector<StoksuzLine>& lines)
{
    std::vector<StoksuzAltKaydi> out;
    for (const StoksuzLine& line : lines) {
        // The name alone decides here, unlike in SumStoksuzLines: a named line without a price is
        // still stored, with price 0.
        if (line.Adi.isEmpty())
            break;
        out.push_back({line.Adi, line.Miktar.valueOrZero(), line.Fiyat.valueOrZero()});
    }
    return out;
}

failure::Result<StoredStoksuzBelge> ReadStoksuzBelge(dao::Database& db, qint32 HareketID)
{
    StoredStoksuzBelge d;
    dao::Query head = db.query(QStringLiteral("SELECT HareketID, CariID, KasaID, Tarih, Vade, Referans, Aciklama,"
                                              " IFNULL(Cikis, 0), OdemeTipi, IFNULL(Tutar, 0), IFNULL(Pesinat, 0)"
                                              " FROM tblStoksuzHareketUst WHERE HareketID = ?"),
                               {HareketID});
    if (!head.next()) {
        if (!head.lastError().isEmpty())
            return failed(head.lastError());
        // An unknown number is a successful result with found still false, so callers must test
        // found as well as ok().
        return d;
    }
    d.found = true;
    d.HareketID = head.value(0).asInt();
    StoksuzBelge& b = d.belge;
    b.CariID = head.value(1).asString();
    // A NULL cash box stays an empty optional rather than 0, and saving the document again then
    // leaves that column untouched.
    if (!head.value(2).isNull())
        b.KasaID = head.value(2).asInt();
    b.Tarih = head.value(3).asDate();
    b.Vade = head.value(4).asDate();
    b.Referans = head.value(5).asString();
    b.Aciklama = head.value(6).asString();
    b.Cikis = head.value(7).asBool();
    b.OdemeTipi = head.value(8).asString();
    b.Tutar = head.value(9).asCurrency();
    b.Pesinat = head.value(10).asCurrency();
    // SaveStoksuzHareket inserts the lines one by one in document order, so sorting by rowid
    // restores that order.
    dao::Query lines = db.query(QStringLiteral("SELECT Adi, IFNULL(Adet, 0), IFNULL(Fiyat, 0) FROM tblStoksuzHareketAlt"
                                               " WHERE HareketID = ? ORDER BY rowid"),
                                {d.HareketID});
    while (lines.next())
        b.lines.push_back({lines.value(0).asString(), lines.value(1).asDouble(), lines.value(2).asCurrency()});
    if (!lines.lastError().isEmpty())
        return failed(lines.lastError());
    return d;
}

failure::Result<qint32> GetNextStoksuzHareketID(dao::Database& db)
{
    return NextDocumentNumber(db, DocumentBook::Stockless);
}

failure::Result<qint32> SaveStoksuzHareket(dao::Database& db, const StoksuzBelge& belge, qint32 HareketID)
{
    // A document beyond the money limit would leave sums that the books cannot hold.
    if (const QString beyond = StoksuzLimitMessage(belge.lines); !beyond.isEmpty())
        return failed(beyond);
    // Opened before the new number is read, so that finding the number and using it belong to the
    // same transaction. Every early return below leaves before commit().
    dao::Transaction transaction(db);
    qint32 id = HareketID;
    if (HareketID != 0) {
        bool found = false;
        // Must run before the header is updated: the old down payment row is found by the account,
        // date and amount that the update overwrites.
        const failure::Result<std::optional<DownPaymentKey>> earlier = StoksuzDownPaymentOf(db, HareketID, &found);
        if (!earlier.ok())
            return failed(earlier.error());
        // An UPDATE that matches no row is no error in SQL, so without this test the new lines
        // would be stored under a number that has no header.
        if (!found)
            return failed(QStringLiteral("Düzeltilecek belge artık kayıtlı değil."));
        if (!db.execute(QStringLiteral("DELETE FROM tblStoksuzHareketAlt WHERE HareketID = ?"), {HareketID}))
            return failed(db.lastError());
        // The old row goes even when the new down payment is 0; the insert below then adds none.
        if (earlier.value() && !DeleteStoksuzDownPayment(db, *earlier.value()))
            return failed(db.lastError());
    } else {
        const failure::Result<qint32> next = GetNextStoksuzHareketID(db);
        if (!next.ok())
            return failed(next.error());
        id = next.value();
    }

    // Cikis is inverted for the cash row because money moves against the goods: a sale has Cikis
    // true, and its payment is stored with Cikis false and the text kTahsilEdildi. The document
    // date serves as both dates, and a missing cash box is written as 0.
    if (belge.Pesinat > dao::Currency()
        && !db.execute(QStringLiteral("INSERT INTO tblCariHareket (Tipi, Tarih, TahsilatTarihi, CariID, Miktar, Durumu,"
                                      " Cikis, KasaID, Aciklama) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {belge.Tarih, belge.Tarih, belge.CariID, QVariant::fromValue(belge.Pesinat),
                        QString::fromUtf8(belge.Cikis ? kTahsilEdildi : kOdemeYapildi), !belge.Cikis,
                        belge.KasaID.value_or(0), belge.Aciklama}))
        return failed(db.lastError());

    // The order must match the column lists of both the INSERT and the UPDATE below. Each has
    // HareketID as its last parameter, which is why add(id) completes either one.
    const dao::Params fields{belge.CariID,
                             belge.Tarih,
                             belge.Referans,
                             RemoveLineBreaks(belge.Aciklama),
                             belge.Cikis,
                             belge.OdemeTipi,
                             QVariant::fromValue(belge.Tutar),
                             QVariant::fromValue(belge.Pesinat)};
    const bool stored = HareketID == 0
        ? db.execute(QStringLiteral("INSERT INTO tblStoksuzHareketUst (CariID, Tarih, Referans, Aciklama, Cikis, OdemeTipi,"
                                    " Tutar, Pesinat, HareketID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     dao::Params(fields).add(id))
        : db.execute(QStringLiteral("UPDATE tblStoksuzHareketUst SET CariID = ?, Tarih = ?, Referans = ?, Aciklama = ?,"
                                    " Cikis = ?, OdemeTipi = ?, Tutar = ?, Pesinat = ? WHERE HareketID = ?"),
                     dao::Params(fields).add(id));
    if (!stored)
        return failed(db.lastError());
    // The cash box and the due date only where there is one: an edited document keeps its own.
    if (belge.KasaID && *belge.KasaID != 0
        && !db.execute(QStringLiteral("UPDATE tblStoksuzHareketUst SET KasaID = ? WHERE HareketID = ?"), {*belge.KasaID, id}))
        return failed(db.lastError());
    if (belge.Vade.isValid()
        && !db.execute(QStringLiteral("UPDATE tblStoksuzHareketUst SET Vade = ? WHERE HareketID = ?"), {belge.Vade, id}))
        return failed(db.lastError());

    // Prepared once and run for each line. An edited document had its old lines deleted above, so
    // these are its complete new set.
    dao::Statement insert = db.prepare(QStringLiteral("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (?, ?, ?, ?)"));
    if (!insert.isValid())
        return failed(insert.lastError());
    for (const StoksuzAltKaydi& line : belge.lines)
        if (!insert.execute({id, line.Adi, line.Adet, QVariant::fromValue(line.Fiyat)}))
            return failed(insert.lastError());
    if (!transaction.commit())
        return failed(db.lastError());
    return id;
}

failure::Result<PrintLines> StoksuzPrintLines(dao::Database& db, qint32 HareketID)
{
    PrintLines lines;
    dao::Query q = db.query(QStringLiteral("SELECT Adi, IFNULL(Adet, 0), IFNULL(Fiyat, 0) FROM tblStoksuzHareketAlt"
                                           " WHERE HareketID = ? ORDER BY rowid"),
                            {HareketID});
    while (q.next()) {
        PrintLine line;
        line.Adi = q.value(0).asString();
        line.Adet = q.value(1).asDouble();
        line.Fiyat = q.value(2).asCurrency();
        // The amount comes from the stored price and quantity, for example 12.50 x 3 = 37.50.
        line.Tutar = dao::Currency::product(line.Fiyat, line.Adet);
        lines.push_back(line);
    }
    if (!q.lastError().isEmpty())
        return failed(q.lastError());
    return lines;
}
