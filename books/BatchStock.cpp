/*
 * Builds the SQL text for stock per item and batch; nothing is run here. Both public statements
 * come from one template and differ just in line condition and grouping. The template takes its
 * aggregates from BatchFigureSql and its join from BatchLinesSql, so a statement a caller composes
 * from those two counts the same way.
 */
#include "books/BatchStock.h"

namespace {

QString batchStockSql(const QString& lines, const QString& groups)
{
    // The parentheses keep an OR inside lines from bypassing the batch number test.
    return QStringLiteral("SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, %1 AS Giren, %2 AS Cikan, %3 AS Net, %4 AS Alislar"
                          " %5 WHERE a.SarjNo IS NOT NULL AND (%6) GROUP BY %7")
        .arg(BatchFigureSql(BatchGiren), BatchFigureSql(BatchCikan), BatchFigureSql(BatchNet), BatchFigureSql(BatchAlislar),
             BatchLinesSql(), lines, groups);
}

} // namespace

QString BatchFigureSql(BatchStockColumn figure)
{
    switch (figure) {
    case BatchGiren:
        return QStringLiteral("TOTAL(CASE WHEN u.Cikis THEN 0 ELSE a.Adet END)");
    case BatchCikan:
        return QStringLiteral("TOTAL(CASE WHEN u.Cikis THEN a.Adet ELSE 0 END)");
    case BatchNet:
        // Purchases of 10 and 4 and a sale of 3 give Giren 14, Cikan 3 and Net 11.
        return QStringLiteral("TOTAL(CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END)");
    case BatchAlislar:
        // COUNT skips NULL, so sale lines drop out.
        return QStringLiteral("COUNT(CASE WHEN u.Cikis THEN NULL ELSE 1 END)");
    case BatchStokID:
    case BatchSarjNo:
        break;
    }
    return {};
}

QString BatchLinesSql()
{
    return QStringLiteral("FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID");
}

QString BatchStockSql(const QString& lines)
{
    return batchStockSql(lines, QStringLiteral("a.StokID, a.SarjNo"));
}

QString ItemBatchStockSql()
{
    // One item: grouping by its code too would compare it on every line for nothing.
    return batchStockSql(QStringLiteral("a.StokID = ?"), QStringLiteral("a.SarjNo"));
}
