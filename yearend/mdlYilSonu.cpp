#include "yearend/mdlYilSonu.h"

#include "accounts/mdlCalculatings.h"
#include "accounts/mdlCariBakiyeleri.h"
#include "books/LineTotal.h"
#include "books/KeptFigures.h"
#include "books/NextNumber.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Dates.h"
#include "platform/dao/StatementWatch.h"
#include "platform/dao/Turkish.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Failure.h"
#include "platform/files/SafeFiles.h"
#include "platform/ini/IniFile.h"
#include "shell/IniKeys.h"
#include "shell/mdlFirmaKayit.h"
#include "yearend/mdlDevirListeleri.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

const QString kAyniVeritabaniMesaji = QStringLiteral("Seçtiğiniz veritabanı şu an kullanılan veritabanıyla aynı olamaz");
const QString kDevirDurduruldu = QStringLiteral("Aktarım durduruldu; yeni firmaya hiçbir şey yazılmadı.");

namespace {

const QString kCariKasaYok =
    QStringLiteral("Tanıtılmış bir kasa hesabı bulunmadığından cari hesap bakiyeleri aktarılamıyor.");
const QString kStokKasaYok = QStringLiteral("Tanıtılmış bir kasa hesabı bulunmadığından stok miktarları aktarılamıyor.");
const QString kStokDepoYok = QStringLiteral("Tanıtılmış bir depo bulunmadığından stok miktarları aktarılamıyor.");
const QString kDevirCarisi = QStringLiteral("DEV00001");
constexpr int kBelgeSatiri = 24; // list rows per carried goods document
constexpr int kOlayAraligi = 256; // rows between progress calls
// Virtual machine steps per row of the old company's cash totals (its cash, bank and account movements).
constexpr qint64 kToplamSatirAdimi = 16;
// The part of the stock step that takes the list's rows and looks up their first lines; the rest
// writes the lines (virtual machine steps per carried row).
constexpr double kSiraPayi = 0.6;
constexpr qint64 kTasinanSatirAdimi = 30;

// Card instalments dated before the day of the transfer (or undated) that reach or leave the bank
// on that day or later: the new company holds them, with their vouchers, once the bank balances
// are carried.
const QString kTasinanKartTaksiti =
    QStringLiteral("(Tipi = 3 AND TahsilatTarihi >= :pGun AND IFNULL(Tarih, '') < :pGun)");
// The commission withdrawals (b) of card vouchers dated before the day that leave the bank on the
// day or later, each found as its voucher stored it (the day after the voucher, its bank, its amount
// and its note): the new company holds them with the card instalments. %1: the schema of the vouchers.
const QString kTasinanPosKesintisi = QStringLiteral(
    "(IFNULL(b.Tipi, 0) = 0 AND b.Tarih >= :pGun AND EXISTS (SELECT 1 FROM %1tblPos AS p WHERE IFNULL(p.Tarih, '') < :pGun "
    "AND p.BankaID = b.BankaID AND p.KesintiMiktari > 0 AND b.Cekilen = p.KesintiMiktari "
    "AND substr(b.Tarih, 1, 10) = date(p.Tarih, '+1 day') AND b.Aciklama = strftime('%d.%m.%Y', p.Tarih) || :pKesintiEki))");
bool kartTaksitleriTasinir(const DevirSecenekleri& s)
{
    return s.banka && s.bankaBakiye;
}

QVariant money(dao::Currency c)
{
    return QVariant::fromValue(c);
}

QString quotedColumns(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << QLatin1Char('"') + n + QLatin1Char('"');
    return q.join(QStringLiteral(", "));
}

// The carry-over on the new database hedef, which has the open company attached as "kaynak".
class Devir {
public:
    Devir(dao::Database& kaynak, dao::Database& hedef, const DevirIstegi& istek)
        : m_kaynak(kaynak), m_hedef(hedef), m_istek(istek), m_s(istek.secenekler)
    {
    }

    QString error;
    QStringList atlananlar;

