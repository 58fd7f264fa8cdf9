/*
 * Prepares the figures and texts that printed documents show. GoodsDocumentForPrint reads a stored
 * document's rate and lines and hands them to GoodsFiguresOf, which also takes lines held in
 * memory, so both routes count alike. AmountInWords, CopiesOf and BakiyeBaslik work on single
 * values and need no database.
 */
#include "books/PrintedDocuments.h"

#include "books/LineTotal.h"
#include "books/mdlYaziyla.h"

#include <cmath>
#include <cstdlib>

std::optional<quint8> CopiesOf(const QString& text)
{
    const std::optional<double> n = dao::parseNumber(text);
    if (!n)
        return std::nullopt;
    // The range is tested after rounding, so 255.4 is accepted as 255; under the default rounding
    // mode 2.5 becomes 2.
    const double whole = std::nearbyint(*n);
    if (whole < 0 || whole > 255)
        return std::nullopt;
    return quint8(whole);
}

QString BakiyeBaslik(dao::Currency balance)
{
    return balance > dao::Currency() ? QStringLiteral("Bakiye (BORÇLU) :") : QStringLiteral("Bakiye (ALACAKLI) :");
}

failure::Result<std::optional<GoodsDocumentFigures>> GoodsDocumentForPrint(dao::Database& db, qint32 HareketID)
{
    const dao::Value rate = db.scalar(QStringLiteral("SELECT IFNULL(IskontoOrani, 0) FROM tblMalHareketUst WHERE HareketID = ?"),
                                      {HareketID});
    // IFNULL covers a header without a rate, so null here means no such document or a failed read.
    if (rate.isNull()) {
        if (!db.lastError().isEmpty())
            return failure::Failed{db.lastError()};
        return std::optional<GoodsDocumentFigures>();
    }
    dao::Query q = db.query(QStringLiteral("SELECT IFNULL(s.Adi, a.StokID), IFNULL(a.Adet, 0), IFNULL(a.Fiyat, 0), "
                                           "IFNULL(a.Kdv, 0), IFNULL(a.KDVDahil, 0) "
                                           "FROM tblMalHareketAlt AS a LEFT JOIN tblStok AS s ON s.StokID = a.StokID "
                                           "WHERE a.HareketID = ? ORDER BY a.HareketAltID"),
                            {HareketID});
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    std::vector<GoodsFigureLine> lines;
    while (q.next())
        lines.push_back({q.value(0).asString(), q.value(1).asDouble(), q.value(2).asCurrency(), q.value(3).asDouble(),
                         q.value(4).asBool()});
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return std::optional(GoodsFiguresOf(lines, rate.asDouble()));
}

GoodsDocumentFigures GoodsFiguresOf(const std::vector<GoodsFigureLine>& lines, double iskontoOrani)
{
    GoodsDocumentFigures doc;
    for (const GoodsFigureLine& l : lines) {
        const double net = l.KdvDahil ? double(l.Fiyat.raw()) / (1 + l.Kdv / 100) : double(l.Fiyat.raw());
        // The amount is taken from the unrounded net price. At 1.00 including 20% VAT and quantity
        // 3, the unit prints from 0.8333 but the amount is 2.5000, not 2.4999.
        PrintLine line{l.Adi, l.Adet, dao::Currency::fromRaw(std::llround(net)), dao::Currency::fromRaw(std::llround(net * l.Adet))};
        doc.curBrut += line.Tutar;
        doc.curGenelToplam += GoodsLineTotal(l.Fiyat, l.Kdv, l.KdvDahil, iskontoOrani, l.Adet);
        doc.lines.push_back(std::move(line));
    }
    doc.curIskonto = dao::Currency::product(doc.curBrut, iskontoOrani / 100);
    // VAT is the remainder, so it absorbs rounding differences and the printed figures always add
    // up. Gross 200, discount 20 and total 216 give 216 - 200 + 20 = 36, and a rate of 36 / 180 =
    // 20%.
    doc.curKdv = doc.curGenelToplam - doc.curBrut + doc.curIskonto;
    const dao::Currency base = doc.curBrut - doc.curIskonto;
    doc.strKdvOrani = base.isZero() ? QStringLiteral("0")
                                    : QString::number(qint64(std::nearbyint(doc.curKdv.toDouble() / base.toDouble() * 100)));
    return doc;
}

QString AmountInWords(dao::Currency amount, const QString& pattern)
{
    const qsizetype point = pattern.lastIndexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    // Rounding comes before the split so that a carry reaches the whole part: 1.999 at two
    // decimals becomes 2, with no kuruş.
    const std::int64_t raw = amount.rounded(decimals).raw();
    const std::int64_t magnitude = std::llabs(raw);
    // For 1234.5 the remainder is 5000, giving 50 and the text "1234,50"; a single digit is
    // padded, so 5 becomes "05".
    const std::int64_t kurus = magnitude % dao::Currency::Scale / 100; // the first two decimals
    QString text = QString::number(magnitude / dao::Currency::Scale);
    if (kurus != 0)
        text += QStringLiteral(",%1").arg(kurus, 2, 10, QLatin1Char('0'));
    if (raw < 0)
        text.prepend(QLatin1Char('-'));
    return FormatAmountText(text).value(); // digits, and a comma and two digits: always a number
}
