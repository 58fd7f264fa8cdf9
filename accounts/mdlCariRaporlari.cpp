#include "accounts/mdlCariRaporlari.h"

#include "accounts/mdlCalculatings.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "books/LineTotal.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

const char* const kMizanColumns[] = {"Grup", "Grup2", "Donem", "Semt"};

// The weekday of a stored date in capitals.
QString weekday(const QString& column)
{
    return QStringLiteral("CASE strftime('%w', %1) WHEN '0' THEN 'PAZAR' WHEN '1' THEN 'PAZARTESİ' WHEN '2' THEN 'SALI' "
                          "WHEN '3' THEN 'ÇARŞAMBA' WHEN '4' THEN 'PERŞEMBE' WHEN '5' THEN 'CUMA' WHEN '6' THEN 'CUMARTESİ' END")
        .arg(column);
}

} // namespace

failure::Result<MizanSonucu> CalcMizan(dao::Database& db, const MizanKriteri& k, const Ilerleme& ilerleme)
{
    MizanSonucu r;
    auto fail = [](const QString& message) {
        return failure::Failed{message.isEmpty() ? QStringLiteral("Mizan hesaplanamadı.") : message};
    };

    QStringList where;
    dao::Params selection;
    for (int i = 0; i < 4; ++i) {
        if (k.Liste[i].isEmpty())
            continue;
        const QString name = QStringLiteral("pListe%1").arg(i);
        where << QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(QString::fromLatin1(kMizanColumns[i]), name);
        selection.set(name, dao::likeEscape(k.Liste[i]) + QLatin1Char('%'));
    }
    if (!k.HesapTipi.isEmpty()) {
        where << QStringLiteral("Tipi = :pTipi");
        selection.set(QStringLiteral("pTipi"), k.HesapTipi);
    }
    if (!k.FiyatGrubu.isEmpty()) {
        where << QStringLiteral("FiyatGrubu = :pFiyatGrubu");
        selection.set(QStringLiteral("pFiyatGrubu"), k.FiyatGrubu);
    }

    struct Row {
        QString CariID, Adi, Adres;
        dao::Currency borc, alacak, faiz;
    };
    std::vector<Row> rows;
    {
        dao::Query q = db.query(QStringLiteral("SELECT CariID, Adi, Adres FROM tblCari%1 ORDER BY CariID")
                                    .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                                selection);
        while (q.next())
            rows.push_back(Row{q.value(0).asString(), q.value(1).asString(), q.value(2).asString(), {}, {}, {}});
        if (!q.lastError().isEmpty())
            return fail(q.lastError());
    }
    r.Secilen = int(rows.size());
    if (r.Secilen == 0)
        return r;

    // Every account's figures from one grouped pass over the movements, as the engine gives each.
    // The pass is told in accounts: the share of the movements read, of the selected accounts.
    const auto hesaplar = [&](qint64 done, qint64 total) {
        return !ilerleme || ilerleme(total > 0 ? r.Secilen * done / total : 0, r.Secilen);
    };
    const failure::Result<CariBakiyeleriSonucu> balances =
        CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, k.VadeFarki, k.Bilesik, k.Bugun, hesaplar);
    if (!balances.ok())
        return fail(balances.error());
    const CariBakiyeleriSonucu& all = balances.value();
    if (all.durduruldu) {
        r.durduruldu = true;
        return r;
    }
    for (Row& row : rows) {
        const auto it = all.bakiyeler.constFind(row.CariID);
        if (it == all.bakiyeler.constEnd())
            continue;
        row.borc = it->BorcToplam;
        row.alacak = it->AlacakToplam;
        row.faiz = it->VadeFarki;
    }

    const dao::Currency zero;
    for (const Row& row : rows) {
        const dao::Currency net = row.borc - row.alacak + row.faiz;
        const bool listed = k.Secim == MizanSecimi::Borclular ? net > zero
            : k.Secim == MizanSecimi::Alacaklilar            ? net < zero
                                                              : !(k.SifirGizle && net == zero);
        if (!listed)
            continue;
        const dao::Currency shown = net < zero ? -net : net;
        r.Satirlar.push_back({row.CariID, row.Adi, row.Adres.isEmpty() ? QStringLiteral(" ") : row.Adres, row.borc, row.alacak,
                              row.faiz, shown,
                              net < zero ? QStringLiteral("ALACAKLI") : net > zero ? QStringLiteral("BORÇLU") : QString()});
        ++r.Satir;
        r.Borc += row.borc;
        r.Alacak += row.alacak;
        r.VadeFarki += row.faiz;
        r.Net += shown;
    }
    // In the printout's order, so that it reads the work table as WriteMizanSatirlari leaves it: by
    // name in Turkish order, accounts of one name in the order of their codes.
    std::stable_sort(r.Satirlar.begin(), r.Satirlar.end(),
                     [](const MizanSatiri& a, const MizanSatiri& b) { return dao::trCompare(a.Adi, b.Adi) < 0; });
    return r;
}

