#include "accounts/mdlCalculatings.h"

#include "goods/LineTotal.h"
#include "platform/dao/Dates.h"

#include <algorithm>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Dates are stored as ISO text, "yyyy-mm-dd" with an optional time: a whole-day range is a text
// range up to the day after the last one. The rows are found by the account's code; "+" keeps the
// planner off the date indexes, which an open range would walk from end to end.
QString inRange(const QString& column)
{
    return QStringLiteral("+%1 >= :pBaslangic AND +%1 < :pBitisSonrasi").arg(column);
}

dao::Params rangeParams(const QDate& first, const QDate& last)
{
    return dao::Params()
        .set(QStringLiteral("pBaslangic"), dao::isoDate(first))
        .set(QStringLiteral("pBitisSonrasi"), dao::isoDate(last.addDays(1)));
}

// The rows the balance counts, one SELECT per source: of every account, (mCariID, mTarih, Borc,
// Alacak) by the movement's own code and the day of its date; or of the account :pCariID only,
// (mTarih, Borc, Alacak) with the date as stored, which the reader cuts to its day, and a document's
// lines summed (they share its date). The staff salary comes last. Missing amounts count as 0.
QStringList movementSelects(bool oneAccount)
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    auto account = [oneAccount](const char* column) {
        return oneAccount ? QString() : QString::fromLatin1(column) + QStringLiteral(", ");
    };
    auto only = [oneAccount](const char* column) {
        return oneAccount ? QString::fromLatin1(column) + QStringLiteral(" = :pCariID AND ") : QString();
    };
    auto day = [oneAccount](const char* column) {
        return oneAccount ? QString::fromLatin1(column) : QStringLiteral("substr(%1, 1, 10)").arg(QLatin1String(column));
    };
    auto lines = [oneAccount](const QString& amount) {
        return oneAccount ? QStringLiteral("SUM(%1)").arg(amount) : amount;
    };
    const QString perDocument = oneAccount ? QStringLiteral(" GROUP BY u.HareketID") : QString();
    return {
        // Goods lines, dated by the document's due date: a sale is owed by the account.
        QStringLiteral("SELECT %4%3, %1, %2 FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
                       "WHERE %5%6%7")
            .arg(lines(QStringLiteral("CASE WHEN u.Cikis THEN %1 ELSE 0 END").arg(goodsTotal)),
                 lines(QStringLiteral("CASE WHEN u.Cikis THEN 0 ELSE %1 END").arg(goodsTotal)), day("u.Vade"), account("u.CariID"),
                 only("u.CariID"), inRange(QStringLiteral("u.Tarih")), perDocument),
        // Money movements with the discount granted with them; card instalments and bounced
        // cheques and bonds never count.
        QStringLiteral("SELECT %3%2, CASE WHEN Cikis THEN IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) ELSE 0 END, "
                       "CASE WHEN Cikis THEN 0 ELSE IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) END "
                       "FROM tblCariHareket WHERE %4%1 AND IFNULL(Tipi, 0) <> 3 "
                       "AND NOT (IFNULL(Tipi, 0) IN (1, 2) AND IFNULL(Durumu, '') = 'KARŞILIKSIZ EVRAK')")
            .arg(inRange(QStringLiteral("Tarih")), day("Tarih"), account("CariID"), only("CariID")),
        // Transfers with the account through the dealer's bank accounts.
        QStringLiteral("SELECT %3%2, IFNULL(Yatan, 0), IFNULL(Cekilen, 0) FROM tblBankaHareket "
                       "WHERE %4Tipi = 2 AND %1")
            .arg(inRange(QStringLiteral("Tarih")), day("Tarih"), account("CariID"), only("CariID")),
        // Stockless lines: quantity times price, dated by the due date when there is one.
        QStringLiteral("SELECT %4CASE WHEN u.Vade IS NULL OR julianday(u.Vade) IS NULL THEN %2 ELSE %3 END, %6, %7 "
                       "FROM tblStoksuzHareketUst AS u INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID "
                       "WHERE %5%1%8")
            .arg(inRange(QStringLiteral("u.Tarih")), day("u.Tarih"), day("u.Vade"), account("u.CariID"), only("u.CariID"),
                 lines(QStringLiteral("CASE WHEN u.Cikis THEN CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) ELSE 0 END")),
                 lines(QStringLiteral("CASE WHEN u.Cikis THEN 0 ELSE CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) END")),
                 perDocument),
        // A staff member's salary for every day from hiring to leaving (or today), whatever the
        // range, dated today. The zero date or no date means not left.
        QStringLiteral(
            "SELECT %1:pBugun, 0, IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL "
            "OR date(p.CikisTarihi) = '1899-12-30' THEN :pBugun ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) "
            "* IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0) "
            "FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID "
            "WHERE %2c.Tipi = 'PERSONEL'")
            .arg(account("c.CariID"), only("p.CariID")),
    };
}

