#include "accounts/mdlCalculatings.h"

#include "goods/LineTotal.h"
#include "platform/dao/Dates.h"

#include <vector>

namespace {

// Dates are stored as ISO text, "yyyy-mm-dd" with an optional time: a whole-day range is a text
// range up to the day after the last one. The rows are found by the account's code; "+" keeps the
// planner off the date indexes, which an open range would walk from end to end.
QString inRange(const QString& column)
{
    return QStringLiteral("+%1 >= :pBaslangic AND +%1 < :pBitisSonrasi").arg(column);
}

// The day of a stored date or date and time, as the work table keeps it.
QString day(const QString& column)
{
    return QStringLiteral("substr(%1, 1, 10)").arg(column);
}

dao::Params rangeParams(const QDate& first, const QDate& last)
{
    return dao::Params()
        .set(QStringLiteral("pBaslangic"), dao::isoDate(first))
        .set(QStringLiteral("pBitisSonrasi"), dao::isoDate(last.addDays(1)));
}

// The rows the balance counts, one SELECT per source giving (mCariID, mTarih, Borc, Alacak): of the
// account :pCariID only, or of every account (by the movement's own code). The staff salary comes
// last. Missing amounts count as 0.
QStringList movementSelects(bool oneAccount)
{
    const QString goodsTotal = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                                 QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    auto account = [oneAccount](const char* column) {
        return oneAccount ? QStringLiteral(":pCariID") : QString::fromLatin1(column);
    };
    auto only = [oneAccount](const char* column) {
        return oneAccount ? QString::fromLatin1(column) + QStringLiteral(" = :pCariID AND ") : QString();
    };
    return {
        // Goods lines, dated by the document's due date: a sale is owed by the account.
        QStringLiteral("SELECT %4, %3, CASE WHEN u.Cikis THEN %1 ELSE 0 END, CASE WHEN u.Cikis THEN 0 ELSE %1 END "
                       "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
                       "WHERE %5%2")
            .arg(goodsTotal, inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade")), account("u.CariID"), only("u.CariID")),
        // Money movements with the discount granted with them; card instalments and bounced
        // cheques and bonds never count.
        QStringLiteral("SELECT %3, %2, CASE WHEN Cikis THEN IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) ELSE 0 END, "
                       "CASE WHEN Cikis THEN 0 ELSE IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) END "
                       "FROM tblCariHareket WHERE %4%1 AND IFNULL(Tipi, 0) <> 3 "
                       "AND NOT (IFNULL(Tipi, 0) IN (1, 2) AND IFNULL(Durumu, '') = 'KARŞILIKSIZ EVRAK')")
            .arg(inRange(QStringLiteral("Tarih")), day(QStringLiteral("Tarih")), account("CariID"), only("CariID")),
        // Transfers with the account through the dealer's bank accounts.
        QStringLiteral("SELECT %3, %2, IFNULL(Yatan, 0), IFNULL(Cekilen, 0) FROM tblBankaHareket "
                       "WHERE %4Tipi = 2 AND %1")
            .arg(inRange(QStringLiteral("Tarih")), day(QStringLiteral("Tarih")), account("CariID"), only("CariID")),
        // Stockless lines: quantity times price, dated by the due date when there is one.
        QStringLiteral("SELECT %4, CASE WHEN date(u.Vade) IS NULL THEN %2 ELSE %3 END, "
                       "CASE WHEN u.Cikis THEN CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) ELSE 0 END, "
                       "CASE WHEN u.Cikis THEN 0 ELSE CAST(ROUND(IFNULL(a.Adet, 0) * IFNULL(a.Fiyat, 0)) AS INTEGER) END "
                       "FROM tblStoksuzHareketUst AS u INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID "
                       "WHERE %5%1")
            .arg(inRange(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Tarih")), day(QStringLiteral("u.Vade")), account("u.CariID"),
                 only("u.CariID")),
        // A staff member's salary for every day from hiring to leaving (or today), whatever the
        // range, dated today. The zero date or no date means not left.
        QStringLiteral(
            "SELECT %1, :pBugun, 0, IFNULL(CAST(ROUND(ABS(julianday(CASE WHEN date(p.CikisTarihi) IS NULL "
            "OR date(p.CikisTarihi) = '1899-12-30' THEN :pBugun ELSE date(p.CikisTarihi) END) - julianday(date(p.GirisTarihi))) "
            "* IFNULL(p.Maasi, 0) / 30.0) AS INTEGER), 0) "
            "FROM tblPersonel AS p INNER JOIN tblCari AS c ON c.CariID = p.CariID "
            "WHERE %2c.Tipi = 'PERSONEL'")
            .arg(account("c.CariID"), only("p.CariID")),
    };
}

// The work table's rows, one INSERT ... SELECT per source.
QStringList fillStatements()
{
    QStringList statements;
    for (const QString& select : movementSelects(true))
        statements << QStringLiteral("INSERT INTO tblCariDefter2 (mCariID, mTarih, Borc, Alacak) ") + select;
    return statements;
}

// The account's daily rate in percent: its daily rate when above zero, else its monthly rate over
// 30 days; a missing or negative rate counts as 0.
std::optional<double> dailyRate(dao::Database& db, const QString& strCariID, QString* error)
{
    dao::Query q = db.query(QStringLiteral("SELECT GunlukFaiz, AylikFaiz FROM tblCari WHERE CariID = :pCariID"),
                            dao::Params().set(QStringLiteral("pCariID"), strCariID));
    double gunluk = 0, aylik = 0;
    if (q.next()) {
        gunluk = q.value(0).asDouble();
        aylik = q.value(1).asDouble();
    }
    if (!q.lastError().isEmpty()) {
        *error = q.lastError();
        return std::nullopt;
    }
    return GunlukFaizOrani(gunluk, aylik);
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
    CariBakiyeSonucu r;
    auto fail = [&r](const QString& message) {
        r.error = message.isEmpty() ? QStringLiteral("Bakiye hesaplanamadı.") : message;
        return r;
    };

    // The work table lives with the connection, in front of the company file's empty table of the
    // same name: its rows are refilled at every run and never worth a disk sync.
    if (!db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tblCariDefter2 "
                                   "(mCariID TEXT(30), mTarih DATETIME, Borc CURRENCY, Alacak CURRENCY)")))
        return fail(db.lastError());
    dao::Transaction tx(db);
    if (!db.execute(QStringLiteral("DELETE FROM tblCariDefter2")))
        return fail(db.lastError());
    dao::Params params = rangeParams(dtmBaslangic, dtmBitis);
    params.set(QStringLiteral("pCariID"), strCariID).set(QStringLiteral("pBugun"), dao::isoDate(today));
    static const QStringList statements = fillStatements();
    for (const QString& sql : statements) {
        if (!blnMaas && &sql == &statements.last())
            break; // the salary comes last
        if (!db.execute(sql, params))
            return fail(db.lastError());
    }

    if (blnVadeFarki) {
        QString error;
        const std::optional<double> oran = dailyRate(db, strCariID, &error);
        if (!oran)
            return fail(error);
        const QDate faizBitis = dtmBitis == kAcikBitis ? today : dtmBitis;
        const std::optional<VadeFarkiSonucu> faiz =
            CalcVadeFarki(db, dtmBaslangic, faizBitis, float(*oran), blnBilesik, QStringLiteral("tblCariDefter2"), &error);
        if (!faiz)
            return fail(error);
        r.VadeFarki = faiz->FaizToplami;
        r.OdenenVadeFarki = faiz->OdenenFaiz;
    }

    {
        dao::Query totals = db.query(QStringLiteral("Select sum(Borc) as BorcT, sum(Alacak) as AlacakT from tblCariDefter2"));
        if (!totals.next())
            return fail(totals.lastError());
        r.BorcToplam = totals.value(0).asCurrency();
        r.AlacakToplam = totals.value(1).asCurrency();
    }
    if (!tx.commit())
        return fail(db.lastError());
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