failure::Result<> WriteMizanSatirlari(dao::Database& db, const std::vector<MizanSatiri>& satirlar)
{
    dao::Transaction tx(db);
    if (!db.execute(QStringLiteral("DELETE FROM tblCariDefter")))
        return failure::Failed{db.lastError()};
    dao::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO tblCariDefter (mCariID, mHesapAdi, mIslem, Borc, Alacak, VadeFarki, Kdvsiz, mAciklama) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const MizanSatiri& row : satirlar)
        if (!insert.execute({row.CariID, row.Adi, row.Adres, QVariant::fromValue(row.Borc), QVariant::fromValue(row.Alacak),
                             QVariant::fromValue(row.VadeFarki), QVariant::fromValue(row.Net), row.Durumu}))
            return failure::Failed{insert.lastError()};
    if (!tx.commit())
        return failure::Failed{db.lastError()};
    return {};
}

namespace {

// The sources of the due items, each one statement with the same columns (CariID, Vade, Gun,
// Islem, Aciklama, Odenecek, Alinacak, Tipi), then Kaynak (which source) and S1 .. S6: the order
// in which the source's rows that print alike (same due date and text) come, as the index each
// was read by gave them when the report was filled into the work table first.
QStringList vadeliKaynaklari()
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    const QString h = weekday(QStringLiteral("h.Vade")), u = weekday(QStringLiteral("u.Vade"));
    // The kind is no index to read the movements by: they are read by due date.
    return {
        // Cheques and bonds, in any status.
        QStringLiteral("SELECT h.CariID AS CariID, h.Vade AS Vade, %1 AS Gun, "
                       "c.Adi || CASE WHEN h.Tipi = 1 THEN ' ÇEK ' ELSE ' SENET ' END || CASE WHEN h.Cikis THEN 'BORCU' ELSE 'ALACAĞI' END "
                       "|| ' ÖDEME GÜNÜ' AS Islem, h.Aciklama AS Aciklama, "
                       "CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END AS Odenecek, "
                       "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END AS Alinacak, 0 AS Tipi, 0 AS Kaynak, "
                       "h.TahsilatTarihi AS S1, h.PosID AS S2, h.Durumu AS S3, h.Kasasiz AS S4, h.HareketID AS S5, NULL AS S6 "
                       "FROM tblCariHareket AS h INNER JOIN tblCari AS c ON c.CariID = h.CariID WHERE +h.Tipi IN (1, 2)")
            .arg(h),
        // Open-account goods documents with a due date of their own, one row per line: a sale
        // (Cikis) is money to receive, a purchase money to pay.
        QStringLiteral("SELECT u.CariID AS CariID, u.Vade AS Vade, %1 AS Gun, "
                       "c.Adi || ' ' || CASE WHEN u.Cikis THEN 'VADELİ SATIŞ' ELSE 'VADELİ ALIŞ' END || ' ÖDEME GÜNÜ' AS Islem, "
                       "u.Aciklama AS Aciklama, CASE WHEN u.Cikis THEN 0 ELSE %2 END AS Odenecek, "
                       "CASE WHEN u.Cikis THEN %2 ELSE 0 END AS Alinacak, 1 AS Tipi, 1 AS Kaynak, "
                       "u.HareketID AS S1, a.Adet AS S2, a.Fiyat AS S3, a.Kdv AS S4, a.KDVDahil AS S5, a.HareketAltID AS S6 "
                       "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
                       "INNER JOIN tblCari AS c ON c.CariID = u.CariID "
                       "WHERE u.OdemeTipi = 'AÇIK HESAP' AND %2 > 0 AND date(u.Tarih) <> date(u.Vade)")
            .arg(u, goodsTotal),
        // Open-account stockless documents likewise.
        QStringLiteral("SELECT u.CariID AS CariID, u.Vade AS Vade, %1 AS Gun, "
                       "c.Adi || ' ' || CASE WHEN u.Cikis THEN 'VADELİ SATIŞ' ELSE 'VADELİ ALIŞ' END || ' ÖDEME GÜNÜ' AS Islem, "
                       "u.Aciklama AS Aciklama, CASE WHEN u.Cikis THEN 0 ELSE u.Tutar END AS Odenecek, "
                       "CASE WHEN u.Cikis THEN u.Tutar ELSE 0 END AS Alinacak, 1 AS Tipi, 2 AS Kaynak, "
                       "u.HareketID AS S1, NULL AS S2, NULL AS S3, NULL AS S4, NULL AS S5, NULL AS S6 "
                       "FROM tblStoksuzHareketUst AS u INNER JOIN tblCari AS c ON c.CariID = u.CariID "
                       "WHERE u.OdemeTipi = 'AÇIK HESAP' AND u.Tutar > 0 AND date(u.Tarih) <> date(u.Vade)")
            .arg(u),
        // Card instalments.
        QStringLiteral("SELECT h.CariID AS CariID, h.Vade AS Vade, %1 AS Gun, "
                       "c.Adi || ' POS İŞLEMİ ' || CASE WHEN h.Cikis THEN 'HESABA GEÇTİ' ELSE 'HESAPTAN ÇEKİLECEK' END AS Islem, "
                       "h.Aciklama AS Aciklama, CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END AS Odenecek, "
                       "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END AS Alinacak, 2 AS Tipi, 3 AS Kaynak, "
                       "h.TahsilatTarihi AS S1, h.PosID AS S2, h.Durumu AS S3, h.Kasasiz AS S4, h.HareketID AS S5, NULL AS S6 "
                       "FROM tblCariHareket AS h INNER JOIN tblCari AS c ON c.CariID = h.CariID WHERE +h.Tipi = 3")
            .arg(h),
    };
}

} // namespace

