#include "yearend/mdlDevirListeleri.h"

#include "yearend/mdlCariBakiyeleri.h"

#include <cmath>

namespace {

// Averages of ten-thousandths, rounded to money.
dao::Currency averageMoney(const dao::Value& v)
{
    return v.isNull() ? dao::Currency() : dao::Currency::fromRaw(std::llround(v.asDouble()));
}

const QString kAlisOrtalamasi = QStringLiteral(
    "SELECT a.StokID AS StokID, AVG(a.Fiyat) AS Ortalama FROM tblMalHareketAlt AS a "
    "INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID WHERE NOT IFNULL(u.Cikis, 0) GROUP BY a.StokID");

} // namespace

DevirCariListesi CariListesiOku(dao::Database& db, bool blnBilesik, const QDate& today)
{
    DevirCariListesi r;
    const CariBakiyeleriSonucu b = CalcAllCariBalances(db, kAcikBaslangic, kAcikBitis, true, blnBilesik, today);
    if (!b.ok()) {
        r.error = b.error;
        return r;
    }
    dao::Query q = db.query(QStringLiteral("SELECT CariID, Adi, Yetkili FROM tblCari ORDER BY Adi"));
    while (q.next()) {
        DevirCariBilgisi s{q.value(0).asString(), q.value(1).asString(), q.value(2).asString(), {}, {}};
        const auto it = b.bakiyeler.constFind(s.CariID);
        if (it != b.bakiyeler.constEnd()) {
            s.Bakiye = it->BorcToplam - it->AlacakToplam;
            s.VadeFarki = it->VadeFarki;
        }
        r.satirlar.push_back(std::move(s));
    }
    if (!q.lastError().isEmpty())
        r.error = q.lastError();
    return r;
}

DevirIlacListesi IlacListesiOku(dao::Database& db)
{
    DevirIlacListesi r;
    dao::Query q = db.query(
        QStringLiteral("SELECT s.StokID, s.Adi, s.Ambalaji, h.Miktar, h.SarjNo, f.Ortalama FROM tblStok AS s "
                       "LEFT JOIN (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, "
                       "SUM(CASE WHEN IFNULL(u.Cikis, 0) THEN 0 ELSE IFNULL(a.Adet, 0) END) "
                       "- SUM(CASE WHEN IFNULL(u.Cikis, 0) THEN IFNULL(a.Adet, 0) ELSE 0 END) AS Miktar "
                       "FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID "
                       "GROUP BY a.StokID, a.SarjNo) AS h ON h.StokID = s.StokID "
                       "LEFT JOIN (%1) AS f ON f.StokID = s.StokID ORDER BY s.Adi, s.StokID, h.SarjNo")
            .arg(kAlisOrtalamasi));
    while (q.next()) {
        DevirIlacBilgisi s;
        s.StokID = q.value(0).asString();
        s.Adi = q.value(1).asString();
        s.Ambalaji = q.value(2).asString();
        if (!q.value(3).isNull())
            s.Miktar = q.value(3).asDouble();
        s.SarjNo = q.value(4).asString();
        s.Fiyat = averageMoney(q.value(5));
        r.satirlar.push_back(std::move(s));
    }
    if (!q.lastError().isEmpty())
        r.error = q.lastError();
    return r;
}