    // The new database's tables as the open company's, empty but for the own-company record, the
    // bank names, the invoice layout and the tables that are not the books' (copied row for row),
    // with its numbering and its triggers; the goods documents' indexes and the kept figures' are
    // made once their rows are in (indeksleriKoy), and so are the kept figures' triggers (tetikleriKoy).
    bool kur()
    {
        static const QStringList kalanlar{QStringLiteral("tblSirketim"), QStringLiteral("tblBankalar"),
                                          QStringLiteral("tblFaturaAyar")};
        // The goods documents' tables and their kept figures; the first two hold the figures' triggers.
        static const QStringList sonraIndekslenen{QStringLiteral("tblMalHareketUst"), QStringLiteral("tblMalHareketAlt"),
                                                  QStringLiteral("tblMalHareketToplam"), QStringLiteral("tblStokPartiToplam")};
        QStringList tablolar, kopyalanan, simdi;
        {
            dao::Query q = m_hedef.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM kaynak.sqlite_master "
                                                        "WHERE sql IS NOT NULL ORDER BY rowid"));
            while (q.next()) {
                const QString type = q.value(0).asString();
                const QString name = q.value(1).asString();
                const QString sql = q.value(3).asString();
                if (type == QLatin1String("table")) {
                    if (name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) != 0)
                        tablolar << sql; // made with the first table that numbers its rows
                    if (!name.startsWith(QLatin1String("tbl"), Qt::CaseInsensitive) || kalanlar.contains(name))
                        kopyalanan << name;
                } else if (type == QLatin1String("trigger") && sonraIndekslenen.mid(0, 2).contains(q.value(2).asString(), Qt::CaseInsensitive)) {
                    m_tetikler << sql; // the kept figures' triggers
                } else if (type == QLatin1String("index") && sonraIndekslenen.contains(q.value(2).asString(), Qt::CaseInsensitive)) {
                    // Partial ones too: every carried line, without a serial number, enters the one of lines missing a detail.
                    m_indeksler << sql;
                } else {
                    simdi << sql;
                }
            }
            if (!q.lastError().isEmpty())
                return fail(q.lastError());
        }
        for (const QString& sql : tablolar)
            if (!run(sql))
                return false;
        for (const QString& table : kopyalanan) {
            const QString columns = quotedColumns(m_hedef.fieldNames(table));
            const bool rowid = !m_hedef.scalar(QStringLiteral("SELECT sql LIKE '%WITHOUT ROWID%' FROM main.sqlite_master WHERE name = ?"), {table}).asBool();
            if (!run(QStringLiteral("INSERT INTO main.\"%1\" (%2%3) SELECT %2%3 FROM kaynak.\"%1\"")
                         .arg(table, rowid ? QStringLiteral("rowid, ") : QString(), columns)))
                return false;
        }
        for (const QString& sql : simdi)
            if (!run(sql))
                return false;
        return true;
    }

    bool indeksleriKoy()
    {
        for (const QString& sql : std::exchange(m_indeksler, {}))
            if (!run(sql))
                return false;
        return true;
    }

    bool kasa()
    {
        if (!m_s.kasa)
            return true;
        if (!adim(DevirAdimi::Kasa, false))
            return false;
        if (m_s.kasaTemizle && !(run(QStringLiteral("DELETE FROM tblKasaIslem")) && run(QStringLiteral("DELETE FROM tblKasa"))))
            return false;
        if (!kopyala(QStringLiteral("tblKasa")))
            return false;
        if (m_s.kasaBakiye) {
            dao::Statement ins = m_hedef.prepare(
                QStringLiteral("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Aciklama, Gelir, Gider) "
                               "VALUES (?, ?, 'DEVREDEN KASA', 'ÖNCEKİ FİRMADAN DEVREDEN KASA', ?, ?)"));
            const std::optional<std::vector<qint64>> kutular = idler(QStringLiteral("SELECT KasaID FROM tblKasa ORDER BY KasaID"));
            if (!kutular)
                return false;
            const std::optional<qint64> varsayilanKasa =
                varsayilan(QStringLiteral("tblKasa"), QStringLiteral("KasaID"), QStringLiteral("DefaultKasa"));
            if (!varsayilanKasa)
                return false;
            // Cash that names no box (an income, an expense or a payment stored without one) goes
            // to the default box.
            if (!acilislar(ins, *kutular, *varsayilanKasa, m_kasalar))
                return false;
        }
        if (!adim(DevirAdimi::Kasa, true))
            return false;
        return true;
    }

    bool depo()
    {
        if (!m_s.depo)
            return true;
        if (!adim(DevirAdimi::Depo, false))
            return false;
        if (m_s.depoTemizle && !run(QStringLiteral("DELETE FROM tblDepo")))
            return false;
        if (!kopyala(QStringLiteral("tblDepo")))
            return false;
        if (!adim(DevirAdimi::Depo, true))
            return false;
        return true;
    }

    bool banka()
    {
        if (!m_s.banka)
            return true;
        if (!adim(DevirAdimi::Banka, false))
            return false;
        if (m_s.bankaTemizle
            && !(run(QStringLiteral("DELETE FROM tblBankaHareket")) && run(QStringLiteral("DELETE FROM tblBanka"))))
            return false;
        if (!kopyala(QStringLiteral("tblBanka")))
            return false;
        if (m_s.bankaBakiye && !bankaBakiyeleri())
            return false;
        if (!adim(DevirAdimi::Banka, true))
            return false;
        return true;
    }

    bool cari()
    {
        if (!m_s.cari)
            return true;
        if (!adim(DevirAdimi::Cari, false))
            return false;
        if (m_s.cariTemizle
            && !(run(QStringLiteral("DELETE FROM tblCari")) && run(QStringLiteral("DELETE FROM tblCariHareket"))
                 && run(QStringLiteral("DELETE FROM tblStoksuzHareketUst"))))
            return false;
        if (!kopyala(QStringLiteral("tblCari")))
            return false;
        // The default due date one calendar year on; 29 February becomes 28 February.
        if (!run(QStringLiteral("UPDATE tblCari SET Vade = CASE WHEN strftime('%m-%d', Vade) = '02-29' "
                                "THEN date(Vade, '-1 day', '+1 year') ELSE date(Vade, '+1 year') END "
                                "WHERE date(Vade) IS NOT NULL")))
            return false;
        if (m_s.cariBakiye && !cariBakiyeleri())
            return false;
        if (!adim(DevirAdimi::Cari, true))
            return false;
        return true;
    }

    // The card instalments still to settle on the day, with their vouchers, whole: they reach (or
    // leave) the voucher's bank account in the new company on their own day; so does the commission
    // of a voucher that leaves the bank on the day or later. Runs after the account step, which
    // empties the money movements.
    bool kartTaksitleri()
    {
        if (!kartTaksitleriTasinir(m_s))
            return true;
        const dao::Params gun =
            dao::Params().set(QStringLiteral("pGun"), dao::isoDate(m_istek.gun)).set(QStringLiteral("pKesintiEki"), kPosKesintiEki);
        QStringList hareket = m_hedef.fieldNames(QStringLiteral("tblBankaHareket"));
        hareket.removeAll(QStringLiteral("HareketID")); // numbered after the openings
        return run(QStringLiteral("INSERT OR IGNORE INTO main.tblPos (%1) SELECT %1 FROM kaynak.tblPos WHERE PosID IN "
                                  "(SELECT PosID FROM kaynak.tblCariHareket WHERE %2)")
                       .arg(quotedColumns(m_hedef.fieldNames(QStringLiteral("tblPos"))), kTasinanKartTaksiti),
                   gun)
            && run(QStringLiteral("INSERT OR IGNORE INTO main.tblCariHareket (%1) SELECT %1 FROM kaynak.tblCariHareket WHERE %2")
                       .arg(quotedColumns(m_hedef.fieldNames(QStringLiteral("tblCariHareket"))), kTasinanKartTaksiti),
                   gun)
            && run(QStringLiteral("INSERT INTO main.tblBankaHareket (%1) SELECT %1 FROM kaynak.tblBankaHareket AS b WHERE %2 "
                                  "ORDER BY b.HareketID")
                       .arg(quotedColumns(hareket), kTasinanPosKesintisi.arg(QStringLiteral("kaynak."))),
                   gun);
    }

    bool stok()
    {
        if (!m_s.stok)
            return true;
        if (!adim(DevirAdimi::Stok, false))
            return false;
        if (m_s.stokTemizle && !(run(QStringLiteral("DELETE FROM tblStok")) && run(QStringLiteral("DELETE FROM tblMalHareketUst"))))
            return false;
        if (!kopyala(QStringLiteral("tblStok")))
            return false;
        if (m_s.stokMiktar && !stokMiktarlari())
            return false;
        if (!adim(DevirAdimi::Stok, true))
            return false;
        return true;
    }

    DevirToplamlari eski, yeni;

    // The old company before the day of the transfer; its accounts as the list shows them. The bar
    // moves from the share's start to its end as the sums go over the goods lines.
    bool eskiToplamlar(int bas, int son)
    {
        for (const DevirCariSatiri& r : m_istek.cariler) {
            if (!r.CariID.isEmpty())
                eski.cari += r.Borclu ? r.Tutar : -r.Tutar;
        }
        // The bar follows the cash, summed on this connection while the others are summed beside it.
        qint64 satirlar = 0;
        for (const char* table : {"tblKasaIslem", "tblBankaHareket", "tblCariHareket"})
            satirlar += dao::rowNumberSpan(m_kaynak, QLatin1String(table));
        bool ok;
        {
            dao::StepProgress adimlar(m_kaynak, kToplamSatirAdimi * satirlar,
                                      [&](qint64 done, qint64 total) { return yuzde(bas + int((son - bas) * done / total)); });
            ok = toplamlar(m_kaynak, m_istek.gun, eski, 3, &m_kasalar, &m_bankalar);
        }
        return ok && yuzde(son);
    }

    // The new company's accounts as the account step opened them.
    bool yeniCariToplami()
    {
        const failure::Result<CariBakiyeleriSonucu> b =
            CalcAllCariBalances(m_hedef, kAcikBaslangic, kAcikBitis, false, false, m_istek.gun);
        if (!b.ok())
            return fail(b.error());
        for (const CariBakiyeSonucu& s : b.value().bakiyeler)
            yeni.cari += s.Bakiye;
        return true;
    }

    // Everything the new company holds: its rows are dated on the day of the transfer. The card
    // instalments it carried that settle on that day, and the commissions it carried that leave the
    // bank on it, are the day's money, not money before it.
    bool yeniToplamlar()
    {
        if (!toplamlar(m_hedef, m_istek.gun.addDays(1), yeni, 1))
            return false;
        dao::Query q = m_hedef.query(
            QStringLiteral("SELECT IFNULL((SELECT SUM(CASE WHEN h.Cikis <> 0 THEN -IFNULL(h.Miktar, 0) ELSE IFNULL(h.Miktar, 0) END) "
                           "FROM tblCariHareket AS h INNER JOIN tblPos AS p ON p.PosID = h.PosID "
                           "WHERE h.Tipi = 3 AND h.TahsilatTarihi <> '' AND h.TahsilatTarihi < :pErtesi), 0) "
                           "- IFNULL((SELECT SUM(IFNULL(b.Cekilen, 0)) FROM tblBankaHareket AS b WHERE %1 AND b.Tarih < :pErtesi), 0)")
                .arg(kTasinanPosKesintisi.arg(QStringLiteral("kaynak."))), // found by their vouchers there, carried or not
            dao::Params()
                .set(QStringLiteral("pGun"), dao::isoDate(m_istek.gun))
                .set(QStringLiteral("pErtesi"), dao::isoDate(m_istek.gun.addDays(1)))
                .set(QStringLiteral("pKesintiEki"), kPosKesintiEki));
        if (!q.next())
            return fail(q.lastError());
        yeni.banka -= dao::Currency::fromRaw(q.integer(0));
        return true;
    }

    // The figures are made from the new database's lines, and its triggers put in.
    bool tetikleriKoy()
    {
        const failure::Result<> konan = RestoreKeptFigures(m_hedef, m_tetikler);
        return konan.ok() || fail(konan.error());
    }