QString VadeliKosulu(const VadeliKriteri& k)
{
    QStringList where;
    if (k.HesapSecili)
        where << QStringLiteral("CariID = ") + dao::quote(k.CariID);
    QStringList kinds;
    for (int i = 0; i < 4; ++i)
        if (k.Turler[i])
            kinds << QString::number(i);
    if (!kinds.isEmpty())
        where << QStringLiteral("Tipi IN (%1)").arg(kinds.join(QStringLiteral(", ")));
    if (k.Secim == 0)
        where << QStringLiteral("Odenecek > 0");
    else if (k.Secim == 1)
        where << QStringLiteral("Alinacak > 0");
    where << QStringLiteral("Vade >= '%1' AND Vade < '%2'").arg(dao::isoDate(k.Ilk), dao::isoDate(k.Son.addDays(1)));
    return where.join(QStringLiteral(" AND "));
}

QString VadeliRaporSql(const VadeliKriteri& k)
{
    // Each source read by due date and merged: the rows come in the printed order (due date, then
    // text), those that print alike in the order of their sources and then as they were written.
    const QString kosul = VadeliKosulu(k);
    QStringList parts;
    for (const QString& source : vadeliKaynaklari())
        parts << QStringLiteral("SELECT Vade AS mTarih, Gun AS mTipi, Islem AS mHesapAdi, IFNULL(Aciklama, '') AS mIslem, "
                                "Odenecek AS Borc, Alinacak AS Alacak, Kaynak, S1, S2, S3, S4, S5, S6 FROM (%1) WHERE %2")
                     .arg(source, kosul);
    return parts.join(QStringLiteral(" UNION ALL "))
        + QStringLiteral(" ORDER BY mTarih, mHesapAdi COLLATE TURKISH, Kaynak, S1, S2, S3, S4, S5, S6");
}