// One account's rows as one statement, with or without the salary accrual.
QString accountRows(bool salary)
{
    QStringList selects = movementSelects(true);
    if (!salary)
        selects.removeLast(); // the salary comes last
    return selects.join(QStringLiteral(" UNION ALL "));
}

// The day of a stored date: its first ten characters (UTF-8), as substr(date, 1, 10) cuts it.
std::string_view gunOf(QByteArrayView stored)
{
    if (stored.size() <= 10) // ten bytes are at most ten characters
        return {stored.data(), std::size_t(stored.size())};
    qsizetype end = 0;
    for (int characters = 0; end < stored.size(); ++end)
        if ((uchar(stored[end]) & 0xC0) != 0x80 && ++characters > 10)
            break;
    return {stored.data(), std::size_t(end)};
}

// A day's text of at most 15 bytes packed so that the keys sort as the texts do (bytes, then
// length): the bytes from the top, the length in the lowest byte.
struct GunKodu {
    quint64 hi = 0, lo = 0;
    auto operator<=>(const GunKodu&) const = default;
    static constexpr std::size_t kEnBuyuk = 15;
    explicit GunKodu(std::string_view day)
    {
        for (std::size_t i = 0; i < day.size(); ++i)
            (i < 8 ? hi : lo) |= quint64(uchar(day[i])) << (56 - 8 * (i % 8));
        lo |= day.size();
    }
    std::string text() const
    {
        std::string day(lo & 0xFF, '\0');
        for (std::size_t i = 0; i < day.size(); ++i)
            day[i] = char(((i < 8 ? hi : lo) >> (56 - 8 * (i % 8))) & 0xFF);
        return day;
    }
};

// The Julian day of a day as CAST(julianday(day) + 0.5 AS INTEGER) gives it: a real "yyyy-mm-dd"
// here, any other text by SQLite itself (0 when it is no date).
qint64 julianOf(dao::Database& db, std::string_view day)
{
    auto digits = [day](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (day[i] < '0' || day[i] > '9')
                return -1;
            n = n * 10 + (day[i] - '0');
        }
        return n;
    };
    if (day.size() == 10 && day[4] == '-' && day[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y > 0 && QDate::isValid(y, m, d))
            return QDate(y, m, d).toJulianDay();
    }
    return db.scalar(QStringLiteral("SELECT CAST(julianday(?) + 0.5 AS INTEGER)"),
                     {QString::fromUtf8(day.data(), qsizetype(day.size()))})
        .asLong();
}

// What the run needs of the account itself: its daily rate in percent (its daily rate when above
// zero, else its monthly rate over 30 days; a missing or negative rate counts as 0), and whether it
// is a staff account, which alone can have a salary accrual.
struct HesapBilgisi {
    float oran = 0;
    bool personel = false;
};

