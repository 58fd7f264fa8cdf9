#include "accounts/mdlCalculatings.h"

#include "books/LineTotal.h"
#include "platform/dao/Dates.h"

#include <QtEndian>

#include <algorithm>
#include <compare>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Dates are stored as ISO text, "yyyy-mm-dd" with an optional time: a whole-day range is a text
// range up to the day after the last one. "+" keeps the planner off the date indexes, which an
// open range would walk from end to end.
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

// What each source counts, shared by the statement over every account and the one of one account.
// Money movements with the discount granted with them; card instalments count as the account
// ledger counts them, on their date like cash. Bounced cheques and bonds (kinds 1 and 2, status
// compared byte for byte) never count. No kind is kind 0. The account index holds every column
// the filter reads.
const QString kMoneyAmount = QStringLiteral("IFNULL(Miktar, 0) + IFNULL(Iskonto, 0)");
const QString kMoneyCounts =
    QStringLiteral("(Durumu IS NOT 'KARŞILIKSIZ EVRAK' COLLATE BINARY OR IFNULL(Tipi, 0) NOT IN (1, 2))");
// Goods lines by the header's discount; stockless lines are quantity times price.
const QString kGoodsLine = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                             QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
const QString kStocklessLine = QStringLiteral("CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER)");
// A stockless document is dated by its due date when that is a date.
QString stocklessDay(const QString& tarih, const QString& vade)
{
    return QStringLiteral("CASE WHEN u.Vade IS NULL OR julianday(u.Vade) IS NULL THEN %1 ELSE %2 END").arg(tarih, vade);
}
// A staff member's salary for every day from hiring to leaving (or today), whatever the range,
// dated today. The zero date or no date means not left.
const QString kSalary = QStringLiteral(
    "IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL "
    "OR date(p.CikisTarihi) = '1899-12-30' THEN :pBugun ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) "
    "* IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0)");
const QString kStaff = QStringLiteral("FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID WHERE ");

// Every account's rows, (mCariID, mTarih, Borc, Alacak): by the movement's own code and the day of
// its date.
QStringList everyAccountSelects()
{
    const QString range = inRange(QStringLiteral("Tarih")), headerRange = inRange(QStringLiteral("u.Tarih"));
    auto sides = [](const QString& amount) {
        return QStringLiteral("CASE WHEN u.Cikis THEN %1 ELSE 0 END, CASE WHEN u.Cikis THEN 0 ELSE %1 END").arg(amount);
    };
    return {
        // Goods lines, dated by the document's due date: a sale is owed by the account.
        QStringLiteral("SELECT u.CariID, substr(u.Vade, 1, 10), %1 FROM tblMalHareketUst AS u "
                       "INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE %2")
            .arg(sides(kGoodsLine), headerRange),
        QStringLiteral("SELECT CariID, substr(Tarih, 1, 10), CASE WHEN Cikis THEN %1 ELSE 0 END, CASE WHEN Cikis THEN 0 ELSE %1 END "
                       "FROM tblCariHareket WHERE %2 AND %3")
            .arg(kMoneyAmount, range, kMoneyCounts),
        // Transfers with the account through the dealer's bank accounts.
        QStringLiteral("SELECT CariID, substr(Tarih, 1, 10), IFNULL(Yatan, 0), IFNULL(Cekilen, 0) FROM tblBankaHareket "
                       "WHERE Tipi = 2 AND %1")
            .arg(range),
        QStringLiteral("SELECT u.CariID, %1, %2 FROM tblStoksuzHareketUst AS u "
                       "INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID WHERE %3")
            .arg(stocklessDay(QStringLiteral("substr(u.Tarih, 1, 10)"), QStringLiteral("substr(u.Vade, 1, 10)")), sides(kStocklessLine),
                 headerRange),
        QStringLiteral("SELECT c.CariID, :pBugun, 0, %1 %2c.Tipi = 'PERSONEL'").arg(kSalary, kStaff),
    };
}

// The kinds of row of the statement of one account (its second column).
enum RowKind : int {
    Alacakli = 0, // the amount is a credit
    Borclu = 1,   // the amount is a debit
    IkiTaraf = 2, // the amount is a debit and the fourth column a credit
    Hesabin = 3,  // the account's own row: its daily and monthly rates
};

