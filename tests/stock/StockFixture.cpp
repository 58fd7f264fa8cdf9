#include "tests/stock/StockFixture.h"

namespace stock_test {

void StockTest::addStock(const QString& code, const QString& name, const QString& firma, const QString& grup,
                         const QString& ilacGrubu)
{
    ASSERT_TRUE(db().execute("INSERT INTO tblStok (StokID, Adi, Firma, Grup, IlacGrubu, Silindi) VALUES (?, ?, ?, ?, ?, 0)",
                             {code, name, firma.isNull() ? QVariant() : QVariant(firma), grup.isNull() ? QVariant() : QVariant(grup),
                              ilacGrubu.isNull() ? QVariant() : QVariant(ilacGrubu)}))
        << db().lastError().toStdString();
}

void StockTest::addDocument(int depoId, bool cikis, std::initializer_list<Line> lines)
{
    const int id = m_nextDocument++;
    ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (?, 'C1', ?, ?, '2025-01-01')",
                             {id, depoId, cikis}));
    for (const Line& l : lines)
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet) VALUES (?, ?, ?)",
                                 {id, QString::fromUtf8(l.stokId), l.adet}));
}

int StockTest::stockCount()
{
    return int(db().scalar("SELECT COUNT(*) FROM tblStok").asLong());
}

QString StockTest::stockField(const QString& code, const QString& field)
{
    return db().scalar(QStringLiteral("SELECT %1 FROM tblStok WHERE StokID = ?").arg(field), {code}).asString();
}

} // namespace stock_test
