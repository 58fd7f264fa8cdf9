#include "shell/OverdueItems.h"

#include "goods/LineTotal.h"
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

bool fail(const dao::Query& q, QString& error)
{
    error = q.lastError();
    return false;
}

// Cheques and bonds at their due date (Tipi 1, 2) and card instalments (Tipi 3).
bool collectMoneyRows(dao::Database& db, bool instalments, const dao::Params& range, std::vector<OverdueItem>& items, QString& error)
{
    const QString where = instalments ? QStringLiteral("h.Tipi = 3")
                                      : QStringLiteral("h.Tipi IN (1, 2) AND h.Durumu = 'VADEDE'");
    dao::Query q = db.query(
        QStringLiteral("SELECT h.Vade, c.Adi, h.Tipi, h.Cikis, h.Miktar, h.Aciklama FROM tblCariHareket h "
                       "INNER JOIN tblCari c ON h.CariID = c.CariID WHERE %1 AND %2")
            .arg(where, dueBetween(QStringLiteral("h.Vade"))),
        range);
    if (!q.isValid())
        return fail(q, error);
    while (q.next()) {
        OverdueItem item;
        item.vade = q.value(0).asDate();
        const bool dealerPays = q.value(3).asBool();
        if (instalments)
            item.islem = q.value(1).asString() + QStringLiteral(" POS İŞLEMİ ")
                + (dealerPays ? QStringLiteral("HESABA GEÇTİ") : QStringLiteral("HESAPTAN ÇEKİLECEK"));
        else
            item.islem = q.value(1).asString() + (q.value(2).asInt() == 1 ? QStringLiteral(" ÇEK ") : QStringLiteral(" SENET "))
                + (dealerPays ? QStringLiteral("BORCU") : QStringLiteral("ALACAĞI")) + QStringLiteral(" ÖDEME GÜNÜ");
        item.aciklama = q.value(5).asString();
        setAmount(item, dealerPays, q.value(4).asCurrency());
        items.push_back(item);
    }
    return q.lastError().isEmpty() || fail(q, error);
}

// Goods documents on open account, not in instalments, due on another day than their date.
// A credit sale is money to receive, a credit purchase money to pay.
bool collectGoodsDocuments(dao::Database& db, const dao::Params& range, std::vector<OverdueItem>& items, QString& error)
{
    dao::Query q = db.query(
        QStringLiteral("SELECT u.HareketID, u.Vade, c.Adi, u.Cikis, u.Aciklama, %2 FROM tblMalHareketUst u "
                       "INNER JOIN tblCari c ON u.CariID = c.CariID "
                       "INNER JOIN tblMalHareketAlt a ON a.HareketID = u.HareketID "
                       "WHERE u.OdemeTipi = 'AÇIK HESAP' AND IFNULL(u.Taksitli, 0) = 0 "
                       "AND date(u.Tarih) <> date(u.Vade) AND %1 ORDER BY u.HareketID")
            .arg(dueBetween(QStringLiteral("u.Vade")),
                 GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                   QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"))),
        range);
    if (!q.isValid())
        return fail(q, error);
    qint64 document = -1;
    bool sale = false;
    OverdueItem item;
    dao::Currency total;
    auto finish = [&] {
        if (document < 0 || total <= dao::Currency())
            return;
        setAmount(item, !sale, total);
        items.push_back(item);
    };
    while (q.next()) {
        if (q.value(0).asLong() != document) {
            finish();
            document = q.value(0).asLong();
            sale = q.value(3).asBool();
            item = OverdueItem();
            item.vade = q.value(1).asDate();
            item.islem = q.value(2).asString() + QLatin1Char(' ')
                + (sale ? QStringLiteral("VADELİ SATIŞI") : QStringLiteral("VADELİ ALIŞI")) + QStringLiteral(" ÖDEME GÜNÜ");
            item.aciklama = q.value(4).asString();
            total = dao::Currency();
        }
        total += q.value(5).asCurrency();
    }
    finish();
    return q.lastError().isEmpty() || fail(q, error);
}

} // namespace

bool CollectOverdueItems(dao::Database& db, const QDate& first, const QDate& last, std::vector<OverdueItem>& items, QString& error)
{
    dao::Params range;
    range.set(QStringLiteral("pIlk"), dao::formatDate(first)).set(QStringLiteral("pSon"), dao::formatDate(last));
    return collectMoneyRows(db, false, range, items, error) && collectGoodsDocuments(db, range, items, error)
        && collectMoneyRows(db, true, range, items, error);
}
