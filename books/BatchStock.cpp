#include "books/BatchStock.h"

namespace {

QString batchStockSql(const QString& lines, const QString& groups)
{
    return QStringLiteral("SELECT a.StokID AS StokID, a.SarjNo AS SarjNo,"
                          " TOTAL(CASE WHEN u.Cikis THEN 0 ELSE a.Adet END) AS Giren,"
                          " TOTAL(CASE WHEN u.Cikis THEN a.Adet ELSE 0 END) AS Cikan,"
                          " TOTAL(CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END) AS Net,"
                          " COUNT(CASE WHEN u.Cikis THEN NULL ELSE 1 END) AS Alislar"
                          " FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID"
                          " WHERE a.SarjNo IS NOT NULL AND (%1) GROUP BY %2")
        .arg(lines, groups);
}

} // namespace

QString BatchStockSql(const QString& lines)
{
    return batchStockSql(lines, QStringLiteral("a.StokID, a.SarjNo"));
}

QString ItemBatchStockSql()
{
    // One item: grouping by its code too would compare it on every line for nothing.
    return batchStockSql(QStringLiteral("a.StokID = ?"), QStringLiteral("a.SarjNo"));
}