private:
    // The totals of db before gun, the cash, the bank and the stock each summed on one of as many
    // readers side by side (one for a database with changes of its own); the cash and bank totals
    // are summed by box and account, which kasalar and bankalar are given when asked for.
    bool toplamlar(dao::Database& db, const QDate& gun, DevirToplamlari& t, int okuyucular, BakiyeDagilimi* kasalar = nullptr,
                   BakiyeDagilimi* bankalar = nullptr)
    {
        std::optional<failure::Result<BakiyeDagilimi>> kasa, banka;
        std::optional<failure::Result<StokToplamlari>> stok;
        const QString acilis = dao::readSideBySide(db, okuyucular, 3, [&](dao::Database& conn, int, std::size_t i) {
            if (i == 0)
                kasa = CalcKasaBalances(conn, gun);
            else if (i == 1)
                banka = CalcBankaBalances(conn, gun);
            else
                stok = StokToplami(conn, gun);
            return true;
        });
        if (!acilis.isEmpty())
            return fail(acilis);
        if (!kasa || !banka || !stok)
            return fail(kDevirDurduruldu);
        for (const QString& e : {kasa->error(), banka->error(), stok->error()})
            if (!e.isEmpty())
                return fail(e);
        t.kasa = kasa->value().toplam;
        t.banka = banka->value().toplam;
        t.stok = stok->value().eldeki;
        t.stokEksi = stok->value().eksi;
        if (kasalar)
            *kasalar = std::move(*kasa).value();
        if (bankalar)
            *bankalar = std::move(*banka).value();
        return true;
    }

    // The first failure is told: a statement the user stopped fails after the stop.
    bool fail(const QString& message)
    {
        if (error != kDevirDurduruldu)
            error = message.isEmpty() ? QStringLiteral("Aktarım yapılamadı.") : message;
        return false;
    }

    bool run(const QString& sql, const dao::Params& params = {})
    {
        return m_hedef.execute(sql, params) || fail(m_hedef.lastError());
    }

    // A step starts, goes on (icinde: the part of it done) or ends; false once the user stopped the run.
    bool adim(DevirAdimi a, bool bitti, double icinde = 0)
    {
        if (m_istek.ilerleme)
            m_istek.ilerleme(a, bitti);
        // Where each step's share of the run begins, in percent; the last is where the steps end.
        static constexpr int kPay[] = {25, 27, 29, 31, 40, 95};
        const int i = int(a);
        return yuzde(kPay[i] + int((kPay[i + 1] - kPay[i]) * (bitti ? 1.0 : icinde)));
    }

public:
    // False once the user stopped the run, here or from outside.
    bool yuzde(int oran)
    {
        m_yuzde = oran;
        if (m_istek.durduruldu && m_istek.durduruldu())
            return fail(kDevirDurduruldu);
        return !m_istek.yuzde || m_istek.yuzde(oran) || fail(kDevirDurduruldu);
    }
    // Told again from within a statement: the bar stays, the window paints.
    bool surdur() { return yuzde(m_yuzde); }