std::optional<HesapBilgisi> hesapBilgisi(dao::Database& db, const QString& strCariID, QString* error)
{
    dao::Query q = db.cachedQuery(QStringLiteral("SELECT GunlukFaiz, AylikFaiz, Tipi = 'PERSONEL' FROM tblCari WHERE CariID = :pCariID"),
                                  dao::Params().set(QStringLiteral("pCariID"), strCariID));
    HesapBilgisi h;
    if (q.next())
        h = {GunlukFaizOrani(q.value(0).asDouble(), q.value(1).asDouble()), q.value(2).asBool()};
    if (!q.lastError().isEmpty()) {
        *error = q.lastError();
        return std::nullopt;
    }
    return h;
}

// The walk over the groups in date order: the running balance earns the daily rate until the next
// group (the last one until lastDay); a net credit covers the interest still open as far as it reaches.
VadeFarkiSonucu walk(const std::vector<VadeFarkiGrubu>& groups, qint64 lastDay, double rate, bool compound)
{
    VadeFarkiSonucu result;
    dao::Currency balance;
    dao::Currency uncovered;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const VadeFarkiGrubu& g = groups[i];
        const qint64 stepEnd = i + 1 < groups.size() ? groups[i + 1].day : lastDay;
        balance += g.amount;
        dao::Currency step = dao::Currency::fromDouble(double(stepEnd - g.day) * balance.toDouble() * rate / 100);
        if (step < dao::Currency())
            step = dao::Currency();
        uncovered += step;
        if (g.amount < dao::Currency()) {
            const dao::Currency paid = -g.amount;
            const dao::Currency covered = uncovered > paid ? paid : uncovered;
            result.OdenenFaiz += covered;
            uncovered -= covered;
        }
        result.FaizToplami += step;
        if (compound)
            balance += step;
    }
    return result;
}

} // namespace

float GunlukFaizOrani(double gunlukFaiz, double aylikFaiz)
{
    const double oran = gunlukFaiz > 0 ? gunlukFaiz : aylikFaiz / 30;
    return float(oran > 0 ? oran : 0);
}

VadeFarkiSonucu VadeFarkiYuru(const std::vector<VadeFarkiGrubu>& groups, const QDate& dtmBitis, float sngGunlukOran, bool blnBilesik)
{
    return walk(groups, dtmBitis.toJulianDay(), double(sngGunlukOran), blnBilesik);
}

QString CariHareketleriSql()
{
    return movementSelects(false).join(QStringLiteral(" UNION ALL "));
}

dao::Params CariHareketleriParams(const QDate& dtmBaslangic, const QDate& dtmBitis, const QDate& today)
{
    return rangeParams(dtmBaslangic, dtmBitis).set(QStringLiteral("pBugun"), dao::isoDate(today));
}

std::optional<VadeFarkiSonucu> CalcVadeFarki(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                             float sngGunlukOran, bool blnBilesik, const QString& strTablo, QString* error)
{
    // The ledger's table holds one group per source document and due date; the engine's table is
    // grouped by day.
    const QString sql = strTablo == QLatin1String("tblCariDefter")
        ? QStringLiteral("SELECT CAST(julianday(date(Vade)) + 0.5 AS INTEGER), SUM(Borc - Alacak) FROM tblCariDefter WHERE %1 "
                         "GROUP BY mTarih, mIslemTipi, mIslemKodu, Vade ORDER BY Vade")
              .arg(inRange(QStringLiteral("Vade")))
        : QStringLiteral("SELECT CAST(julianday(mTarih) + 0.5 AS INTEGER), SUM(Borc - Alacak) FROM tblCariDefter2 WHERE %1 "
                         "GROUP BY mTarih ORDER BY mTarih")
              .arg(inRange(QStringLiteral("mTarih")));
    dao::Query q = db.query(sql, rangeParams(dtmBaslangic, dtmBitis));
    std::vector<VadeFarkiGrubu> groups;
    while (q.next())
        groups.push_back({q.value(0).asLong(), q.value(1).asCurrency()});
    if (!q.lastError().isEmpty()) {
        if (error)
            *error = q.lastError();
        return std::nullopt;
    }
    return walk(groups, dtmBitis.toJulianDay(), double(sngGunlukOran), blnBilesik);
}

