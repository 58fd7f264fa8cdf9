#include "cashbank/mdlGunlukKasa.h"

#include "accounts/mdlCalculatings.h"
#include "books/LineTotal.h"
#include "platform/dao/Dates.h"
#include "books/NameLookup.h"


namespace {

// One row of sums; a sum over no rows is 0.
failure::Result<std::vector<dao::Currency>> sums(dao::Database& db, const QString& sql, const dao::Params& params, int count)
{
    dao::Query q = db.query(sql, params);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    std::vector<dao::Currency> values(count);
    if (q.next())
        for (int i = 0; i < count; ++i)
            values[i] = q.value(i).asCurrency();
    else if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return values;
}

// A figure of cash: limited to the box when one is named.
QString box(const QString& column)
{
    return QStringLiteral("(:pSinirli = 0 OR %1 = :pKasaID)").arg(column);
}

// A cash movement, or a cheque or bond collected through the box; types are those of the figure.
QString cash(const QString& chequeTypes)
{
    return QStringLiteral("(IFNULL(h.Tipi, 0) = 0 OR (h.Tipi IN (%1) AND h.Durumu = 'TAHSİL EDİLDİ'))").arg(chequeTypes);
}

} // namespace

failure::Result<GunlukKasaRaporu> GunlukKasaRaporuHesapla(dao::Database& db, const QDate& gun, const QString& kasaAdi,
                                          const std::function<void()>& step)
{
    const auto next = [&step] {
        if (step)
            step();
    };
    const failure::Result<qint32> kasa = kasaAdi.isEmpty() ? 0 : GetKasaID(db, kasaAdi);
    if (!kasa.ok())
        return failure::Failed{kasa.error()};
    const qint32 kasaId = kasa.value();
    dao::Params p;
    p.set(QStringLiteral("pGun"), dao::isoDate(gun))
        .set(QStringLiteral("pErtesi"), dao::isoDate(gun.addDays(1)))
        .set(QStringLiteral("pSinirli"), kasaAdi.isEmpty() ? 0 : 1)
        .set(QStringLiteral("pKasaID"), kasaId != 0 ? kasaId : -1); // a name that names no box: no row
    const QString onDay = QStringLiteral("%1 >= :pGun AND %1 < :pErtesi");
    GunlukKasaRaporu r;

    // Goods documents of the day: each line counted as the books count it, so a document's
    // discount counts once, through its rate.
    const QString line = GoodsLineTotalSql(QStringLiteral("a.Fiyat"), QStringLiteral("a.Kdv"), QStringLiteral("a.KDVDahil"),
                                           QStringLiteral("u.IskontoOrani"), QStringLiteral("a.Adet"));
    const QString pesin = QStringLiteral("IFNULL(u.OdemeTipi, '') = 'NAKİT'");
    const failure::Result<std::vector<dao::Currency>> goodsRead = sums(
        db,
        QStringLiteral("SELECT SUM(CASE WHEN u.Cikis AND %2 THEN %1 END), SUM(CASE WHEN NOT u.Cikis AND %2 THEN %1 END), "
                       "SUM(CASE WHEN u.Cikis AND NOT %2 THEN %1 END), SUM(CASE WHEN NOT u.Cikis AND NOT %2 THEN %1 END) "
                       "FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID "
                       "INNER JOIN tblStok AS s ON s.StokID = a.StokID INNER JOIN tblKasa AS k ON k.KasaID = u.KasaID "
                       "WHERE %3 AND %4")
            .arg(line, pesin, onDay.arg(QStringLiteral("u.Tarih")), box(QStringLiteral("u.KasaID"))),
        p, 4);
    if (!goodsRead.ok())
        return failure::Failed{goodsRead.error()};
    const std::vector<dao::Currency>& goods = goodsRead.value();
    next();
    const failure::Result<std::vector<dao::Currency>> stocklessRead = sums(
        db,
        QStringLiteral("SELECT SUM(CASE WHEN u.Cikis THEN u.Tutar END), SUM(CASE WHEN NOT u.Cikis THEN u.Tutar END) "
                       "FROM tblStoksuzHareketUst AS u INNER JOIN tblKasa AS k ON k.KasaID = u.KasaID "
                       "WHERE u.OdemeTipi = 'NAKİT' AND %1 AND %2")
            .arg(onDay.arg(QStringLiteral("u.Tarih")), box(QStringLiteral("u.KasaID"))),
        p, 2);
    if (!stocklessRead.ok())
        return failure::Failed{stocklessRead.error()};
    const std::vector<dao::Currency>& stockless = stocklessRead.value();
    next();
    r.PesinSatislar = goods[0] + stockless[0];
    r.PesinAlislar = goods[1] + stockless[1];
    r.KrediliSatislar = goods[2];
    r.KrediliAlislar = goods[3];
    next();
    next();

    // Money movements of the day, by their collection date, with the money that changed hands
    // (Miktar; a discount granted with it is no money). A cheque or bond counts in one place:
    // through the cash box (Kasasiz no) in the cash figures, through the bank in the bank figures.
    // A collection from a staff account is a collection like any other.
    const QString amount = QStringLiteral("IFNULL(h.Miktar, 0)");
    const QString kasadan = QStringLiteral("IFNULL(h.Kasasiz, 0) = 0 AND %1 AND %2")
                                .arg(cash(QStringLiteral("1, 2")), box(QStringLiteral("h.KasaID")));
    const QString cikis = QStringLiteral("IFNULL(h.Cikis, 0) <> 0");
    const QString maas = QStringLiteral("IFNULL(h.Maas, 0) <> 0");
    const QString vadeFarki = QStringLiteral("IFNULL(h.VadeFarki, 0) <> 0");
    const QString bankadanCek = QStringLiteral("IFNULL(h.Kasasiz, 0) <> 0 AND h.Tipi = 1 AND h.Durumu = 'TAHSİL EDİLDİ'");
    const failure::Result<std::vector<dao::Currency>> moneyRead = sums(
        db,
        QStringLiteral("SELECT "
                       "SUM(CASE WHEN %2 AND NOT %3 AND NOT %5 THEN %1 END), "
                       "SUM(CASE WHEN %2 AND %3 AND NOT %4 AND NOT %5 THEN %1 END), "
                       "SUM(CASE WHEN %2 AND NOT %3 AND %5 THEN %1 END), "
                       "SUM(CASE WHEN %2 AND %3 AND NOT %4 AND %5 THEN %1 END), "
                       "SUM(CASE WHEN %2 AND %3 AND %4 THEN %1 END), "
                       "SUM(CASE WHEN %6 AND %3 THEN %1 END), "
                       "SUM(CASE WHEN %6 AND NOT %3 THEN %1 END) "
                       "FROM tblCariHareket AS h WHERE %7")
            .arg(amount, kasadan, cikis, maas, vadeFarki, bankadanCek, onDay.arg(QStringLiteral("h.TahsilatTarihi"))),
        p, 7);
    if (!moneyRead.ok())
        return failure::Failed{moneyRead.error()};
    const std::vector<dao::Currency>& money = moneyRead.value();
    r.MusteriTahsilatlari = money[0];
    r.CariHesapOdemeleri = money[1];
    r.VadeFarkiTahsilatlari = money[2];
    r.VadeFarkiOdemeleri = money[3];
    r.PersonelOdemeleri = money[4];
    r.CekOdemeleri = money[5];
    const dao::Currency bankayaCekler = money[6];
    for (int i = 0; i < 5; ++i)
        next();

    const failure::Result<std::vector<dao::Currency>> entriesRead =
        sums(db,
             QStringLiteral("SELECT SUM(Gelir), SUM(Gider) FROM tblKasaIslem WHERE %1 AND %2")
                 .arg(onDay.arg(QStringLiteral("Tarih")), box(QStringLiteral("KasaID"))),
             p, 2);
    if (!entriesRead.ok())
        return failure::Failed{entriesRead.error()};
    const std::vector<dao::Currency>& entries = entriesRead.value();
    r.SatisDisiGelirler = entries[0];
    r.AlisDisiGiderler = entries[1];
    next();

    // Bank movements of the day: paid in, taken out, the charges of every kind but a transfer
    // between accounts and those of such transfers; and the cash carried between the box and a bank.
    const failure::Result<std::vector<dao::Currency>> bankRead = sums(
        db,
        QStringLiteral("SELECT SUM(CASE WHEN Tipi = 4 THEN IFNULL(Yatan, 0) - IFNULL(Masraf, 0) ELSE IFNULL(Yatan, 0) END), "
                       "SUM(CASE WHEN Tipi = 4 THEN IFNULL(Yatan, 0) ELSE IFNULL(Cekilen, 0) END), "
                       "SUM(CASE WHEN Tipi = 4 THEN 0 ELSE IFNULL(Masraf, 0) END), "
                       "SUM(CASE WHEN Tipi = 4 THEN IFNULL(Masraf, 0) ELSE 0 END), "
                       "SUM(CASE WHEN Tipi = 3 AND %2 THEN IFNULL(Cekilen, 0) END), "
                       "SUM(CASE WHEN Tipi = 3 AND %2 THEN IFNULL(Yatan, 0) END) "
                       "FROM tblBankaHareket WHERE %1")
            .arg(onDay.arg(QStringLiteral("Tarih")), box(QStringLiteral("KasaID"))),
        p, 6);
    if (!bankRead.ok())
        return failure::Failed{bankRead.error()};
    const std::vector<dao::Currency>& bank = bankRead.value();
    // No charge changes the bank figure, as none changes the bank balance: the charges lower what
    // went in and what went out alike.
    r.HesabaGirenler = bank[0] - bank[2] + bankayaCekler;
    r.HesaptanCikanlar = bank[1] - bank[2] - bank[3];
    r.HesapGiderleri = dao::Currency();
    r.BankadanKasaya = bank[4];
    r.KasadanBankaya = bank[5];
    next();
    next();

    // Card instalments of the day: the money charged to a customer's card reaches the voucher's bank
    // account, the money the dealer pays by card leaves it; the bank's commission is the withdrawal
    // the voucher wrote, counted among the bank movements.
    const failure::Result<std::vector<dao::Currency>> cardsRead = sums(
        db,
        QStringLiteral("SELECT SUM(CASE WHEN NOT %2 THEN %1 END), SUM(CASE WHEN %2 THEN %1 END) "
                       "FROM tblCariHareket AS h INNER JOIN tblPos AS p ON p.PosID = h.PosID WHERE h.Tipi = 3 AND %3")
            .arg(amount, cikis, onDay.arg(QStringLiteral("h.TahsilatTarihi"))),
        p, 2);
    if (!cardsRead.ok())
        return failure::Failed{cardsRead.error()};
    const std::vector<dao::Currency>& cards = cardsRead.value();
    r.PosCihaziGelirleri = cards[0];
    r.HesaptanCikanlar += cards[1];
    next();
    next();

    r.SatislarToplami = r.PesinSatislar + r.KrediliSatislar;
    r.AlislarToplami = r.PesinAlislar + r.KrediliAlislar;
    r.TahsilatlarToplami = r.TaksitTahsilatlari + r.MusteriTahsilatlari + r.VadeFarkiTahsilatlari + r.SatisDisiGelirler;
    r.OdemelerToplami =
        r.TaksitOdemeleri + r.CariHesapOdemeleri + r.VadeFarkiOdemeleri + r.AlisDisiGiderler + r.PersonelOdemeleri;
    r.BankaGelirleriToplami = r.HesabaGirenler + r.PosCihaziGelirleri;
    r.BankaGiderleriToplami = r.HesaptanCikanlar + r.CekOdemeleri + r.HesapGiderleri;
    // The cash that came in and went out: the collections and payments, and the cash carried
    // between the box and a bank.
    r.GelirlerToplami = r.TahsilatlarToplami + r.BankadanKasaya;
    r.GiderlerToplami = r.OdemelerToplami + r.KasadanBankaya;
    r.GunlukKasa = r.GelirlerToplami - r.GiderlerToplami;

    const failure::Result<dao::Currency> devredenKasa = CalcKasaBalance(db, gun, kasaId);
    if (!devredenKasa.ok())
        return failure::Failed{devredenKasa.error()};
    r.DevredenKasa = devredenKasa.value();
    next();
    const failure::Result<dao::Currency> devredenBanka = CalcBankaBalance(db, gun, 0);
    if (!devredenBanka.ok())
        return failure::Failed{devredenBanka.error()};
    r.DevredenBanka = devredenBanka.value();
    next();
    r.KasaToplami = r.GunlukKasa + r.DevredenKasa;
    r.BrutBanka = r.BankaGelirleriToplami - r.BankaGiderleriToplami;
    r.BankaToplami = r.BrutBanka + r.DevredenBanka;
    r.GenelKasaToplami = r.KasaToplami + r.BankaToplami;
    next();
    return r;
}

