/*
 * Writes ledger rows with plain SQL, without going through the saving routines under test. Amounts
 * are bound as Currency and dates as ISO text, and the inserts share one helper that reports a
 * failed statement and hands back the row id. Nothing here checks that a box, account or voucher
 * id exists, so callers can also store rows that point nowhere.
 */
#include "tests/cashbank/CashBankData.h"

#include "platform/dao/Dates.h"

#include <gtest/gtest.h>

namespace cashbank_test {

QVariant money(double amount)
{
    return QVariant::fromValue(dao::Currency::fromDouble(amount));
}

// An invalid date becomes a null variant and so a NULL column, as for money that has no collection
// day.
QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(dao::isoDate(d)) : QVariant();
}

namespace {

// A failed insert marks the test as failed but does not stop it, so the id returned after one
// belongs to no new row.
qint64 insert(dao::Database& db, const QString& sql, const dao::Params& params)
{
    EXPECT_TRUE(db.execute(sql, params)) << db.lastError().toStdString();
    return db.lastInsertId();
}

} // namespace

void addKasa(dao::Database& db, int id, const QString& name, bool isDefault)
{
    insert(db, "INSERT INTO tblKasa (KasaID, Adi, DefaultKasa) VALUES (?, ?, ?)", {id, name, isDefault});
}

void addBanka(dao::Database& db, int id, const QString& name, const QString& hesapNo, bool isDefault)
{
    insert(db, "INSERT INTO tblBanka (BankaID, Adi, HesapNo, DefaultBanka) VALUES (?, ?, ?, ?)", {id, name, hesapNo, isDefault});
}

qint64 addMoney(dao::Database& db, const Money& m)
{
    // The fourteen values follow the column list by position. An empty durumu is stored as NULL,
    // not as empty text.
    return insert(db,
                  "INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Miktar, Iskonto, Durumu, TahsilatTarihi, KasaID, "
                  "Kasasiz, Maas, VadeFarki, BankalarID, PosID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {date(m.tarih), m.cari, m.tipi, m.cikis, money(m.miktar), money(m.iskonto),
                   m.durumu.isEmpty() ? QVariant() : QVariant(m.durumu), date(m.tahsilat), m.kasa, m.kasasiz, m.maas,
                   m.vadeFarki, m.bankalar, m.pos});
}

qint64 addKasaIslem(dao::Database& db, const QDate& tarih, int kasa, const QString& islem, double gelir, double gider)
{
    return insert(db, "INSERT INTO tblKasaIslem (Tarih, KasaID, Islem, Aciklama, Gelir, Gider) VALUES (?, ?, ?, '-', ?, ?)",
                  {date(tarih), kasa, islem, money(gelir), money(gider)});
}

qint64 addBankaHareket(dao::Database& db, const QDate& tarih, int tipi, int banka, double yatan, double cekilen, double masraf,
                       const QVariant& kasa, const QVariant& cari)
{
    return insert(db,
                  "INSERT INTO tblBankaHareket (Tarih, Tipi, BankaID, Yatan, Cekilen, Masraf, KasaID, CariID, Aciklama) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'NOT')",
                  {date(tarih), tipi, banka, money(yatan), money(cekilen), money(masraf), kasa, cari});
}

qint64 addPos(dao::Database& db, int banka, double tutar, double kesinti)
{
    // Date, customer and instalment count are fixed; a test adds the instalments itself through
    // addMoney with the returned id.
    return insert(db, "INSERT INTO tblPos (Tarih, CariID, Tutar, BankaID, KesintiMiktari, TaksitAdedi) VALUES "
                      "('2025-01-01', 'C1', ?, ?, ?, 1)",
                  {money(tutar), banka, money(kesinti)});
}

} // namespace cashbank_test
