/*
 * Deletes a stored document together with its lines and the cash movement of its down payment,
 * committing once at the end. A goods header names that movement by id, while for a stockless
 * document StoksuzDownPaymentOf reads the identifying fields and DeleteStoksuzDownPayment matches
 * a movement by them. Either way the header has to be read before it is deleted, because it is
 * what leads to the movement.
 */
#include "books/DocumentDelete.h"

failure::Result<std::optional<DownPaymentKey>> StoksuzDownPaymentOf(dao::Database& db, qint32 HareketID, bool* found)
{
    *found = false;
    dao::Query q = db.query(QStringLiteral("SELECT CariID, Tarih, IFNULL(Pesinat, 0), IFNULL(Cikis, 0)"
                                           " FROM tblStoksuzHareketUst WHERE HareketID = ?"),
                            {HareketID});
    // No row can mean a missing document or a failed read; the error text tells them apart.
    if (!q.next()) {
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
        return std::optional<DownPaymentKey>();
    }
    *found = true;
    DownPaymentKey key{q.value(0).asString(), q.value(1).asString(), q.value(2).asCurrency(), q.value(3).asBool()};
    // A zero or negative amount counts as no down payment, but found stays true so the document
    // itself is still deleted.
    if (key.Pesinat <= dao::Currency())
        return std::optional<DownPaymentKey>();
    return std::optional(key);
}

bool DeleteStoksuzDownPayment(dao::Database& db, const DownPaymentKey& key)
{
    // MIN limits the delete to one row when several payments look alike. Without a match it yields
    // NULL, which equals no id, so nothing is deleted and the call still succeeds. The movement
    // runs opposite to the goods: a sale (Cikis true) is looked for with Cikis 0 and
    // kTahsilEdildi.
    return db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ("
                                     " SELECT MIN(HareketID) FROM tblCariHareket WHERE IFNULL(Tipi, 0) = 0 AND CariID = ?"
                                     " AND Tarih = ? AND Miktar = ? AND IFNULL(Cikis, 0) = ? AND Durumu = ?"
                                     " AND IFNULL(Iskonto, 0) = 0 AND IFNULL(PosID, 0) = 0 AND IFNULL(Maas, 0) = 0"
                                     " AND IFNULL(VadeFarki, 0) = 0)"),
                      {key.CariID, key.Tarih, QVariant::fromValue(key.Pesinat), !key.Cikis,
                       QString::fromUtf8(key.Cikis ? kTahsilEdildi : kOdemeYapildi)});
}

failure::Result<> DeleteGoodsDocument(dao::Database& db, qint32 HareketID)
{
    const auto fail = [&] { return failure::Result<>(failure::Failed{db.lastError()}); };
    dao::Transaction tx(db);
    const dao::ScalarRead read =
        db.scalarRead(QStringLiteral("SELECT IFNULL(PesinatID, 0) FROM tblMalHareketUst WHERE HareketID = ?"), {HareketID});
    if (!read.ok())
        return failure::Failed{read.error};
    const dao::Value& pesinat = read.value;
    // A null or 0 PesinatID means there is no movement to delete; the lines and header are still
    // deleted below.
    if (!pesinat.isNull() && pesinat.asLong() != 0
        && !db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {pesinat.asLong()}))
        return fail();
    if (!db.execute(QStringLiteral("DELETE FROM tblMalHareketAlt WHERE HareketID = ?"), {HareketID})
        || !db.execute(QStringLiteral("DELETE FROM tblMalHareketUst WHERE HareketID = ?"), {HareketID}))
        return fail();
    if (!tx.commit())
        return fail();
    return {};
}

failure::Result<bool> DeleteStoksuzHareket(dao::Database& db, qint32 HareketID)
{
    dao::Transaction transaction(db);
    bool found = false;
    const failure::Result<std::optional<DownPaymentKey>> downPayment = StoksuzDownPaymentOf(db, HareketID, &found);
    if (!downPayment.ok())
        return failure::Failed{downPayment.error()};
    // Nothing has been written yet, so leaving without a commit loses nothing.
    if (!found)
        return false;
    if (downPayment.value() && !DeleteStoksuzDownPayment(db, *downPayment.value()))
        return failure::Failed{db.lastError()};
    if (!db.execute(QStringLiteral("DELETE FROM tblStoksuzHareketAlt WHERE HareketID = ?"), {HareketID})
        || !db.execute(QStringLiteral("DELETE FROM tblStoksuzHareketUst WHERE HareketID = ?"), {HareketID}))
        return failure::Failed{db.lastError()};
    if (!transaction.commit())
        return failure::Failed{db.lastError()};
    return true;
}
