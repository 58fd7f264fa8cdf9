#include "yearend/mdlDevirListeleri.h"

#include "accounts/mdlCariBakiyeleri.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// A goods line counts for the stock of a day when its document is dated before it or has no date.
const QString kSatirGunden = QStringLiteral("IFNULL(u.Tarih, '') < :pGun");

} // namespace

DevirCariListesi CariListesiOku(dao::Database& db, bool blnBilesik, const QDate& devirGunu)
{
    DevirCariListesi r;
    const CariBakiyeleriSonucu b =
        CalcAllCariBalances(db, kAcikBaslangic, devirGunu.addDays(-1), true, blnBilesik, devirGunu);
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

DevirIlacListesi IlacListesiOku(dao::Database& db, const QDate& devirGunu)
{
    // The batches on hand and the purchase prices are each summed by one pass over the lines, grouped
    // byte by byte, and put together per card here with the Turkish collation's capitals.
    DevirIlacListesi r;
    struct Parti {
        QString anahtar;
        bool bos; // no batch at all (apart from an empty one)
        QString SarjNo;
        double Miktar;
    };
    QHash<QString, std::vector<Parti>> partiler;
    {
        dao::Query q = db.query(QStringLiteral(
            "SELECT a.StokID COLLATE BINARY, a.SarjNo COLLATE BINARY, "
            "SUM(CASE WHEN IFNULL(u.Cikis, 0) THEN 0 ELSE IFNULL(a.Adet, 0) END) "
            "- SUM(CASE WHEN IFNULL(u.Cikis, 0) THEN IFNULL(a.Adet, 0) ELSE 0 END) "
            "FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID "
            "WHERE %1 GROUP BY 1, 2 ORDER BY 1, 2").arg(kSatirGunden),
            dao::Params().set(QStringLiteral("pGun"), dao::isoDate(devirGunu)));
        while (q.next()) {
            std::vector<Parti>& list = partiler[dao::trKey(q.value(0).asString())];
            const dao::Value sarj = q.value(1);
            const QString anahtar = dao::trKey(sarj.asString());
            const auto same = std::find_if(list.begin(), list.end(),
                                           [&](const Parti& p) { return p.bos == sarj.isNull() && p.anahtar == anahtar; });
            if (same != list.end())
                same->Miktar += q.value(2).asDouble();
            else
                list.push_back({anahtar, sarj.isNull(), sarj.asString(), q.value(2).asDouble()});
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }
    QHash<QString, QPair<double, qint64>> fiyatlar; // sum of prices and their count
    {
        dao::Query q = db.query(QStringLiteral(
            "SELECT a.StokID COLLATE BINARY, SUM(a.Fiyat), COUNT(a.Fiyat) FROM tblMalHareketAlt AS a "
            "INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID WHERE NOT IFNULL(u.Cikis, 0) GROUP BY 1"));
        while (q.next()) {
            QPair<double, qint64>& f = fiyatlar[dao::trKey(q.value(0).asString())];
            f.first += q.value(1).asDouble();
            f.second += q.value(2).asLong();
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }
    dao::Query q = db.query(QStringLiteral("SELECT StokID, Adi, Ambalaji FROM tblStok ORDER BY Adi"));
    while (q.next()) {
        DevirIlacBilgisi s;
        s.StokID = q.value(0).asString();
        s.Adi = q.value(1).asString();
        s.Ambalaji = q.value(2).asString();
        const QString key = dao::trKey(s.StokID);
        const QPair<double, qint64> f = fiyatlar.value(key);
        if (f.second > 0)
            s.Fiyat = dao::Currency::fromRaw(std::llround(f.first / double(f.second)));
        const auto it = partiler.constFind(key);
        if (it == partiler.constEnd()) {
            r.satirlar.push_back(std::move(s));
            continue;
        }
        for (const Parti& p : *it) {
            DevirIlacBilgisi b = s;
            b.Miktar = p.Miktar;
            b.SarjNo = p.SarjNo;
            r.satirlar.push_back(std::move(b));
        }
    }
    if (!q.lastError().isEmpty())
        r.error = q.lastError();
    return r;
}

std::optional<double> StokToplami(dao::Database& db, const QDate& gun, QString* error)
{
    dao::Query q = db.query(
        QStringLiteral("SELECT SUM(CASE WHEN IFNULL(u.Cikis, 0) THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) "
                       "FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID "
                       "WHERE %1 AND a.StokID IN (SELECT StokID FROM tblStok)")
            .arg(kSatirGunden),
        dao::Params().set(QStringLiteral("pGun"), dao::isoDate(gun)));
    const double toplam = q.next() ? q.value(0).asDouble() : 0;
    if (!q.lastError().isEmpty()) {
        if (error)
            *error = q.lastError();
        return std::nullopt;
    }
    return toplam;
}