// One account's rows as one statement of (day as stored, kind, amount, credit): the account's own
// row (always one), then its movements from the same sources with the same amounts as above. A goods
// document's lines are summed by a subquery (they share its date; NULL for a document without
// lines), a stockless document's lines come one by one (most have one). The money movements and
// the transfers are found in date order by the account's indexes; "+" keeps the document headers
// on theirs.
QString accountRows(bool salary)
{
    const QString range = QStringLiteral("Tarih >= :pBaslangic AND Tarih < :pBitisSonrasi");
    const QString headerRange = inRange(QStringLiteral("u.Tarih"));
    QStringList selects = {
        QStringLiteral("SELECT NULL, %1, c.GunlukFaiz, c.AylikFaiz FROM (SELECT 1) LEFT JOIN tblCari AS c ON c.CariID = :pCariID")
            .arg(Hesabin),
        QStringLiteral("SELECT u.Vade, u.Cikis IS TRUE, (SELECT SUM(IFNULL(%1, 0)) FROM tblMalHareketAlt AS a WHERE a.HareketID = u.HareketID), "
                       "NULL FROM tblMalHareketUst AS u WHERE u.CariID = :pCariID AND %2")
            .arg(kGoodsLine, headerRange),
        QStringLiteral("SELECT Tarih, Cikis IS TRUE, %1, NULL FROM tblCariHareket WHERE CariID = :pCariID AND %2 AND %3")
            .arg(kMoneyAmount, range, kMoneyCounts),
        QStringLiteral("SELECT Tarih, %1, IFNULL(Yatan, 0), IFNULL(Cekilen, 0) FROM tblBankaHareket WHERE CariID = :pCariID AND Tipi = 2 AND %2")
            .arg(QString::number(IkiTaraf), range),
        QStringLiteral("SELECT %1, u.Cikis IS TRUE, IFNULL(%2, 0), NULL FROM tblStoksuzHareketUst AS u "
                       "INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID WHERE u.CariID = :pCariID AND %3")
            .arg(stocklessDay(QStringLiteral("u.Tarih"), QStringLiteral("u.Vade")), kStocklessLine, headerRange),
    };
    if (salary)
        selects << QStringLiteral("SELECT :pBugun, %1, %2, NULL %3p.CariID = :pCariID AND c.Tipi = 'PERSONEL'")
                       .arg(QString::number(Alacakli), kSalary, kStaff);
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
        uchar bytes[16] = {};
        std::memcpy(bytes, day.data(), day.size());
        bytes[15] = uchar(day.size());
        hi = qFromBigEndian<quint64>(bytes);
        lo = qFromBigEndian<quint64>(bytes + 8);
    }
    std::string_view text(char (&bytes)[16]) const
    {
        qToBigEndian(hi, bytes);
        qToBigEndian(lo, bytes + 8);
        return {bytes, std::size_t(lo & 0xFF)};
    }
};

// A row of the interest walk: its day and net amount, debit minus credit.
struct GunluTutar {
    GunKodu gun;
    dao::Currency net;
};

// Puts the rows in day order, given where each run already in day order starts. Rows come in
// long runs where an index gives the order; neighbouring short runs are sorted together, and then
// the runs are merged pairwise.
void gunSirasina(std::vector<GunluTutar>& rows, const std::vector<std::size_t>& runs)
{
    constexpr std::size_t kKisa = 16;
    const auto byDay = [](const GunluTutar& x, const GunluTutar& y) { return x.gun < y.gun; };
    const auto at = [&rows](std::size_t i) { return rows.begin() + qsizetype(i); };
    const auto end = [&](std::size_t k) { return k + 1 < runs.size() ? runs[k + 1] : rows.size(); };
    std::vector<std::size_t> sorted;
    for (std::size_t i = 0; i < runs.size();) {
        sorted.push_back(runs[i]);
        std::size_t j = i;
        while (j < runs.size() && end(j) - runs[j] < kKisa)
            ++j;
        if (j > i + 1)
            std::sort(at(runs[i]), at(end(j - 1)), byDay);
        i = std::max(j, i + 1);
    }
    while (sorted.size() > 1) {
        std::vector<std::size_t> merged;
        for (std::size_t i = 0; i < sorted.size(); i += 2) {
            merged.push_back(sorted[i]);
            if (i + 1 < sorted.size())
                std::inplace_merge(at(sorted[i]), at(sorted[i + 1]), at(i + 2 < sorted.size() ? sorted[i + 2] : rows.size()), byDay);
        }
        sorted = std::move(merged);
    }
}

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
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
        if (y > 0 && m >= 1 && m <= 12 && d >= 1 && d <= kDays[m - 1] + (m == 2 && leap)) {
            // The Julian day number of a Gregorian date.
            const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
            return d + (153 * mm + 2) / 5 + 365 * qint64(yy) + yy / 4 - yy / 100 + yy / 400 - 32045;
        }
    }
    return db.scalar(QStringLiteral("SELECT CAST(julianday(?) + 0.5 AS INTEGER)"),
                     {QString::fromUtf8(day.data(), qsizetype(day.size()))})
        .asLong();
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
    return everyAccountSelects().join(QStringLiteral(" UNION ALL "));
}

