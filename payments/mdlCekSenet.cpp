/*
 * Builds the statement text of the cheque and bond list, sums that list, and changes the state of
 * stored documents. CekSenetSql turns the filter into one self-contained text without bound
 * parameters, and the totals wrap that same text, so list and sums cover the same rows. The
 * changes write to tblCariHareket and answer with a DurumSonucu: refused with a message when the
 * row does not qualify, failed with the database's error text otherwise. An endorsement reads and
 * checks first, then writes the copy and the source document, and commits last.
 */
#include "payments/mdlCekSenet.h"

#include "accounts/mdlCari.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"

#include <QStringList>

namespace {

// For text built without parameters. CekSenetSql tests isValid() before each use, so an unset
// bound never reaches this function.
QString dateLiteral(const QDate& d)
{
    return QStringLiteral("DateValue('%1')").arg(dao::formatDate(d));
}

DurumSonucu refused(const QString& message)
{
    return {DurumSonucu::Refused, message, 0};
}

DurumSonucu failed(dao::Database& db)
{
    return {DurumSonucu::Failed, db.lastError(), 0};
}

} // namespace

namespace {
// Shared by the builder and the totals, because the totals recognise this exact ending and cut it
// off.
const QString kListeSirasi = QStringLiteral(" ORDER BY h.HareketID");
} // namespace

QString CekSenetSql(const CekSenetFiltresi& f)
{
    // A given document names one of the dealer's bank accounts, except an endorsed copy, which keeps
    // the bank list's name of the document it copies.
    const QString kendiBankasi = QStringLiteral("IFNULL(h.Cikis, 0) <> 0 AND NOT %1").arg(CiroKopyasiKosulu(QStringLiteral("h")));
    // BankalarID holds a key of tblBanka or of tblBankalar, depending on the row. The same
    // condition stands plain in one join and negated in the other, so a row can match only one of
    // them and IFNULL picks the name found. A received cheque (Cikis 0) makes the condition 0 and
    // so takes its name from tblBankalar. The inner join on tblCari leaves out movements whose
    // account does not exist.
    QString sql = QStringLiteral(
        "SELECT h.TahsilatTarihi, h.HareketID, h.Aciklama, h.Tarih, c.Adi AS CariAdi, h.BelgeNo, "
        "CASE WHEN h.Tipi = 1 THEN ' ÇEK' ELSE ' SENET' END AS EvrakTipi, h.Durumu, h.Vade, "
        "CASE WHEN h.Cikis <> 0 THEN 0 ELSE h.Miktar END AS Alinan, "
        "CASE WHEN h.Cikis <> 0 THEN h.Miktar ELSE 0 END AS Verilen, "
        "IFNULL(b.Adi, bl.Adi) AS BankaAdi, h.Cikis "
        "FROM tblCariHareket AS h INNER JOIN tblCari AS c ON c.CariID = h.CariID "
        "LEFT JOIN tblBankalar AS bl ON bl.BankalarID = h.BankalarID AND NOT (%1) "
        "LEFT JOIN tblBanka AS b ON b.BankaID = h.BankalarID AND (%1) "
        // Read in the order of their codes, as listed and printed: the kind is no index to read by.
        "WHERE +h.Tipi IN (1, 2)").arg(kendiBankasi);
    // Each filter that is set adds one condition, and all are joined with AND. Texts go through
    // dao::quote because they become part of the statement itself.
    QStringList c;
    if (!f.Grup.isEmpty())
        c << QStringLiteral("c.Grup = ") + dao::quote(f.Grup);
    if (!f.CariAdi.isEmpty())
        c << QStringLiteral("c.Adi = ") + dao::quote(f.CariAdi);
    if (!f.Semt.isEmpty())
        c << QStringLiteral("c.Semt = ") + dao::quote(f.Semt);
    // Repeats the expression of the BankaAdi column, so the filter finds the name as listed,
    // whichever table it came from. A document without a bank yields NULL here and drops out.
    if (!f.BankaAdi.isEmpty())
        c << QStringLiteral("IFNULL(b.Adi, bl.Adi) = %1 COLLATE TURKISH").arg(dao::quote(f.BankaAdi));
    if (!f.CariTipi.isEmpty())
        c << QStringLiteral("c.Tipi = ") + dao::quote(f.CariTipi);
    // Both sides are cut to five characters, so "VADEDE" is compared as "VADED".
    if (!f.Durum.isEmpty())
        c << QStringLiteral("substr(h.Durumu, 1, 5) = %1 COLLATE TURKISH").arg(dao::quote(f.Durum.left(5)));
    if (f.EvrakTipi == 1 || f.EvrakTipi == 2)
        c << QStringLiteral("h.Tipi = %1").arg(f.EvrakTipi);
    // The first ten characters are the day without a time. A movement stored with a time on the
    // last day therefore still falls within the range, and both bounds are inclusive.
    if (f.TarihIlk.isValid())
        c << QStringLiteral("substr(h.Tarih, 1, 10) >= ") + dateLiteral(f.TarihIlk);
    if (f.TarihSon.isValid())
        c << QStringLiteral("substr(h.Tarih, 1, 10) <= ") + dateLiteral(f.TarihSon);
    if (f.VadeIlk.isValid())
        c << QStringLiteral("substr(h.Vade, 1, 10) >= ") + dateLiteral(f.VadeIlk);
    if (f.VadeSon.isValid())
        c << QStringLiteral("substr(h.Vade, 1, 10) <= ") + dateLiteral(f.VadeSon);
    for (const QString& condition : c)
        sql += QStringLiteral(" AND ") + condition;
    return sql + kListeSirasi;
}

