/*
 * Turns typed text, stock cards and stored rows into GoodsLine values, and those into totals,
 * limit checks and values to store. Text enters a line through CommitText; a card from
 * FindStockCards or LoadStock then goes to FillLineFromCard, which adds price, VAT, batch and
 * dates. When the code changes, ForgetFilledFromCard has to run with the old card before
 * FillLineFromCard runs with the new one, because filling leaves a non-empty price, batch or date
 * alone. ReadStoredDocument and LineOfStored bring a saved document back into the same form. Lines
 * belong to the caller, and the SQL written out here is SELECT only. Database failures come back
 * as failure::Failed, save in OpenCari, which hands over the recordset itself.
 */
#include "goods/mdlMalHareket.h"

#include "books/BatchStock.h"
#include "books/LineTotal.h"
#include "books/NextNumber.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"

#include <cmath>

namespace {

// Whole numbers as the books round them here: half to even.
double roundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, half to even unless the program changes
    // it: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

// Keeps a NULL apart from a stored zero, so a card without a price and an account without a sum
// stay recognisable.
std::optional<dao::Currency> optionalCurrency(const dao::Value& v)
{
    return v.isNull() ? std::nullopt : std::optional<dao::Currency>(v.asCurrency());
}

// cardOf reads these columns by position, so a change in their order or number has to be made
// there too.
const char kCardColumns[] = "StokID, Adi, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4, Kdv, KdvDahil";

// The query must stand on a row and have selected kCardColumns.
StokKarti cardOf(const dao::Query& q)
{
    StokKarti card;
    card.StokID = q.value(0).asString();
    card.Adi = q.value(1).asString();
    // Columns 2 to 6 are the five prices, so level i lies at 2 + i: Alis at 2, Fiyat4 at 6.
    for (int i = 0; i < 5; ++i)
        card.fiyat[i] = optionalCurrency(q.value(2 + i));
    // A NULL rate leaves Kdv unset, which lets FillLineFromCard keep the rate the line already
    // has.
    if (!q.value(7).isNull())
        card.Kdv = q.value(7).asDouble();
    card.KdvDahil = q.value(8).asBool();
    return card;
}

// A valid price level "0" to "4", or nullopt.
std::optional<int> levelOf(const QString& text)
{
    const std::optional<double> v = dao::parseNumber(text);
    if (!v)
        return std::nullopt;
    // Only rounds; the range 0 to 4 is tested by FillLineFromCard.
    return int(roundHalfEven(*v));
}

} // namespace

QString GoodsCellText(const GoodsLine& line, int column, const QString& tutarFormat)
{
    switch (column) {
    case colKod: return line.StokID;
    case colAdi: return line.Adi;
    case colAdet: return line.Adet.text(tutarFormat);
    case colFiyatNo: return line.FiyatNo ? QString::number(*line.FiyatNo) : QString();
    case colFiyat: return line.Fiyat.text(tutarFormat);
    case colKdv: return line.Kdv.text(tutarFormat);
    // Three states: an unset flag shows as an empty cell, not as "H".
    case colKD: return line.KDVDahil ? (*line.KDVDahil ? QStringLiteral("D") : QStringLiteral("H")) : QString();
    case colTutar: return line.Tutar.text(tutarFormat);
    case colZararli: return line.Zararli;
    case colImal: return line.ImalTarihi;
    case colMiad: return line.Miadi;
    case colSarj: return line.SarjNo;
    case colSeri: return line.SeriNo;
    default: return {};
    }
}

// Tests that a level is present, not its value, so level 0 counts as filled. VAT rate and "KD" are
// not required; FiguresOf takes them as 0 and not included.
bool IsCompleteLine(const GoodsLine& line)
{
    return !line.StokID.isEmpty() && !line.Adi.isEmpty() && !line.Adet.isEmpty() && line.FiyatNo && !line.Fiyat.isEmpty();
}