CariBakiyeSonucu CalcCariBalance(dao::Database& db, const QString& strCariID, const QDate& dtmBaslangic,
                                 const QDate& dtmBitis, bool blnVadeFarki, bool blnBilesik, const QDate& today, bool blnMaas)
{
    auto fail = [](const QString& message) {
        CariBakiyeSonucu r;
        r.error = message.isEmpty() ? QStringLiteral("Bakiye hesaplanamadı.") : message;
        return r;
    };

    // The account's rows are read once, in no order: every row counts in the totals, and the rows
    // dated within the interest range are sorted by day here and walked day by day.
    const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
    const std::string faizIlk = dao::isoDate(dtmBaslangic).toStdString();
    const std::string faizSonrasi = dao::isoDate(faizBitis.addDays(1)).toStdString();
    struct Satir {
        GunKodu gun;
        dao::Currency net;
    };
    std::vector<Satir> faizli;
    QString error;
    const std::optional<HesapBilgisi> hesap = hesapBilgisi(db, strCariID, &error);
    if (!hesap)
        return fail(error);
    dao::Currency borc, alacak;
    {
        static const QString sql[2] = {accountRows(false), accountRows(true)};
        dao::Params params = CariHareketleriParams(dtmBaslangic, dtmBitis, today);
        params.set(QStringLiteral("pCariID"), strCariID);
        dao::Query q = db.cachedQuery(sql[blnMaas && hesap->personel], params);
        while (q.next()) {
            const dao::Currency b = q.currency(1);
            const dao::Currency a = q.currency(2);
            borc += b;
            alacak += a;
            const QByteArrayView stored = q.utf8(0);
            if (!blnVadeFarki || stored.isNull())
                continue; // undated rows earn no interest
            // A day longer than any date's text is no date.
            const std::string_view day = gunOf(stored);
            if (day >= faizIlk && day < faizSonrasi && day.size() <= GunKodu::kEnBuyuk)
                faizli.push_back({GunKodu(day), b - a});
        }
        if (!q.lastError().isEmpty())
            return fail(q.lastError());
    }

    CariBakiyeSonucu r;
    if (blnVadeFarki) {
        std::sort(faizli.begin(), faizli.end(), [](const Satir& x, const Satir& y) { return x.gun < y.gun; });
        std::vector<VadeFarkiGrubu> groups;
        for (std::size_t i = 0; i < faizli.size();) {
            VadeFarkiGrubu g{julianOf(db, faizli[i].gun.text()), {}};
            std::size_t j = i;
            for (; j < faizli.size() && faizli[j].gun == faizli[i].gun; ++j)
                g.amount += faizli[j].net;
            groups.push_back(g);
            i = j;
        }
        const VadeFarkiSonucu faiz = VadeFarkiYuru(groups, faizBitis, hesap->oran, blnBilesik);
        r.VadeFarki = faiz.FaizToplami;
        r.OdenenVadeFarki = faiz.OdenenFaiz;
    }
    r.BorcToplam = borc;
    r.AlacakToplam = alacak;
    r.Bakiye = r.BorcToplam - r.AlacakToplam + r.VadeFarki;
    return r;
}

namespace {

// A dated row counts when its day is before the given one; empty dates never count.
QString before(const QString& column)
{
    return QStringLiteral("(%1 <> '' AND %1 < :pGun)").arg(column);
}

dao::Currency sumOf(dao::Database& db, const QString& sql, const dao::Params& params, QString* error)
{
    dao::Query q = db.query(sql, params);
    const dao::Currency total = q.next() ? q.value(0).asCurrency() : dao::Currency();
    if (!q.lastError().isEmpty()) {
        if (error)
            *error = q.lastError();
        return {};
    }
    return total;
}

} // namespace

