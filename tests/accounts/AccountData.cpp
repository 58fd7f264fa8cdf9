/*
 * Fills a company database with test rows by plain INSERT statements. The add functions turn their
 * arguments into column values, with money and date as converters, and hand them to run, which
 * executes the statement and records a test failure if it is refused. Documents with lines take
 * their number first, because header and lines are joined by it.
 */
#include "tests/accounts/AccountData.h"

#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"

#include <gtest/gtest.h>

namespace account_test {

namespace {

// ASSERT_TRUE returns from run alone, so after a refused statement the test is marked failed while
// the calling function goes on to its next statement.
void run(dao::Database& db, const QString& sql, const dao::Params& params)
{
    ASSERT_TRUE(db.execute(sql, params)) << sql.toStdString() << ": " << db.lastError().toStdString();
}

QVariant date(const QDate& d)
{
    return d.isValid() ? QVariant(dao::isoDate(d)) : QVariant();
}

// MAX over an empty table is null, which IFNULL turns into 0, so the first document gets 1 and one
// after 7 gets 8. The table name is concatenated since SQL cannot bind an identifier.
int nextNumber(dao::Database& db, const QString& table)
{
    return int(db.scalar(QStringLiteral("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM ") + table).asLong());
}

} // namespace

QVariant money(double amount)
{
    return QVariant::fromValue(dao::Currency::fromDouble(amount));
}

void addAccount(dao::Database& db, const QString& code, const QString& name, const QString& tipi, const QVariant& gunlukFaiz,
                const QVariant& aylikFaiz)
{
    run(db, QStringLiteral("INSERT INTO tblCari (CariID, Adi, Tipi, FiyatGrubu, GunlukFaiz, AylikFaiz) VALUES (?, ?, ?, '1', ?, ?)"),
        {code, name, tipi, gunlukFaiz, aylikFaiz});
}

// iskontoOrani is a percentage: 10 on two pieces at 118 with VAT included leaves 212,40. Every
// line is written for item S1, so a test needing other items must change StokID afterwards. An
// empty list stores a header alone.
void addGoods(dao::Database& db, const QString& cariId, const QDate& tarih, const QDate& vade, bool cikis, double iskontoOrani,
              std::initializer_list<GoodsLine> lines)
{
    const int id = nextNumber(db, QStringLiteral("tblMalHareketUst"));
    run(db, QStringLiteral("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Vade, Cikis, IskontoOrani, OdemeTipi) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?, 'AÇIK HESAP')"),
        {id, cariId, date(tarih), date(vade), cikis, iskontoOrani});
    for (const GoodsLine& l : lines)
        run(db, QStringLiteral("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) VALUES (?, 'S1', ?, ?, ?, ?)"),
            {id, l.adet, money(l.fiyat), l.kdv, l.kdvDahil});
}

void addMoney(dao::Database& db, const QString& cariId, const QDate& tarih, int tipi, bool cikis, double miktar,
              const QVariant& iskonto, const QString& durumu)
{
    run(db, QStringLiteral("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Durumu, Cikis, Tipi) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {date(tarih), cariId, money(miktar), iskonto.isNull() ? QVariant() : money(iskonto.toDouble()),
         durumu.isEmpty() ? QVariant() : QVariant(durumu), cikis, tipi});
}

// Both amounts are written, a zero as zero and not as null.
void addBankMovement(dao::Database& db, const QString& cariId, const QDate& tarih, int tipi, double yatan, double cekilen)
{
    run(db, QStringLiteral("INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Tipi, CariID) VALUES (?, 1, ?, ?, ?, ?)"),
        {date(tarih), money(yatan), money(cekilen), tipi, cariId});
}

void addStockless(dao::Database& db, const QString& cariId, const QDate& tarih, const QDate& vade, bool cikis, double adet,
                  double fiyat)
{
    const int id = nextNumber(db, QStringLiteral("tblStoksuzHareketUst"));
    run(db, QStringLiteral("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, Tarih, Vade, Cikis, OdemeTipi) VALUES (?, ?, ?, ?, ?, 'AÇIK HESAP')"),
        {id, cariId, date(tarih), date(vade), cikis});
    run(db, QStringLiteral("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (?, 'HİZMET', ?, ?)"),
        {id, adet, money(fiyat)});
}

void addPersonel(dao::Database& db, const QString& cariId, double maasi, const QDate& giris, const QString& cikis)
{
    run(db, QStringLiteral("INSERT INTO tblPersonel (CariID, Gorevi, Maasi, GirisTarihi, CikisTarihi) VALUES (?, 'SATIŞ', ?, ?, ?)"),
        {cariId, money(maasi), date(giris), cikis.isEmpty() ? QVariant() : QVariant(cikis)});
}

} // namespace account_test
