#include "stockreports/mdlStokRaporlari.h"

#include "platform/dao/Dates.h"
#include "stock/mdlStok.h"

namespace {

// Goods lines with their document and stock card, the tables named as the conditions name them.
const char* const kLinesWithStock =
    "(tblMalHareketAlt INNER JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID) "
    "INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID";

// The ledger's price and quantities in and out of a line.
const char* const kFiyat = "tblMalHareketAlt.Fiyat";
const char* const kGiren = "CASE WHEN tblMalHareketUst.Cikis THEN 0 ELSE tblMalHareketAlt.Adet END";
const char* const kCikan = "CASE WHEN tblMalHareketUst.Cikis THEN tblMalHareketAlt.Adet ELSE 0 END";

QString linesWithStock()
{
    return QString::fromLatin1(kLinesWithStock);
}

QString where(const QString& kosul)
{
    return kosul.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kosul;
}

QString andAlso(const QString& kosul)
{
    return kosul.isEmpty() ? QString() : QStringLiteral(" AND ") + kosul;
}

// A quantity as money: ten-thousandths, rounded once.
QString asTenThousandths(const QString& quantity)
{
    return QStringLiteral("CAST(ROUND(%1 * 10000) AS INTEGER)").arg(quantity);
}

QString rounded(const QString& expression)
{
    return QStringLiteral("CAST(ROUND(%1) AS INTEGER)").arg(expression);
}

QString nonZero(const QString& expression)
{
    return QStringLiteral("(CASE WHEN %1 = 0 THEN 1 ELSE %1 END)").arg(expression);
}

// The ids of the warehouses with this name, as the right-hand side of a condition.
QString depoIdleri(const QString& depoAdi)
{
    return QStringLiteral("IN (SELECT d.DepoID FROM tblDepo AS d WHERE d.Adi = %1)").arg(dao::quote(depoAdi));
}

// The cards by name and code (the stock reports' order), each with its lines and their documents.
const char* const kCardsWithLines =
    "(tblStok INDEXED BY ix_tblStok_Adi_StokID CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.StokID = tblStok.StokID) "
    "CROSS JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID";

const char* const kSale = "tblMalHareketUst.Cikis";
const char* const kPurchase = "NOT IFNULL(tblMalHareketUst.Cikis, 0)";

} // namespace

QStringList EqualsConditions(const std::vector<EqualsCriterion>& criteria)
{
    QStringList out;
    for (const EqualsCriterion& c : criteria)
        if (!c.text.isEmpty())
            out << c.column + QStringLiteral(" = ") + dao::quote(c.text);
    return out;
}

QStringList DateConditions(const QString& column, const QDate& ilk, const QDate& son)
{
    QStringList out;
    if (ilk.isValid())
        out << QStringLiteral("%1 >= DateValue('%2')").arg(column, dao::formatDate(ilk));
    if (son.isValid())
        out << QStringLiteral("%1 < DateValue('%2')").arg(column, dao::formatDate(son.addDays(1)));
    return out;
}

QString JoinConditions(const QStringList& conditions)
{
    QStringList filled;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            filled << c;
    return filled.join(QStringLiteral(" AND "));
}

// ---- Stock movement ledger ------------------------------------------------------------------

QString StokDefteriKosulu(const StokDefteriKriter& k)
{
    static const char* const columns[] = {"tblStok.StokID", "tblStok.Firma", "tblStok.Grup", "tblStok.Reyon",
                                          "tblStok.AktifMadde", "tblStok.IlacGrubu", "tblStok.Adi"};
    std::vector<EqualsCriterion> equals;
    for (int i = 0; i < 7; ++i)
        equals.push_back({QString::fromLatin1(columns[i]), k.kutu[i]});
    QStringList conditions = EqualsConditions(equals);
    if (!k.kutu[7].isEmpty())
        conditions << QStringLiteral("tblMalHareketUst.DepoID = (SELECT d.DepoID FROM tblDepo AS d WHERE d.Adi = %1 LIMIT 1)")
                          .arg(dao::quote(k.kutu[7]));
    if (!k.kutu[8].isEmpty())
        conditions << QStringLiteral("tblMalHareketUst.PersonelID = (SELECT p.CariID FROM tblCari AS p WHERE p.Adi = %1 LIMIT 1)")
                          .arg(dao::quote(k.kutu[8]));
    conditions << DateConditions(QStringLiteral("tblMalHareketUst.Tarih"), k.ilk, k.son);
    if (k.yon == 0)
        conditions << QString::fromLatin1(kPurchase);
    else if (k.yon == 1)
        conditions << QString::fromLatin1(kSale);
    return JoinConditions(conditions);
}

bool IsStokDefteriField(const QString& field)
{
    static const QStringList fields = {"Tarih", "StokAdi", "Tipi", "CariAdi", "Fiyat", "Giren", "Cikan", "Aciklama"};
    return fields.contains(field);
}