QString CekSenetToplamSql(const QString& listSql)
{
    // The sums need no order: without the list's own, no sort of every document runs for them.
    const QString rows = listSql.endsWith(kListeSirasi) ? listSql.chopped(kListeSirasi.size()) : listSql;
    // SUM over no rows is NULL, so IFNULL makes an empty list give 0, 0 and a count of 0.
    return QStringLiteral("SELECT IFNULL(SUM(Alinan), 0), IFNULL(SUM(Verilen), 0), COUNT(*) FROM (%1)").arg(rows);
}

// An aggregate without grouping returns one row even for an empty list, so a missing row is
// treated as a failure too.
failure::Result<CekSenetToplami> ReadCekSenetToplami(dao::Database& db, const QString& listSql)
{
    dao::Query q = db.query(CekSenetToplamSql(listSql));
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return CekSenetToplami{q.value(0).asCurrency(), q.value(1).asCurrency(), q.value(2).asInt()};
}

// The kind is tested inside the UPDATE, so the id of a cash or card movement matches nothing and
// is refused like an unknown id. A status other than collected leaves the stored collection date
// as it is.
DurumSonucu ChangeEvrakDurumu(dao::Database& db, qint32 HareketID, const QString& durum, const QDate& bugun)
{
    const bool tahsil = durum == EvrakDurumu::TahsilEdildi;
    const QString sql = tahsil
        ? QStringLiteral("UPDATE tblCariHareket SET Durumu = ?, TahsilatTarihi = ? WHERE HareketID = ? AND Tipi IN (1, 2)")
        : QStringLiteral("UPDATE tblCariHareket SET Durumu = ? WHERE HareketID = ? AND Tipi IN (1, 2)");
    // The values must stand in the order of the question marks of the statement chosen above.
    const dao::Params p = tahsil ? dao::Params{durum, dao::isoDate(bugun), HareketID} : dao::Params{durum, HareketID};
    if (!db.execute(sql, p))
        return failed(db);
    if (db.rowsAffected() == 0)
        return refused(QStringLiteral("Seçili evrak bulunamadı."));
    return {};
}

DurumSonucu CiroEt(dao::Database& db, qint32 HareketID, const QString& cariAdi, const QDate& bugun)
{
    dao::Transaction t(db);
    // The left join still finds a document whose account is gone; the refusals below then depend
    // on the document alone.
    dao::Query doc = db.query(QStringLiteral("SELECT h.Tipi, h.Cikis, IFNULL(h.Durumu, ''), c.Adi FROM tblCariHareket AS h "
                                             "LEFT JOIN tblCari AS c ON c.CariID = h.CariID WHERE h.HareketID = ?"),
                              {HareketID});
    if (!doc.isValid())
        return failed(db);
    if (!doc.next() || (doc.value(0).asInt() != HareketCek && doc.value(0).asInt() != HareketSenet))
        return refused(QStringLiteral("Seçili evrak bulunamadı."));
    if (doc.value(1).asBool())
        return refused(QStringLiteral("Yalnızca alınmış bir evrak ciro edilebilir."));
    const QString durum = doc.value(2).asString();
    if (durum == EvrakDurumu::CiroEdildi)
        return refused(QStringLiteral("Bu evrak daha önce ciro edilmiş."));
    if (durum == EvrakDurumu::Karsiliksiz)
        return refused(QStringLiteral("Karşılıksız bir evrak ciro edilemez."));
    const QString kaynakAdi = doc.value(3).asString();

    dao::Query endorsee = db.query(QStringLiteral("SELECT CariID, Tipi FROM tblCari WHERE Adi = ? ORDER BY rowid LIMIT 1"), {cariAdi});
    if (!endorsee.isValid())
        return failed(db);
    if (!endorsee.next())
        return refused(QStringLiteral("Seçtiğiniz cari hesap adına uygun bir cari hesap bulunamadı"));
    const QString CariID = endorsee.value(0).asString();
    const bool personel = endorsee.value(1).asString() == kPersonelTipi;

    // The copy takes amount, due date, number and bank from the source row and replaces the date,
    // account, status, note, direction, Maas flag and PosID. BankalarID is copied unchanged and so
    // still points into the bank list. The note ending with CiroNotuEki() is what tells
    // CekSenetSql to look there, although the copy is a given document.
    if (!db.execute(QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Vade, Durumu, TahsilatTarihi, "
                                   "Aciklama, BelgeNo, BankalarID, KasaID, Cikis, Tipi, Kasasiz, VadeFarki, Maas, PosID) "
                                   "SELECT ?, ?, Miktar, Iskonto, Vade, ?, TahsilatTarihi, ?, BelgeNo, BankalarID, KasaID, 1, "
                                   "Tipi, Kasasiz, VadeFarki, ?, 0 FROM tblCariHareket WHERE HareketID = ?"),
                    {dao::isoDate(bugun), CariID, EvrakDurumu::Vadede, kaynakAdi + CiroNotuEki(), personel, HareketID}))
        return failed(db);
    DurumSonucu r;
    // Taken right after the insert, while the last inserted row is still the copy.
    r.KopyaID = qint32(db.lastInsertId());
    // The commit is tried only when this update succeeded.
    if (!db.execute(QStringLiteral("UPDATE tblCariHareket SET Durumu = ?, Aciklama = ? WHERE HareketID = ?"),
                    {EvrakDurumu::CiroEdildi, kaynakAdi + QStringLiteral(" HESABINDAN CİRO EDİLDİ"), HareketID})
        || !t.commit())
        return failed(db);
    return r;
}
