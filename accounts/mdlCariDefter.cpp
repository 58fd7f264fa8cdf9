/*
 * Builds one account's ledger in the work table tblCariDefter, then reads, sums, numbers and
 * deletes from it. FillCariDefter runs a series of INSERT ... SELECT statements assembled by the
 * helpers above it, and the order of insertion becomes the order of the ledger, since the readers
 * sort by rowid. SumCariDefter, CariDefterSql and NumberCariDefter work on whatever the last fill
 * left there, so a fill has to come first. Each line carries a kind and a source key (mIslemTipi,
 * mIslemKodu), which DeleteDefterKaynagi uses to find the document to delete. Debit goes to Borc
 * and credit to Alacak, and a positive balance means the account owes.
 */
#include "accounts/mdlCariDefter.h"

#include "books/LineTotal.h"
#include "books/DocumentDelete.h"
#include "platform/dao/Dates.h"


namespace {

// Every block's SELECT must give exactly these fourteen columns in this order: SQLite matches them
// by position, so the aliases inside the SELECTs do not protect against a swap.
const QString kInsert = QStringLiteral(
    "INSERT INTO tblCariDefter (mCariID, mTarih, mHesapAdi, mIslem, mAdet, Kdvsiz, mIskonto, KDV, Borc, Alacak, mAciklama, "
    "mIslemTipi, mIslemKodu, Vade) ");

// A date written into a text column, "dd.mm.yyyy".
QString shown(const QString& column)
{
    return QStringLiteral("strftime('%d.%m.%Y', %1)").arg(column);
}

// The range on a document date; an open side does not restrict.
QString inRange(const CariDefterKriteri& k, const QString& column)
{
    // The text begins with AND, so it can only follow an existing WHERE condition. The
    // placeholders appear only for a valid date, and FillCariDefter binds them under the same
    // test.
    QString sql;
    if (k.Baslangic.isValid())
        sql += QStringLiteral(" AND %1 >= :pBaslangic").arg(column);
    // The upper bound is the day after Bitis, exclusive, so movements with a time of day on the
    // last day still count: for 31 March the test is < 1 April, and 31 March 15:00 is in.
    if (k.Bitis.isValid())
        sql += QStringLiteral(" AND %1 < :pBitisSonrasi").arg(column);
    return sql;
}

// The amount of one goods line as an SQL expression. It refers to the aliases a (line) and u
// (document), so a statement using it must join both under those names.
QString goodsTotal()
{
    return GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                             QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
}

QString goodsDetail(const CariDefterKriteri& k)
{
    // A document with Cikis set is debited to the account, any other is credited. The due date is
    // shown as text only when it differs from the document's day, while the Vade column receives
    // it either way.
    return kInsert
        + QStringLiteral(
              "SELECT u.CariID, u.Tarih, u.FaturaNo, s.Adi || CASE WHEN IFNULL(u.Aciklama, '') <> '' THEN ' - ' || u.Aciklama ELSE '' END, "
              "a.Adet, a.Fiyat, u.IskontoOrani, a.Kdv, CASE WHEN u.Cikis THEN %1 ELSE 0 END, CASE WHEN u.Cikis THEN 0 ELSE %1 END, "
              "CASE WHEN date(u.Vade) = date(u.Tarih) THEN NULL ELSE %2 END, 1, u.HareketID, u.Vade "
              "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
              "INNER JOIN tblStok AS s ON s.StokID = a.StokID "
              "WHERE u.CariID = :pCariID%3 ORDER BY u.Tarih, u.HareketID, a.HareketAltID")
              .arg(goodsTotal(), shown(QStringLiteral("u.Vade")), inRange(k, QStringLiteral("u.Tarih")));
}

// One row per document and VAT rate.
QString goodsSummary(const CariDefterKriteri& k)
{
    // Sums the same line expression as goodsDetail, so both layouts reach the same total. A
    // document with two VAT rates gives two rows with the same mIslemKodu, and deleting through
    // either one addresses the whole document.
    return kInsert
        + QStringLiteral(
              "SELECT u.CariID, u.Tarih, u.FaturaNo, 'FATURA', SUM(a.Adet), 0, u.IskontoOrani, a.Kdv, "
              "SUM(CASE WHEN u.Cikis THEN %1 ELSE 0 END), SUM(CASE WHEN u.Cikis THEN 0 ELSE %1 END), "
              "CASE WHEN date(u.Vade) = date(u.Tarih) THEN NULL ELSE %2 END, 1, u.HareketID, u.Vade "
              "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
              "INNER JOIN tblStok AS s ON s.StokID = a.StokID "
              "WHERE u.CariID = :pCariID%3 GROUP BY u.HareketID, a.Kdv ORDER BY u.Tarih, u.FaturaNo, u.HareketID, a.Kdv")
              .arg(goodsTotal(), shown(QStringLiteral("u.Vade")), inRange(k, QStringLiteral("u.Tarih")));
}

// Money movements (card instalments included, bounced cheques and bonds not) and bank transfers
// with the account, in one block by date.
QString moneyAndBank(const CariDefterKriteri& k)
{
    // The discount is added to the amount because both settle the debt: 1000 paid with a discount
    // of 50 moves the balance by 1050. Vade takes the movement's own date, and the cheque's or
    // instalment's due date survives only as text in mAciklama. On one date, money movements (2)
    // sort before bank transfers (3).
    return kInsert
        + QStringLiteral(
              "SELECT mCariID, mTarih, mHesapAdi, mIslem, 0, 0, 0, 0, Borc, Alacak, mAciklama, mIslemTipi, mIslemKodu, Vade FROM ("
              "SELECT h.CariID AS mCariID, h.Tarih AS mTarih, h.BelgeNo AS mHesapAdi, "
              "CASE IFNULL(h.Tipi, 0) WHEN 0 THEN 'NAKİT' WHEN 1 THEN 'ÇEK' WHEN 2 THEN 'SENET' ELSE 'KREDİ KARTI' END "
              "|| CASE WHEN IFNULL(h.Aciklama, '') <> '' THEN ' (' || h.Aciklama || ')' ELSE '' END AS mIslem, "
              "CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) + IFNULL(h.Iskonto, 0) ELSE 0 END AS Borc, "
              "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) + IFNULL(h.Iskonto, 0) END AS Alacak, "
              "%1 AS mAciklama, 2 AS mIslemTipi, h.HareketID AS mIslemKodu, h.Tarih AS Vade "
              "FROM tblCariHareket AS h WHERE h.CariID = :pCariID%2 "
              "AND NOT (IFNULL(h.Tipi, 0) IN (1, 2) AND IFNULL(h.Durumu, '') = 'KARŞILIKSIZ EVRAK') "
              "UNION ALL "
              "SELECT b.CariID, b.Tarih, b.HareketID, "
              "'BANKA HAVALESİ ' || CASE WHEN IFNULL(b.Aciklama, '') <> '' THEN ' (' || b.Aciklama || ')' ELSE '' END, "
              "IFNULL(b.Yatan, 0), IFNULL(b.Cekilen, 0), NULL, 3, b.HareketID, b.Tarih "
              "FROM tblBankaHareket AS b WHERE b.CariID = :pCariID AND b.Tipi = 2%3"
              ") ORDER BY mTarih, mIslemTipi, mIslemKodu")
              .arg(shown(QStringLiteral("h.Vade")), inRange(k, QStringLiteral("h.Tarih")), inRange(k, QStringLiteral("b.Tarih")));
}

QString stocklessDetail(const CariDefterKriteri& k)
{
    // Each line is rounded to a whole stored unit by itself before anything is summed: 2.5 pieces
    // at 333 give 832.5, stored as 833. Sorting by a.rowid within a document keeps its lines in
    // stored order.
    return kInsert
        + QStringLiteral(
              "SELECT u.CariID, u.Tarih, u.HareketID, a.Adi, a.Adet, a.Fiyat, NULL, NULL, "
              "CASE WHEN u.Cikis THEN CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) ELSE 0 END, "
              "CASE WHEN u.Cikis THEN 0 ELSE CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) END, "
              "%1, 8, u.HareketID, u.Vade "
              "FROM tblStoksuzHareketUst AS u INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID "
              "WHERE u.CariID = :pCariID%2 ORDER BY u.HareketID, a.rowid")
              .arg(shown(QStringLiteral("u.Vade")), inRange(k, QStringLiteral("u.Tarih")));
}

QString stocklessSummary(const CariDefterKriteri& k)
{
    // Takes the total stored on the document, not a sum over its lines, so it matches
    // stocklessDetail only while Tutar agrees with them.
    return kInsert
        + QStringLiteral(
              "SELECT u.CariID, u.Tarih, u.HareketID, 'FATURA', NULL, NULL, NULL, NULL, "
              "CASE WHEN u.Cikis THEN IFNULL(u.Tutar, 0) ELSE 0 END, CASE WHEN u.Cikis THEN 0 ELSE IFNULL(u.Tutar, 0) END, "
              "%1, 8, u.HareketID, u.Vade FROM tblStoksuzHareketUst AS u WHERE u.CariID = :pCariID%2 ORDER BY u.HareketID")
              .arg(shown(QStringLiteral("u.Vade")), inRange(k, QStringLiteral("u.Tarih")));
}

// The salary from hiring to leaving, or to the end of the range (today when open).
QString salary()
{
    // Pays by the day at a thirtieth of the monthly salary: 45 days at 30000 give 45000. A leaving
    // date of 1899-12-30 counts as none, just like NULL, and a missing hiring date makes the
    // amount 0. The start of the range plays no part. The join on Tipi = 'PERSONEL' means other
    // accounts get no row.
    return kInsert
        + QStringLiteral(
              "SELECT p.CariID, :pSon, NULL, 'TOPLAM MAAŞ', NULL, NULL, NULL, NULL, NULL, "
              "IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL OR date(p.CikisTarihi) = '1899-12-30' "
              "THEN :pSon ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) * IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0), "
              "NULL, 4, 0, :pBugun FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID "
              "WHERE p.CariID = :pCariID AND c.Tipi = 'PERSONEL'");
}

DefterSilmeSonucu failed(const QString& message)
{
    return {DefterSilmeSonucu::Failed, message.isEmpty() ? QStringLiteral("Kayıt silinemedi.") : message};
}

} // namespace