private:

    // Appends every row of the open company's table whose key is not in the new one yet; rows
    // the new database rejects are skipped.
    bool kopyala(const QString& table)
    {
        const QString columns = quotedColumns(m_hedef.fieldNames(table));
        return run(QStringLiteral("INSERT OR IGNORE INTO main.\"%1\" (%2) SELECT %2 FROM kaynak.\"%1\"").arg(table, columns));
    }

    std::optional<std::vector<qint64>> idler(const QString& sql)
    {
        std::vector<qint64> ids;
        dao::Query q = m_kaynak.query(sql);
        while (q.next())
            ids.push_back(q.value(0).asLong());
        if (!q.lastError().isEmpty()) {
            fail(q.lastError());
            return std::nullopt;
        }
        return ids;
    }

    // The first default row of the new database's table, else its first row; 0 when it is empty.
    std::optional<qint64> varsayilan(const QString& table, const QString& key, const QString& flag)
    {
        const QString sql = QStringLiteral("SELECT %2 FROM %1 ORDER BY CASE WHEN IFNULL(%3, 0) <> 0 THEN 0 ELSE 1 END, %2 LIMIT 1")
                                .arg(table, key, flag);
        dao::Query q = m_hedef.query(sql);
        const qint64 id = q.next() ? q.value(0).asLong() : 0;
        if (!q.lastError().isEmpty()) {
            fail(q.lastError());
            return std::nullopt;
        }
        return id;
    }

    // An opening row of money in (above zero) or out.
    bool acilis(dao::Statement& ins, qint64 id, dao::Currency bakiye)
    {
        const dao::Currency giren = bakiye > dao::Currency() ? bakiye : dao::Currency();
        const dao::Currency cikan = bakiye < dao::Currency() ? -bakiye : dao::Currency();
        return ins.execute({id, dao::isoDate(m_istek.gun), money(giren), money(cikan)}) || fail(ins.lastError());
    }

    // Each row of ids opens with its own balance before the day of the transfer; the part of the
    // total that none of them holds goes to kalanId, so that the opening rows make up the total.
    bool acilislar(dao::Statement& ins, const std::vector<qint64>& ids, qint64 kalanId, const BakiyeDagilimi& d)
    {
        std::vector<dao::Currency> bakiyeler;
        dao::Currency paylar;
        for (qint64 id : ids) {
            const auto it = d.hesap.find(id);
            bakiyeler.push_back(it != d.hesap.end() ? it->second : dao::Currency());
            paylar += bakiyeler.back();
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == kalanId)
                bakiyeler[i] += d.toplam - paylar;
            if (!bakiyeler[i].isZero() && !acilis(ins, ids[i], bakiyeler[i]))
                return false;
        }
        return true;
    }

    // Each bank account opens with its own balance; what belongs to no single account (a received
    // cheque collected without a cash box) goes to the first one.
    bool bankaBakiyeleri()
    {
        const std::optional<std::vector<qint64>> hesaplar = idler(QStringLiteral("SELECT BankaID FROM tblBanka ORDER BY BankaID"));
        if (!hesaplar)
            return false;
        if (hesaplar->empty())
            return true;
        dao::Statement ins = m_hedef.prepare(
            QStringLiteral("INSERT INTO tblBankaHareket (BankaID, Tarih, Yatan, Cekilen, Aciklama, Tipi) "
                           "VALUES (?, ?, ?, ?, 'DEVREDEN BANKA TOPLAMI', 1)"));
        return acilislar(ins, *hesaplar, hesaplar->front(), m_bankalar);
    }

    bool cariBakiyeleri()
    {
        const std::optional<qint64> kasaId = varsayilan(QStringLiteral("tblKasa"), QStringLiteral("KasaID"), QStringLiteral("DefaultKasa"));
        if (!kasaId)
            return false;
        if (*kasaId == 0) {
            atlananlar << kCariKasaYok;
            return true;
        }
        dao::Statement ust = m_hedef.prepare(
            QStringLiteral("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, KasaID, Tarih, Vade, Aciklama, Tutar, Cikis, "
                           "OdemeTipi) VALUES (?, ?, ?, ?, ?, 'DEVREDEN BAKİYE', ?, ?, 'AÇIK HESAP')"));
        dao::Statement alt = m_hedef.prepare(
            QStringLiteral("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (?, 'DEVREDEN BAKİYE', 1, ?)"));
        const std::optional<QHash<QString, dao::Currency>> kartlar = kartEtkileri();
        if (!kartlar)
            return false;
        const QString gun = dao::isoDate(m_istek.gun);
        int n = 0;
        for (const DevirCariSatiri& r : m_istek.cariler) {
            if (++n % kOlayAraligi == 0 && !adim(DevirAdimi::Cari, false, double(n) / double(m_istek.cariler.size())))
                return false;
            if (r.CariID.isEmpty())
                continue;
            // The account's card instalments still to settle come over as they are; the opening
            // takes the rest of the balance carried (of none for a row not chosen).
            const dao::Currency bakiye =
                (r.secili ? (r.Borclu ? r.Tutar : -r.Tutar) : dao::Currency()) - kartlar->value(dao::trKey(r.CariID));
            if (bakiye.isZero())
                continue;
            const dao::Currency tutar = bakiye < dao::Currency() ? -bakiye : bakiye;
            const failure::Result<qint32> no = YeniHareketNo(m_hedef, false);
            if (!no.ok())
                return fail(no.error());
            if (!ust.execute({no.value(), r.CariID, *kasaId, gun, gun, money(tutar), bakiye > dao::Currency()}))
                return fail(ust.lastError());
            if (!alt.execute({no.value(), money(tutar)}))
                return fail(alt.lastError());
        }
        return true;
    }

    // What the card instalments the new company carries add to each account's balance there (debit
    // minus credit, as the balance counts them), by the account's key.
    std::optional<QHash<QString, dao::Currency>> kartEtkileri()
    {
        QHash<QString, dao::Currency> etkiler;
        if (!kartTaksitleriTasinir(m_s))
            return etkiler;
        dao::Query q = m_kaynak.query(
            QStringLiteral("SELECT CariID, SUM(CASE WHEN Cikis THEN 1 ELSE -1 END * (IFNULL(Miktar, 0) + IFNULL(Iskonto, 0))) "
                           "FROM tblCariHareket WHERE %1 AND Tarih >= :pBaslangic GROUP BY CariID")
                .arg(kTasinanKartTaksiti),
            dao::Params()
                .set(QStringLiteral("pGun"), dao::isoDate(m_istek.gun))
                .set(QStringLiteral("pBaslangic"), dao::isoDate(kAcikBaslangic)));
        while (q.next())
            etkiler[dao::trKey(q.value(0).asString())] += dao::Currency::fromRaw(q.integer(1));
        if (!q.lastError().isEmpty()) {
            fail(q.lastError());
            return std::nullopt;
        }
        return etkiler;
    }

    // Whether a row of the stock list comes over as a line.
    static bool tasinir(const DevirIlacSatiri& r) { return r.secili && !r.StokID.isEmpty() && r.Adet > 0; }

    // What the open company's first lines say of a carried row: of its item, the harmful class; of
    // its item and batch, the dates.
    struct IlkSatir {
        QString zararli, imal, miad;
    };

    // The first lines of the carried rows (at the places tasinan of the list), each looked up once
    // for its batch and once for its item, in slices read side by side on connections of their own
    // to the open company. The first reader tells how far it is; false once it failed or was stopped.
    bool ilkSatirlar(const std::vector<std::size_t>& tasinan, std::vector<IlkSatir>& ilk)
    {
        const std::vector<DevirIlacSatiri>& satirlar = m_istek.ilaclar;
        QHash<QString, std::size_t> kalemNo;
        std::vector<QString> kalemler;
        std::vector<std::size_t> kalemi(tasinan.size());
        for (std::size_t j = 0; j < tasinan.size(); ++j) {
            const QString& id = satirlar[tasinan[j]].StokID;
            auto it = kalemNo.constFind(id);
            if (it == kalemNo.constEnd()) {
                it = kalemNo.insert(id, kalemler.size());
                kalemler.push_back(id);
            }
            kalemi[j] = *it;
        }
        std::vector<QString> zararli(kalemler.size());
        ilk.assign(tasinan.size(), {});
        constexpr std::size_t kDilim = 1024;
        const std::size_t satirDilimi = (tasinan.size() + kDilim - 1) / kDilim;
        const std::size_t dilimler = satirDilimi + (kalemler.size() + kDilim - 1) / kDilim;
        const int okuyucular = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        std::vector<QString> hatalar(std::size_t(dao::sideBySideReaders(m_kaynak, okuyucular, dilimler)));
        std::atomic<std::size_t> biten{0};
        const QString acilis = dao::readSideBySide(m_kaynak, okuyucular, dilimler, [&](dao::Database& conn, int okuyucu, std::size_t d) {
            const bool kalem = d >= satirDilimi;
            const std::size_t bas = (kalem ? d - satirDilimi : d) * kDilim;
            const std::size_t son = std::min(kalem ? kalemler.size() : tasinan.size(), bas + kDilim);
            for (std::size_t j = bas; j < son; ++j) {
                dao::Query q = kalem
                    ? conn.cachedQuery(QStringLiteral("SELECT a.Zararli FROM tblMalHareketAlt AS a WHERE a.HareketAltID = "
                                                      "(SELECT MIN(x.HareketAltID) FROM tblMalHareketAlt AS x WHERE x.StokID = ?)"),
                                       {kalemler[j]})
                    : conn.cachedQuery(QStringLiteral("SELECT a.ImalTarihi, a.Miadi FROM tblMalHareketAlt AS a WHERE a.HareketAltID = "
                                                      "(SELECT MIN(x.HareketAltID) FROM tblMalHareketAlt AS x "
                                                      "WHERE x.StokID = ? AND x.SarjNo = IFNULL(?, ''))"),
                                       {satirlar[tasinan[j]].StokID, satirlar[tasinan[j]].SarjNo});
                if (q.next()) {
                    if (kalem) {
                        zararli[j] = q.value(0).asString();
                    } else {
                        ilk[j].imal = q.value(0).asString();
                        ilk[j].miad = q.value(1).asString();
                    }
                }
                if (!q.lastError().isEmpty()) {
                    hatalar[std::size_t(okuyucu)] = q.lastError();
                    return false;
                }
            }
            const std::size_t n = ++biten;
            return okuyucu != 0 || adim(DevirAdimi::Stok, false, kSiraPayi * double(n) / double(dilimler));
        });
        for (const QString& e : hatalar)
            if (!e.isEmpty())
                return fail(e);
        if (!acilis.isEmpty())
            return fail(acilis);
        if ((m_istek.durduruldu && m_istek.durduruldu()) || biten < dilimler)
            return fail(kDevirDurduruldu);
        for (std::size_t j = 0; j < tasinan.size(); ++j)
            ilk[j].zararli = zararli[kalemi[j]];
        return true;
    }

    // The carried rows of the stock list in list order (its place in the list, the document it goes
    // into, what its first lines say) in a table of the new database's connection: the rows are
    // grouped kBelgeSatiri places of the list to a document, and a group without a carried row
    // leaves no document.
    bool belgeler(qint64 kasaId, qint64 depoId)
    {
        const std::vector<DevirIlacSatiri>& satirlar = m_istek.ilaclar;
        std::vector<std::size_t> tasinan;
        for (std::size_t i = 0; i < satirlar.size(); ++i)
            if (tasinir(satirlar[i]))
                tasinan.push_back(i);
        std::vector<IlkSatir> ilk;
        if (!ilkSatirlar(tasinan, ilk))
            return false;
        if (!run(QStringLiteral("CREATE TEMP TABLE tmpDevirStok (Sira INTEGER PRIMARY KEY, HareketID INTEGER, "
                                "StokID TEXT COLLATE TURKISH, Adet REAL, Fiyat INTEGER, SarjNo TEXT COLLATE TURKISH, "
                                "Zararli TEXT, ImalTarihi TEXT, Miadi TEXT)")))
            return false;
        const failure::Result<qint32> ilkNo = YeniHareketNo(m_hedef, true);
        if (!ilkNo.ok())
            return fail(ilkNo.error());
        dao::Statement ust = m_hedef.prepare(QStringLiteral(
            "INSERT INTO tblMalHareketUst (HareketID, CariID, KasaID, DepoID, Tarih, Vade, IrsaliyeTarihi, FaturaNo, IrsaliyeNo, "
            "Aciklama, Cikis, OdemeTipi, Resmi, Tutar) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '1', 'DEVREDEN MALLAR', 0, 'AÇIK HESAP', 1, ?)"));
        dao::Statement satir = m_hedef.prepare(QStringLiteral("INSERT INTO temp.tmpDevirStok VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QString gun = dao::isoDate(m_istek.gun);
        qint32 no = ilkNo.value();
        for (std::size_t j = 0; j < tasinan.size();) {
            // The carried rows of one group of the list, in one document.
            const std::size_t grup = tasinan[j] / kBelgeSatiri;
            dao::Currency tutar;
            for (; j < tasinan.size() && tasinan[j] / kBelgeSatiri == grup; ++j) {
                const DevirIlacSatiri& r = satirlar[tasinan[j]];
                tutar += GoodsLineTotal(r.Fiyat, 0, true, 0, r.Adet);
                if (!satir.execute({qint64(tasinan[j]), no, r.StokID, r.Adet, money(r.Fiyat), r.SarjNo, ilk[j].zararli, ilk[j].imal,
                                    ilk[j].miad}))
                    return fail(satir.lastError());
            }
            if (!ust.execute({no, kDevirCarisi, kasaId, depoId, gun, gun, gun, money(tutar)}))
                return fail(ust.lastError());
            ++no;
            if (no % kOlayAraligi == 0 && !adim(DevirAdimi::Stok, false, kSiraPayi))
                return false;
        }
        m_tasinan = qint64(tasinan.size());
        return true;
    }

    bool stokMiktarlari()
    {
        if (!run(QStringLiteral("INSERT OR IGNORE INTO tblCari (CariID, Adi, Yetkili) VALUES (?, ?, ?)"),
                 {kDevirCarisi, m_istek.sirketAdi, m_istek.sirketYetkili}))
            return false;
        const std::optional<qint64> kasaId = varsayilan(QStringLiteral("tblKasa"), QStringLiteral("KasaID"), QStringLiteral("DefaultKasa"));
        if (!kasaId)
            return false;
        if (*kasaId == 0) {
            atlananlar << kStokKasaYok;
            return true;
        }
        const std::optional<qint64> depoId = varsayilan(QStringLiteral("tblDepo"), QStringLiteral("DepoID"), QStringLiteral("DefaultDepo"));
        if (!depoId)
            return false;
        if (*depoId == 0) {
            atlananlar << kStokDepoYok;
            return true;
        }
        const bool ok = belgeler(*kasaId, *depoId) && satirlar();
        m_hedef.execute(QStringLiteral("DROP TABLE IF EXISTS temp.tmpDevirStok"));
        return ok;
    }

    // The lines of the documents, each carried row with what its first lines say, in list order.
    bool satirlar()
    {
        dao::StepProgress adimlar(m_hedef, std::max<qint64>(1, kTasinanSatirAdimi * m_tasinan), [this](qint64 done, qint64 total) {
            return adim(DevirAdimi::Stok, false, kSiraPayi + (1 - kSiraPayi) * double(std::min(done, total)) / double(total));
        });
        return run(QStringLiteral(
                       "INSERT INTO main.tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, KDVDahil, Zararli, ImalTarihi, Miadi, SarjNo) "
                       "SELECT t.HareketID, t.StokID, t.Adet, t.Fiyat, 1, IFNULL(NULLIF(t.Zararli, ''), 'BELİRTİLMEMİŞ'), "
                       "IFNULL(NULLIF(t.ImalTarihi, ''), :pImal), IFNULL(NULLIF(t.Miadi, ''), :pMiad), IFNULL(NULLIF(t.SarjNo, ''), '0') "
                       "FROM temp.tmpDevirStok AS t ORDER BY t.Sira"),
                   dao::Params()
                       .set(QStringLiteral("pImal"), dao::formatDate(m_istek.gun))
                       .set(QStringLiteral("pMiad"), dao::formatDate(m_istek.gun.addYears(2))));
    }

    dao::Database& m_kaynak;
    dao::Database& m_hedef;
    const DevirIstegi& m_istek;
    const DevirSecenekleri& m_s;
    // The open company's cash and bank before the day, by box and account: its totals and its openings.
    BakiyeDagilimi m_kasalar, m_bankalar;
    QStringList m_tetikler; // the triggers, made last
    QStringList m_indeksler; // the goods documents' and their figures' indexes, made once they are filled
    int m_yuzde = 0; // the last told
    qint64 m_tasinan = 0; // the carried rows of the stock list
};

DevirSonucu basarisiz(const QString& message)
{
    DevirSonucu r;
    r.kind = DevirSonucu::Basarisiz;
    r.message = message.isEmpty() ? QStringLiteral("Aktarım yapılamadı.") : message;
    return r;
}

// The new database written beside the target, made anew from the open company's schema and filled
// in one transaction.
DevirSonucu hazirla(dao::Database& kaynak, const DevirIstegi& istek, const QString& staged, QStringList& atlananlar)
{
    if (const failure::Result<> made = files::createPrivateFile(staged); !made.ok())
        return basarisiz(made.error());
    // The new file begins as the open company's: its page size and vacuum mode, set before its first
    // page is written, and its versions, written through the open company's connection.
    if (!kaynak.execute(QStringLiteral("ATTACH DATABASE ? AS yeni"), {staged}))
        return basarisiz(kaynak.lastError());
    QString why;
    for (const char* pragma : {"page_size", "auto_vacuum", "user_version", "application_id"}) {
        const dao::Value v = kaynak.scalar(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(pragma)));
        if (why.isEmpty() && (v.isNull() || !kaynak.execute(QStringLiteral("PRAGMA yeni.%1 = %2").arg(QLatin1String(pragma)).arg(v.asLong()))))
            why = kaynak.lastError();
    }
    kaynak.execute(QStringLiteral("DETACH DATABASE yeni"));
    if (!why.isEmpty())
        return basarisiz(why);
    dao::OpenError e;
    dao::Database hedef = dao::Database::open(staged, &e, dao::Database::NoCheck);
    if (!hedef.isOpen())
        return basarisiz(e.message);
    // The work's stop interrupts a statement on the new database at once, as on the open company.
    std::optional<dao::WorkConnection> hedefDurum;
    if (istek.durum)
        hedefDurum.emplace(*istek.durum, hedef);
    // A failed run removes the file, so it keeps no journal; the file is flushed once complete.
    hedef.execute(QStringLiteral("PRAGMA journal_mode = OFF"));
    hedef.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    // Its indexes are sorted on helper threads.
    hedef.execute(QStringLiteral("PRAGMA threads = 4"));
    // The open company is read by its file, attached before the transaction (it cannot be inside).
    if (!hedef.execute(QStringLiteral("ATTACH DATABASE ? AS kaynak"), {kaynak.path()}))
        return basarisiz(hedef.lastError());
    Devir devir(kaynak, hedef, istek);
    // Within the statements of both databases the window paints and Esc is heard; a statement
    // stopped so fails, and the run with it.
    std::optional<dao::StatementWatch> hedefIzi, kaynakIzi;
    if (istek.yuzde) {
        hedefIzi.emplace(hedef, [&devir] { return devir.surdur(); });
        kaynakIzi.emplace(kaynak, [&devir] { return devir.surdur(); });
    }
    bool ok;
    {
        dao::Transaction tx(hedef);
        ok = devir.yuzde(5) && devir.kur() && devir.yuzde(10)
            && (!istek.aktar
                || (devir.eskiToplamlar(10, 25) && devir.kasa() && devir.depo() && devir.banka() && devir.cari()
                    && devir.kartTaksitleri() && devir.yeniCariToplami() && devir.stok()))
            && devir.tetikleriKoy() && devir.indeksleriKoy() && (!istek.aktar || devir.yeniToplamlar())
            && devir.yuzde(95);
        // A stopped watch would stop the rollback too.
        kaynakIzi.reset();
        hedefIzi.reset();
        if (ok && !tx.commit()) {
            devir.error = hedef.lastError();
            ok = false;
        }
    }
    hedef.execute(QStringLiteral("DETACH DATABASE kaynak"));
    if (!ok)
        return basarisiz(devir.error);
    hedefDurum.reset();
    hedef.close();
    if (!files::syncFile(staged))
        return basarisiz(QStringLiteral("%1 dosyasına yazılamıyor.").arg(QDir::toNativeSeparators(staged)));
    atlananlar = devir.atlananlar;
    DevirSonucu r;
    r.kind = DevirSonucu::Aktarildi;
    r.eski = devir.eski;
    r.yeni = devir.yeni;
    return r;
}

} // namespace

