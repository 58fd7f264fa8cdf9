#include "yearend/mdlCariBakiyeleri.h"

#include "goods/LineTotal.h"
#include "platform/dao/Dates.h"
#include "yearend/mdlDevirListeleri.h"

#include <map>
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

// The rows of every account's sources (those of the single account's run), summed per account code
// as written and day. The codes are grouped byte by byte and matched to the accounts afterwards:
// grouping or joining by the Turkish collation costs a comparison function call per row.
QString movementsSql()
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    const QStringList parts{
        QStringLiteral("SELECT u.CariID COLLATE BINARY AS mCari, %3 AS mTarih, CASE WHEN u.Cikis THEN %1 ELSE 0 END AS Borc, "
                       "CASE WHEN u.Cikis THEN 0 ELSE %1 END AS Alacak "
                       "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE %2")
            .arg(goodsTotal, inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade"))),
        QStringLiteral("SELECT CariID, %2, CASE WHEN Cikis THEN IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) ELSE 0 END, "
                       "CASE WHEN Cikis THEN 0 ELSE IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) END "
                       "FROM tblCariHareket WHERE %1 AND IFNULL(Tipi, 0) <> 3 "
                       "AND NOT (IFNULL(Tipi, 0) IN (1, 2) AND IFNULL(Durumu, '') = 'KARŞILIKSIZ EVRAK')")
            .arg(inRange(QStringLiteral("Tarih")), day(QStringLiteral("Tarih"))),
        QStringLiteral("SELECT CariID, %2, IFNULL(Yatan, 0), IFNULL(Cekilen, 0) FROM tblBankaHareket WHERE Tipi = 2 AND %1")
            .arg(inRange(QStringLiteral("Tarih")), day(QStringLiteral("Tarih"))),
        QStringLiteral("SELECT u.CariID, CASE WHEN date(u.Vade) IS NULL THEN %2 ELSE %3 END, "
                       "CASE WHEN u.Cikis THEN CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) ELSE 0 END, "
                       "CASE WHEN u.Cikis THEN 0 ELSE CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) END "
                       "FROM tblStoksuzHareketUst AS u INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID WHERE %1")
            .arg(inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade"))),
        QStringLiteral(
            "SELECT c.CariID, :pBugun, 0, IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL "
            "OR date(p.CikisTarihi) = '1899-12-30' THEN :pBugun ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) "
            "* IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0) "
            "FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID WHERE c.Tipi = 'PERSONEL'"),
    };
    return QStringLiteral("SELECT mCari, mTarih, SUM(Borc), SUM(Alacak), SUM(Borc - Alacak), "
                          "CAST(julianday(mTarih) + 0.5 AS INTEGER) FROM (%1) GROUP BY mCari COLLATE BINARY, mTarih")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// The daily rate in percent as the single run takes it: the daily rate when above zero, else the
// monthly one over 30 days; nothing negative.
float dailyRate(double gunluk, double aylik)
{
    const double oran = gunluk > 0 ? gunluk : aylik / 30;
    return float(oran > 0 ? oran : 0);
}

// One day of an account: its sums and, for the interest walk, its Julian day.
struct Gun {
    dao::Currency borc;
    dao::Currency alacak;
    dao::Currency net;
    qint64 julian = 0;
};

struct Hesap {
    QString CariID;
    float oran = 0;
    std::map<QString, Gun> gunler; // by day, in date order; undated rows under ""
};

} // namespace

CariBakiyeleriSonucu CalcAllCariBalances(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                         bool blnVadeFarki, bool blnBilesik, const QDate& today)
{
    CariBakiyeleriSonucu r;
    const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
    const QString faizIlk = dao::isoDate(dtmBaslangic);
    const QString faizSonrasi = dao::isoDate(faizBitis.addDays(1));

    // The accounts by their codes as the collation compares them, with their daily rates.
    std::vector<Hesap> hesaplar;
    QHash<QString, std::size_t> hesapNo;
    {
        dao::Query q = db.query(QStringLiteral("SELECT CariID, GunlukFaiz, AylikFaiz FROM tblCari"));
        while (q.next()) {
            hesapNo.insert(DevirAnahtari(q.value(0).asString()), hesaplar.size());
            hesaplar.push_back({q.value(0).asString(), dailyRate(q.value(1).asDouble(), q.value(2).asDouble()), {}});
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }

    {
        static const QString sql = movementsSql();
        dao::Query q = db.query(sql, dao::Params()
                                         .set(QStringLiteral("pBaslangic"), dao::isoDate(dtmBaslangic))
                                         .set(QStringLiteral("pBitisSonrasi"), dao::isoDate(dtmBitis.addDays(1)))
                                         .set(QStringLiteral("pBugun"), dao::isoDate(today)));
        QString lastCode;
        Hesap* h = nullptr;
        while (q.next()) {
            const QString code = q.value(0).asString();
            if (!h || code != lastCode) {
                const auto it = hesapNo.constFind(DevirAnahtari(code));
                h = it == hesapNo.constEnd() ? nullptr : &hesaplar[*it];
                lastCode = code;
                if (!h)
                    continue; // rows of no account
            }
            Gun& g = h->gunler[q.value(1).asString()];
            g.borc += q.value(2).asCurrency();
            g.alacak += q.value(3).asCurrency();
            g.net += q.value(4).asCurrency();
            g.julian = q.value(5).asLong();
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }

    for (const Hesap& h : hesaplar) {
        if (h.gunler.empty())
            continue;
        CariBakiyeSonucu s;
        std::vector<VadeFarkiGunu> walk;
        for (const auto& [gun, g] : h.gunler) {
            s.BorcToplam += g.borc;
            s.AlacakToplam += g.alacak;
            // The walk counts the days of the interest range only (undated rows never).
            if (blnVadeFarki && gun >= faizIlk && gun < faizSonrasi)
                walk.push_back({g.julian, g.net});
        }
        if (blnVadeFarki) {
            const VadeFarkiSonucu faiz = CalcVadeFarkiGunler(walk, faizBitis.toJulianDay(), h.oran, blnBilesik);
            s.VadeFarki = faiz.FaizToplami;
            s.OdenenVadeFarki = faiz.OdenenFaiz;
        }
        s.Bakiye = s.BorcToplam - s.AlacakToplam + s.VadeFarki;
        r.bakiyeler.insert(h.CariID, s);
    }
    return r;
}
