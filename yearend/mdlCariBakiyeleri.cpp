#include "yearend/mdlCariBakiyeleri.h"

#include "goods/LineTotal.h"
#include "platform/dao/Dates.h"

#include <vector>

namespace {

QString inRange(const QString& column)
{
    return QStringLiteral("+%1 >= :pBaslangic AND +%1 < :pBitisSonrasi").arg(column);
}

QString day(const QString& column)
{
    return QStringLiteral("substr(%1, 1, 10)").arg(column);
}

// The rows of every account, each with its row number, day, debit and credit: the sources of the single
// account's run, joined to the accounts instead of filtered by one code.
QString movementsSql()
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    const QStringList parts{
        QStringLiteral("SELECT c.rowid AS mCari, %3 AS mTarih, CASE WHEN u.Cikis THEN %1 ELSE 0 END AS Borc, "
                       "CASE WHEN u.Cikis THEN 0 ELSE %1 END AS Alacak "
                       "FROM tblCari AS c INNER JOIN tblMalHareketUst AS u ON u.CariID = c.CariID "
                       "INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE %2")
            .arg(goodsTotal, inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade"))),
        QStringLiteral("SELECT c.rowid, %2, CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) + IFNULL(h.Iskonto, 0) ELSE 0 END, "
                       "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) + IFNULL(h.Iskonto, 0) END "
                       "FROM tblCari AS c INNER JOIN tblCariHareket AS h ON h.CariID = c.CariID WHERE %1 "
                       "AND IFNULL(h.Tipi, 0) <> 3 AND NOT (IFNULL(h.Tipi, 0) IN (1, 2) AND IFNULL(h.Durumu, '') = 'KARŞILIKSIZ EVRAK')")
            .arg(inRange(QStringLiteral("h.Tarih")), day(QStringLiteral("h.Tarih"))),
        QStringLiteral("SELECT c.rowid, %2, IFNULL(b.Yatan, 0), IFNULL(b.Cekilen, 0) FROM tblCari AS c "
                       "INNER JOIN tblBankaHareket AS b ON b.CariID = c.CariID WHERE b.Tipi = 2 AND %1")
            .arg(inRange(QStringLiteral("b.Tarih")), day(QStringLiteral("b.Tarih"))),
        QStringLiteral("SELECT c.rowid, CASE WHEN date(u.Vade) IS NULL THEN %2 ELSE %3 END, "
                       "CASE WHEN u.Cikis THEN CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) ELSE 0 END, "
                       "CASE WHEN u.Cikis THEN 0 ELSE CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) END "
                       "FROM tblCari AS c INNER JOIN tblStoksuzHareketUst AS u ON u.CariID = c.CariID "
                       "INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID WHERE %1")
            .arg(inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade"))),
        QStringLiteral(
            "SELECT c.rowid, :pBugun, 0, IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL "
            "OR date(p.CikisTarihi) = '1899-12-30' THEN :pBugun ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) "
            "* IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0) "
            "FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID WHERE c.Tipi = 'PERSONEL'"),
    };
    // One row per account and day, in date order within each account, as the interest walk takes
    // them; grouped by the account's row number, which sorts without the Turkish collation.
    return QStringLiteral("SELECT mCari, mTarih, SUM(Borc), SUM(Alacak), SUM(Borc - Alacak), "
                          "CAST(julianday(mTarih) + 0.5 AS INTEGER) FROM (%1) GROUP BY mCari, mTarih "
                          "ORDER BY mCari, mTarih")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// The daily rate in percent as the single run takes it: the daily rate when above zero, else the
// monthly one over 30 days; nothing negative.
float dailyRate(double gunluk, double aylik)
{
    const double oran = gunluk > 0 ? gunluk : aylik / 30;
    return float(oran > 0 ? oran : 0);
}

struct Hesap {
    CariBakiyeSonucu sonuc;
    std::vector<VadeFarkiGunu> gunler;
};

} // namespace

CariBakiyeleriSonucu CalcAllCariBalances(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                         bool blnVadeFarki, bool blnBilesik, const QDate& today)
{
    CariBakiyeleriSonucu r;
    const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
    const QString faizIlk = dao::isoDate(dtmBaslangic);
    const QString faizSonrasi = dao::isoDate(faizBitis.addDays(1));

    // The accounts by row number, with their daily rates.
    QHash<qint64, QPair<QString, float>> cariler;
    {
        dao::Query q = db.query(QStringLiteral("SELECT rowid, CariID, GunlukFaiz, AylikFaiz FROM tblCari"));
        while (q.next())
            cariler.insert(q.value(0).asLong(), {q.value(1).asString(), dailyRate(q.value(2).asDouble(), q.value(3).asDouble())});
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }

    QHash<qint64, Hesap> hesaplar;
    {
        static const QString sql = movementsSql();
        dao::Query q = db.query(sql, dao::Params()
                                         .set(QStringLiteral("pBaslangic"), dao::isoDate(dtmBaslangic))
                                         .set(QStringLiteral("pBitisSonrasi"), dao::isoDate(dtmBitis.addDays(1)))
                                         .set(QStringLiteral("pBugun"), dao::isoDate(today)));
        while (q.next()) {
            Hesap& h = hesaplar[q.value(0).asLong()];
            h.sonuc.BorcToplam += q.value(2).asCurrency();
            h.sonuc.AlacakToplam += q.value(3).asCurrency();
            // The walk counts the days of the interest range only (undated rows never).
            const dao::Value gun = q.value(1);
            if (blnVadeFarki && !gun.isNull()) {
                const QString text = gun.asString();
                if (text >= faizIlk && text < faizSonrasi)
                    h.gunler.push_back({q.value(5).asLong(), q.value(4).asCurrency()});
            }
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }

    r.bakiyeler.reserve(hesaplar.size());
    for (auto it = hesaplar.begin(); it != hesaplar.end(); ++it) {
        CariBakiyeSonucu& s = it->sonuc;
        const QPair<QString, float> cari = cariler.value(it.key());
        if (blnVadeFarki) {
            const VadeFarkiSonucu faiz = CalcVadeFarkiGunler(it->gunler, faizBitis.toJulianDay(), cari.second, blnBilesik);
            s.VadeFarki = faiz.FaizToplami;
            s.OdenenVadeFarki = faiz.OdenenFaiz;
        }
        s.Bakiye = s.BorcToplam - s.AlacakToplam + s.VadeFarki;
        r.bakiyeler.insert(cari.first, s);
    }
    return r;
}