QString DevirHedefYolu(const QString& path)
{
    const QString base = path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ? path.chopped(4) : path;
    return base + QStringLiteral(".mdb");
}

bool AyniVeritabani(const QString& kaynakYol, const QString& hedefYol)
{
    const QFileInfo kaynak(kaynakYol);
    const QFileInfo hedef(hedefYol);
    if (kaynak.absoluteFilePath().compare(hedef.absoluteFilePath(), Qt::CaseInsensitive) == 0)
        return true;
    return hedef.exists() && kaynak.canonicalFilePath() == hedef.canonicalFilePath();
}

failure::Result<qint32> YeniHareketNo(dao::Database& db, bool malHareketi)
{
    return NextDocumentNumber(db, malHareketi ? DocumentBook::Goods : DocumentBook::Stockless);
}

failure::Result<std::vector<DevirDisiHareket>> DevirGunuVeSonrasi(dao::Database& db, const QDate& gun, const DevirSecenekleri& s)
{
    const bool cari = s.cari && s.cariBakiye;
    const bool kasa = s.kasa && s.kasaBakiye;
    const bool banka = s.banka && s.bankaBakiye;
    const bool stok = s.stok && s.stokMiktar;
    // A payment counts on its day for the account and on its collection day for the cash box or bank.
    // The card instalments the new company carries are not left behind.
    const auto tasinanDisinda = [&s](const QString& tasinan) {
        return kartTaksitleriTasinir(s) ? QStringLiteral(" AND NOT IFNULL(%1, 0)").arg(tasinan) : QString();
    };
    const QString kartlar = tasinanDisinda(kTasinanKartTaksiti);
    const QString kesintiler = tasinanDisinda(kTasinanPosKesintisi.arg(QString()));
    const struct {
        const char* tur;
        QString sayim;
        bool aktarilir;
    } turler[] = {
        {"mal hareketi", QStringLiteral("SELECT COUNT(*) FROM tblMalHareketUst WHERE Tarih >= :pGun"), cari || stok},
        {"stoksuz hareket", QStringLiteral("SELECT COUNT(*) FROM tblStoksuzHareketUst WHERE Tarih >= :pGun"), cari},
        {"ödeme/tahsilat hareketi",
         QStringLiteral("SELECT COUNT(*) FROM tblCariHareket WHERE (Tarih >= :pGun OR TahsilatTarihi >= :pGun)") + kartlar,
         cari || kasa || banka},
        {"kasa işlemi", QStringLiteral("SELECT COUNT(*) FROM tblKasaIslem WHERE Tarih >= :pGun"), kasa},
        {"banka hareketi", QStringLiteral("SELECT COUNT(*) FROM tblBankaHareket AS b WHERE b.Tarih >= :pGun") + kesintiler,
         cari || kasa || banka},
    };
    QStringList sayimlar;
    for (const auto& t : turler)
        sayimlar << (t.aktarilir ? QStringLiteral("(%1)").arg(t.sayim) : QStringLiteral("0"));
    std::vector<DevirDisiHareket> sonuc;
    dao::Query q = db.query(QStringLiteral("SELECT ") + sayimlar.join(QStringLiteral(", ")),
                            dao::Params().set(QStringLiteral("pGun"), dao::isoDate(gun)).set(QStringLiteral("pKesintiEki"), kPosKesintiEki));
    if (!q.next())
        return failure::Failed{q.lastError()};
    for (int i = 0; i < int(std::size(turler)); ++i)
        if (const qint64 adet = q.value(i).asLong(); adet > 0)
            sonuc.push_back({QString::fromUtf8(turler[i].tur), adet});
    return sonuc;
}