std::vector<CariHareketKaynagi> CariHareketKaynaklari()
{
    // In the order of everyAccountSelects: the row number each is read by ("": the statement takes
    // the slice itself) and the table of its rows.
    static const char* const slicing[][3] = {
        {"", "tblMalHareketUst", "tblMalHareketUst"},
        {"rowid", "tblCariHareket", "tblCariHareket"},
        {"rowid", "tblBankaHareket", "tblBankaHareket"},
        {"u.HareketID", "tblStoksuzHareketUst", "tblStoksuzHareketAlt"},
        {nullptr, nullptr, nullptr},
    };
    QStringList selects = everyAccountSelects();
    // Each document's total as the file keeps it: one row per document, not per line.
    selects[0] = QStringLiteral("SELECT u.CariID, substr(u.Vade, 1, 10), CASE WHEN u.Cikis THEN d.Toplam ELSE 0 END, "
                                "CASE WHEN u.Cikis THEN 0 ELSE d.Toplam END FROM tblMalHareketToplam AS d "
                                "INNER JOIN tblMalHareketUst AS u ON u.HareketID = d.HareketID "
                                "WHERE %1 AND d.HareketID >= :pIlkSira AND d.HareketID < :pSonSira")
                     .arg(inRange(QStringLiteral("u.Tarih")));
    std::vector<CariHareketKaynagi> out;
    for (qsizetype i = 0; i < selects.size(); ++i) {
        const auto& s = slicing[std::min<qsizetype>(i, qsizetype(std::size(slicing)) - 1)];
        if (i >= qsizetype(std::size(slicing)) || !s[0]) {
            out.push_back({selects[i], {}, {}});
            continue;
        }
        const QString slice = !*s[0] ? QString() : QStringLiteral(" AND %1 >= :pIlkSira AND %1 < :pSonSira").arg(QLatin1String(s[0]));
        out.push_back({selects[i] + slice, QLatin1String(s[1]), QLatin1String(s[2])});
    }
    return out;
}

dao::Params CariHareketleriParams(const QDate& dtmBaslangic, const QDate& dtmBitis, const QDate& today)
{
    return rangeParams(dtmBaslangic, dtmBitis).set(QStringLiteral("pBugun"), dao::isoDate(today));
}

failure::Result<VadeFarkiSonucu> CalcVadeFarki(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                               float sngGunlukOran, bool blnBilesik, const QString& strTablo)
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
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return walk(groups, dtmBitis.toJulianDay(), double(sngGunlukOran), blnBilesik);
}

