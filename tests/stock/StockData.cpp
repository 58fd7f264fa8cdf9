/*
 * Writes test stock cards and goods documents by plain SQL, past the program's own saving. A
 * document is one header row and its lines, tied by HareketID; the header alone says warehouse and
 * direction.
 */
#include "tests/stock/StockData.h"

#include <gtest/gtest.h>

namespace stock_test {

namespace {
// Only a null QString, the default argument, becomes NULL; an empty text is stored as empty.
QVariant orNull(const QString& s)
{
    return s.isNull() ? QVariant() : QVariant(s);
}
} // namespace

void addStock(dao::Database& db, const QString& code, const QString& name, const QString& firma, const QString& grup,
              const QString& ilacGrubu)
{
    ASSERT_TRUE(db.execute("INSERT INTO tblStok (StokID, Adi, Firma, Grup, IlacGrubu, Silindi) VALUES (?, ?, ?, ?, ?, 0)",
                           {code, name, orNull(firma), orNull(grup), orNull(ilacGrubu)}))
        << db.lastError().toStdString();
}

void addDocument(dao::Database& db, int depoId, bool cikis, std::initializer_list<Line> lines)
{
    // An empty table gives 0 + 1, so numbering starts at 1.
    const qint64 id = db.scalar("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblMalHareketUst").asLong();
    ASSERT_TRUE(db.execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (?, 'C1', ?, ?, '2025-01-01')",
                           {id, depoId, cikis}))
        << db.lastError().toStdString();
    for (const Line& l : lines)
        ASSERT_TRUE(db.execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet) VALUES (?, ?, ?)",
                               {id, QString::fromUtf8(l.stokId), l.adet}))
            << db.lastError().toStdString();
}

} // namespace stock_test