QStringList YilSonuArtiklariniSil(const QString& folder)
{
    const QDir dir(folder);
    QStringList adlar; // "<name>.mdb" of every transfer that left something
    for (const QString& file : dir.entryList({QStringLiteral("*.mdb.tmp"), QStringLiteral("*.mdb.tmp.part"),
                                              QStringLiteral("*.mdb.tmp-journal"), QStringLiteral("*.mdb.tmp.part-journal"),
                                              QStringLiteral("*.mdb.tmp-wal"), QStringLiteral("*.mdb.tmp-shm"),
                                              QStringLiteral("*.mdb.ldb")},
                                             QDir::Files | QDir::Hidden | QDir::CaseSensitive)) {
        const QString ad = file.left(file.indexOf(QLatin1String(".mdb.")) + 4);
        if (!adlar.contains(ad))
            adlar << ad;
    }
    QStringList silinen;
    for (const QString& ad : adlar) {
        // The lock of the file being written: held while a transfer runs, left by a killed one.
        const bool kilitVardi = dir.exists(ad + QStringLiteral(".ldb"));
        if (dao::lockHeld(dir.filePath(ad + QStringLiteral(".tmp"))))
            continue;
        // "<code>.mdb.tmp" of a company another window has open is that company's own (its restore's).
        if (dao::lockLive(dir.filePath(ad)))
            continue;
        if (kilitVardi)
            silinen << ad + QStringLiteral(".ldb");
        for (const QString& file : {ad + QStringLiteral(".tmp"), ad + QStringLiteral(".tmp.part"),
                                    ad + QStringLiteral(".tmp-journal"), ad + QStringLiteral(".tmp.part-journal"),
                                    ad + QStringLiteral(".tmp-wal"), ad + QStringLiteral(".tmp-shm")}) {
            if (dir.exists(file) && files::removeFile(dir.filePath(file)))
                silinen << file;
        }
    }
    return silinen;
}