dao::Currency CalcKasaBalance(dao::Database& db, const QDate& dtmTarih, qint32 KasaID, QString* error)
{
    const QString box = KasaID != 0 ? QStringLiteral(" AND KasaID = :pKasaID") : QString();
    // Each source summed on its own: an empty one counts as 0 and cancels nothing.
    const QString sql = QStringLiteral(
        "SELECT "
        "IFNULL((SELECT SUM(CASE WHEN Cikis <> 0 THEN -IFNULL(Miktar, 0) ELSE IFNULL(Miktar, 0) END) FROM tblCariHareket "
        "WHERE IFNULL(Kasasiz, 0) = 0 AND (IFNULL(Tipi, 0) = 0 OR (Tipi IN (1, 2) AND Durumu = 'TAHSİL EDİLDİ')) AND %1%4), 0) "
        "+ IFNULL((SELECT SUM(IFNULL(Gelir, 0) - IFNULL(Gider, 0)) FROM tblKasaIslem WHERE %2%4), 0) "
        "+ IFNULL((SELECT SUM(IFNULL(Cekilen, 0) - IFNULL(Yatan, 0)) FROM tblBankaHareket WHERE Tipi = 3 AND %3%4), 0)")
                            .arg(before(QStringLiteral("TahsilatTarihi")), before(QStringLiteral("Tarih")),
                                 before(QStringLiteral("Tarih")), box);
    return sumOf(db, sql,
                 dao::Params().set(QStringLiteral("pGun"), dao::isoDate(dtmTarih)).set(QStringLiteral("pKasaID"), KasaID),
                 error);
}

dao::Currency CalcBankaBalance(dao::Database& db, const QDate& dtmTarih, qint32 BankaID, QString* error)
{
    const QString all = BankaID == 0 ? QStringLiteral("1") : QStringLiteral("0");
    const QString sql = QStringLiteral(
        "SELECT "
        // Movements of the account; a transfer between two own accounts is in at BankaID and out at
        // KasaID, so over every account it nets to zero.
        "IFNULL((SELECT SUM(CASE WHEN %2 OR BankaID = :pBankaID THEN IFNULL(Yatan, 0) ELSE 0 END "
        "- CASE WHEN Tipi = 4 THEN (CASE WHEN %2 OR KasaID = :pBankaID THEN IFNULL(Yatan, 0) ELSE 0 END) "
        "       WHEN %2 OR BankaID = :pBankaID THEN IFNULL(Cekilen, 0) ELSE 0 END) "
        "FROM tblBankaHareket WHERE %1), 0) "
        // Cheques that moved through the bank rather than a cash box.
        "+ IFNULL((SELECT SUM(CASE WHEN Cikis <> 0 THEN -IFNULL(Miktar, 0) ELSE IFNULL(Miktar, 0) END) FROM tblCariHareket "
        "WHERE Tipi = 1 AND Durumu = 'TAHSİL EDİLDİ' AND IFNULL(Kasasiz, 0) <> 0 AND %3 "
        "AND (%2 OR (Cikis <> 0 AND BankalarID = :pBankaID))), 0) "
        // Card instalments reach the voucher's bank account on their collection day; the bank's
        // commission is a withdrawal of its own among the movements above.
        "+ IFNULL((SELECT SUM(IFNULL(h.Miktar, 0)) FROM tblCariHareket AS h INNER JOIN tblPos AS p ON p.PosID = h.PosID "
        "WHERE h.Tipi = 3 AND %4 AND (%2 OR p.BankaID = :pBankaID)), 0)")
                            .arg(before(QStringLiteral("Tarih")), all, before(QStringLiteral("TahsilatTarihi")),
                                 before(QStringLiteral("h.TahsilatTarihi")));
    return sumOf(db, sql,
                 dao::Params().set(QStringLiteral("pGun"), dao::isoDate(dtmTarih)).set(QStringLiteral("pBankaID"), BankaID),
                 error);
}
