/*
 * Calculates, checks, stores and reads back goods documents, each made of a header in
 * tblMalHareketUst and lines in tblMalHareketAlt. DocumentLines cuts the grid rows down to the
 * lines of a document, CheckGoodsDocument decides whether they may be stored, and
 * SaveGoodsDocument writes them in one transaction with the payment that belongs to them. Saving
 * does not repeat the stock check, so a caller has to run that first. The functions keep no state
 * between calls: they work on the database handed in and return errors as failed results instead
 * of showing them.
 */
#include "goods/mdlHareketKaydet.h"

#include "books/BatchStock.h"
#include "platform/dao/Dates.h"
#include "books/NameLookup.h"
#include "books/mdlYaziyla.h"

#include <cmath>
#include <type_traits>

namespace {

// The position is the payment type number and the text is what goes into the OdemeTipi column.
// Reordering or rewording the entries would put new documents at odds with stored ones.
const char* const kOdemeTipleri[] = {"AÇIK HESAP", "NAKİT", "ÇEK", "SENET", "POS CİHAZI"};

// The quantities of a document compare with the stock exactly; only the binary fractions of sums
// of decimal quantities are forgiven.
constexpr double kQuantityEpsilon = 1e-9;

QString lineName(const GoodsLine& line)
{
    return line.Adi;
}

// Looks a name up, 0 / "0" when the field is empty.
template <class F>
auto idOf(F lookup, dao::Database& db, const QString& name) -> decltype(lookup(db, name))
{
    using R = decltype(lookup(db, name));
    // An empty name is a valid choice of nothing and costs no query. GetCariID returns a text id
    // and the other lookups a number, so the branch is chosen at compile time; an ordinary if
    // would not compile for both types.
    if (name.isEmpty()) {
        if constexpr (std::is_same_v<R, failure::Result<QString>>)
            return QStringLiteral("0");
        else
            return 0;
    }
    return lookup(db, name);
}

} // namespace

QString OdemeTipiText(int index)
{
    // A number outside the table gives an empty text instead of reading past its end.
    if (index < 0 || index >= int(std::size(kOdemeTipleri)))
        return {};
    return QString::fromUtf8(kOdemeTipleri[index]);
}

// The document ends at the first row without an item code: rows with the codes A, B, empty, C give
// A and B, and C is left out.
std::vector<GoodsLine> DocumentLines(const std::vector<GoodsLine>& rows)
{
    std::vector<GoodsLine> lines;
    for (const GoodsLine& row : rows) {
        if (row.StokID.isEmpty())
            break;
        lines.push_back(row);
    }
    return lines;
}

// Adds up the lines as far as the first incomplete one; complete lines behind it are not counted
// either. A line that does not say whether its price includes KDV counts as not including it.
GoodsDocumentFigures DocumentFigures(const std::vector<GoodsLine>& lines, double iskontoOrani)
{
    std::vector<GoodsFigureLine> figures;
    for (const GoodsLine& line : lines) {
        if (!IsCompleteLine(line))
            break;
        figures.push_back({lineName(line), line.Adet.valueOrZero(), line.Fiyat.valueOrZero(), line.Kdv.valueOrZero(),
                           line.KDVDahil.value_or(false)});
    }
    return GoodsFiguresOf(figures, iskontoOrani);
}

// Fills Adi of the lines from the item cards. The lines come in by value, so the caller's own list
// stays as it was.
failure::Result<std::vector<GoodsLine>> NamedByCards(dao::Database& db, std::vector<GoodsLine> lines)
{
    // Without lines the VALUES list would be empty, which is not valid SQL.
    if (lines.empty())
        return lines;
    // One statement for all lines: their codes as rows, each joined with its card.
    QStringList rows;
    dao::Params params;
    for (int i = 0; i < int(lines.size()); ++i) {
        rows << QStringLiteral("(?, ?)");
        // The position travels with the code, so an answer finds its line again whatever order the
        // rows come back in, and the same code may occur on several lines.
        params.add(i).add(lines[std::size_t(i)].StokID);
    }
    // The left join keeps a line whose code has no card, and IFNULL then gives it the code as its
    // name.
    dao::Query q = db.query(QStringLiteral("WITH l(n, kod) AS (VALUES %1) SELECT l.n, IFNULL(s.Adi, l.kod) FROM l"
                                           " LEFT JOIN tblStok AS s ON s.StokID = l.kod")
                                .arg(rows.join(QStringLiteral(", "))),
                            params);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next())
        lines[std::size_t(q.value(0).asInt())].Adi = q.value(1).asString();
    // The loop also ends when reading fails, so the error has to be checked before the names are
    // passed on.
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return lines;
}