namespace {

// The company's settings file beside its database: <folder>/<code>.ini.
QString ayarDosyasi(const QString& kaynakYol)
{
    const QFileInfo db(kaynakYol);
    return db.absoluteDir().filePath(db.completeBaseName() + QStringLiteral(".ini"));
}

// The registry's folder of the company whose file is at path: its folder with a separator at the end.
QString kayitKlasoru(const QFileInfo& file)
{
    return QDir::toNativeSeparators(file.absolutePath() + QLatin1Char('/'));
}

QString yilSonuNotu(const char* key)
{
    return QString::fromUtf8(key);
}

} // namespace

QStringList YarimKalanDevriTemizle(const QString& kaynakYol)
{
    const QString ayar = ayarDosyasi(kaynakYol);
    QStringList silinen = YilSonuArtiklariniSil(QFileInfo(kaynakYol).absolutePath());
    const QString hedef = ini::read(ayar, QString::fromUtf8(FirmaIni::YilSonu::Section), QString::fromUtf8(FirmaIni::YilSonu::Hedef));
    if (hedef.isEmpty())
        return silinen;
    const QDir klasor(hedef);
    if (klasor.exists() && QFileInfo(hedef).absoluteFilePath() != QFileInfo(kaynakYol).absolutePath())
        silinen << YilSonuArtiklariniSil(hedef);
    // Kept while a run still writes there.
    if (!klasor.exists() || klasor.entryList({QStringLiteral("*.mdb.tmp")}, QDir::Files | QDir::Hidden).isEmpty())
        static_cast<void>(ini::write(ayar, QString::fromUtf8(FirmaIni::YilSonu::Section), QString::fromUtf8(FirmaIni::YilSonu::Hedef), QString()));
    return silinen;
}