failure::Result<VadeFarkiSonucu> FillCariDefter(dao::Database& db, const CariDefterKriteri& k)
{
    if (k.CariID.isEmpty())
        return VadeFarkiSonucu{};
    auto fail = [](const QString& message) {
        return failure::Failed{message.isEmpty() ? QStringLiteral("Cari hesap defteri hazırlanamadı.") : message};
    };

    // Closing day for the salary and the interest; the document blocks with an open end stay
    // unrestricted instead.
    const QDate son = k.Bitis.isValid() ? k.Bitis : k.Bugun;
    dao::Params params;
    params.set(QStringLiteral("pCariID"), k.CariID).set(QStringLiteral("pBugun"), dao::isoDate(k.Bugun))
        .set(QStringLiteral("pSon"), dao::isoDate(son));
    if (k.Baslangic.isValid())
        params.set(QStringLiteral("pBaslangic"), dao::isoDate(k.Baslangic));
    if (k.Bitis.isValid())
        params.set(QStringLiteral("pBitisSonrasi"), dao::isoDate(k.Bitis.addDays(1)));

    // The emptying and all inserts share this transaction, so any return before the commit gives
    // up the whole fill and not just its last step.
    dao::Transaction tx(db);
    if (!db.execute(QStringLiteral("Delete from tblCariDefter")))
        return fail(db.lastError());

    // The final false leaves the salary out of the carried balance. The salary line covers the
    // entire time since hiring, so including it here would count the earlier part twice.
    if (k.Baslangic.isValid()) {
        const failure::Result<CariBakiyeSonucu> balance = CalcCariBalance(db, k.CariID, kAcikBaslangic, k.Baslangic.addDays(-1),
                                                                          k.VadeFarki, k.Bilesik, k.Bugun, false);
        if (!balance.ok())
            return fail(balance.error());
        const CariBakiyeSonucu& devir = balance.value();
        // A zero balance writes no line. Otherwise one side gets the absolute amount and the other
        // zero: a balance of -250 becomes Alacak 250.
        if (devir.Bakiye != dao::Currency()) {
            const dao::Currency zero;
            if (!db.execute(QStringLiteral("INSERT INTO tblCariDefter (mCariID, mTarih, mIslem, Borc, Alacak, mIslemTipi) "
                                           "VALUES (?, ?, 'DEVREDEN BAKİYE', ?, ?, 7)"),
                            {k.CariID, dao::isoDate(k.Baslangic), QVariant::fromValue(devir.Bakiye > zero ? devir.Bakiye : zero),
                             QVariant::fromValue(devir.Bakiye < zero ? -devir.Bakiye : zero)}))
                return fail(db.lastError());
        }
    }

    // The order here is the order on screen and the order in which the running balance adds up.
    // Dates therefore ascend at most within a block, not across the ledger.
    const QStringList blocks = {k.Genel ? goodsSummary(k) : goodsDetail(k), moneyAndBank(k),
                                k.Genel ? stocklessSummary(k) : stocklessDetail(k), salary()};
    for (const QString& sql : blocks) {
        dao::Params used;
        // Passes each statement only the parameters it mentions. The test is a plain substring
        // search, so no parameter name may be the beginning of another: with pSon and a pSonrasi,
        // a statement using only the latter would be given both.
        for (auto it = params.named().cbegin(); it != params.named().cend(); ++it)
            if (sql.contains(QLatin1Char(':') + it.key()))
                used.set(it.key(), it.value());
        if (!db.execute(sql, used))
            return fail(db.lastError());
    }

    // Runs after the blocks because it is pointed at tblCariDefter, which they have just filled.
    // With interest switched off the rate is 0, but the call is still made, as its result is what
    // this function returns.
    const QDate faizBaslangic = k.Baslangic.isValid() ? k.Baslangic : kAcikBaslangic;
    const float oran = k.VadeFarki ? GunlukFaizOrani(k.GunlukFaiz, k.AylikFaiz) : 0.0f;
    const failure::Result<VadeFarkiSonucu> faiz =
        CalcVadeFarki(db, faizBaslangic, son, oran, k.Bilesik, QStringLiteral("tblCariDefter"));
    if (!faiz.ok())
        return fail(faiz.error());
    // Added only once the interest is known, and only when it is above zero. The line is dated
    // Bugun even if the range ends earlier.
    if (faiz.value().FaizToplami > dao::Currency()
        && !db.execute(QStringLiteral("INSERT INTO tblCariDefter (mCariID, mTarih, mIslem, Borc, Alacak, mIslemTipi) "
                                      "VALUES (?, ?, 'UYGULANAN VADE FARKI', ?, 0, 6)"),
                       {k.CariID, dao::isoDate(k.Bugun), QVariant::fromValue(faiz.value().FaizToplami)}))
        return fail(db.lastError());
    if (!tx.commit())
        return fail(db.lastError());
    return faiz;
}

