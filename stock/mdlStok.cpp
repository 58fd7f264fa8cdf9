/*
 * Builds the SQL for stock quantities, card lists and the transfer report, and checks and stores
 * warehouse transfers. The sums for one item run through the stored query Genel, whose text
 * openOnGenel replaces when another sum was asked last. SaveDepoTransfer turns names into ids,
 * asks GetDepoNet what the source warehouse holds, and writes only after that. The functions that
 * return a QString build text and touch no database.
 */
#include "stock/mdlStok.h"

#include "books/NameLookup.h"

namespace {

// Sums of one item's lines, over every warehouse or, with its transfers in and out, in one.
QString quantitySql(bool oneWarehouse)
{
    // Transfers are left out here: over every warehouse each would add the same amount to Giren
    // and Cikan and leave Net as it is. Lines of 10 in and 3 out give Giren 10, Cikan 3, Net 7.
    if (!oneWarehouse)
        return QStringLiteral(
            "SELECT a.StokID, "
            "SUM(CASE WHEN u.Cikis THEN 0 ELSE a.Adet END) AS Giren, "
            "SUM(CASE WHEN u.Cikis THEN a.Adet ELSE 0 END) AS Cikan, "
            "SUM(CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END) AS Net "
            "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
            "WHERE a.StokID = :pStokID GROUP BY a.StokID");
    // Goods lines and transfer rows are stacked with UNION ALL because UNION would drop equal
    // rows, and two lines of 5 pieces would count as one. The outer GROUP BY yields no row at all
    // when nothing was stacked.
    return QStringLiteral(
               "SELECT m.StokID, SUM(m.Giren) AS Giren, SUM(m.Cikan) AS Cikan, SUM(m.Giren) - SUM(m.Cikan) AS Net FROM ("
               "SELECT a.StokID AS StokID, CASE WHEN u.Cikis THEN 0 ELSE a.Adet END AS Giren, "
               "CASE WHEN u.Cikis THEN a.Adet ELSE 0 END AS Cikan "
               "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
               "WHERE a.StokID = :pStokID AND u.DepoID = :pDepoID UNION ALL %1) AS m GROUP BY m.StokID")
        .arg(DepoTransferSatirlari(QStringLiteral("= :pStokID"), QStringLiteral("= :pDepoID"), QStringLiteral(":pHaric")));
}

// The values travel as parameters, so the text depends only on which sum is asked: two
// GetDepoStock calls in a row write it once, a GetStokToplam between them forces two more writes.
// Callers must test isOpen() before reading.
dao::Recordset openOnGenel(dao::Database& db, const QString& sql, const dao::Params& params)
{
    dao::QueryDef genel = db.queryDef(QStringLiteral("Genel"));
    // The text rarely changes; writing it only then spares a disk write per call.
    if (genel.sql() != sql && !genel.setSql(sql))
        return {}; // not open; the reason is in db.lastError()
    for (auto it = params.named().constBegin(); it != params.named().constEnd(); ++it)
        genel.setParameter(it.key(), it.value());
    return genel.openRecordset(dao::Database::Snapshot);
}

} // namespace

// A transfer of 25000 from warehouse 1 to 2 gives Giren 2.5 when depo matches 2 and Cikan 2.5 when
// it matches 1. When depo matches both, it gives both rows, which cancel in the net.
QString DepoTransferSatirlari(const QString& stok, const QString& depo, const QString& haric)
{
    // Both pieces begin with AND because they follow the warehouse condition, in either half of
    // the union.
    const QString rest = (stok.isEmpty() ? QString() : QStringLiteral(" AND t.StokID ") + stok)
        + (haric.isEmpty() ? QString() : QStringLiteral(" AND t.IslemID <> ") + haric);
    // Dividing by 10000.0 and not 10000 keeps the fraction: integer division would turn 25000 into
    // 2.
    const QString amount = QStringLiteral("IFNULL(t.Miktar, 0) / 10000.0");
    return QStringLiteral("SELECT t.StokID AS StokID, %1 AS Giren, 0 AS Cikan FROM tblDepoIslem AS t WHERE t.HedefDepoID %2%3 "
                          "UNION ALL SELECT t.StokID, 0, %1 FROM tblDepoIslem AS t WHERE t.KaynakDepoID %2%3")
        .arg(amount, depo, rest);
}