// Gives the discount as a percentage with two decimals: 12.50 on 200 is 0.0625, times 100 * 100
// makes 625, and divided by 100 that is 6.25.
double DiscountRateOf(dao::Currency amount, dao::Currency base)
{
    // A zero base is replaced by 1 to avoid dividing by zero; a zero discount on an empty document
    // thus gives 0.
    const double b = base.isZero() ? 1.0 : base.toDouble();
    return std::nearbyint(amount.toDouble() / b * 100 * 100) / 100;
}

// Proposes the numbers after the highest ones stored, for invoice and delivery note separately. It
// reserves nothing, so two callers can be offered the same number.
failure::Result<BelgeNumaralari> ProposeBelgeNo(dao::Database& db)
{
    BelgeNumaralari r;
    // CAST takes the leading digits of a text, 0 when it has none.
    dao::Query q = db.query(QStringLiteral(
        "SELECT (SELECT MAX(CAST(FaturaNo AS INTEGER)) FROM tblMalHareketUst WHERE IFNULL(FaturaNo, '') <> ''),"
        " (SELECT MAX(CAST(IrsaliyeNo AS INTEGER)) FROM tblMalHareketUst WHERE IFNULL(IrsaliyeNo, '') <> '')"));
    // A SELECT of two subqueries returns one row even when the table is empty, so a missing row
    // means that the query failed.
    if (!q.next())
        return failure::Failed{q.lastError()};
    // NULL means no number has been stored yet and gives "1". A highest number of "0041" is read
    // as 41 and gives "42", without the leading zeros.
    const auto next = [](const dao::Value& v) { return QString::number(v.isNull() ? 1 : v.asLong() + 1); };
    r.FaturaNo = next(q.value(0));
    r.IrsaliyeNo = next(q.value(1));
    return r;
}

// Chooses Donum and Urun separately: from the account's newest document if filled there, else from
// its card, else the text for not specified. One can therefore come from the document and the
// other from the card.
failure::Result<TarlaBilgisi> FieldDefaults(dao::Database& db, const QString& CariID, const QString& cardTarla,
                                            const QString& cardUrun)
{
    TarlaBilgisi t;
    QString donum = cardTarla;
    QString urun = cardUrun;
    // The newest document is the one with the highest HareketID, not the one with the latest date.
    dao::Query q = db.query(QStringLiteral("SELECT Donum, Urun FROM tblMalHareketUst WHERE CariID = ? ORDER BY HareketID DESC LIMIT 1"),
                            {CariID});
    if (q.next()) {
        if (!q.value(0).isNull() && !q.value(0).asString().isEmpty())
            donum = q.value(0).asString();
        if (!q.value(1).isNull() && !q.value(1).asString().isEmpty())
            urun = q.value(1).asString();
    } else if (!q.lastError().isEmpty()) {
        // An account without documents is no error and simply keeps the values of its card.
        return failure::Failed{q.lastError()};
    }
    const QString none = QString::fromUtf8(kBelirtilmemis);
    t.Donum = donum.isEmpty() ? none : donum;
    t.Urun = urun.isEmpty() ? none : urun;
    return t;
}

