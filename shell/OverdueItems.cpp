#include "shell/OverdueItems.h"

#include "platform/dao/Dates.h"

namespace {

// Due-date condition of every query: both bounds included.
QString dueBetween(const QString& column)
{
    return QStringLiteral("date(%1) >= DateValue(:pIlk) AND date(%1) <= DateValue(:pSon)").arg(column);
}

// Amount to pay when the dealer pays (Cikis), else to receive.
void setAmount(OverdueItem& item, bool dealerPays, dao::Currency amount)
{
    (dealerPays ? item.odenecek : item.alinacak) = amount;
}

// Cheques and bonds at their due date (Tipi 1, 2) and card instalments (Tipi 3).
failure::Result<> collectMoneyRows(dao::Database& db, bool instalments, const dao::Params& range, std::vector<OverdueItem>& items)
{
    const QString where = instalments ? QStringLiteral("h.Tipi = 3")
                                      : QStringLiteral("h.Tipi IN (1, 2) AND h.Durumu = 'VADEDE'");
    dao::Query q = db.query(
        QStringLiteral("SELECT h.Vade, c.Adi, h.Tipi, h.Cikis, h.Miktar, h.Aciklama FROM tblCariHareket h "
                       "INNER JOIN tblCari c ON h.CariID = c.CariID WHERE %1 AND %2")
            .arg(where, dueBetween(QStringLiteral("h.Vade"))),
        range);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next()) {
        OverdueItem item;
        item.vade = q.value(0).asDate();
        const bool dealerPays = q.value(3).asBool();
        if (instalments)
            item.islem = QString::fromUtf8(q.utf8(1)) + QStringLiteral(" POS İŞLEMİ ")
                + (dealerPays ? QStringLiteral("HESABA GEÇTİ") : QStringLiteral("HESAPTAN ÇEKİLECEK"));
        else
            item.islem = QString::fromUtf8(q.utf8(1)) + (q.integer(2) == 1 ? QStringLiteral(" ÇEK ") : QStringLiteral(" SENET "))
                + (dealerPays ? QStringLiteral("BORCU") : QStringLiteral("ALACAĞI")) + QStringLiteral(" ÖDEME GÜNÜ");
        item.aciklama = QString::fromUtf8(q.utf8(5));
        setAmount(item, dealerPays, q.currency(4));
        items.push_back(std::move(item));
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return {};
}

// Goods documents on open account, not in instalments, due on another day than their date, with
// the total of their lines above 0, as the file keeps it. A credit sale is money to receive, a
// credit purchase money to pay.
failure::Result<> collectGoodsDocuments(dao::Database& db, const dao::Params& range, std::vector<OverdueItem>& items)
{
    dao::Query q = db.query(
        QStringLiteral("SELECT u.Vade, c.Adi, u.Cikis, u.Aciklama, d.Toplam FROM tblMalHareketUst u "
                       "INNER JOIN tblCari c ON u.CariID = c.CariID "
                       "INNER JOIN tblMalHareketToplam d ON d.HareketID = u.HareketID "
                       "WHERE u.OdemeTipi = 'AÇIK HESAP' AND IFNULL(u.Taksitli, 0) = 0 "
                       "AND date(u.Tarih) <> date(u.Vade) AND %1 AND d.Toplam > 0 ORDER BY u.HareketID")
            .arg(dueBetween(QStringLiteral("u.Vade"))),
        range);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    while (q.next()) {
        OverdueItem item;
        const bool sale = q.value(2).asBool();
        item.vade = q.value(0).asDate();
        item.islem = QString::fromUtf8(q.utf8(1)) + QLatin1Char(' ')
            + (sale ? QStringLiteral("VADELİ SATIŞI") : QStringLiteral("VADELİ ALIŞI")) + QStringLiteral(" ÖDEME GÜNÜ");
        item.aciklama = QString::fromUtf8(q.utf8(3));
        setAmount(item, !sale, q.currency(4));
        items.push_back(std::move(item));
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return {};
}

} // namespace

failure::Result<> CollectOverdueItems(dao::Database& db, const QDate& first, const QDate& last, std::vector<OverdueItem>& items)
{
    dao::Params range;
    range.set(QStringLiteral("pIlk"), dao::formatDate(first)).set(QStringLiteral("pSon"), dao::formatDate(last));
    if (failure::Result<> cheques = collectMoneyRows(db, false, range, items); !cheques.ok())
        return cheques;
    if (failure::Result<> documents = collectGoodsDocuments(db, range, items); !documents.ok())
        return documents;
    return collectMoneyRows(db, true, range, items);
}