// Looks at all thirteen columns. A level of 0 or an "H" is a value, so either one makes the line
// non-empty.
bool IsEmptyLine(const GoodsLine& line)
{
    return line.StokID.isEmpty() && line.Adi.isEmpty() && line.Adet.isEmpty() && !line.FiyatNo && line.Fiyat.isEmpty()
        && line.Kdv.isEmpty() && !line.KDVDahil && line.Tutar.isEmpty() && line.Zararli.isEmpty() && line.ImalTarihi.isEmpty()
        && line.Miadi.isEmpty() && line.SarjNo.isEmpty() && line.SeriNo.isEmpty();
}

void CommitText(GoodsLine& line, int column, const QString& text)
{
    switch (column) {
    case colKod:
        line.StokID = text;
        break;
    case colAdi:
        line.Adi = text;
        break;
    case colFiyatNo: {
        const std::optional<double> v = dao::parseNumber(text);
        // The range is tested before rounding: 4.4 is above 4 and becomes 1, not 4, while 3.5
        // passes and is rounded to 4.
        line.FiyatNo = !v || *v > 4 || *v < 0 ? 1 : int(roundHalfEven(*v));
        break;
    }
    case colAdet:
        // The number and its text are stored together, so the cell can show what was typed while
        // sums use the value.
        if (const std::optional<double> v = dao::parseNumber(text))
            line.Adet = LineNumber::asTyped(*v, text);
        else
            line.Adet = LineNumber::asTyped(1, QStringLiteral("1,00"));
        break;
    case colFiyat:
        if (dao::parseNumber(text))
            line.Fiyat = LineAmount::asTyped(dao::parseAmount(text).value_or(dao::Currency()), text);
        else
            line.Fiyat = LineAmount::asTyped(dao::Currency(), QStringLiteral("0,00"));
        break;
    case colKdv:
        if (const std::optional<double> v = dao::parseNumber(text))
            line.Kdv = LineNumber::asTyped(*v, text);
        else
            line.Kdv = LineNumber::asTyped(0, QStringLiteral("0,00"));
        break;
    case colKD:
        // The comparison is exact: a small "h" and an empty text both give "D", so the cell is
        // filled after any commit.
        line.KDVDahil = text != QLatin1String("H");
        break;
    case colZararli:
        line.Zararli = text;
        break;
    case colImal:
        // Overwrites an expiry date already in the line; a text that is no date leaves it as it
        // was. A made date of 29.02.2024 gives 28.02.2026, as QDate moves to the last valid day of
        // the month.
        if (const QDate made = dao::parseDate(text); made.isValid())
            line.Miadi = dao::formatDate(made.addYears(2));
        line.ImalTarihi = text;
        break;
    case colMiad:
        line.Miadi = text;
        break;
    case colSarj:
        line.SarjNo = text;
        break;
    case colSeri:
        line.SeriNo = text;
        break;
    default: // the total is never typed
        break;
    }
}

LineFigures FiguresOf(const GoodsLine& line)
{
    LineFigures f;
    f.adet = line.Adet.valueOrZero();
    const dao::Currency fiyat = line.Fiyat.valueOrZero();
    const double kdv = line.Kdv.valueOrZero();
    const bool dahil = line.KDVDahil.value_or(false);
    f.toplam = GoodsLineTotal(fiyat, kdv, dahil, 0, f.adet);
    // VAT is the total less the net, not a calculation of its own, so net and VAT add up to the
    // total without a rounding difference.
    f.kdv = f.toplam - GoodsLineNet(fiyat, kdv, dahil, 0, f.adet);
    return f;
}

GoodsTotals SumLines(const std::vector<GoodsLine>& lines)
{
    GoodsTotals t;
    for (const GoodsLine& line : lines) {
        if (!IsCompleteLine(line))
            break;
        const LineFigures f = FiguresOf(line);
        t.adet += f.adet;
        t.brut += f.toplam;
        t.kdv += f.kdv;
    }
    return t;
}