failure::Result<> FillVadeliIslemler(dao::Database& db, const VadeliKriteri& k)
{
    dao::Transaction tx(db);
    const bool ok = db.execute(QStringLiteral("DELETE FROM tblCariDefter"))
        && db.execute(QStringLiteral("INSERT INTO tblCariDefter (mTarih, mTipi, mHesapAdi, mIslem, Borc, Alacak) "
                                     "SELECT mTarih, mTipi, mHesapAdi, mIslem, Borc, Alacak FROM (%1)")
                          .arg(VadeliRaporSql(k)))
        && tx.commit();
    if (!ok)
        return failure::Failed{db.lastError()};
    return {};
}

namespace {

// A number put into JSON as it is: JSON writes a real with 15 digits, so a real goes as the text
// of all 17 of its digits, which numberFromJson turns back into the very same real.
QString exactInJson(const QString& value)
{
    return QStringLiteral("IIF(typeof(%1) = 'real', printf('%!.17g', %1), %1)").arg(value);
}

QString numberFromJson(int at)
{
    const QString value = QStringLiteral("json_extract(j.value, '$[%1]')").arg(at);
    return QStringLiteral("IIF(json_type(j.value, '$[%1]') = 'text', CAST(%2 AS REAL), %2)").arg(at).arg(value);
}

// The per-item report: each account name's lines summed per item and price, the names walked in
// the order of their index and each name's sums made on their own (its few lines), so that the
// first names print at once. A name's sums come as one JSON array of [item, quantity, price,
// amount] rows in item and price order, unfolded by json_each; a name without lines gives none.
QString KalemliSql(const QString& kalemSql, QStringList where)
{
    where.prepend(QStringLiteral("tblCari.Adi IS n.Adi"));
    return QStringLiteral("SELECT n.Adi AS \"tblCari.Adi\", json_extract(j.value, '$[0]') AS \"tblStok.Adi\", "
                          "%3 AS Miktar, %4 AS Fiyat, json_extract(j.value, '$[3]') AS Tutar "
                          "FROM (SELECT DISTINCT Adi FROM tblCari ORDER BY Adi) AS n, "
                          "json_each((SELECT json_group_array(json(Kalem)) FROM (%1 WHERE %2 "
                          "GROUP BY tblStok.Adi, tblMalHareketAlt.Fiyat ORDER BY tblStok.Adi, tblMalHareketAlt.Fiyat))) AS j")
        .arg(kalemSql, where.join(QStringLiteral(" AND ")), numberFromJson(1), numberFromJson(2));
}

} // namespace

