/*
 * Computes the kept document and batch figures from the goods lines, and fills or checks the kept
 * tables with them. DocumentTotalsSql and BatchTotalsSql define the full pass for both
 * RebuildKeptFigures and KeptFiguresDiffer, so a change to them affects filling and checking
 * together. Around a bulk write the order is SuspendKeptFigures, the writes, then
 * RestoreKeptFigures with the returned list, from which the triggers are created again.
 */
#include "books/KeptFigures.h"

#include "books/LineTotal.h"

namespace {

const QString kKeptTables = QStringLiteral("'tblMalHareketAlt', 'tblMalHareketUst'");

} // namespace

QString KeptQuantitySql(const QString& cikis)
{
    // Each line is rounded to an integer before it is summed, so the sum is exact and does not
    // depend on row order, which the EXCEPT comparison needs. A sale of 2.5 becomes -2500000; a
    // null direction takes the ELSE branch and counts as positive.
    return QStringLiteral("CAST(ROUND((CASE WHEN %1 THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * %2) AS INTEGER)")
        .arg(cikis)
        .arg(kKeptQuantityScale, 0, 'f', 1);
}

QString DocumentTotalsSql()
{
    // The inner join gives a document without lines no row at all, rather than a row of zeros.
    return QStringLiteral("SELECT u.HareketID, COUNT(*), SUM(%1) FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
                          "GROUP BY u.HareketID")
        .arg(GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                               QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet")));
}

QString BatchTotalsSql()
{
    // The last two columns cover purchases that have a price: the sum of unit prices, not weighted
    // by quantity, and their number. Purchases at 10 and 14 give 24 and 2, whatever their
    // quantities; a batch only sold gives 0 and 0. NOT INDEXED makes SQLite read the lines without
    // using an index on them.
    return QStringLiteral("SELECT a.StokID, a.SarjNo, COUNT(*), SUM(%1), IFNULL(SUM(CASE WHEN NOT IFNULL(u.Cikis, 0) THEN a.Fiyat END), 0), "
                          "COUNT(CASE WHEN NOT IFNULL(u.Cikis, 0) THEN a.Fiyat END) "
                          "FROM tblMalHareketAlt AS a NOT INDEXED INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID "
                          "GROUP BY a.StokID, a.SarjNo")
        .arg(KeptQuantitySql(QStringLiteral("u.Cikis")));
}

failure::Result<> RebuildKeptFigures(dao::Database& db)
{
    // Both tables are emptied before either is filled, and the first failure stops the chain. What
    // was done up to then stays in the caller's transaction, so the caller must not commit after a
    // failure.
    if (!db.execute(QStringLiteral("DELETE FROM tblMalHareketToplam")) || !db.execute(QStringLiteral("DELETE FROM tblStokPartiToplam"))
        || !db.execute(QStringLiteral("INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) %1").arg(DocumentTotalsSql()))
        || !db.execute(QStringLiteral("INSERT INTO tblStokPartiToplam (StokID, SarjNo, Satir, Miktar, AlisToplam, AlisSayisi) %1")
                           .arg(BatchTotalsSql())))
        return failure::Failed{db.lastError()};
    return {};
}

failure::Result<QStringList> SuspendKeptFigures(dao::Database& db)
{
    QStringList names, triggers;
    {
        // The names and statements are collected first and the query goes out of scope with this
        // block, so the schema is no longer being read when the triggers are dropped.
        dao::Query q = db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN (%1) ORDER BY rowid")
                                    .arg(kKeptTables));
        while (q.next()) {
            names << q.value(0).asString();
            triggers << q.value(1).asString();
        }
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
    }
    for (const QString& name : names)
        if (!db.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name)))
            return failure::Failed{db.lastError()};
    return triggers;
}

failure::Result<> RestoreKeptFigures(dao::Database& db, const QStringList& triggers)
{
    // The figures are made right before any trigger is back; if that fails, the triggers stay off.
    if (const failure::Result<> rebuilt = RebuildKeptFigures(db); !rebuilt.ok())
        return rebuilt;
    for (const QString& sql : triggers)
        if (!db.execute(sql))
            return failure::Failed{db.lastError()};
    return {};
}

failure::Result<QStringList> KeptFiguresDiffer(dao::Database& db)
{
    QStringList differ;
    const auto compare = [&](const QString& what, const QString& kept, const QString& full) -> failure::Result<> {
        // EXCEPT reports only rows missing from its right side, so it runs in both directions. A
        // row whose figures changed is therefore listed twice, once as kept and once as the full
        // pass has it.
        for (const auto& [from, other, side] : {std::tuple{kept, full, QStringLiteral("kept")}, std::tuple{full, kept, QStringLiteral("full pass")}}) {
            dao::Query q = db.query(QStringLiteral("%1 EXCEPT %2").arg(from, other));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.columnCount(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).asString());
                differ << QStringLiteral("%1, only in the %2: %3").arg(what, side, values.join(QStringLiteral(", ")));
            }
            if (!q.lastError().isEmpty())
                return failure::Failed{q.lastError()};
        }
        return {};
    };
    if (const failure::Result<> d = compare(QStringLiteral("document total"), QStringLiteral("SELECT HareketID, Satir, Toplam FROM tblMalHareketToplam"),
                                            DocumentTotalsSql());
        !d.ok())
        return failure::Failed{d.error()};
    if (const failure::Result<> b =
            compare(QStringLiteral("batch"), QStringLiteral("SELECT StokID, SarjNo, Satir, Miktar, AlisToplam, AlisSayisi FROM tblStokPartiToplam"),
                    BatchTotalsSql());
        !b.ok())
        return failure::Failed{b.error()};
    return differ;
}