// Unlike SumLines, this passes over rows without a code and goes on below them, and it counts
// incomplete rows with their empty cells as 0. The first limit broken decides the message.
QString GoodsLimitMessage(const std::vector<GoodsLine>& rows)
{
    dao::Currency total;
    for (const GoodsLine& line : rows) {
        if (line.StokID.isEmpty())
            continue;
        const double adet = line.Adet.valueOrZero();
        const dao::Currency fiyat = line.Fiyat.valueOrZero();
        const double kdv = line.Kdv.valueOrZero();
        const bool dahil = line.KDVDahil.value_or(false);
        // Tested before the line's total is worked out and added, so a line beyond the limit does
        // not reach the sum.
        if (!GoodsLineWithinLimit(fiyat, kdv, dahil, 0, adet))
            return LineLimitMessage();
        total += GoodsLineTotal(fiyat, kdv, dahil, 0, adet);
        // Tested after each addition, so the sum goes past the limit by one line at most before
        // the loop ends.
        if (!dao::withinAmountLimit(total))
            return DocumentLimitMessage();
    }
    return {};
}

dao::Currency StokKarti::FiyatOf(int level) const
{
    // Together with the clamp below this keeps the index inside the five prices: level 5 gives 0,
    // level -1 gives the price of level 0.
    if (level > 4)
        return {};
    return fiyat[std::max(level, 0)].value_or(dao::Currency());
}

// A code is matched in one statement. A name is first counted as an exact match, and the search by
// beginning is used only when that count is 0; otherwise typing the full name of one card would
// also bring up longer names that start with it.
failure::Result<StockMatch> FindStockCards(dao::Database& db, StockKey key, const QString& text, const QString& preferred)
{
    StockMatch m;
    QString condition = QStringLiteral("StokID = ?");
    QString bound = text;
    if (key == StockKey::Name) {
        const dao::Value exact = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblStok WHERE Adi = ?"), {text});
        // COUNT(*) gives a number even when no row matches, so a null here means the statement
        // failed.
        if (exact.isNull())
            return failure::Failed{db.lastError()};
        m.exact = exact.asLong() > 0;
        if (m.exact) {
            condition = QStringLiteral("Adi = ?");
        } else {
            condition = QStringLiteral("Adi LIKE ? ESCAPE '\\'");
            // Escaping makes a typed % or _ stand for itself; the % added after it is the only
            // wildcard.
            bound = dao::likeEscape(text) + QLatin1Char('%');
        }
    }
    dao::Params params;
    params.add(bound);
    if (!preferred.isEmpty()) {
        // The comparison is 1 for the preferred card and 0 for the others, so DESC puts it first.
        // Without this order LIMIT 2 could cut it off. Its parameter is added second because its
        // placeholder comes second.
        condition += QStringLiteral(" ORDER BY StokID = ? DESC");
        params.add(preferred);
    }
    // Two rows are enough to tell one card from several.
    dao::Query q = db.query(QStringLiteral("SELECT %1 FROM tblStok WHERE %2 LIMIT 2").arg(QLatin1String(kCardColumns), condition),
                            params);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next()) {
        // With the limit of two, a count of 2 means two or more. The first row is kept even then,
        // so callers must look at count before taking it as the one match.
        if (++m.count == 1)
            m.first = cardOf(q);
    }
    // An error while stepping ends the loop just as the last row does, so it has to be asked for
    // afterwards.
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return m;
}

failure::Result<std::optional<StokKarti>> LoadStock(dao::Database& db, const QString& StokID)
{
    dao::Query q = db.query(QStringLiteral("SELECT %1 FROM tblStok WHERE StokID = ?").arg(QLatin1String(kCardColumns)), {StokID});
    // next() is false both for no row and for a failure; lastError tells them apart, and an
    // unknown code is a success holding nullopt.
    if (q.next())
        return std::optional(cardOf(q));
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return std::optional<StokKarti>();
}