failure::Result<QString> YarimKalanKaydiTamamla(const QString& kaynakYol, const QString& kayitDefteri)
{
    const QString ayar = ayarDosyasi(kaynakYol);
    const QString section = yilSonuNotu(FirmaIni::YilSonu::Section);
    const QString key = yilSonuNotu(FirmaIni::YilSonu::Kayit);
    const QString hedef = ini::read(ayar, section, key);
    if (hedef.isEmpty())
        return QString();
    const QFileInfo info(hedef);
    const QString code = info.completeBaseName();
    const auto notSil = [&] { static_cast<void>(ini::write(ayar, section, key, QString())); };
    if (!info.isFile()) { // cut off before the file was in place
        notSil();
        return QString();
    }
    const auto neredeOldugu = [&](const QString& why) {
        return failure::Failed{failure::withDetail(
            QStringLiteral("Yarıda kalan yıl sonu devrinin yeni firması %1 dosyasında duruyor; firma listesine eklenemedi.")
                .arg(QDir::toNativeSeparators(hedef)),
            why)};
    };
    if (const dao::OpenError whole = dao::checkDatabaseFile(hedef); whole.kind != dao::OpenError::None) {
        notSil();
        return neredeOldugu(whole.message);
    }
    dao::OpenError e;
    dao::Database registry = dao::Database::open(kayitDefteri, &e);
    if (!registry.isOpen())
        return neredeOldugu(e.message);
    dao::Query row = registry.query(QStringLiteral("SELECT Path FROM tblFirma WHERE FirmaID = ?"), {code});
    if (!row.isValid())
        return neredeOldugu(row.lastError());
    if (row.next()) { // registered by the run itself, or another company has the code
        notSil();
        if (row.value(0).asString() == kayitKlasoru(info))
            return QString();
        return neredeOldugu(QStringLiteral("%1 kodlu firma zaten kayıtlı.").arg(code));
    }
    if (!registry.execute(QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Path) VALUES (?, ?, ?)"),
                          {code, code, kayitKlasoru(info)}))
        return neredeOldugu(registry.lastError());
    notSil();
    return hedef;
}

DevirSonucu YilSonuDevri(dao::Database& kaynak, const DevirIstegi& istek)
{
    const QString target = DevirHedefYolu(istek.hedefYol);
    if (AyniVeritabani(kaynak.path(), target)) {
        DevirSonucu r;
        r.kind = DevirSonucu::Reddedildi;
        r.message = kAyniVeritabaniMesaji;
        return r;
    }
    const QFileInfo info(target);
    const QString code = info.fileName().chopped(4);
    const QString folder = kayitKlasoru(info);
    const bool kaydet = istek.kaydet && !istek.uzerineYaz;
    if (info.exists() && !istek.uzerineYaz)
        return basarisiz(QStringLiteral("%1 dosyası daha önceden kaydedilmiş.").arg(QDir::toNativeSeparators(target)));
    // A company file that another copy of the program has open is never replaced.
    const QString kullanimda = QStringLiteral("%1 başka bir program tarafından kullanılıyor.").arg(QDir::toNativeSeparators(target));
    if (istek.uzerineYaz && dao::lockHeld(target))
        return basarisiz(kullanimda);

    // Every check of the registry before any work.
    dao::Database registry;
    if (kaydet) {
        if (!IsValidFirmaKodu(code))
            return basarisiz(QStringLiteral("Firma kodu yalnızca harf, rakam, \"-\" ve \"_\" içerebilir."));
        dao::OpenError e;
        registry = dao::Database::open(istek.kayitDefteri, &e);
        if (!registry.isOpen())
            return basarisiz(e.message);
        const dao::Value taken = registry.scalar(QStringLiteral("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?"), {code});
        if (taken.isNull())
            return basarisiz(registry.lastError());
        if (taken.asLong() > 0)
            return basarisiz(QStringLiteral("%1 kodlu firma zaten kayıtlı.").arg(code));
    }

    const QString staged = target + QStringLiteral(".tmp");
    YilSonuArtiklariniSil(info.absolutePath());
    // Where the next start looks for what a run cut off here left.
    const QString ayar = ayarDosyasi(kaynak.path());
    const QString notSection = QString::fromUtf8(FirmaIni::YilSonu::Section);
    const QString notKey = QString::fromUtf8(FirmaIni::YilSonu::Hedef);
    static_cast<void>(ini::write(ayar, notSection, notKey, info.absolutePath()));
    struct NotSil {
        QString ayar, section;
        ~NotSil()
        {
            for (const char* key : {FirmaIni::YilSonu::Hedef, FirmaIni::YilSonu::Kayit})
                if (!ini::read(ayar, section, yilSonuNotu(key)).isEmpty())
                    static_cast<void>(ini::write(ayar, section, yilSonuNotu(key), QString()));
        }
    } notSil{ayar, notSection};
    if (QFileInfo::exists(staged)) // a transfer into the same file is running
        return basarisiz(QStringLiteral("%1 başka bir program tarafından kullanılıyor.").arg(QDir::toNativeSeparators(staged)));
    QStringList atlananlar;
    DevirSonucu r = hazirla(kaynak, istek, staged, atlananlar);
    if (r.kind != DevirSonucu::Aktarildi) {
        files::removeFile(staged);
        if (istek.durduruldu && istek.durduruldu())
            r.message = kDevirDurduruldu;
        return r;
    }

    // The file takes its place, and the registry row is stored once it has.
    QString why;
    if (istek.uzerineYaz) {
        if (dao::lockHeld(target)) {
            files::removeFile(staged);
            return basarisiz(kullanimda);
        }
        if (const failure::Result<> placed = files::replaceFile(staged, target); !placed.ok()) {
            files::removeFile(staged);
            return basarisiz(placed.error());
        }
    } else {
        std::optional<dao::Transaction> tx;
        if (kaydet) {
            // A run cut off once the file is in place is registered at the next start (the note goes with the run).
            static_cast<void>(ini::write(ayar, notSection, yilSonuNotu(FirmaIni::YilSonu::Kayit), target));
            tx.emplace(registry);
            if (!registry.execute(QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Path) VALUES (?, ?, ?)"),
                                  {code, code, folder})) {
                files::removeFile(staged);
                return basarisiz(registry.lastError());
            }
        }
        const failure::Result<> placed = files::linkOrCopy(staged, target); // never over a file that appeared meanwhile
        files::removeFile(staged);
        if (!placed.ok())
            return basarisiz(placed.error());
        if (tx && !tx->commit()) {
            why = registry.lastError();
            files::removeFile(target);
            return basarisiz(why);
        }
    }
    r.atlananlar = atlananlar;
    r.hedefYol = target;
    return r;
}
