#include "accounts/mdlCariBakiyeleri.h"

#include "platform/dao/Dates.h"
#include "platform/dao/StatementWatch.h"
#include "platform/dao/Turkish.h"
#include "platform/dao/WorkState.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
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

// A source's row of an account: its day as written ("" when undated; the number of the text among
// the days read, so that a row stays small however many years are read) and amounts.
struct Satir {
    quint32 hesap;
    quint32 gun;
    dao::Currency borc;
    dao::Currency alacak;
    qint64 julian;
};

struct Hesap {
    QString CariID;
    float oran = 0;
};

// Codes as written, looked up without a copy.
struct KodHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

} // namespace

failure::Result<CariBakiyeleriSonucu> CalcAllCariBalances(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                                          bool blnVadeFarki, bool blnBilesik, const QDate& today,
                                                          const Ilerleme& ilerleme, int okuyucular)
{
    CariBakiyeleriSonucu r;
    const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
    const QString faizIlk = dao::isoDate(dtmBaslangic);
    const QString faizSonrasi = dao::isoDate(faizBitis.addDays(1));

    // The accounts by their codes as the collation compares them, with their daily rates.
    std::vector<Hesap> hesaplar;
    QHash<QString, qsizetype> hesapNo;
    {
        dao::Query q = db.query(QStringLiteral("SELECT CariID, GunlukFaiz, AylikFaiz FROM tblCari"));
        while (q.next()) {
            hesapNo.insert(dao::trKey(q.value(0).asString()), qsizetype(hesaplar.size()));
            hesaplar.push_back({q.value(0).asString(), GunlukFaizOrani(q.value(1).asDouble(), q.value(2).asDouble())});
        }
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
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
            dao::Query q = db.query(QStringLiteral("SELECT (SELECT IFNULL(MIN(rowid), 0) FROM %1), (SELECT IFNULL(MAX(rowid), -1) FROM %1)")
                                        .arg(k.table));
            if (!q.next())
                return failure::Failed{q.lastError()};
            s.first = q.integer(0);
            s.end = q.integer(1) + 1;
            s.weight = std::max<qint64>(1, dao::rowNumberSpan(db, k.weightTable));
            // As many slices as the source's rows fill, spread over the numbers of its table.
            const qint64 slices = std::max<qint64>(1, s.weight / kSliceRows);
            s.step = std::max<qint64>(1, (s.end - s.first + slices - 1) / slices);
        }
        total += s.weight;
        sources.push_back(std::move(s));
    }

    // The slices in turn, taken by as many readers as asked for: the first on db, each other on a
    // connection of its own to db's file. Each reader keeps its rows with its own numbers of the
    // days; the rows of every reader are then put together under one numbering.
    struct Dilim {
        const Slices* source;
        qint64 from, to, weight;
    };
    std::vector<Dilim> dilimler;
    for (const Slices& s : sources)
        for (qint64 from = s.first; from < s.end; from += s.step) {
            const qint64 to = std::min(s.end, from + s.step);
            const qint64 weight = s.end > s.first ? s.weight * (to - from) / (s.end - s.first) : s.weight;
            dilimler.push_back({&s, from, to, weight});
        }
    struct Okuyucu {
        explicit Okuyucu(const QHash<QString, qsizetype>& hesapNo) : hesap(hesapNo) {}
        std::vector<Satir> satirlar;
        dao::TrKeyLookup hesap; // the accounts of the codes as written, found once per spelling
        std::vector<std::string> gunler; // the days' texts, by number
        std::unordered_map<std::string, quint32, KodHash, std::equal_to<>> gunNo;
        QString error;
    };
    const int okuyucuSayisi = dao::sideBySideReaders(db, okuyucular, dilimler.size());
    std::vector<Okuyucu> okuyanlar;
    okuyanlar.reserve(std::size_t(okuyucuSayisi));
    for (int n = 0; n < okuyucuSayisi; ++n) {
        okuyanlar.emplace_back(hesapNo);
        okuyanlar.back().satirlar.reserve(std::size_t(total / okuyucuSayisi));
    }
    std::atomic<qint64> done{0};
    std::atomic<bool> durdur{false};
    std::mutex soyleme; // the progress is told by one reader at a time
    const QString acilis = dao::readSideBySide(db, okuyucular, dilimler.size(), [&](dao::Database& conn, int okuyucu, std::size_t i) {
        Okuyucu& o = okuyanlar[std::size_t(okuyucu)];
        const Dilim& d = dilimler[i];
        dao::Params params = CariHareketleriParams(dtmBaslangic, dtmBitis, today);
        params.set(QStringLiteral("pIlkSira"), d.from).set(QStringLiteral("pSonSira"), d.to);
        dao::Query q = conn.cachedQuery(d.source->sql, params);
        while (q.next()) {
            const qsizetype hesap = o.hesap.find(q.utf8(0));
            if (hesap < 0)
                continue; // rows of no account
            const QByteArrayView gunText = q.utf8(1);
            const std::string_view gun(gunText.data(), std::size_t(gunText.size()));
            auto day = o.gunNo.find(gun);
            if (day == o.gunNo.end()) {
                day = o.gunNo.emplace(std::string(gun), quint32(o.gunler.size())).first;
                o.gunler.emplace_back(gun);
            }
            o.satirlar.push_back({quint32(hesap), day->second, q.currency(2), q.currency(3), q.integer(4)});
        }
        if (!q.lastError().isEmpty()) {
            o.error = q.lastError();
            durdur = true;
            return false;
        }
        const qint64 now = done += d.weight;
        if (ilerleme) {
            const std::lock_guard<std::mutex> lock(soyleme);
            if (!durdur && !ilerleme(now, total))
                durdur = true;
        }
        return !durdur;
    });
    for (const Okuyucu& o : okuyanlar)
        if (!o.error.isEmpty())
            return failure::Failed{o.error};
    if (!acilis.isEmpty())
        return failure::Failed{acilis};
    if (durdur) {
        r.durduruldu = true;
        return r;
    }
    // The days of every reader under one numbering, in the order of their texts: each reader's
    // numbers of its days turned into their places in that order.
    std::vector<std::string> gunler;
    {
        std::unordered_map<std::string, quint32, KodHash, std::equal_to<>> gunNo;
        for (const Okuyucu& o : okuyanlar)
            for (const std::string& g : o.gunler)
                if (gunNo.emplace(g, quint32(gunler.size())).second)
                    gunler.push_back(g);
    }
    std::sort(gunler.begin(), gunler.end());
    std::vector<std::vector<quint32>> siralar(okuyanlar.size());
    for (std::size_t n = 0; n < okuyanlar.size(); ++n)
        for (const std::string& g : okuyanlar[n].gunler)
            siralar[n].push_back(quint32(std::lower_bound(gunler.begin(), gunler.end(), g) - gunler.begin()));
    // Each reader's rows sorted by account and day on their own, then walked together in that
    // order: no copy of all of them is made.
    struct Akim {
        const std::vector<Satir>* satirlar;
        const std::vector<quint32>* sira;
        std::size_t i = 0;
        std::pair<quint32, quint32> anahtar() const { return {(*satirlar)[i].hesap, (*sira)[(*satirlar)[i].gun]}; }
    };
    std::vector<std::thread> siralayanlar;
    for (std::size_t n = 0; n < okuyanlar.size(); ++n)
        siralayanlar.emplace_back([&rows = okuyanlar[n].satirlar, &sira = siralar[n]] {
            std::sort(rows.begin(), rows.end(),
                      [&](const Satir& a, const Satir& b) { return a.hesap != b.hesap ? a.hesap < b.hesap : sira[a.gun] < sira[b.gun]; });
        });
    for (std::thread& t : siralayanlar)
        t.join();
    std::vector<Akim> akimlar;
    for (std::size_t n = 0; n < okuyanlar.size(); ++n)
        if (!okuyanlar[n].satirlar.empty())
            akimlar.push_back({&okuyanlar[n].satirlar, &siralar[n]});
    // The reader whose next row comes first; null once every row is walked.
    const auto sonraki = [&akimlar]() -> Akim* {
        Akim* en = nullptr;
        for (Akim& a : akimlar)
            if (a.i < a.satirlar->size() && (!en || a.anahtar() < en->anahtar()))
                en = &a;
        return en;
    };
    const std::string ilk = faizIlk.toStdString(), sonrasi = faizSonrasi.toStdString();
    for (Akim* a = sonraki(); a;) {
        const quint32 no = a->anahtar().first;
        const Hesap& h = hesaplar[no];
        CariBakiyeSonucu s;
        std::vector<VadeFarkiGrubu> walk;
        // Day by day, in date order.
        while (a && a->anahtar().first == no) {
            const std::pair<quint32, quint32> gun = a->anahtar();
            const qint64 julian = (*a->satirlar)[a->i].julian;
            dao::Currency net;
            for (; a && a->anahtar() == gun; a = sonraki()) {
                const Satir& row = (*a->satirlar)[a->i++];
                s.BorcToplam += row.borc;
                s.AlacakToplam += row.alacak;
                net += row.borc - row.alacak;
            }
            // The walk counts the days of the interest range only (undated rows never).
            if (blnVadeFarki && gunler[gun.second] >= ilk && gunler[gun.second] < sonrasi)
                walk.push_back({julian, net});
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