failure::Result<QString> ChooseBatch(dao::Database& db, const QString& StokID, int needed)
{
    // Purchases and sales of every batch of the item in one grouped statement; batches never
    // bought are not offered.
    static const QString batches = ItemBatchStockSql();
    dao::Query q = db.query(batches, {StokID});
    QString chosen = QString::fromUtf8(kBosNo);
    bool found = false;
    while (q.next()) {
        if (q.value(BatchAlislar).asLong() == 0)
            continue; // sold only
        // Each side is rounded before subtracting, which can change the outcome: 2.5 bought and
        // 1.5 sold become 2 and 2, leaving 0, so the batch is not offered for a need of 1.
        const double bought = roundHalfEven(q.value(BatchGiren).asDouble());
        const double sold = roundHalfEven(q.value(BatchCikan).asDouble());
        const QString batch = q.value(BatchSarjNo).asString();
        // found is needed because chosen starts as the placeholder "0": the first batch that fits
        // must win without being compared with it. The comparison is of text, so "9" is preferred
        // to "10".
        if (bought - sold >= needed && (!found || dao::trCompare(batch, chosen) > 0)) {
            chosen = batch;
            found = true;
        }
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return chosen;
}

namespace {

// What an item never bought is offered: no pest, today and today plus two years.
BatchInfo placeholders(const QDate& today)
{
    return {QString::fromUtf8(kBelirtilmemis), dao::formatDate(today), dao::formatDate(today.addYears(2))};
}

// The batch look-ups a line is filled by: one that fails gives what an item never bought gets, and
// the last failure is kept.
struct BatchLookups {
    dao::Database& db;
    // Held by reference, like db, so a BatchLookups must not outlive the call that created it.
    const QDate& today;
    // Empty while no look-up has failed; result() goes by this text.
    QString error;

    QString batch(const QString& StokID)
    {
        // Asks for a batch with one unit left, whatever quantity the line holds.
        const failure::Result<QString> r = ChooseBatch(db, StokID, 1);
        if (r.ok())
            return r.value();
        error = r.error();
        return QString::fromUtf8(kBosNo);
    }
    BatchInfo info(const QString& StokID, const QString& SarjNo)
    {
        const failure::Result<BatchInfo> r = GetBatchInfo(db, StokID, SarjNo, today);
        if (r.ok())
            return r.value();
        error = r.error();
        return placeholders(today);
    }
    failure::Result<> result() const
    {
        if (!error.isEmpty())
            return failure::Failed{error};
        return {};
    }
};

} // namespace

failure::Result<BatchInfo> GetBatchInfo(dao::Database& db, const QString& StokID, const QString& SarjNo, const QDate& today)
{
    // Starts from the placeholders, so each value below replaces its own only when the database
    // has a non-empty one.
    BatchInfo info = placeholders(today);
    // The shared end of both statements. A header whose Cikis is NULL counts as a purchase.
    const QString purchases = QStringLiteral(
        "FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID"
        " WHERE a.StokID = ? AND NOT IFNULL(u.Cikis, 0)");
    // Not limited to the batch: the pest comes from the item's first purchase line, and if that
    // one is empty, later lines are not searched.
    const dao::ScalarRead pest =
        db.scalarRead(QStringLiteral("SELECT IFNULL(a.Zararli, '') %1 ORDER BY a.HareketAltID LIMIT 1").arg(purchases), {StokID});
    if (!pest.value.asString().isEmpty())
        info.Zararli = pest.value.asString();
    dao::Query dates = db.query(
        QStringLiteral("SELECT a.ImalTarihi, a.Miadi %1 AND a.SarjNo = ? ORDER BY a.HareketAltID LIMIT 1").arg(purchases),
        {StokID, SarjNo});
    if (dates.next()) {
        // The two dates fall back separately: a purchase line with only an expiry date still gets
        // today as its manufacture date.
        if (!dates.value(0).asString().isEmpty())
            info.ImalTarihi = dates.value(0).asString();
        if (!dates.value(1).asString().isEmpty())
            info.Miadi = dates.value(1).asString();
    }
    if (!dates.lastError().isEmpty())
        return failure::Failed{dates.lastError()};
    // The pest read is checked last, so when both reads fail the error of the dates is the one
    // returned. A failed read gives no partial BatchInfo.
    if (!pest.ok())
        return failure::Failed{pest.error};
    return info;
}

// The order of steps matters: the level picks the price, price and quantity make the total, and
// the batch decides which dates are looked up. The line is filled to its end even when a failure
// is returned.
failure::Result<> FillLineFromCard(dao::Database& db, GoodsLine& line, const StokKarti& card, const QString& fiyatGrubu,
                                   const QString& tutarFormat, const QDate& today)
{
    BatchLookups lookups{db, today, {}};
    if (line.StokID.isEmpty())
        line.StokID = card.StokID;
    line.Adi = card.Adi;
    if (line.Adet.isEmpty())
        line.Adet = LineNumber::plain(1);
    if (!line.FiyatNo) {
        const std::optional<int> level = levelOf(fiyatGrubu);
        // The group's text may be empty, no number or out of range: "0" and "4" are taken, "7" and
        // "" give level 1.
        line.FiyatNo = level && *level >= 0 && *level <= 4 ? *level : 1;
    }
    if (line.Fiyat.isEmpty())
        line.Fiyat = LineAmount::inMoneyFormat(card.FiyatOf(line.FiyatNo.value_or(1)), tutarFormat);
    // A card without a rate leaves the line's rate as it is.
    if (card.Kdv)
        line.Kdv = LineNumber::plain(*card.Kdv);
    line.KDVDahil = card.KdvDahil;
    UpdateLineTotal(line, tutarFormat);
    if (line.SarjNo.isEmpty())
        line.SarjNo = lookups.batch(card.StokID);
    // Spares the look-up when none of the three cells needs it. SarjNo is set by now, so the dates
    // are those of the batch in the line.
    if (line.Zararli.isEmpty() || line.ImalTarihi.isEmpty() || line.Miadi.isEmpty()) {
        const BatchInfo info = lookups.info(card.StokID, line.SarjNo);
        if (line.Zararli.isEmpty())
            line.Zararli = info.Zararli;
        if (line.ImalTarihi.isEmpty())
            line.ImalTarihi = info.ImalTarihi;
        if (line.Miadi.isEmpty())
            line.Miadi = info.Miadi;
    }
    if (line.SeriNo.isEmpty())
        line.SeriNo = QString::fromUtf8(kBosNo);
    return lookups.result();
}

// Works by comparing values, not by remembering who wrote them, so a hand-typed value equal to the
// filled one is emptied too. Level and quantity stay, and the new card is priced at the same
// level. Pass the same today as when filling, or placeholder dates no longer match.
failure::Result<> ForgetFilledFromCard(dao::Database& db, GoodsLine& line, const StokKarti& previous,
                                       const QString& tutarFormat, const QDate& today)
{
    BatchLookups lookups{db, today, {}};
    // The cells as FillLineFromCard fills them for previous; the price compared as the amount it
    // shows, as it may have been committed again in another form.
    const bool filledPrice =
        !line.Fiyat.isEmpty()
        && line.Fiyat.value == LineAmount::inMoneyFormat(previous.FiyatOf(line.FiyatNo.value_or(1)), tutarFormat).value;
    // The pest and dates were filled in for the batch offered, or for one already in the line.
    const QString batch = lookups.batch(previous.StokID);
    const BatchInfo offered = lookups.info(previous.StokID, batch);
    // Must be read before SarjNo is cleared below, since it looks up the batch the line holds now.
    // When that is the offered batch, the second look-up is saved.
    const BatchInfo inLine = line.SarjNo == batch ? offered : lookups.info(previous.StokID, line.SarjNo);
    // A cell is emptied when it equals the value for either batch; one that matches neither is
    // taken as typed and kept.
    const auto forget = [](QString& cell, QString BatchInfo::*field, const BatchInfo& a, const BatchInfo& b) {
        if (cell == a.*field || cell == b.*field)
            cell.clear();
    };
    forget(line.Zararli, &BatchInfo::Zararli, offered, inLine);
    forget(line.ImalTarihi, &BatchInfo::ImalTarihi, offered, inLine);
    forget(line.Miadi, &BatchInfo::Miadi, offered, inLine);
    if (filledPrice)
        line.Fiyat = {};
    if (line.SarjNo == batch)
        line.SarjNo.clear();
    if (line.SeriNo == QLatin1String(kBosNo))
        line.SeriNo.clear();
    return lookups.result();
}

void RepriceLine(GoodsLine& line, const StokKarti& card, bool levelChanged, const QString& tutarFormat)
{
    // A level change replaces even a typed price. Otherwise an empty price becomes 0, a typed one
    // is rounded to its display, and one already held is only shown rounded: 1.2345 under a
    // two-decimal format goes on counting as 1.2345.
    if (levelChanged)
        line.Fiyat = LineAmount::inMoneyFormat(card.FiyatOf(line.FiyatNo.value_or(1)), tutarFormat);
    else if (line.Fiyat.isEmpty() || !line.Fiyat.typed.isEmpty()) // a typed price is stored as it shows
        line.Fiyat = LineAmount::inMoneyFormat(line.Fiyat.valueOrZero(), tutarFormat);
    else // a price the line holds already keeps every decimal
        line.Fiyat = LineAmount::shownInMoneyFormat(*line.Fiyat.value);
    // Comes last because it multiplies the price just set.
    UpdateLineTotal(line, tutarFormat);
}

// Leaves out VAT and discount, so for a line with "H" this cell differs from the total FiguresOf
// gives. Empty cells count as 0.
void UpdateLineTotal(GoodsLine& line, const QString& tutarFormat)
{
    line.Tutar = LineAmount::inMoneyFormat(dao::Currency::product(line.Fiyat.valueOrZero(), line.Adet.valueOrZero()), tutarFormat);
}

// Runs the totals first and opens the rows only if that worked. The rows recordset is returned
// open, for the caller to step through.
failure::Result<EarlierMovements> ReadEarlierMovements(dao::Database& db, const QString& CariID)
{
    EarlierMovements m;
    dao::QueryDef total = db.queryDef(QStringLiteral("tblMalHareketCariDefterToplam"));
    total.setParameter(QStringLiteral("pCariID"), CariID);
    dao::Recordset sums = total.openRecordset(dao::Database::Snapshot);
    if (!sums.isOpen())
        return failure::Failed{sums.lastError()};
    // No row and a NULL sum end alike: the member stays unset instead of turning into 0.
    if (sums.recordCount() > 0) {
        m.borc = optionalCurrency(sums.value(QStringLiteral("Borc")));
        m.alacak = optionalCurrency(sums.value(QStringLiteral("Alacak")));
        if (const dao::Value adet = sums.value(QStringLiteral("Adet")); !adet.isNull())
            m.adet = adet.asDouble();
    }
    dao::QueryDef rows = db.queryDef(QStringLiteral("tblMalHareketCariDefter"));
    rows.setParameter(QStringLiteral("pCariID"), CariID);
    m.rows = rows.openRecordset(dao::Database::Snapshot);
    if (!m.rows.isOpen())
        return failure::Failed{m.rows.lastError()};
    return m;
}

dao::Recordset OpenCari(dao::Database& db, const QString& CariID)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot, {CariID});
}