QString BuildHareketSQL(const HareketRaporKriteri& k)
{
    // The reports read in their printed order, so that their pages come as the rows do: accounts by
    // name from their index, each account's documents by date; or documents by date. Lines that tie
    // print in the order of their codes, as the unordered read gave them. The joins are inner joins
    // written in the order they are walked (CROSS JOIN keeps it).
    static const char* const kByAccount =
        " FROM tblCari CROSS JOIN tblMalHareketUst ON tblMalHareketUst.CariID = tblCari.CariID"
        " CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID"
        " INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID";
    static const char* const kByDate =
        " FROM tblMalHareketUst CROSS JOIN tblCari ON tblCari.CariID = tblMalHareketUst.CariID"
        " CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID"
        " INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID";
    QString sql;
    switch (k.Rapor) {
    case HareketRaporu::Genel:
        sql = QStringLiteral(
            "SELECT tblCari.Adi AS \"tblCari.Adi\", tblCari.Yetkili AS Yetkili, tblMalHareketUst.Tarih AS Tarih, "
            "tblStok.Adi AS \"tblStok.Adi\", tblMalHareketAlt.Fiyat AS Fiyat, tblMalHareketAlt.Adet AS Adet, "
            "tblMalHareketUst.Cikis AS Cikis, tblMalHareketUst.FaturaNo AS FaturaNo, tblMalHareketAlt.KDV AS KDV, "
            "tblMalHareketAlt.KdvDahil AS KdvDahil, tblMalHareketUst.Iskonto AS Iskonto, tblMalHareketUst.Vade AS Vade, "
            "tblMalHareketUst.Cikis AS Islem, tblMalHareketAlt.SarjNo AS SarjNo");
        break;
    case HareketRaporu::Tarihli:
        sql = QStringLiteral(
            "SELECT tblMalHareketUst.Tarih AS Tarih, tblCari.Adi AS \"tblCari.Adi\", tblStok.Adi AS \"tblStok.Adi\", "
            "tblMalHareketAlt.Adet AS Adet, tblMalHareketAlt.Fiyat AS Fiyat, "
            "CAST(ROUND(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat) AS INTEGER) AS Tutar");
        break;
    case HareketRaporu::Kalemli:
        sql = QStringLiteral("SELECT json_array(tblStok.Adi, %1, %2, CAST(ROUND(SUM(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat)) AS INTEGER)) AS Kalem")
                  .arg(exactInJson(QStringLiteral("SUM(tblMalHareketAlt.Adet)")), exactInJson(QStringLiteral("tblMalHareketAlt.Fiyat")));
        break;
    }
    sql += QString::fromLatin1(k.Rapor == HareketRaporu::Tarihli ? kByDate : kByAccount);

    QStringList where;
    const char* const columns[] = {"tblCari.Grup", "tblCari.Grup2", "tblCari.Donem", "tblCari.Semt"};
    for (int i = 0; i < 4; ++i)
        if (!k.Liste[i].isEmpty())
            where << QString::fromLatin1(columns[i]) + QStringLiteral(" = ") + dao::quote(k.Liste[i]);
    if (!k.StokAdi.isEmpty())
        where << QStringLiteral("tblStok.Adi = ") + dao::quote(k.StokAdi);
    if (!k.HesapTipi.isEmpty())
        where << QStringLiteral("tblCari.Tipi = ") + dao::quote(k.HesapTipi);
    // The dated layout walks the documents by date: the direction is no index to walk instead.
    const QString cikis = k.Rapor == HareketRaporu::Tarihli ? QStringLiteral("+tblMalHareketUst.Cikis") : QStringLiteral("tblMalHareketUst.Cikis");
    if (k.Yon == 0)
        where << cikis + QStringLiteral(" = False");
    else if (k.Yon == 1)
        where << cikis + QStringLiteral(" = True");
    if (k.Ilk.isValid())
        where << QStringLiteral("tblMalHareketUst.Tarih >= DateValue('%1')").arg(dao::formatDate(k.Ilk));
    if (k.Son.isValid())
        where << QStringLiteral("tblMalHareketUst.Tarih < DateValue('%1')").arg(dao::formatDate(k.Son.addDays(1)));
    if (k.Rapor == HareketRaporu::Kalemli)
        return KalemliSql(sql, where);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (k.Rapor == HareketRaporu::Genel)
        sql += QStringLiteral(" ORDER BY tblCari.Adi, tblMalHareketUst.Tarih, tblMalHareketAlt.HareketAltID");
    else
        sql += QStringLiteral(" ORDER BY tblMalHareketUst.Tarih, tblCari.Adi, tblMalHareketAlt.HareketAltID");
    return sql;
}

