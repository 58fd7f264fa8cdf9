#include "stock/mdlStok.h"

#include "shell/Globals.h"

namespace {

// Sums of one item's lines; the warehouse condition is added for one warehouse.
QString quantitySql(bool oneWarehouse)
{
    return QStringLiteral(
               "SELECT a.StokID, "
               "SUM(CASE WHEN u.Cikis THEN 0 ELSE a.Adet END) AS Giren, "
               "SUM(CASE WHEN u.Cikis THEN a.Adet ELSE 0 END) AS Cikan, "
               "SUM(CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END) AS Net "
               "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
               "WHERE a.StokID = :pStokID%1 GROUP BY a.StokID")
        .arg(oneWarehouse ? QStringLiteral(" AND u.DepoID = :pDepoID") : QString());
}

dao::Recordset openOnGenel(const QString& sql, const dao::Params& params)
{
    dao::QueryDef genel = dbAktifFirma.queryDef(QStringLiteral("Genel"));
    // The text rarely changes; writing it only then spares a disk write per call.
    if (genel.sql() != sql && !genel.setSql(sql))
        return {}; // not open; the reason is in dbAktifFirma.lastError()
    for (auto it = params.named().constBegin(); it != params.named().constEnd(); ++it)
        genel.setParameter(it.key(), it.value());
    return genel.openRecordset(dao::Database::Snapshot);
}

} // namespace

dao::Recordset GetDepoStock(const QString& StokID, qint16 DepoID)
{
    return openOnGenel(quantitySql(true), dao::Params().set(QStringLiteral("pStokID"), StokID).set(QStringLiteral("pDepoID"), int(DepoID)));
}

dao::Recordset GetStokToplam(const QString& StokID)
{
    return openOnGenel(quantitySql(false), dao::Params().set(QStringLiteral("pStokID"), StokID));
}

QString StokListesiSql()
{
    // Each line finds its document's direction in two sets of document ids built once per reading;
    // the unary plus keeps SQLite from looking every line's header up in tblMalHareketUst instead,
    // which costs a random page read per line. Lines without a header count in neither sum.
    return QStringLiteral(
        "SELECT s.StokID, s.Firma, s.Adi, s.Grup, s.Birimi, s.Kdv, s.KdvDahil, s.Alis, s.Fiyat1, s.Fiyat2, s.Fiyat3, "
        "s.Fiyat4, s.Reyon, s.Minimum, s.Standart, s.IlacGrubu, s.AktifMadde, s.RuhsatTarihi, s.RuhsatNo, "
        "s.Formulasyonu, s.Ambalaji, s.Aciklama, "
        "IFNULL(m.Giren, 0) AS Giren, IFNULL(m.Cikan, 0) AS Cikan, IFNULL(m.Giren, 0) - IFNULL(m.Cikan, 0) AS Net "
        "FROM tblStok AS s LEFT JOIN ("
        "SELECT a.StokID AS mStokID, "
        "SUM(CASE WHEN a.HareketID IN (SELECT +HareketID FROM tblMalHareketUst WHERE NOT IFNULL(Cikis, 0)) "
        "THEN a.Adet ELSE 0 END) AS Giren, "
        "SUM(CASE WHEN a.HareketID IN (SELECT +HareketID FROM tblMalHareketUst WHERE Cikis) "
        "THEN a.Adet ELSE 0 END) AS Cikan "
        "FROM tblMalHareketAlt AS a GROUP BY a.StokID) AS m ON m.mStokID = s.StokID "
        "WHERE s.StokID <> ''");
}

bool HasStockLedger()
{
    return false; // the ledger comes with the stock reports
}

void ShowStokDefteri(const QString& StokID)
{
    // Connected to the stock movement ledger when that screen exists.
    Q_UNUSED(StokID)
}