bool OverCreditLimit(dao::Currency balance, const std::optional<dao::Currency>& maxBakiye)
{
    // A limit that is missing, zero or negative means no limit. Reaching it is allowed: at a limit
    // of 1000 a balance of 1000 passes and 1000.01 does not.
    return maxBakiye && *maxBakiye > dao::Currency() && balance > *maxBakiye;
}

// Only builds the text; whether it applies is for OverCreditLimit to decide. It begins with a dash
// and ends with a carriage return.
QString CreditWarningText(dao::Currency maxBakiye, const QString& tutarFormat)
{
    return QStringLiteral("-Bu müşteri hakkı olan ") + dao::formatAmount(maxBakiye, tutarFormat)
        + QStringLiteral(" bakiye sınırını geçmiş durumdadır. ")
        + QStringLiteral(" Bu müşterin daha fazla işlem yapılmasına izin verilemez...  ") + QLatin1Char('\r');
}

failure::Result<StoredDocument> ReadStoredDocument(dao::Database& db, qint32 HareketID)
{
    StoredDocument d;
    dao::Query head = db.query(QStringLiteral("SELECT CariID FROM tblMalHareketUst WHERE HareketID = ?"), {HareketID});
    // An unknown number is not a failure: the result is a success with found false. A header
    // without lines gives found true and an empty list.
    if (!head.next()) {
        if (!head.lastError().isEmpty())
            return failure::Failed{head.lastError()};
        return d;
    }
    d.found = true;
    d.CariID = head.value(0).asString();
    // The LEFT JOIN keeps lines whose stock card is gone; an inner join would drop them from the
    // document being corrected. The values below are read by position in this column order.
    dao::Query q = db.query(QStringLiteral(
        "SELECT a.StokID, s.Adi, a.Adet, a.FiyatSeviyesi, a.Fiyat, a.Kdv, a.KDVDahil, a.Zararli, a.ImalTarihi, a.Miadi,"
        " a.SarjNo, a.SeriNo"
        " FROM tblMalHareketAlt AS a LEFT JOIN tblStok AS s ON s.StokID = a.StokID"
        " WHERE a.HareketID = ? ORDER BY a.HareketAltID"),
        {HareketID});
    while (q.next()) {
        StoredLine l;
        l.StokID = q.value(0).asString();
        l.Adi = q.value(1).asString();
        l.Adet = q.value(2).asDouble();
        l.FiyatSeviyesi = q.value(3).asInt();
        l.Fiyat = q.value(4).asCurrency();
        l.Kdv = q.value(5).asDouble();
        l.KDVDahil = q.value(6).asBool();
        l.Zararli = q.value(7).asString();
        l.ImalTarihi = q.value(8).asString();
        l.Miadi = q.value(9).asString();
        l.SarjNo = q.value(10).asString();
        l.SeriNo = q.value(11).asString();
        d.lines.push_back(l);
    }
    // A failure part way gives up the whole document, so a shortened list of lines is not taken
    // for the full one.
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return d;
}