QList<QPair<QString, dao::Currency>> GunlukKasaFormulleri(const GunlukKasaRaporu& r)
{
    return {{"PesinSatislar", r.PesinSatislar},
            {"PesinAlislar", r.PesinAlislar},
            {"KrediliSatislar", r.KrediliSatislar},
            {"KrediliAlislar", r.KrediliAlislar},
            {"SatislarToplami", r.SatislarToplami},
            {"AlislarToplami", r.AlislarToplami},
            {"TaksitTahsilatlari", r.TaksitTahsilatlari},
            {"TaksitOdemeleri", r.TaksitOdemeleri},
            {"MusteriTahsilatlari", r.MusteriTahsilatlari},
            {"CariHesapOdemeleri", r.CariHesapOdemeleri},
            {"VadeFarkiTahsilatlari", r.VadeFarkiTahsilatlari},
            {"VadeFarkiOdemeleri", r.VadeFarkiOdemeleri},
            {"SatisDisiGelirler", r.SatisDisiGelirler},
            {"AlisDisiGiderler", r.AlisDisiGiderler},
            {"PersonelOdemeleri", r.PersonelOdemeleri},
            {"TahsilatlarToplami", r.TahsilatlarToplami},
            {"OdemelerToplami", r.OdemelerToplami},
            {"HesabaGirenler", r.HesabaGirenler},
            {"HesaptanCikanlar", r.HesaptanCikanlar},
            {"PosCihaziGelirleri", r.PosCihaziGelirleri},
            {"CekOdemeleri", r.CekOdemeleri},
            {"HesapGiderleri", r.HesapGiderleri},
            {"BankaGelirleriToplami", r.BankaGelirleriToplami},
            {"BankaGiderleriToplami", r.BankaGiderleriToplami},
            {"GelirlerToplami", r.GelirlerToplami},
            {"GiderlerToplami", r.GiderlerToplami},
            {"GunlukKasa", r.GunlukKasa},
            {"DevredenKasa", r.DevredenKasa},
            {"KasaToplami", r.KasaToplami},
            {"BrutBanka", r.BrutBanka},
            {"DevredenBanka", r.DevredenBanka},
            {"BankaToplami", r.BankaToplami},
            {"GenelKasaToplami", r.GenelKasaToplami},
            {"BankadanKasaya", r.BankadanKasaya},
            {"KasadanBankaya", r.KasadanBankaya}};
}