failure::Result<GoodsCheckResult> CheckGoodsDocument(dao::Database& db, const GoodsCheckInput& input)
{
    GoodsCheckResult r;
    // A correction passes unchecked: the result goes back as it was created.
    if (input.editMode)
        return r;
    // A purchase brings stock in, so there is no quantity to compare; the one thing refused is the
    // batch number "0", which stands for an empty batch in stored lines.
    if (!input.satis) {
        for (int i = 0; i < int(input.lines.size()); ++i) {
            const GoodsLine& line = input.lines[i];
            if (line.SarjNo == QLatin1String("0")) {
                r.outcome = GoodsCheckResult::Close;
                r.information = true;
                // Rows are reported counting from 1, while the lines here count from 0.
                r.row = i + 1;
                r.message = lineName(line) + QStringLiteral(" isimli ve ") + line.SarjNo
                    + QStringLiteral(" kaleminin şar numarasını '0' giremezsiniz.");
                return r;
            }
        }
        return r;
    }
    if (input.Donum.isEmpty()) {
        // The missing field can be filled in on the same screen, hence StayOpen; a line at fault
        // gives Close, because it has to be changed in the grid.
        r.outcome = GoodsCheckResult::StayOpen;
        r.message = QStringLiteral("Dönümü Bilgisi girilmesi zorunludur");
        return r;
    }
    if (input.Urun.isEmpty()) {
        r.outcome = GoodsCheckResult::StayOpen;
        r.message = QStringLiteral("Ürün Adı Bilgisi girilmesi zorunludur");
        return r;
    }
    // A sale without lines needs no stock, and the statement below could not be built from an
    // empty VALUES list.
    if (input.lines.empty())
        return r;

    // One statement for the whole document: each line with the quantity its item and batch need up
    // to and including it, against the batch's purchases and sales. A batch left empty is stored as
    // "0", and is checked as such.
    QStringList rows;
    dao::Params params;
    // Taken once, so that lines checked around midnight are all converted with the same date.
    const QDate today = QDate::currentDate();
    for (int i = 0; i < int(input.lines.size()); ++i) {
        const MalHareketAltKaydi stored = StoredValuesOf(input.lines[i], today);
        rows << QStringLiteral("(?, ?, ?, ?)");
        params.add(i).add(stored.StokID).add(stored.SarjNo).add(stored.Adet);
    }
    // The needed quantity is a running sum per item and batch. With 10 on hand and two lines of 6
    // and 5 of one batch, the first needs 6 and passes, the second needs 11 and is refused. The
    // COLLATE TURKISH comparison lets differently written forms of one code add up when that
    // collation treats them as equal.
    dao::Query q = db.query(
        QStringLiteral(
            "WITH d(i, StokID, SarjNo, Adet) AS (VALUES %1)"
            " SELECT d.i,"
            " (SELECT TOTAL(e.Adet) FROM d AS e WHERE e.StokID = d.StokID COLLATE TURKISH"
            "   AND e.SarjNo = d.SarjNo COLLATE TURKISH AND e.i <= d.i),"
            " (SELECT %2 %4 WHERE a.StokID = d.StokID AND a.SarjNo = d.SarjNo),"
            " (SELECT %3 %4 WHERE a.StokID = d.StokID AND a.SarjNo = d.SarjNo)"
            " FROM d ORDER BY d.i")
            .arg(rows.join(QStringLiteral(", ")), BatchFigureSql(BatchAlislar), BatchFigureSql(BatchNet), BatchLinesSql()),
        params);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next()) {
        const int i = q.value(0).asInt();
        const double needed = q.value(1).asDouble();
        // A batch without purchases is refused whatever quantity is asked for.
        const bool bought = !q.value(2).isNull() && q.value(2).asLong() > 0;
        const double onHand = q.value(3).asDouble();
        // The tolerance lets 0.1 + 0.2 pass against a stock of 0.3, although the sum in binary is
        // slightly larger.
        if (bought && onHand - needed >= -kQuantityEpsilon)
            continue;
        const GoodsLine& line = input.lines[i];
        // The rows come in document order and the check stops here, so the message names the first
        // line that runs short.
        r.outcome = GoodsCheckResult::Close;
        r.information = true;
        r.row = i + 1;
        r.message = lineName(line) + QStringLiteral(" isimli ve ") + line.SarjNo
            + QStringLiteral(" şarj numaralı maldan elinizde ") + GoodsCellText(line, colAdet, input.tutarFormat)
            + QStringLiteral(" adet bulunmamaktadır. Lütfen bu kalemin şarj numrasını veya miktarını değiştiriniz");
        return r;
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return r;
}

