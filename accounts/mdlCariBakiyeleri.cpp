#include "accounts/mdlCariBakiyeleri.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A source's rows of the balance engine with the Julian day of each. The rows are summed per
// account and day here: grouping in SQL sorts every row, and grouping or joining by the Turkish
// collation costs a comparison function call per row.
QString withJulianSql(const QString& source)
{
    return QStringLiteral("WITH m(mCariID, mTarih, Borc, Alacak) AS (%1) "
                          "SELECT mCariID, mTarih, Borc, Alacak, CAST(julianday(mTarih) + 0.5 AS INTEGER) FROM m")
        .arg(source);
}

// Rows of a source a slice takes.
constexpr qint64 kSliceRows = 25000;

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
                                         bool blnVadeFarki, bool blnBilesik, const QDate& today, const Ilerleme& ilerleme)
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
            hesapNo.insert(dao::trKey(q.value(0).asString()), hesaplar.size());
            hesaplar.push_back({q.value(0).asString(), GunlukFaizOrani(q.value(1).asDouble(), q.value(2).asDouble()), {}});
        }
        if (!q.lastError().isEmpty()) {
            r.error = q.lastError();
            return r;
        }
    }

    // Each source is read in slices of its table's row numbers; its weight is the rows it gives.
    struct Slices {
        QString sql;
        qint64 first = 0, end = 0, step = 1, weight = 0;
    };
    std::vector<Slices> sources;
    qint64 total = 0;
    for (const CariHareketKaynagi& k : CariHareketKaynaklari()) {
        Slices s{withJulianSql(k.sql)};
        if (k.table.isEmpty()) {
            s.end = 1;
            s.weight = 1;
        } else {
            dao::Query q = db.query(QStringLiteral("SELECT (SELECT IFNULL(MIN(rowid), 0) FROM %1), (SELECT IFNULL(MAX(rowid), -1) FROM %1), "
                                                   "(SELECT IFNULL(MAX(rowid), 0) - IFNULL(MIN(rowid), 0) + 1 FROM %2)")
                                        .arg(k.table, k.weightTable));
            if (!q.next()) {
                r.error = q.lastError();
                return r;
            }
            s.first = q.integer(0);
            s.end = q.integer(1) + 1;
            s.weight = std::max<qint64>(1, q.integer(2));
            // As many slices as the source's rows fill, spread over the numbers of its table.
            const qint64 slices = std::max<qint64>(1, s.weight / kSliceRows);
            s.step = std::max<qint64>(1, (s.end - s.first + slices - 1) / slices);
        }
        total += s.weight;
        sources.push_back(std::move(s));
    }

    dao::Params params = CariHareketleriParams(dtmBaslangic, dtmBitis, today);
    QHash<QString, Hesap*> perCode;
    qint64 done = 0;
    for (const Slices& s : sources) {
        for (qint64 from = s.first; from < s.end; from += s.step) {
            params.set(QStringLiteral("pIlkSira"), from).set(QStringLiteral("pSonSira"), std::min(s.end, from + s.step));
            dao::Query q = db.cachedQuery(s.sql, params);
            while (q.next()) {
                // The accounts of the codes as written, found once per spelling.
                const QString code = q.value(0).asString();
                auto seen = perCode.constFind(code);
                if (seen == perCode.constEnd()) {
                    const auto it = hesapNo.constFind(dao::trKey(code));
                    seen = perCode.insert(code, it == hesapNo.constEnd() ? nullptr : &hesaplar[*it]);
                }
                if (!*seen)
                    continue; // rows of no account
                Gun& g = (*seen)->gunler[q.value(1).asString()];
                const dao::Currency borc = q.value(2).asCurrency(), alacak = q.value(3).asCurrency();
                g.borc += borc;
                g.alacak += alacak;
                g.net += borc - alacak;
                g.julian = q.value(4).asLong();
            }
            if (!q.lastError().isEmpty()) {
                r.error = q.lastError();
                return r;
            }
            const qint64 slice = s.end > s.first ? s.weight * (std::min(s.end, from + s.step) - s.first) / (s.end - s.first) : s.weight;
            if (ilerleme && !ilerleme(done + slice, total)) {
                r.durduruldu = true;
                return r;
            }
        }
        done += s.weight;
    }

    for (const Hesap& h : hesaplar) {
        if (h.gunler.empty())
            continue;
        CariBakiyeSonucu s;
        std::vector<VadeFarkiGrubu> walk;
        for (const auto& [gun, g] : h.gunler) {
            s.BorcToplam += g.borc;
            s.AlacakToplam += g.alacak;
            // The walk counts the days of the interest range only (undated rows never).
            if (blnVadeFarki && gun >= faizIlk && gun < faizSonrasi)
                walk.push_back({g.julian, g.net});
        }
        if (blnVadeFarki) {
            const VadeFarkiSonucu faiz = VadeFarkiYuru(walk, faizBitis, h.oran, blnBilesik);
            s.VadeFarki = faiz.FaizToplami;
            s.OdenenVadeFarki = faiz.OdenenFaiz;
        }
        s.Bakiye = s.BorcToplam - s.AlacakToplam + s.VadeFarki;
        r.bakiyeler.insert(h.CariID, s);
    }
    return r;
}