QString DefterSuzmeSql(DefterSuzme suzme)
{
    // A NULL amount fails either comparison, so the salary line, whose Borc is NULL, is left out
    // under Borclar.
    switch (suzme) {
    case DefterSuzme::Borclar:
        return QStringLiteral("Borc > 0");
    case DefterSuzme::Alacaklar:
        return QStringLiteral("Alacak > 0");
    case DefterSuzme::Hepsi:
        break;
    }
    return {};
}

namespace {

// An amount as the screen reads it: empty is zero, a stored fraction rounds to the whole unit.
QString amount(const QString& column)
{
    // The cast keeps the sums integers, which SumCariDefter hands to Currency::fromRaw as raw
    // units.
    return QStringLiteral("CAST(ROUND(IFNULL(%1, 0)) AS INTEGER)").arg(column);
}

QString whereOf(DefterSuzme suzme)
{
    const QString condition = DefterSuzmeSql(suzme);
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

// The rows the filter shows, in stored order, with the given columns; among them may be the
// running balance as text (kBalanceText: absolute, in the money format :pFormat, then its side)
// and the position (kPosition).
QString numbered(const QString& columns, DefterSuzme suzme)
{
    // WHERE is applied before the window, so balance and position cover only the rows shown. With
    // debit 100, credit 40, debit 25 the balances run 100, 60, 85 unfiltered, but 100, 125 under
    // Borclar.
    return QStringLiteral("SELECT %1 FROM tblCariDefter%2 WINDOW w AS (ORDER BY rowid ROWS UNBOUNDED PRECEDING) ORDER BY rowid")
        .arg(columns, whereOf(suzme));
}

// FormatAmount is not an SQLite built-in, so the connection must have it registered. Any statement
// containing this text also needs :pFormat bound.
const QString kBalanceText = [] {
    const QString b = QStringLiteral("SUM(%1 - %2) OVER w").arg(amount(QStringLiteral("Borc")), amount(QStringLiteral("Alacak")));
    return QStringLiteral("FormatAmount(ABS(%1), :pFormat) || CASE WHEN %1 > 0 THEN ' (B)' WHEN %1 < 0 THEN ' (A)' ELSE ' ' END").arg(b);
}();
const QString kPosition = QStringLiteral("ROW_NUMBER() OVER w - 1");

} // namespace

failure::Result<DefterToplami> SumCariDefter(dao::Database& db, DefterSuzme suzme)
{
    DefterToplami t;
    dao::Query q = db.query(QStringLiteral("SELECT COUNT(*), IFNULL(SUM(%1), 0), IFNULL(SUM(%2), 0) FROM tblCariDefter%3")
                                .arg(amount(QStringLiteral("Borc")), amount(QStringLiteral("Alacak")), whereOf(suzme)));
    // An aggregate without GROUP BY gives one row even on an empty table, so having none here
    // means the query failed.
    if (!q.next())
        return failure::Failed{q.lastError().isEmpty() ? QStringLiteral("Cari hesap defteri okunamadı.") : q.lastError()};
    t.Satir = q.value(0).asInt();
    t.Borc = dao::Currency::fromRaw(q.value(1).asLong());
    t.Alacak = dao::Currency::fromRaw(q.value(2).asLong());
    return t;
}

QString CariDefterSql(DefterSuzme suzme)
{
    // Computes mTipi and Sno under the names of the stored columns, so a reader gets the same
    // column layout without NumberCariDefter having written anything.
    return numbered(QStringLiteral("mCariID, mTarih, mHesapAdi, mIslem, mAdet, Kdvsiz, mIskonto, KDV, Borc, Alacak, mAciklama, "
                                   "%1 AS mTipi, mIslemTipi, mIslemKodu, Vade, %2 AS Sno, VadeFarki")
                        .arg(kBalanceText, kPosition),
                    suzme);
}

failure::Result<DefterToplami> NumberCariDefter(dao::Database& db, DefterSuzme suzme, const QString& tutarFormat)
{
    const failure::Result<DefterToplami> t = SumCariDefter(db, suzme);
    // Nothing to number, so the update is skipped and the zero totals are returned as a success.
    if (!t.ok() || t.value().Satir == 0)
        return t;
    const QString rows = numbered(QStringLiteral("rowid AS id, %1 AS mTipi, %2 AS Sno").arg(kBalanceText, kPosition), suzme);
    // Rows outside the filter are not in v and keep the mTipi and Sno they had. The totals in t
    // remain valid, as Borc and Alacak are not touched.
    if (!db.execute(QStringLiteral("UPDATE tblCariDefter SET mTipi = v.mTipi, Sno = v.Sno FROM (%1) AS v WHERE tblCariDefter.rowid = v.id")
                        .arg(rows),
                    dao::Params().set(QStringLiteral("pFormat"), tutarFormat)))
        return failure::Failed{db.lastError()};
    return t;
}

// A card instalment is one row of a voucher: the voucher goes with all its instalments.
DefterSilmeSonucu DeleteCariHareket(dao::Database& db, qint64 HareketID)
{
    dao::Transaction tx(db);
    qint64 posId = 0;
    {
        // The inner block ends the query before the deletes start. A movement that is not found
        // counts as deleted, and nothing has been written by then.
        dao::Query q = db.query(QStringLiteral("SELECT IFNULL(Tipi, 0), IFNULL(PosID, 0) FROM tblCariHareket WHERE HareketID = ?"),
                                {HareketID});
        if (!q.next())
            return q.lastError().isEmpty() ? DefterSilmeSonucu{} : failed(q.lastError());
        if (q.value(0).asInt() == 3)
            posId = q.value(1).asLong();
    }
    bool ok = true;
    // posId is above zero only for a card instalment (Tipi 3) that belongs to a voucher. Its
    // sibling instalments go first, then the voucher itself.
    if (posId > 0)
        ok = db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE PosID = ? AND Tipi = 3"), {posId})
            && db.execute(QStringLiteral("DELETE FROM tblPos WHERE PosID = ?"), {posId});
    // Does the work for ordinary movements and for an instalment without a voucher. After a
    // voucher delete the row is already gone and this matches nothing, which is no error.
    ok = ok && db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {HareketID});
    if (!ok || !tx.commit())
        return failed(db.lastError());
    return {};
}

DefterSilmeSonucu DeleteDefterKaynagi(dao::Database& db, int mIslemTipi, qint64 mIslemKodu)
{
    switch (mIslemTipi) {
    case DefterMal: {
        const failure::Result<> deleted = DeleteGoodsDocument(db, qint32(mIslemKodu));
        return deleted.ok() ? DefterSilmeSonucu{} : failed(deleted.error());
    }
    case DefterPara:
        return DeleteCariHareket(db, mIslemKodu);
    case DefterStoksuz: {
        // The stockless document's own delete; one that is gone already leaves nothing to do.
        const failure::Result<bool> r = DeleteStoksuzHareket(db, qint32(mIslemKodu));
        if (r.ok())
            return {};
        return failed(r.error());
    }
    default:
        return {DefterSilmeSonucu::Refused, QStringLiteral("Bu satırı silemezsiniz")};
    }
}