dao::Recordset GetDepoStock(dao::Database& db, const QString& StokID, qint16 DepoID, qint32 HaricIslemID)
{
    // With HaricIslemID 0 no transfer is meant to be left out; 0 is also the number
    // SaveDepoTransfer takes for a transfer not yet stored.
    return openOnGenel(db, quantitySql(true),
                       dao::Params()
                           .set(QStringLiteral("pStokID"), StokID)
                           .set(QStringLiteral("pDepoID"), int(DepoID))
                           .set(QStringLiteral("pHaric"), HaricIslemID));
}

dao::Recordset GetStokToplam(dao::Database& db, const QString& StokID)
{
    return openOnGenel(db, quantitySql(false), dao::Params().set(QStringLiteral("pStokID"), StokID));
}

QString StokKartlariSql()
{
    // The condition also drops cards whose StokID is null, since comparing null with '' is not
    // true.
    return QStringLiteral(
        "SELECT s.StokID, s.Firma, s.Adi, s.Grup, s.Birimi, s.Kdv, s.KdvDahil, s.Alis, s.Fiyat1, s.Fiyat2, s.Fiyat3, "
        "s.Fiyat4, s.Reyon, s.Minimum, s.Standart, s.IlacGrubu, s.AktifMadde, s.RuhsatTarihi, s.RuhsatNo, "
        "s.Formulasyonu, s.Ambalaji, s.Aciklama FROM tblStok AS s WHERE s.StokID <> ''");
}

// cards must be an alias visible in the query that takes this select list: "c" makes each subquery
// look for a.StokID = c.StokID.
QString StokMiktarSutunlari(const QString& cards)
{
    // Each card's quantities from its own lines (the covering index on StokID) and their
    // documents' direction (the covering index on HareketID): the first cards show without
    // reading every line, and the list counts without summing any. Lines without a header count
    // in neither sum.
    auto sum = [&cards](const char* amount) {
        // INDEXED BY makes SQLite refuse the statement when that index does not exist, so renaming
        // or dropping the index breaks the list. IFNULL turns the null sum of a card without lines
        // into 0.
        return QStringLiteral("(SELECT IFNULL(SUM(%1), 0) FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u "
                              "INDEXED BY ix_tblMalHareketUst_Cikis ON u.HareketID = a.HareketID WHERE a.StokID = %2.StokID)")
            .arg(QString::fromLatin1(amount), cards);
    };
    // Net is summed on its own because a select list cannot refer to its own aliases Giren and
    // Cikan.
    return QStringLiteral("%1 AS Giren, %2 AS Cikan, %3 AS Net")
        .arg(sum("CASE WHEN u.Cikis THEN 0 ELSE a.Adet END"), sum("CASE WHEN u.Cikis THEN a.Adet ELSE 0 END"),
             sum("CASE WHEN u.Cikis THEN -a.Adet ELSE a.Adet END"));
}

QString StokListesiSql()
{
    return QStringLiteral("SELECT c.*, %1 FROM (%2) AS c").arg(StokMiktarSutunlari(QStringLiteral("c")), StokKartlariSql());
}

QString StokKartRaporuSql()
{
    // The cards with a name through the index by group and name (ties by row, the order of entry);
    // those without one (few) sorted and merged in.
    const QString cards = QStringLiteral("SELECT tblStok.*, tblStok.rowid AS mKart FROM tblStok");
    // The two conditions split the cards without overlap: a null name fails <> '' and is caught by
    // IS NULL, so each card prints once. The ORDER BY holds for the whole union, not just its
    // second half.
    return cards + QStringLiteral(" INDEXED BY ix_tblStok_Grup_Adi WHERE tblStok.Adi <> '' UNION ALL ") + cards
        + QStringLiteral(" WHERE tblStok.Adi IS NULL OR tblStok.Adi = '' ORDER BY Grup, Adi, mKart");
}