failure::Result<CariBakiyeSonucu> CalcCariBalance(dao::Database& db, const QString& strCariID, const QDate& dtmBaslangic,
                                                  const QDate& dtmBitis, bool blnVadeFarki, bool blnBilesik, const QDate& today,
                                                  bool blnMaas)
{
    // The account's rows are read once: every row counts in the totals, and the rows dated within
    // the interest range are put in day order here and walked day by day.
    const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
    const GunKodu faizIlk(dao::isoDate(dtmBaslangic).toStdString());
    const GunKodu faizSonrasi(dao::isoDate(faizBitis.addDays(1)).toStdString());
    std::vector<GunluTutar> faizli;
    std::vector<std::size_t> siraBasi; // where a run in day order starts
    CariBakiyeSonucu r;
    float oran = 0;
    {
        static const QString sql[2] = {accountRows(false), accountRows(true)};
        dao::Params params = CariHareketleriParams(dtmBaslangic, dtmBitis, today);
        params.set(QStringLiteral("pCariID"), strCariID);
        dao::Query q = db.cachedQuery(sql[blnMaas], params);
        while (q.next()) {
            const qint64 kind = q.integer(1);
            if (kind == Hesabin) {
                oran = GunlukFaizOrani(q.value(2).asDouble(), q.value(3).asDouble());
                continue;
            }
            const dao::Currency amount = q.currency(2);
            if (amount == dao::Currency() && q.isNull(2))
                continue; // a document without lines
            dao::Currency net;
            switch (kind) {
            case Alacakli:
                r.AlacakToplam += amount;
                net = -amount;
                break;
            case IkiTaraf: {
                const dao::Currency credit = q.currency(3);
                r.BorcToplam += amount;
                r.AlacakToplam += credit;
                net = amount - credit;
                break;
            }
            default:
                r.BorcToplam += amount;
                net = amount;
            }
            const QByteArrayView stored = q.utf8(0);
            if (!blnVadeFarki || stored.isNull())
                continue; // undated rows earn no interest
            // A day longer than any date's text is no date.
            const std::string_view day = gunOf(stored);
            if (day.size() > GunKodu::kEnBuyuk)
                continue;
            const GunKodu gun(day);
            if (gun < faizIlk || gun >= faizSonrasi)
                continue;
            if (faizli.empty() || gun < faizli.back().gun)
                siraBasi.push_back(faizli.size());
            faizli.push_back({gun, net});
        }
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
    }

    if (blnVadeFarki) {
        gunSirasina(faizli, siraBasi);
        std::vector<VadeFarkiGrubu> groups;
        for (std::size_t i = 0; i < faizli.size();) {
            char text[16];
            VadeFarkiGrubu g{julianOf(db, faizli[i].gun.text(text)), {}};
            std::size_t j = i;
            for (; j < faizli.size() && faizli[j].gun == faizli[i].gun; ++j)
                g.amount += faizli[j].net;
            groups.push_back(g);
            i = j;
        }
        const VadeFarkiSonucu faiz = VadeFarkiYuru(groups, faizBitis, oran, blnBilesik);
        r.VadeFarki = faiz.FaizToplami;
        r.OdenenVadeFarki = faiz.OdenenFaiz;
    }
    r.Bakiye = r.BorcToplam - r.AlacakToplam + r.VadeFarki;
    return r;
}

namespace {

// A dated row counts when its day is before the given one; empty dates never count.
QString before(const QString& column)
{
    return QStringLiteral("(%1 <> '' AND %1 < :pGun)").arg(column);
}

failure::Result<dao::Currency> sumOf(dao::Database& db, const QString& sql, const dao::Params& params)
{
    dao::Query q = db.query(sql, params);
    const dao::Currency total = q.next() ? q.value(0).asCurrency() : dao::Currency();
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return total;
}

} // namespace