// Writes a new document or replaces a stored one. Everything between opening the transaction and
// its commit belongs together, and a failure returns before the commit is reached.
failure::Result<GoodsSaveResult> SaveGoodsDocument(dao::Database& db, const GoodsDocumentInput& doc)
{
    GoodsSaveResult r;
    // Called without a message it reports the last error of the database, so it must be called
    // before another statement can change that error.
    const auto fail = [&db](const QString& message = {}) {
        return failure::Failed{message.isEmpty() ? db.lastError() : message};
    };
    // A document beyond the money limit would leave sums that the books cannot hold.
    if (const QString beyond = GoodsLimitMessage(doc.lines); !beyond.isEmpty())
        return fail(beyond);
    dao::Transaction tx(db);

    const failure::Result<qint32> kasa = idOf(GetKasaID, db, doc.KasaAdi);
    if (!kasa.ok())
        return fail(kasa.error());
    const failure::Result<qint32> depo = idOf(GetDepoID, db, doc.DepoAdi);
    if (!depo.ok())
        return fail(depo.error());
    const failure::Result<QString> personel = idOf(GetCariID, db, doc.PersonelAdi);
    if (!personel.ok())
        return fail(personel.error());
    const qint32 kasaID = kasa.value(), depoID = depo.value();
    const QString personelID = personel.value();

    qint32 number = doc.HareketID;
    if (doc.editMode) {
        // PesinatID has to be read before the header is updated, as it is the only link used here
        // to the old payment row.
        const dao::ScalarRead read =
            db.scalarRead(QStringLiteral("SELECT IFNULL(PesinatID, 0) FROM tblMalHareketUst WHERE HareketID = ?"), {number});
        if (!read.row)
            return fail(read.ok() ? QStringLiteral("Düzeltilen belge bulunamadı.") : read.error);
        const dao::Value& old = read.value;
        // A correction removes the old lines and the old payment and writes them anew below, while
        // the header row keeps its number.
        if (!db.execute(QStringLiteral("DELETE FROM tblMalHareketAlt WHERE HareketID = ?"), {number}))
            return fail();
        // The value 0 means that the stored document had no payment row to remove.
        if (old.asLong() != 0
            && !db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {old.asLong()}))
            return fail();
    } else {
        const failure::Result<qint32> next = GetNextHareketID(db);
        if (!next.ok())
            return fail(next.error());
        number = next.value();
    }

    // A cash document is paid in full: its down payment is the grand total as booked.
    const GoodsDocumentFigures figures = DocumentFigures(doc.lines, doc.IskontoOrani);
    r.Pesinat = doc.odemeTipi == OdemeNakit ? figures.curGenelToplam : doc.Pesinat;
    qint64 pesinatID = 0;
    // Only open-account and cash documents get a payment row here, and only for an amount above
    // zero. Otherwise pesinatID stays 0 and the header points to no payment.
    if (r.Pesinat > dao::Currency() && (doc.odemeTipi == OdemeAcikHesap || doc.odemeTipi == OdemeNakit)) {
        // Cikis is the reverse of the document's own flag: a sale sends goods out and brings money
        // in, a purchase does the opposite.
        if (!db.execute(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Durumu, TahsilatTarihi, Aciklama,"
                                       " KasaID, Cikis, Tipi, Kasasiz) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                        {doc.Tarih, doc.CariID, QVariant::fromValue(r.Pesinat),
                         doc.satis ? QStringLiteral("TAHSİL EDİLDİ") : QStringLiteral("ÖDEME YAPILDI"), doc.Tarih,
                         doc.Aciklama, kasaID, !doc.satis, doc.Kasasiz}))
            return fail();
        pesinatID = db.lastInsertId();
    }

    // A new purchase stores Donum and Urun as not specified, whatever was passed in; a corrected
    // one keeps the values it was given.
    const bool purchaseNew = !doc.satis && !doc.editMode;
    const QString none = QString::fromUtf8(kBelirtilmemis);
    // A cash document falls due on its own date, so the due date passed in is ignored.
    const QVariant vade = doc.odemeTipi == OdemeNakit ? doc.Tarih : doc.Vade;
    const QVariant aciklama = RemoveLineBreaks(doc.Aciklama);
    // An id that names nothing leaves the stored one (none on a new document).
    const QString keep = QStringLiteral("CASE WHEN ? = 0 THEN %1 ELSE ? END");
    // One parameter list serves both statements below, so their columns must stay in the same
    // order, with HareketID last. The three ids take two places each, one for the test and one for
    // the value.
    dao::Params p;
    p.add(doc.CariID)
        .add(depoID).add(depoID)
        .add(kasaID).add(kasaID)
        .add(personelID == QLatin1String("0") ? 0 : 1).add(personelID)
        .add(doc.Tarih).add(doc.FaturaNo).add(doc.IrsaliyeTarihi).add(doc.IrsaliyeNo)
        .add(doc.IskontoOrani).add(QVariant::fromValue(doc.Iskonto)).add(vade).add(doc.Referans).add(aciklama)
        .add(doc.satis).add(OdemeTipiText(doc.odemeTipi))
        .add(purchaseNew ? none : doc.Donum).add(purchaseNew ? none : doc.Urun)
        .add(QVariant::fromValue(r.Pesinat)).add(doc.Resmi).add(pesinatID).add(number);
    bool written;
    if (doc.editMode) {
        written = db.execute(QStringLiteral("UPDATE tblMalHareketUst SET CariID = ?, DepoID = %1, KasaID = %2, PersonelID = %3,"
                                            " Tarih = ?, FaturaNo = ?, IrsaliyeTarihi = ?, IrsaliyeNo = ?, IskontoOrani = ?,"
                                            " Iskonto = ?, Vade = ?, Referans = ?, Aciklama = ?, Cikis = ?, OdemeTipi = ?,"
                                            " Donum = ?, Urun = ?, Pesinat = ?, Resmi = ?, PesinatID = ? WHERE HareketID = ?")
                                 .arg(keep.arg(QStringLiteral("DepoID")), keep.arg(QStringLiteral("KasaID")),
                                      keep.arg(QStringLiteral("PersonelID"))),
                             p);
    } else {
        written = db.execute(QStringLiteral("INSERT INTO tblMalHareketUst (CariID, DepoID, KasaID, PersonelID, Tarih, FaturaNo,"
                                            " IrsaliyeTarihi, IrsaliyeNo, IskontoOrani, Iskonto, Vade, Referans, Aciklama, Cikis,"
                                            " OdemeTipi, Donum, Urun, Pesinat, Resmi, PesinatID, HareketID)"
                                            " VALUES (?, %1, %2, %3, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                 .arg(keep.arg(QStringLiteral("NULL")), keep.arg(QStringLiteral("NULL")),
                                      keep.arg(QStringLiteral("NULL"))),
                             p);
    }
    if (!written)
        return fail();

    // Prepared once and run again for each line, with only the values changing.
    dao::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, FiyatSeviyesi, Fiyat, Kdv, KDVDahil, Zararli, ImalTarihi,"
        " Miadi, SarjNo, SeriNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!insert.isValid())
        return fail(insert.lastError());
    for (const GoodsLine& line : doc.lines) {
        // Uses the same conversion as the stock check, so an empty batch is stored in the form in
        // which it was checked.
        const MalHareketAltKaydi l = StoredValuesOf(line, doc.today);
        if (!insert.execute({number, l.StokID, l.Adet, l.FiyatSeviyesi, QVariant::fromValue(l.Fiyat), l.Kdv, l.KDVDahil,
                             l.Zararli, l.ImalTarihi, l.Miadi, l.SarjNo, l.SeriNo}))
            return fail(insert.lastError());
    }
    // The payment document is saved before the commit, so its failure also stops the goods
    // document from being committed.
    if (doc.OdemeBelgesi) {
        const OdemeSonucu odeme = SaveFaturaOdeme(db, *doc.OdemeBelgesi);
        if (!odeme.ok())
            return fail(odeme.message);
    }
    if (!tx.commit())
        return fail();
    // The number is handed out only after the commit, so a caller never receives one for a
    // document that was not stored.
    r.HareketID = number;
    return r;
}