GoodsLine LineOfStored(const StoredLine& stored, const QString& tutarFormat)
{
    // The values follow the member order of GoodsLine; the {} is Tutar, worked out just below. A
    // line whose card is gone arrives with an empty name, so IsCompleteLine is false for it and
    // SumLines stops there until it is named.
    GoodsLine line{stored.StokID, stored.Adi, LineNumber::shownInMoneyFormat(stored.Adet), stored.FiyatSeviyesi,
                   LineAmount::shownInMoneyFormat(stored.Fiyat), LineNumber::plain(stored.Kdv), stored.KDVDahil,
                   {}, stored.Zararli, stored.ImalTarihi, stored.Miadi, stored.SarjNo, stored.SeriNo};
    UpdateLineTotal(line, tutarFormat);
    return line;
}

failure::Result<qint32> GetNextHareketID(dao::Database& db)
{
    return NextDocumentNumber(db, DocumentBook::Goods);
}

// Neither name nor total is part of the record: ReadStoredDocument takes the name from the stock
// card, and LineOfStored recomputes the total.
MalHareketAltKaydi StoredValuesOf(const GoodsLine& line, const QDate& today)
{
    MalHareketAltKaydi r;
    r.StokID = line.StokID;
    r.Adet = line.Adet.valueOrZero();
    // A missing level is stored as 0, not as the 1 used when a line is filled or a level is typed
    // wrongly.
    r.FiyatSeviyesi = line.FiyatNo.value_or(0);
    r.Fiyat = line.Fiyat.valueOrZero();
    r.Kdv = line.Kdv.valueOrZero();
    r.KDVDahil = line.KDVDahil.value_or(false);
    r.Zararli = line.Zararli.isEmpty() ? QString::fromUtf8(kBelirtilmemis) : line.Zararli;
    const QDate made = dao::parseDate(line.ImalTarihi);
    // The date is parsed and written again, so whatever form parseDate accepts is stored in the
    // one form of formatDate.
    r.ImalTarihi = dao::formatDate(made.isValid() ? made : today);
    const QDate expiry = dao::parseDate(line.Miadi);
    // The fallback counts from today, not from the manufacture date: made 01.03.2023, no expiry,
    // today 10.06.2024 stores 10.06.2026.
    r.Miadi = dao::formatDate(expiry.isValid() ? expiry : today.addYears(2));
    r.SarjNo = line.SarjNo.isEmpty() ? QString::fromUtf8(kBosNo) : line.SarjNo;
    r.SeriNo = line.SeriNo.isEmpty() ? QString::fromUtf8(kBosNo) : line.SeriNo;
    return r;
}