namespace {

// The rows of each source of a cash box's money (its box in the first column, k, its amount in the
// second, v), as one box's figure and every box's figures both sum them.
QStringList kasaKaynaklari()
{
    return {QStringLiteral("SELECT KasaID AS k, CASE WHEN Cikis <> 0 THEN -IFNULL(Miktar, 0) ELSE IFNULL(Miktar, 0) END AS v "
                           "FROM tblCariHareket WHERE IFNULL(Kasasiz, 0) = 0 "
                           "AND (IFNULL(Tipi, 0) = 0 OR (Tipi IN (1, 2) AND Durumu = 'TAHSİL EDİLDİ')) AND %1")
                .arg(before(QStringLiteral("TahsilatTarihi"))),
            QStringLiteral("SELECT KasaID, IFNULL(Gelir, 0) - IFNULL(Gider, 0) FROM tblKasaIslem WHERE %1")
                .arg(before(QStringLiteral("Tarih"))),
            QStringLiteral("SELECT KasaID, IFNULL(Cekilen, 0) - IFNULL(Yatan, 0) FROM tblBankaHareket WHERE Tipi = 3 AND %1")
                .arg(before(QStringLiteral("Tarih")))};
}

// The same of a bank account's money.
QStringList bankaKaynaklari()
{
    return {// A transfer between two own accounts is in at BankaID and out at KasaID.
            QStringLiteral("SELECT BankaID AS k, IFNULL(Yatan, 0) - CASE WHEN Tipi = 4 THEN 0 ELSE IFNULL(Cekilen, 0) END AS v "
                           "FROM tblBankaHareket WHERE %1")
                .arg(before(QStringLiteral("Tarih"))),
            QStringLiteral("SELECT KasaID, -IFNULL(Yatan, 0) FROM tblBankaHareket WHERE Tipi = 4 AND %1")
                .arg(before(QStringLiteral("Tarih"))),
            // Cheques that moved through the bank rather than a cash box; a received one belongs to
            // no single account.
            QStringLiteral("SELECT CASE WHEN Cikis <> 0 THEN BankalarID END, "
                           "CASE WHEN Cikis <> 0 THEN -IFNULL(Miktar, 0) ELSE IFNULL(Miktar, 0) END FROM tblCariHareket "
                           "WHERE Tipi = 1 AND Durumu = 'TAHSİL EDİLDİ' AND IFNULL(Kasasiz, 0) <> 0 AND %1")
                .arg(before(QStringLiteral("TahsilatTarihi"))),
            // Card instalments reach the voucher's bank account on their collection day, or leave it
            // when the dealer paid by card; the bank's commission is a withdrawal of its own among
            // the movements above.
            QStringLiteral("SELECT p.BankaID, CASE WHEN h.Cikis <> 0 THEN -IFNULL(h.Miktar, 0) ELSE IFNULL(h.Miktar, 0) END "
                           "FROM tblCariHareket AS h INNER JOIN tblPos AS p ON p.PosID = h.PosID WHERE h.Tipi = 3 AND %1")
                .arg(before(QStringLiteral("h.TahsilatTarihi")))};
}

// The sum of the sources' rows of one box or account (of all of them for 0).
failure::Result<dao::Currency> birininToplami(dao::Database& db, const QStringList& rows, const QDate& dtmTarih, qint32 id)
{
    return sumOf(db,
                 QStringLiteral("SELECT IFNULL(SUM(v), 0) FROM (%1)%2")
                     .arg(rows.join(QStringLiteral(" UNION ALL ")), id != 0 ? QStringLiteral(" WHERE k = :pID") : QString()),
                 dao::Params().set(QStringLiteral("pGun"), dao::isoDate(dtmTarih)).set(QStringLiteral("pID"), id));
}

// Each row of the sources summed by its key; a key that is no id (none, 0, text) counts only in
// the total.
failure::Result<BakiyeDagilimi> grouped(dao::Database& db, const QStringList& rows, const QDate& dtmTarih)
{
    dao::Query q = db.query(QStringLiteral("SELECT typeof(k) = 'integer' AND k <> 0, k, SUM(v) FROM (%1) GROUP BY k")
                                .arg(rows.join(QStringLiteral(" UNION ALL "))),
                            dao::Params().set(QStringLiteral("pGun"), dao::isoDate(dtmTarih)));
    BakiyeDagilimi d;
    while (q.next()) {
        const dao::Currency c = q.value(2).asCurrency();
        d.toplam += c;
        if (q.integer(0) != 0)
            d.hesap[q.integer(1)] += c;
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return d;
}

} // namespace

failure::Result<dao::Currency> CalcKasaBalance(dao::Database& db, const QDate& dtmTarih, qint32 KasaID)
{
    return birininToplami(db, kasaKaynaklari(), dtmTarih, KasaID);
}

failure::Result<dao::Currency> CalcBankaBalance(dao::Database& db, const QDate& dtmTarih, qint32 BankaID)
{
    return birininToplami(db, bankaKaynaklari(), dtmTarih, BankaID);
}

failure::Result<BakiyeDagilimi> CalcKasaBalances(dao::Database& db, const QDate& dtmTarih)
{
    return grouped(db, kasaKaynaklari(), dtmTarih);
}

failure::Result<BakiyeDagilimi> CalcBankaBalances(dao::Database& db, const QDate& dtmTarih)
{
    return grouped(db, bankaKaynaklari(), dtmTarih);
}