// Reads a header together with the names behind its ids. The names come from subqueries, so a
// deleted cash box, person or store leaves its name NULL and does not make the header disappear.
failure::Result<StoredHeader> ReadStoredHeader(dao::Database& db, qint32 HareketID)
{
    StoredHeader h;
    dao::Query q = db.query(QStringLiteral(
        "SELECT u.Cikis, u.OdemeTipi, u.Tarih, u.IrsaliyeTarihi, u.Vade, u.FaturaNo, u.IrsaliyeNo, u.Referans, u.Aciklama,"
        " u.PersonelID, u.IskontoOrani, u.Iskonto, u.Pesinat, u.Resmi,"
        " (SELECT Adi FROM tblKasa WHERE KasaID = u.KasaID), (SELECT Adi FROM tblCari WHERE CariID = u.PersonelID),"
        " (SELECT Adi FROM tblDepo WHERE DepoID = u.DepoID)"
        " FROM tblMalHareketUst AS u WHERE u.HareketID = ?"),
        {HareketID});
    // A number that does not exist is a successful read with found left unset; only a database
    // error counts as a failure.
    if (!q.next()) {
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
        return h;
    }
    h.found = true;
    // The values are fetched by position, so a column added to the SELECT in the middle shifts all
    // the numbers after it.
    h.Cikis = q.value(0).asBool();
    h.OdemeTipi = q.value(1).asString();
    h.Tarih = q.value(2).asDate();
    h.IrsaliyeTarihi = q.value(3).asDate();
    h.Vade = q.value(4).asDate();
    h.FaturaNo = q.value(5).asString();
    h.IrsaliyeNo = q.value(6).asString();
    h.Referans = q.value(7).asString();
    h.Aciklama = q.value(8).asString();
    h.PersonelID = q.value(9).asString();
    h.IskontoOrani = q.value(10).asDouble();
    h.Iskonto = q.value(11).asCurrency();
    h.Pesinat = q.value(12).asCurrency();
    h.Resmi = q.value(13).asBool();
    h.KasaAdi = q.value(14).asString();
    h.PersonelAdi = q.value(15).asString();
    h.DepoAdi = q.value(16).asString();
    return h;
}

