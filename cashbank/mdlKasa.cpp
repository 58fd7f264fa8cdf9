/*
 * Stores cash box entries, filters and totals the cash ledger, and removes a ledger line at the
 * table it came from. An entry is checked and its amounts parsed before the database is touched,
 * and every outcome goes back as a result value with a message. KasaDefteriWhere builds the clause
 * that KasaDefteriToplamlari appends to the saved ledger query. Deletion picks its table by the
 * line's kind and may revert or refuse instead.
 */
#include "cashbank/mdlKasa.h"

#include "platform/dao/Dates.h"
#include "books/NameLookup.h"

namespace {

// Refused names the field to return to; failed below carries only a message. Both leave the
// entry's ID at 0.
KasaIslemResult refused(const QString& message, KasaIslemField field)
{
    return {KasaIslemResult::Refused, message, field, 0};
}

KasaIslemResult failed(const QString& message)
{
    return {KasaIslemResult::Failed, message, KasaIslemField::None, 0};
}

// An amount box: empty is 0.
std::optional<dao::Currency> amount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return dao::Currency();
    // No value here means unreadable text, which SaveKasaIslem reports as a failure; a blank box
    // never gets this far.
    return dao::parseAmount(text);
}

} // namespace

KasaIslemResult SaveKasaIslem(dao::Database& db, const KasaIslemInput& in)
{
    // One filled box is enough, and the other is then stored as 0. The test looks at the text, so
    // a typed 0 passes.
    if (in.Odeme.trimmed().isEmpty() && in.Tahsilat.trimmed().isEmpty())
        return refused(QStringLiteral("Ödeme veya tahsilat belirleyiniz."), KasaIslemField::Odeme);
    if (in.Islem.isEmpty())
        return refused(QStringLiteral("Kasa İşlemi Adı kısmını boş geçemezsiniz."), KasaIslemField::Islem);
    if (!in.Tarih.isValid())
        return failed(QStringLiteral("Tarih geçerli değil."));
    const std::optional<dao::Currency> gider = amount(in.Odeme);
    if (!gider)
        return failed(QStringLiteral("Ödeme tutarı sayı değil: %1").arg(in.Odeme));
    const std::optional<dao::Currency> gelir = amount(in.Tahsilat);
    if (!gelir)
        return failed(QStringLiteral("Tahsilat tutarı sayı değil: %1").arg(in.Tahsilat));
    // Without a box name nothing is looked up and KasaID is stored as 0.
    const failure::Result<qint32> kasa = in.KasaAdi.isEmpty() ? 0 : GetKasaID(db, in.KasaAdi);
    if (!kasa.ok())
        return failed(kasa.error());
    const qint32 kasaId = kasa.value();
    // Bound by position: the order must match the column lists of both statements below, with
    // Gelir before Gider.
    dao::Params values{in.Tarih, in.Islem, in.Maliyet, in.Aciklama.isEmpty() ? QStringLiteral("-") : in.Aciklama,
                       QVariant::fromValue(*gelir), QVariant::fromValue(*gider), kasaId};
    if (in.KasaIslemID == 0) {
        if (!db.execute(QStringLiteral("INSERT INTO tblKasaIslem (Tarih, Islem, Maliyet, Aciklama, Gelir, Gider, KasaID) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        values))
            return failed(db.lastError());
        return {KasaIslemResult::Saved, {}, KasaIslemField::None, qint32(db.lastInsertId())};
    }
    // Added last because the WHERE placeholder comes after the seven assignments.
    values.add(in.KasaIslemID);
    if (!db.execute(QStringLiteral("UPDATE tblKasaIslem SET Tarih = ?, Islem = ?, Maliyet = ?, Aciklama = ?, Gelir = ?, "
                                   "Gider = ?, KasaID = ? WHERE KasaIslemID = ?"),
                    values))
        return failed(db.lastError());
    // An UPDATE that matches no row still succeeds, so the count has to show that the entry is
    // gone.
    if (db.rowsAffected() == 0)
        return failed(QStringLiteral("Düzeltilecek kasa işlemi bulunamadı."));
    return {KasaIslemResult::Saved, {}, KasaIslemField::None, in.KasaIslemID};
}

QString KasaDefteriSource(dao::Database& db)
{
    // The alias lets callers put a clause straight after this text.
    return QStringLiteral("(") + db.queryDef(QStringLiteral("KasaDefteri")).sql() + QStringLiteral(") AS KasaDefteri");
}

// Box 3 with payments only gives " Where mKasaID=3 AND mOdeme > 0"; no criteria add no clause. The
// leading blank separates it from the source's alias.
failure::Result<KasaDefteriFiltre> KasaDefteriWhere(dao::Database& db, const KasaDefteriKriter& k)
{
    KasaDefteriFiltre f;
    QStringList conditions;
    if (!k.KasaAdi.isEmpty()) {
        const failure::Result<qint32> kasa = GetKasaID(db, k.KasaAdi);
        if (!kasa.ok())
            return failure::Failed{kasa.error()};
        f.KasaID = kasa.value();
        conditions << QStringLiteral("mKasaID=%1").arg(f.KasaID);
    }
    // The value becomes part of the SQL text instead of a bound parameter, hence the quoting.
    if (!k.Islem.isEmpty())
        conditions << QStringLiteral("mIslem=") + dao::quote(k.Islem);
    if (k.IlkTarih)
        conditions << QStringLiteral("mTarih>=dateValue('%1')").arg(dao::formatDate(*k.IlkTarih));
    if (k.SonTarih)
        conditions << QStringLiteral("mTarih<=dateValue('%1')").arg(dao::formatDate(*k.SonTarih));
    if (k.Yon == KasaYonu::Odemeler)
        conditions << QStringLiteral("mOdeme > 0");
    else if (k.Yon == KasaYonu::Tahsilatlar)
        conditions << QStringLiteral("mTahsilat > 0");
    if (!conditions.isEmpty())
        f.clause = QStringLiteral(" Where ") + conditions.join(QStringLiteral(" AND "));
    return f;
}

failure::Result<KasaDefteriToplam> KasaDefteriToplamlari(dao::Database& db, const QString& clause)
{
    dao::Query q = db.query(QStringLiteral("Select sum(mOdeme) as Odeme, sum(mTahsilat) as Tahsilat from ") + KasaDefteriSource(db)
                            + clause);
    // A sum without grouping returns one row even when no line matches, so a missing row is
    // treated as a failure.
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return KasaDefteriToplam{q.value(0).asCurrency(), q.value(1).asCurrency()};
}

// mTipi selects the source table and mHareketID is the key within it, so the same number can mean
// different rows under different kinds.
KasaSilResult DeleteKasaHareketi(dao::Database& db, int mTipi, qint32 mHareketID)
{
    // kind is what a successful statement reports. Affected rows are not counted, so deleting an
    // absent row also reports Deleted.
    const auto run = [&db](const QString& sql, const dao::Params& params, KasaSilResult::Kind kind) {
        if (!db.execute(sql, params))
            return KasaSilResult{KasaSilResult::Failed, db.lastError()};
        return KasaSilResult{kind, {}};
    };
    switch (mTipi) {
    case 0: {
        dao::Query q = db.query(QStringLiteral("SELECT Tipi, IFNULL(Durumu, '') FROM tblCariHareket WHERE HareketID = ?"),
                                {mHareketID});
        if (!q.isValid())
            return {KasaSilResult::Failed, q.lastError()};
        if (!q.next())
            return {KasaSilResult::Deleted, {}}; // already gone
        const int tipi = q.value(0).asInt();
        const QString durumu = q.value(1).asString();
        // A cheque or bond stays on record: it loses its collected state and date, so the day's
        // cash report no longer counts it.
        if (tipi == 1 || tipi == 2)
            return run(QStringLiteral("UPDATE tblCariHareket SET Durumu = 'VADEDE', TahsilatTarihi = NULL WHERE HareketID = ?"),
                       {mHareketID}, KasaSilResult::Reverted);
        // Only cash movements with one of these two states are held back; with an empty state, for
        // example, the row is deleted below.
        if (tipi == 0 && (durumu == QStringLiteral("TAHSİL EDİLDİ") || durumu == QStringLiteral("ÖDEME YAPILDI")))
            return {KasaSilResult::Refused, QStringLiteral("Peşinat ödemesi ancak ait olduğu belge ile birlikte silinebilir.")};
        return run(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {mHareketID}, KasaSilResult::Deleted);
    }
    case 1:
        return run(QStringLiteral("DELETE FROM tblKasaIslem WHERE KasaIslemID = ?"), {mHareketID}, KasaSilResult::Deleted);
    case 2:
        // For a movement between a box and a bank account one row holds both sides, so the bank
        // side goes with it.
        return run(QStringLiteral("DELETE FROM tblBankaHareket WHERE HareketID = ?"), {mHareketID}, KasaSilResult::Deleted);
    default:
        return {KasaSilResult::Failed, QStringLiteral("Bilinmeyen kasa hareketi.")};
    }
}