// CROSS JOIN makes SQLite keep the written join order, source warehouse first, which reading in
// index order depends on. Transfers whose stock card or target warehouse has no row do not appear.
QString DepoTransferRaporuSql(const QString& kosul)
{
    // A warehouse alone in its name: its transfers through the index by source and date, the
    // warehouses in the order of their names. The transfers of warehouses that share a name are
    // sorted together and merged in.
    const QString select = QStringLiteral(
        "SELECT tblDepoIslem.IslemID, tblDepoIslem.Tarih, tblStok.Adi AS Adi, tblDepo.Adi AS KaynakDepo, tblDepo_1.Adi AS HedefDepo, "
        "tblDepoIslem.Miktar, tblDepoIslem.Aciklama AS Aciklama, %1 AS mDepo FROM tblDepo%2 "
        "CROSS JOIN tblDepoIslem INDEXED BY ix_tblDepoIslem_Kaynak ON tblDepoIslem.KaynakDepoID = tblDepo.DepoID "
        "CROSS JOIN tblStok ON tblDepoIslem.StokID = tblStok.StokID "
        "CROSS JOIN tblDepo AS tblDepo_1 ON tblDepo_1.DepoID = tblDepoIslem.HedefDepoID WHERE %3");
    // IS instead of = lets two warehouses without a name count as sharing one; with = the
    // comparison would be null.
    const QString shared = QStringLiteral("EXISTS (SELECT 1 FROM tblDepo AS o WHERE o.Adi IS tblDepo.Adi AND o.DepoID <> tblDepo.DepoID)");
    // The parentheses keep an OR inside kosul from escaping the other conditions.
    const QString rest = kosul.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(kosul);
    // Warehouses 3 and 5 with the same name both get mDepo 0, so their transfers mix by date; with
    // their ids, all of 3 would print before 5. Handing the three texts to one arg call fills them
    // in a single pass, so a %1 inside kosul, as in a LIKE pattern, stays untouched.
    return select.arg(QStringLiteral("tblDepo.DepoID"), QStringLiteral(" INDEXED BY ix_tblDepo_Adi"), QStringLiteral("NOT ") + shared + rest)
        + QStringLiteral(" UNION ALL ") + select.arg(QStringLiteral("0"), QString(), shared + rest)
        + QStringLiteral(" ORDER BY KaynakDepo, mDepo, Tarih, IslemID");
}

failure::Result<dao::Currency> GetDepoNet(dao::Database& db, const QString& StokID, qint16 DepoID, qint32 HaricIslemID)
{
    // A recordset that did not open must not pass for one without rows: it would read as zero
    // stock, and SaveDepoTransfer would blame the quantity instead of the database.
    const dao::Recordset rs = GetDepoStock(db, StokID, DepoID, HaricIslemID);
    if (!rs.isOpen())
        return failure::Failed{db.lastError()};
    return rs.recordCount() > 0 ? dao::Currency::fromDouble(rs.value(QStringLiteral("Net")).asDouble()) : dao::Currency();
}

namespace {

TransferResult refused(const QString& message, TransferField field)
{
    return {TransferResult::Refused, message, field, 0};
}

TransferResult failed(const QString& error)
{
    return {TransferResult::Failed, error, TransferField::None, 0};
}

} // namespace