namespace {

// Sorted by date, a ledger without a condition on the stock card walks the documents in date order
// through their date index and their lines by document: the first rows come without a sort of
// every line, whether the file's statistics are gathered or not.
bool byDocumentDate(const QString& kosul, const QString& sortField)
{
    return sortField == QLatin1String("Tarih") && !kosul.contains(QLatin1String("tblStok."));
}

} // namespace

QString StokDefteriSql(const QString& kosul, const QString& sortField)
{
    // Sorted by a column of the card, the document or the account, the ledger walks that table
    // through its index and, for each of its rows, the lines under it: the first and the last rows
    // come without a sort of every line. Each order ends on the line, so that every line has a
    // place of its own and the end of the ledger is read backwards.
    QString lines = linesWithStock() + QStringLiteral(" INNER JOIN tblCari ON tblCari.CariID = +tblMalHareketUst.CariID");
    const QString documentLines = QStringLiteral(
        "(tblMalHareketUst CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID) "
        "INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID");
    const QString select = QStringLiteral(
        "SELECT tblMalHareketUst.Tarih, tblStok.Adi AS StokAdi, "
        "CASE WHEN tblMalHareketUst.Cikis THEN 'Ç' ELSE 'G' END AS Tipi, tblCari.Adi AS CariAdi, %1 AS Fiyat, %2 AS Giren, %3 AS Cikan, "
        "tblMalHareketUst.Aciklama, tblMalHareketAlt.HareketAltID FROM ").arg(QLatin1String(kFiyat), QLatin1String(kGiren), QLatin1String(kCikan));
    QString order;
    if (sortField == QLatin1String("Tarih")) {
        if (byDocumentDate(kosul, sortField))
            lines = documentLines + QStringLiteral(" INNER JOIN tblCari ON tblCari.CariID = +tblMalHareketUst.CariID");
        order = QStringLiteral("Tarih, tblMalHareketAlt.HareketAltID");
    } else if (sortField == QLatin1String("StokAdi")) {
        lines = QStringLiteral("((tblStok CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.StokID = tblStok.StokID) "
                               "CROSS JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID) "
                               "INNER JOIN tblCari ON tblCari.CariID = +tblMalHareketUst.CariID");
        order = QStringLiteral("tblStok.Adi, tblStok.Silindi, tblStok.rowid, tblMalHareketAlt.HareketAltID");
    } else if (sortField == QLatin1String("CariAdi")) {
        lines = QStringLiteral("((tblCari CROSS JOIN tblMalHareketUst ON tblMalHareketUst.CariID = tblCari.CariID) "
                               "CROSS JOIN tblMalHareketAlt ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID) "
                               "INNER JOIN tblStok ON tblStok.StokID = tblMalHareketAlt.StokID");
        order = QStringLiteral("tblCari.Adi, tblCari.rowid, tblMalHareketUst.HareketID, tblMalHareketAlt.HareketAltID");
    } else if (sortField == QLatin1String("Tipi") || sortField == QLatin1String("Aciklama")) {
        // "Ç" comes before "G": sales first. Each document's lines together.
        lines = documentLines + QStringLiteral(" INNER JOIN tblCari ON tblCari.CariID = +tblMalHareketUst.CariID");
        order = (sortField == QLatin1String("Tipi") ? QStringLiteral("tblMalHareketUst.Cikis DESC")
                                                     : QStringLiteral("tblMalHareketUst.Aciklama"))
            + QStringLiteral(", tblMalHareketUst.HareketID, tblMalHareketAlt.HareketAltID");
    } else if (IsStokDefteriField(sortField)) {
        // No index holds the order: a sort of the lines, ended on the line. Unless a condition is on
        // the card or the account, the lines (with their documents) are sorted by the value alone, in
        // the order they are stored, and only those a read needs from that end of the list are joined:
        // the list's reads bound the sort.
        order = sortField + QStringLiteral(", tblMalHareketAlt.HareketAltID");
        if (!kosul.contains(QLatin1String("tblStok.")) && !kosul.contains(QLatin1String("tblCari."))) {
            const QString value = QString::fromLatin1(sortField == QLatin1String("Fiyat") ? kFiyat : sortField == QLatin1String("Giren") ? kGiren : kCikan);
            const QString document = sortField == QLatin1String("Fiyat") && kosul.isEmpty()
                ? QString()
                : QStringLiteral(" CROSS JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID");
            return select + lines
                + QStringLiteral(" WHERE tblMalHareketAlt.HareketAltID IN (SELECT tblMalHareketAlt.HareketAltID FROM tblMalHareketAlt NOT INDEXED%1%2 "
                                 "ORDER BY %3, tblMalHareketAlt.HareketAltID LIMIT %4) ORDER BY ")
                      .arg(document, where(kosul), value, QLatin1String(dao::Database::kRowsNeeded))
                + order;
        }
    } else if (kosul.isEmpty()) {
        order = QStringLiteral("tblMalHareketAlt.HareketAltID");
    }
    QString sql = select + lines + where(kosul);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

bool StokDefteriSirasiTam(const QString& kosul, const QString& sortField)
{
    return IsStokDefteriField(sortField) || kosul.isEmpty();
}

failure::Result<StokDefteriToplam> StokDefteriToplamlari(dao::Database& db, const StokDefteriKriter& k)
{
    const QString kosul = StokDefteriKosulu(k);
    // Without a condition on the stock card, the card is not looked up for every line: the lines
    // left out are those of the few codes that name no card, found among the distinct codes.
    bool kartKosulu = false;
    for (int i = 0; i < 7; ++i)
        kartKosulu = kartKosulu || !k.kutu[i].isEmpty();
    const QString lines = kartKosulu
        ? linesWithStock() + where(kosul)
        : QStringLiteral("tblMalHareketAlt INNER JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID "
                         "WHERE tblMalHareketAlt.StokID IS NOT NULL AND tblMalHareketAlt.StokID NOT IN (SELECT d.StokID FROM "
                         "(SELECT DISTINCT StokID FROM tblMalHareketAlt WHERE StokID IS NOT NULL) AS d "
                         "WHERE NOT EXISTS (SELECT 1 FROM tblStok WHERE tblStok.StokID = d.StokID))")
            + andAlso(kosul);
    // Summed per document first, so that the document's account is looked up once for its lines.
    dao::Query q = db.query(QStringLiteral("SELECT SUM(t.Giren), SUM(t.Cikan), "
                                           "SUM(CASE WHEN EXISTS (SELECT 1 FROM tblCari WHERE tblCari.CariID = t.CariID) THEN t.Satir ELSE 0 END) "
                                           "FROM (SELECT tblMalHareketUst.CariID AS CariID, SUM(%1) AS Giren, SUM(%2) AS Cikan, COUNT(*) AS Satir FROM ")
                                .arg(QLatin1String(kGiren), QLatin1String(kCikan))
                            + lines + QStringLiteral(" GROUP BY tblMalHareketUst.HareketID) AS t"));
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return StokDefteriToplam{dao::Currency::fromDouble(q.value(0).asDouble()), dao::Currency::fromDouble(q.value(1).asDouble()),
                             int(q.value(2).asLong())};
}

failure::Result<> DeleteStokHareketSatiri(dao::Database& db, qint64 HareketAltID)
{
    dao::Transaction tx(db);
    if (!db.execute(QStringLiteral("DELETE FROM tblMalHareketAlt WHERE HareketAltID = ?"), {HareketAltID}))
        return failure::Failed{db.lastError()};
    if (db.rowsAffected() != 1)
        return failure::Failed{QStringLiteral("Silinecek satır bulunamadı.")};
    if (!tx.commit())
        return failure::Failed{db.lastError()};
    return {};
}

failure::Result<qint32> HareketOfSatir(dao::Database& db, qint64 HareketAltID)
{
    const dao::ScalarRead id =
        db.scalarRead(QStringLiteral("SELECT tblMalHareketUst.HareketID FROM tblMalHareketUst INNER JOIN tblMalHareketAlt "
                                     "ON tblMalHareketAlt.HareketID = tblMalHareketUst.HareketID WHERE HareketAltID = ?"),
                      {HareketAltID});
    if (!id.ok())
        return failure::Failed{id.error};
    return qint32(id.value.asLong());
}

// ---- Official sales record -------------------------------------------------------------------

QString IlacSatisKayitSql(const QString& kosul, const QString& sortField)
{
    static const QStringList fields = {"Tarih", "CariAdi", "Urun", "StokAdi", "Donum", "Adet", "Zararli", "SarjNo",
                                       "ImalTarihi", "Miadi"};
    QString sql = QStringLiteral(
        "SELECT tblMalHareketAlt.HareketAltID, tblMalHareketUst.Tarih, tblCari.Adi AS CariAdi, tblMalHareketUst.Urun, "
        "tblStok.Adi AS StokAdi, tblMalHareketUst.Donum, tblMalHareketAlt.Adet, tblMalHareketAlt.Zararli, "
        "tblMalHareketAlt.SarjNo, tblMalHareketAlt.ImalTarihi, tblMalHareketAlt.Miadi "
        "FROM (%1) INNER JOIN tblCari ON tblCari.CariID = +tblMalHareketUst.CariID "
        "WHERE tblMalHareketUst.Cikis AND tblMalHareketUst.Resmi")
                      .arg(linesWithStock())
        + andAlso(kosul);
    if (fields.contains(sortField)) {
        // The two dates of a line are "dd.mm.yyyy" texts: they sort by the date they hold.
        if (sortField == QLatin1String("Miadi") || sortField == QLatin1String("ImalTarihi"))
            sql += QStringLiteral(" ORDER BY DateValue(tblMalHareketAlt.%1), tblMalHareketAlt.%1").arg(sortField);
        else
            sql += QStringLiteral(" ORDER BY ") + sortField;
    } else {
        // By card, each card's lines as the index of the lines by card holds them.
        sql += QStringLiteral(" ORDER BY tblMalHareketAlt.StokID, tblMalHareketAlt.HareketID, tblMalHareketAlt.Adet, "
                              "tblMalHareketAlt.HareketAltID");
    }
    return sql;
}

// ---- Stock reports --------------------------------------------------------------------------

namespace {

// On hand summed per name, group and serial number, the groups in no particular order (mSeriNo:
// the serial number as stored). The lines are summed per item and serial number first, compared
// as stored, so that the Turkish comparison of the names runs over those sums and not over every
// line. Over every card the lines are read in the order they are stored, each looking up its
// document; a criterion on the cards reads their lines only.
QString elimdekiGruplari(const QString& stokKosul, const QString& depoAdi)
{
    const QString adet = asTenThousandths(QStringLiteral("IFNULL(tblMalHareketAlt.Adet, 0)"));
    QStringList lineConditions{QStringLiteral("+tblMalHareketUst.DepoID IN (SELECT d.DepoID FROM tblDepo AS d%1)")
                                   .arg(depoAdi.isEmpty() ? QString() : QStringLiteral(" WHERE d.Adi = ") + dao::quote(depoAdi))};
    QString lines = QStringLiteral("tblMalHareketAlt NOT INDEXED CROSS JOIN tblMalHareketUst");
    if (!stokKosul.isEmpty()) {
        lineConditions << QStringLiteral("tblMalHareketAlt.StokID IN (SELECT tblStok.StokID FROM tblStok WHERE tblStok.Adi <> '' AND %1)")
                              .arg(stokKosul);
        lines = QStringLiteral("tblMalHareketAlt INNER JOIN tblMalHareketUst");
    }
    const QString perLine = QStringLiteral("SELECT tblMalHareketAlt.StokID AS StokID, tblMalHareketAlt.SeriNo AS SeriNo, "
                                           "SUM(CASE WHEN tblMalHareketUst.Cikis THEN 0 ELSE %1 END) AS Borc, "
                                           "SUM(CASE WHEN tblMalHareketUst.Cikis THEN %1 ELSE 0 END) AS Alacak "
                                           "FROM %2 ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID "
                                           "WHERE %3 GROUP BY tblMalHareketAlt.StokID COLLATE BINARY, tblMalHareketAlt.SeriNo COLLATE BINARY")
                                .arg(adet, lines, JoinConditions(lineConditions));
    // One warehouse also counts its transfers, under the serial number of lines without one ("0");
    // over every warehouse they cancel out.
    const QString transfers = depoAdi.isEmpty()
        ? QString()
        : QStringLiteral(" UNION ALL SELECT m.StokID, '0', %1, %2 FROM (%3) AS m")
              .arg(asTenThousandths(QStringLiteral("m.Giren")), asTenThousandths(QStringLiteral("m.Cikan")),
                   DepoTransferSatirlari({}, depoIdleri(depoAdi)));
    // The "0" stored for a line without a serial number shows as nothing.
    return QStringLiteral("SELECT tblStok.Adi AS mHesapAdi, tblStok.Grup AS mIslem, "
                          "CASE WHEN t.SeriNo = '0' THEN '' ELSE t.SeriNo END AS mAciklama, SUM(t.Borc) AS tBorc, "
                          "SUM(t.Alacak) AS tAlacak, SUM(t.Borc) - SUM(t.Alacak) AS tNet, t.SeriNo AS mSeriNo "
                          "FROM (%1%2) AS t INNER JOIN tblStok ON tblStok.StokID = t.StokID WHERE tblStok.Adi <> ''")
               .arg(perLine, transfers)
        + andAlso(stokKosul) + QStringLiteral(" GROUP BY tblStok.Adi, tblStok.Grup, t.SeriNo");
}

// The serial number of a line as the on-hand report shows it ("0" as nothing), in the order of the
// lines' index by item and serial number.
QString seriGorunen(const QString& line)
{
    return QStringLiteral("(CASE WHEN %1.SeriNo = '0' THEN '' ELSE %1.SeriNo END) COLLATE TURKISH").arg(line);
}

} // namespace

QString ElimdekiStoklarSql(const QString& stokKosul, const QString& depoAdi)
{
    // The report's order: group, name, serial number as shown, then as stored (so that "" comes
    // before "0", as the groups came before). mKart keeps the rows of one card together.
    const QString order = QStringLiteral(" ORDER BY mIslem, mHesapAdi, mKart, mSira, mSeriNo");
    const QString grouped = QStringLiteral("SELECT mHesapAdi, mIslem, mAciklama, tBorc, tAlacak, tNet, '' AS mKart, "
                                           "mAciklama COLLATE TURKISH AS mSira, mSeriNo FROM (%1)");
    if (!depoAdi.isEmpty())
        return grouped.arg(elimdekiGruplari(stokKosul, depoAdi)) + order;
    // Over every warehouse. A card alone in its name and group: its lines through the index by
    // item and serial number, grouped as they come, the cards in the report's order, so that the
    // rows come without a sort of every line. The names and groups of several cards (few) are
    // summed together as before and merged in. The grouping's terms carry the collations of the
    // order, so that the order is the grouping's own.
    const QString seri = seriGorunen(QStringLiteral("l"));
    const QString adet = asTenThousandths(QStringLiteral("IFNULL(l.Adet, 0)"));
    const QString another = QStringLiteral("EXISTS (SELECT 1 FROM tblStok AS o WHERE o.Grup IS tblStok.Grup AND o.Adi = tblStok.Adi "
                                           "AND o.Adi <> '' AND o.rowid <> tblStok.rowid)");
    const QString single = QStringLiteral(
        "SELECT tblStok.Adi AS mHesapAdi, tblStok.Grup AS mIslem, CASE WHEN l.SeriNo = '0' THEN '' ELSE l.SeriNo END AS mAciklama, "
        "SUM(CASE WHEN u.Cikis THEN 0 ELSE %1 END) AS tBorc, SUM(CASE WHEN u.Cikis THEN %1 ELSE 0 END) AS tAlacak, "
        "SUM(CASE WHEN u.Cikis THEN 0 ELSE %1 END) - SUM(CASE WHEN u.Cikis THEN %1 ELSE 0 END) AS tNet, "
        "tblStok.rowid AS mKart, %2 AS mSira, l.SeriNo AS mSeriNo "
        "FROM (tblStok INDEXED BY ix_tblStok_Grup_Adi CROSS JOIN tblMalHareketAlt AS l INDEXED BY ix_tblMalHareketAlt_SeriNo "
        "ON l.StokID = tblStok.StokID) CROSS JOIN tblMalHareketUst AS u ON u.HareketID = l.HareketID "
        "WHERE tblStok.Adi <> '' AND +u.DepoID IN (SELECT d.DepoID FROM tblDepo AS d) AND NOT %3%4 "
        "GROUP BY tblStok.Grup COLLATE TURKISH, tblStok.Adi COLLATE TURKISH, tblStok.rowid COLLATE BINARY, %2, l.SeriNo COLLATE TURKISH")
                               .arg(adet, seri, another, andAlso(stokKosul));
    return single + QStringLiteral(" UNION ALL ") + grouped.arg(elimdekiGruplari(JoinConditions({stokKosul, another}), {})) + order;
}

QString DepoKosulu(const QString& depoAdi)
{
    if (depoAdi.isEmpty())
        return {};
    return QStringLiteral("tblMalHareketUst.DepoID ") + depoIdleri(depoAdi);
}

QString StokDegerSql(const QString& stokKosul, const QString& depoAdi, bool elimdekiler, bool valuation)
{
    // Cards of the same name in the order of their codes (the cards that moved) or as they were
    // entered (every card).
    const QString tie = elimdekiler ? QStringLiteral("tblStok.StokID") : QStringLiteral("tblStok.rowid");
    const QString order = QStringLiteral(" ORDER BY tblStok.Adi, ") + tie;
    auto select = [&](const QString& net) {
        auto price = [&](const char* column) {
            return valuation ? rounded(QStringLiteral("tblStok.%1 * %2").arg(QString::fromLatin1(column), net))
                             : QStringLiteral("tblStok.") + QString::fromLatin1(column);
        };
        return QStringLiteral("SELECT tblStok.StokID, tblStok.Firma, tblStok.Adi, tblStok.Grup, tblStok.IlacGrubu, %1 AS Net1, "
                              "%2 AS AlisT, %3 AS Fiyat1T, %4 AS Fiyat2T, %5 AS Fiyat3T, %6 AS Fiyat4T, %1 AS Net FROM ")
            .arg(net, price("Alis"), price("Fiyat1"), price("Fiyat2"), price("Fiyat3"), price("Fiyat4"));
    };
    if (depoAdi.isEmpty()) {
        // Over every warehouse: the cards in the report's order, each with its lines (those with
        // their document): the first cards come without a sort of every line.
        const QString net = QStringLiteral(
            "(IFNULL(SUM(CASE WHEN tblMalHareketUst.HareketID IS NULL THEN NULL WHEN tblMalHareketUst.Cikis THEN 0 ELSE tblMalHareketAlt.Adet END), 0) - "
            "IFNULL(SUM(CASE WHEN tblMalHareketUst.HareketID IS NULL THEN NULL WHEN tblMalHareketUst.Cikis THEN tblMalHareketAlt.Adet ELSE 0 END), 0))");
        return select(net)
            + QStringLiteral("(tblStok INDEXED BY %1 LEFT JOIN tblMalHareketAlt ON tblMalHareketAlt.StokID = tblStok.StokID) "
                             "LEFT JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID")
                  .arg(elimdekiler ? QStringLiteral("ix_tblStok_Adi_StokID") : QStringLiteral("ix_tblStok_Adi_Kayit"))
            + where(stokKosul) + QStringLiteral(" GROUP BY tblStok.Adi, ") + tie
            + (elimdekiler ? QStringLiteral(" HAVING COUNT(tblMalHareketUst.HareketID) > 0") : QString()) + order;
    }
    // One warehouse: its lines and its transfers in and out, summed per card first.
    QStringList conditions{stokKosul};
    if (elimdekiler)
        conditions << QStringLiteral("t.mStokID IS NOT NULL");
    const QString lines = QStringLiteral(
        "SELECT tblMalHareketAlt.StokID AS StokID, "
        "CASE WHEN tblMalHareketUst.Cikis THEN 0 ELSE tblMalHareketAlt.Adet END AS Giren, "
        "CASE WHEN tblMalHareketUst.Cikis THEN tblMalHareketAlt.Adet ELSE 0 END AS Cikan "
        "FROM tblMalHareketAlt INNER JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID");
    const QString moves = lines + where(DepoKosulu(depoAdi)) + QStringLiteral(" UNION ALL ") + DepoTransferSatirlari({}, depoIdleri(depoAdi));
    return select(QStringLiteral("(IFNULL(t.mGiren, 0) - IFNULL(t.mCikan, 0))"))
        + QStringLiteral("tblStok LEFT JOIN (SELECT m.StokID AS mStokID, SUM(m.Giren) AS mGiren, SUM(m.Cikan) AS mCikan "
                         "FROM (%1) AS m GROUP BY m.StokID) AS t ON t.mStokID = tblStok.StokID")
              .arg(moves)
        + where(JoinConditions(conditions)) + order;
}

QString StokHarekatSql(const QString& kosul, const QDate& ilk, const QDate& son)
{
    // The cards in the order the report prints them (by name, then code), each with its lines: the
    // first items come without a sort of every line.
    QStringList conditions{QString::fromLatin1(kSale)};
    conditions << DateConditions(QStringLiteral("tblMalHareketUst.Tarih"), ilk, son) << kosul;
    return QStringLiteral("SELECT tblMalHareketAlt.StokID AS mStokID, tblStok.Adi, 0 AS Giren, SUM(tblMalHareketAlt.Adet) AS Cikan, "
                          "%1 AS Ortalama FROM %2")
               .arg(rounded(QStringLiteral("AVG(tblMalHareketAlt.Fiyat)")), QString::fromLatin1(kCardsWithLines))
        + where(JoinConditions(conditions)) + QStringLiteral(" GROUP BY tblStok.Adi, tblStok.StokID ORDER BY tblStok.Adi, tblStok.StokID");
}

// ---- Cost and profit ------------------------------------------------------------------------

failure::Result<MaliyetSabitleri> ReadMaliyetSabitleri(dao::Database& db)
{
    dao::Query q = db.query(QStringLiteral(
        "SELECT (SELECT IFNULL(SUM(IFNULL(Gider, 0) - IFNULL(Gelir, 0)), 0) FROM tblKasaIslem WHERE Maliyet), "
        "(SELECT CAST(ROUND(IFNULL(SUM(Adet * Fiyat), 0)) AS INTEGER) FROM tblMalHareketAlt)"));
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return MaliyetSabitleri{dao::Currency::fromRaw(q.value(0).asLong()), dao::Currency::fromRaw(q.value(1).asLong())};
}

QString MaliyetKarSql(const QString& kosul, const MaliyetSabitleri& sabit)
{
    // One grouped statement over the cards in the order of their names, each with its lines: the
    // first names come without a sort of every line. Its figures are written out of the sums per
    // name (an outer statement over them would be sorted whole), each amount rounded once.
    const QString purchase = QString::fromLatin1(kPurchase), sale = QString::fromLatin1(kSale);
    const QString aT = QStringLiteral("SUM(CASE WHEN %1 THEN tblMalHareketAlt.Fiyat * tblMalHareketAlt.Adet ELSE 0 END)").arg(purchase);
    const QString aQ = QStringLiteral("SUM(CASE WHEN %1 THEN tblMalHareketAlt.Adet ELSE 0 END)").arg(purchase);
    const QString sT = QStringLiteral("SUM(CASE WHEN %1 THEN tblMalHareketAlt.Fiyat * tblMalHareketAlt.Adet ELSE 0 END)").arg(sale);
    const QString sQ = QStringLiteral("SUM(CASE WHEN %1 THEN tblMalHareketAlt.Adet ELSE 0 END)").arg(sale);
    const QString H = QStringLiteral("IFNULL(SUM(tblMalHareketAlt.Adet * tblMalHareketAlt.Fiyat), 0)");
    const QString gider = QString::number(sabit.gider.raw());
    const QString toplam = QString::number(sabit.toplamHacim.raw());
    const QString alis = rounded(QStringLiteral("%1 * 1.0 / %2").arg(aT, nonZero(aQ)));
    const QString masraf = rounded(QStringLiteral("%1 * 1.0 / %2 * %3").arg(H, nonZero(toplam), gider));
    const QString maliyetTam = QStringLiteral("(%1 * 1.0 / %2 + %3 * 1.0 / %4 * %5 / %6)")
                                   .arg(aT, nonZero(aQ), H, nonZero(toplam), gider, nonZero(sQ));
    const QString satisTam = QStringLiteral("(%1 * 1.0 / %2)").arg(sT, nonZero(sQ));
    const QString satis = rounded(satisTam);
    const QString miktar = QStringLiteral("IFNULL(%1, 0)").arg(sQ);
    // The unit profit and the total from the exact averages, each rounded once as it is shown: the
    // total is the sales less their share of purchases and of the cost pool.
    const QString kar = rounded(QStringLiteral("%1 - %2").arg(satisTam, maliyetTam));
    const QString toplamKar = rounded(QStringLiteral("(%1 - %2 * 1.0 * %3 / %4) * %5 / %6 - %7 * 1.0 * %5 / %8")
                                          .arg(sT, H, gider, nonZero(toplam), miktar, nonZero(sQ), aT, nonZero(aQ)));
    return QStringLiteral("SELECT %1 AS Gider, tblStok.Adi AS StokAdi, %2 AS AlisOrtalama, %3 AS Hacim, %4 AS ToplamHacim, "
                          "%5 AS Masraf, %6 AS Maaliyet, %7 AS SatisOrtalama, CASE WHEN %7 = 0 THEN 0 ELSE %8 END AS Kar, "
                          "%9 AS SatisMiktari, CASE WHEN %7 = 0 THEN 0 ELSE %10 END AS ToplamKar FROM ")
               .arg(gider, alis, rounded(H), toplam, masraf, rounded(maliyetTam), satis, kar)
               .arg(miktar, toplamKar)
        + QString::fromLatin1(kCardsWithLines) + where(kosul) + QStringLiteral(" GROUP BY tblStok.Adi ORDER BY tblStok.Adi");
}

// ---- Expiry ---------------------------------------------------------------------------------

namespace {

// The expiry date (yyyy-mm-dd) of an expiry written as a day dd.mm.yyyy, NULL for any other text:
// the expression of the lines' index by expiry, written as the index writes it.
QString miadGunu(const QString& miadi)
{
    const QString iso = QStringLiteral("substr(%1, 7, 4) || '-' || substr(%1, 4, 2) || '-' || substr(%1, 1, 2)").arg(miadi);
    return QStringLiteral("(CASE WHEN %1 GLOB '[0-3][0-9].[01][0-9].[1-9][0-9][0-9][0-9]' AND date(%2, '+0 days') IS %2 THEN %2 END)")
        .arg(miadi, iso);
}

} // namespace

QString MiadSql(const QDate& tarih, bool once)
{
    // An item's lines of one expiry form a row. The lines with a day's expiry are read through the
    // index by expiry, the first line of each row bringing its sums: the rows come in the order of
    // their dates, sorted by name within a date only. The few others (an expiry written otherwise)
    // are grouped and sorted as they are; the two are merged in the report's order.
    const QString op = once ? QStringLiteral("<=") : QStringLiteral(">=");
    const QString bound = QStringLiteral("DateValue('%1')").arg(dao::formatDate(tarih));
    const QString gun = miadGunu(QStringLiteral("l.Miadi"));
    auto sum = [&](const char* value) {
        return QStringLiteral("(SELECT SUM(%1) FROM tblMalHareketAlt AS e INNER JOIN tblMalHareketUst ON tblMalHareketUst.HareketID = e.HareketID "
                              "WHERE %2 = %3 AND e.StokID = l.StokID AND e.Miadi = l.Miadi)")
            .arg(QString::fromLatin1(value), miadGunu(QStringLiteral("e.Miadi")), gun);
    };
    const QString days = QStringLiteral(
        "SELECT l.StokID AS mStokID, %1 AS mGiren, %2 AS mCikan, l.Miadi AS Miadi, tblStok.Firma, tblStok.Adi, tblStok.IlacGrubu, "
        "tblStok.Ambalaji, %3 AS Net, %4 AS MiadTarihi FROM tblMalHareketAlt AS l CROSS JOIN tblStok ON tblStok.StokID = l.StokID "
        "WHERE %4 %5 %6 AND NOT EXISTS (SELECT 1 FROM tblMalHareketAlt AS f WHERE %7 = %4 AND f.StokID = l.StokID "
        "AND f.Miadi = l.Miadi AND f.HareketAltID < l.HareketAltID)")
                             .arg(sum("CASE WHEN NOT IFNULL(tblMalHareketUst.Cikis, 0) THEN e.Adet ELSE 0 END"),
                                  sum("CASE WHEN tblMalHareketUst.Cikis THEN e.Adet ELSE 0 END"),
                                  sum("CASE WHEN tblMalHareketUst.Cikis THEN -e.Adet ELSE e.Adet END"), gun, op, bound,
                                  miadGunu(QStringLiteral("f.Miadi")));
    const QString others = QStringLiteral(
               "SELECT tblMalHareketAlt.StokID, "
               "SUM(CASE WHEN %1 THEN tblMalHareketAlt.Adet ELSE 0 END), SUM(CASE WHEN %2 THEN tblMalHareketAlt.Adet ELSE 0 END), "
               "tblMalHareketAlt.Miadi, tblStok.Firma, tblStok.Adi, tblStok.IlacGrubu, tblStok.Ambalaji, "
               "SUM(CASE WHEN %2 THEN -tblMalHareketAlt.Adet ELSE tblMalHareketAlt.Adet END), DateValue(tblMalHareketAlt.Miadi) FROM %3 "
               "WHERE %4 IS NULL AND DateValue(tblMalHareketAlt.Miadi) %5 %6 "
               "GROUP BY tblMalHareketAlt.StokID, tblMalHareketAlt.Miadi, tblStok.Firma, tblStok.Adi, tblStok.IlacGrubu, tblStok.Ambalaji")
                               .arg(QString::fromLatin1(kPurchase), QString::fromLatin1(kSale), linesWithStock(),
                                    miadGunu(QStringLiteral("tblMalHareketAlt.Miadi")), op, bound);
    // Rows of one date and name by item and expiry, as they were grouped.
    return days + QStringLiteral(" UNION ALL ") + others + QStringLiteral(" ORDER BY MiadTarihi, Adi, mStokID, Miadi");
}

// ---- Ministry control form ------------------------------------------------------------------

QString BakanlikGirisSql(const QString& kosul)
{
    return QStringLiteral(
               "SELECT tblMalHareketAlt.StokID, tblMalHareketUst.CariID, tblStok.Adi, tblStok.Ambalaji, tblMalHareketUst.Tarih, "
               "tblMalHareketAlt.Adet, t.Giren, t.Cikan, t.Giren - t.Cikan AS Net, tblMalHareketAlt.ImalTarihi, "
               "tblMalHareketAlt.SarjNo, tblCari.Adi AS FirmaAdi, tblMalHareketAlt.HareketAltID "
               "FROM ((%1) INNER JOIN (SELECT a.StokID AS tStokID, SUM(CASE WHEN u.Cikis THEN 0 ELSE a.Adet END) AS Giren, "
               "SUM(CASE WHEN u.Cikis THEN a.Adet ELSE 0 END) AS Cikan FROM tblMalHareketAlt AS a INNER JOIN tblMalHareketUst AS u "
               "ON u.HareketID = a.HareketID GROUP BY a.StokID) AS t ON t.tStokID = tblStok.StokID) "
               "INNER JOIN tblCari ON tblCari.CariID = tblMalHareketUst.CariID WHERE %2")
               .arg(linesWithStock(), QString::fromLatin1(kPurchase))
        + andAlso(kosul) + QStringLiteral(" ORDER BY tblMalHareketUst.Tarih, tblMalHareketAlt.HareketAltID");
}

QString BakanlikCikisSql()
{
    return QStringLiteral("SELECT tblCari.CariID, tblCari.Adi, tblMalHareketUst.Urun, tblMalHareketAlt.Zararli, tblMalHareketUst.Tarih, "
                          "tblMalHareketAlt.Adet, tblMalHareketUst.Donum FROM (%1) INNER JOIN tblCari ON tblCari.CariID = "
                          "tblMalHareketUst.CariID WHERE %2 AND tblMalHareketUst.Resmi AND tblStok.StokID = :pStokID "
                          "AND tblMalHareketAlt.SarjNo IS :pSarjNo ORDER BY tblMalHareketUst.Tarih, tblMalHareketAlt.HareketAltID")
        .arg(linesWithStock(), QString::fromLatin1(kSale));
}

QString BakanlikUrunSql()
{
    return QStringLiteral("SELECT substr(Tarih, 1, 4) AS Yili, Urun FROM tblMalHareketUst WHERE CariID = :pCariID "
                          "GROUP BY substr(Tarih, 1, 4), Urun ORDER BY Yili, Urun");
}
