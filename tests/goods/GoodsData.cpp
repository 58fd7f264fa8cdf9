/*
 * Puts stock cards, accounts and goods documents into a company database with plain INSERT
 * statements, so the goods tests read rows that did not pass through the program's own saving
 * code. Values go in as bound parameters, with amounts turned into currency values and null C
 * strings into NULL. A failed insert is reported as a test failure with the database's error text.
 */
#include "tests/goods/GoodsData.h"

#include "platform/dao/Currency.h"

#include <gtest/gtest.h>

namespace goods_test {

namespace {
QVariant money(double v)
{
    return QVariant::fromValue(dao::Currency::fromDouble(v));
}
QVariant text(const char* s)
{
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}
} // namespace

void addCard(dao::Database& db, const Card& c)
{
    // A fatal check leaves this helper only; the calling test runs on unless it looks for the
    // failure itself.
    ASSERT_TRUE(db.execute("INSERT INTO tblStok (StokID, Adi, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4, Kdv, KdvDahil, Silindi) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                           {text(c.code), text(c.name), money(c.alis), money(c.fiyat1), money(c.fiyat2), money(c.fiyat3),
                            money(c.fiyat4), c.kdv, c.dahil}))
        << db.lastError().toStdString();
}

void addAccount(dao::Database& db, const QString& code, const QString& name, const QString& fiyatGrubu, double maxBakiye)
{
    // A null price level and a limit of 0 both go in as NULL, not as empty text or zero.
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariID, Adi, Yetkili, Adres, VergiDairesi, VergiNo, FiyatGrubu, MaxBakiye, Silindi) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                           {code, name, name + QStringLiteral(" YETKİLİ"), QStringLiteral("ÇARŞI MAH.\r\nNO 5"),
                            QStringLiteral("MERKEZ"), QStringLiteral("1234567890"),
                            fiyatGrubu.isNull() ? QVariant() : QVariant(fiyatGrubu),
                            maxBakiye == 0 ? QVariant() : money(maxBakiye)}))
        << db.lastError().toStdString();
}

int addDocument(dao::Database& db, const QString& cariId, bool cikis, std::initializer_list<Line> lines, const QString& tarih)
{
    // An empty table gives 0 + 1 = 1; with 1 and 2 stored the next number is 3.
    const int id = int(db.scalar("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblMalHareketUst").asLong());
    // EXPECT rather than ASSERT: a fatal check needs a function returning void, and this one
    // returns the number.
    EXPECT_TRUE(db.execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih, IskontoOrani) "
                           "VALUES (?, ?, 1, ?, ?, 0)",
                           {id, cariId, cikis, tarih}))
        << db.lastError().toStdString();
    // Price level 1, VAT 18 and serial '0' are the same for every line, so expected totals can
    // count on them.
    for (const Line& l : lines)
        EXPECT_TRUE(db.execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, FiyatSeviyesi, Fiyat, Kdv, KDVDahil, "
                               "Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) VALUES (?, ?, ?, 1, ?, 18, ?, ?, ?, ?, ?, '0')",
                               {id, text(l.stokId), l.adet, money(l.fiyat), l.dahil, text(l.zararli), text(l.imal),
                                text(l.miad), text(l.sarj)}))
            << db.lastError().toStdString();
    return id;
}

} // namespace goods_test