// The first check that fails ends the call, so nothing is written until all have passed.
TransferResult SaveDepoTransfer(dao::Database& db, const DepoTransferInput& t)
{
    if (t.StokAdi.isEmpty())
        return refused(QStringLiteral("Stok adını seçmeden işleminizi kaydedemezsiniz."), TransferField::Stock);
    if (t.KaynakDepo.isEmpty())
        return refused(QStringLiteral("Kaynak depoyu seçmeden işleminizi kaydedemezsiniz."), TransferField::Source);
    if (t.HedefDepo.isEmpty())
        return refused(QStringLiteral("Hedef depoyu seçmeden işleminizi kaydedemezsiniz."), TransferField::Target);
    // This must come before the quantity is dereferenced below. BadValue carries no message, only
    // the field.
    if (!t.Miktar)
        return {TransferResult::BadValue, {}, TransferField::Quantity, 0};
    if (t.Miktar->raw() <= 0)
        return refused(QStringLiteral("İşlem miktarını belirlemeden işleminizi kaydedemezsiniz."), TransferField::Quantity);
    if (t.KaynakDepo == t.HedefDepo)
        return refused(QStringLiteral("Kaynak depo ile hedef depo aynı olamaz."), TransferField::Target);

    // Names that match no row are refused, never stored as id 0.
    const failure::Result<QString> stok = GetStokID(db, t.StokAdi);
    if (!stok.ok())
        return failed(stok.error());
    const QString stokId = stok.value();
    if (stokId.isEmpty() || stokId == QLatin1String("0"))
        return refused(t.StokAdi + QStringLiteral(" adında bir stok kaydı bulunmamaktadır. Transfer gerçekleştirilemez."),
                       TransferField::Stock);
    qint32 depoIds[2] = {};
    // Each name is paired with its field so that a refusal in the loop points to the right box,
    // the source being looked up first.
    const std::pair<const QString*, TransferField> depolar[2] = {{&t.KaynakDepo, TransferField::Source},
                                                                 {&t.HedefDepo, TransferField::Target}};
    for (int i = 0; i < 2; ++i) {
        const failure::Result<qint32> depo = GetDepoID(db, *depolar[i].first);
        if (!depo.ok())
            return failed(depo.error());
        if (depo.value() == 0)
            return refused(*depolar[i].first + QStringLiteral(" adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez."),
                           depolar[i].second);
        depoIds[i] = depo.value();
    }
    // If 10 were on hand before a transfer took 4, correcting it to 8 must compare with 10;
    // counting the transfer itself would leave 6 and refuse it.
    const qint32 sourceId = depoIds[0], targetId = depoIds[1];
    // A correction checks against the stock without the transfer it corrects.
    const failure::Result<dao::Currency> net = GetDepoNet(db, stokId, qint16(sourceId), t.IslemID);
    if (!net.ok())
        return failed(net.error());
    // Equal amounts pass, so a transfer may empty the source warehouse.
    if (net.value().raw() < t.Miktar->raw())
        return refused(t.StokAdi + QStringLiteral(" stoğundan ") + t.KaynakDepo
                           + QStringLiteral(" deposunda istenen miktarda bulunmamaktadır. Transfer gerçekleştirilemez."),
                       TransferField::Quantity);
    if (!t.Tarih.isValid())
        return {TransferResult::BadValue, {}, TransferField::Date, 0};

    // The order must match the column list of the INSERT and the SET list of the UPDATE, as the
    // values are bound by position.
    const dao::Params values{t.Tarih, sourceId, targetId, stokId, QVariant::fromValue(*t.Miktar), t.Aciklama};
    if (t.IslemID == 0) {
        if (!db.execute(QStringLiteral("INSERT INTO tblDepoIslem (Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        values))
            return failed(db.lastError());
        return {TransferResult::Saved, {}, TransferField::None, qint32(db.lastInsertId())};
    }
    // A correction writes only into the transfer handed over.
    dao::Params update = values;
    // The number goes last, for the placeholder in the WHERE clause.
    update.add(t.IslemID);
    if (!db.execute(QStringLiteral("UPDATE tblDepoIslem SET Tarih = ?, KaynakDepoID = ?, HedefDepoID = ?, StokID = ?, "
                                   "Miktar = ?, Aciklama = ? WHERE IslemID = ?"),
                    update))
        return failed(db.lastError());
    // An UPDATE that matches no row is no database error; without this test, correcting a transfer
    // that is gone would be reported as Saved.
    if (db.rowsAffected() == 0)
        return failed(QStringLiteral("Düzeltilecek depo transferi bulunamadı."));
    return {TransferResult::Saved, {}, TransferField::None, t.IslemID};
}