QString HareketRaporDosyasi(HareketRaporu rapor)
{
    switch (rapor) {
    case HareketRaporu::Tarihli:
        return QStringLiteral("rptCariHareketRaporuTarihli.rpt");
    case HareketRaporu::Kalemli:
        return QStringLiteral("rptCariHareketRaporuKalemli.rpt");
    case HareketRaporu::Genel:
        break;
    }
    return QStringLiteral("rptCariHareketRaporuGenel.rpt");
}

namespace {

const QString kSatisSatirlari = QStringLiteral(
    " FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
    "INNER JOIN tblStok AS s ON s.StokID = a.StokID "
    "WHERE u.CariID = :pCariID AND u.Tarih >= :pIlk AND u.Tarih < :pSonSonrasi");

} // namespace

QString SatisListesiSql(const QString& sortField)
{
    static const QStringList fields = {"Tarih", "Adi", "Adet", "FiyatSeviyesi", "Fiyat"};
    const QString sort = fields.contains(sortField) ? sortField : QStringLiteral("Tarih");
    return QStringLiteral("SELECT u.Tarih AS Tarih, s.Adi AS Adi, a.Adet AS Adet, a.FiyatSeviyesi AS FiyatSeviyesi, a.Fiyat AS Fiyat")
        + kSatisSatirlari + QStringLiteral(" ORDER BY ") + sort + QStringLiteral(", a.HareketAltID");
}

dao::Params YenidenFiyatParams(const QString& CariID, const QDate& ilk, const QDate& son)
{
    return dao::Params()
        .set(QStringLiteral("pCariID"), CariID)
        .set(QStringLiteral("pIlk"), dao::isoDate(ilk))
        .set(QStringLiteral("pSonSonrasi"), dao::isoDate(son.addDays(1)));
}

failure::Result<int> ApplyYenidenFiyat(dao::Database& db, const QString& CariID, const QDate& ilk, const QDate& son,
                                       std::optional<int> seviye, double oran)
{
    dao::Params params = YenidenFiyatParams(CariID, ilk, son);
    const QString lines = QStringLiteral("HareketAltID IN (SELECT a.HareketAltID") + kSatisSatirlari;
    QString sql;
    if (seviye) {
        static const char* const levels[] = {"Alis", "Fiyat1", "Fiyat2", "Fiyat3", "Fiyat4"};
        if (*seviye < 0 || *seviye > 4)
            return 0;
        const QString price = QString::fromLatin1(levels[*seviye]);
        // A card without a price at the level leaves the line as it is.
        sql = QStringLiteral("UPDATE tblMalHareketAlt SET FiyatSeviyesi = :pSeviye, "
                             "Fiyat = (SELECT s.%1 FROM tblStok AS s WHERE s.StokID = tblMalHareketAlt.StokID) "
                             "WHERE %2 AND IFNULL(s.%1, 0) <> 0)")
                  .arg(price, lines);
        params.set(QStringLiteral("pSeviye"), *seviye);
    } else {
        sql = QStringLiteral("UPDATE tblMalHareketAlt SET Fiyat = CAST(ROUND(Fiyat * (100 + :pOran) / 100.0) AS INTEGER) WHERE %1)")
                  .arg(lines);
        params.set(QStringLiteral("pOran"), oran);
    }
    dao::Transaction tx(db);
    if (db.execute(sql, params)) {
        const int degisen = int(db.rowsAffected());
        if (tx.commit())
            return degisen;
    }
    return failure::Failed{db.lastError().isEmpty() ? QStringLiteral("Fiyatlar değiştirilemedi.") : db.lastError()};
}
