/*
 * Checks and saves bank movements and builds the bank ledger from them together with card
 * instalments and cheques. Saving runs the check first, turns the chosen names into keys and
 * inserts one row. The ledger is described once, as a list of SELECT parts with matching columns;
 * FillBankaDefteri writes their rows into tblCariDefter, while BankaDefteriSql joins the same
 * parts into one query without writing. BankaDefteriWhere turns the criteria into a clause over
 * those columns, and BankaDefteriToplamlari sums the lines it lets through.
 */
#include "cashbank/mdlBanka.h"

#include "platform/dao/Dates.h"
#include "books/NameLookup.h"

namespace {

// For input the user can correct: the message comes with the field it concerns.
BankaHareketResult refused(const QString& message, BankaHareketField field)
{
    return {BankaHareketResult::Refused, message, field, 0};
}

// For errors tied to no particular field, such as a database error or an amount that cannot be
// read.
BankaHareketResult failed(const QString& message)
{
    return {BankaHareketResult::Failed, message, BankaHareketField::None, 0};
}

// An amount box: empty is 0.
std::optional<dao::Currency> amount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return dao::Currency();
    // Text that is no amount gives an empty optional, which keeps it apart from a blank box that
    // counts as zero.
    return dao::parseAmount(text);
}

// The full weekday name of a stored date, in capitals.
QString weekday(const QString& column)
{
    // SQLite's %w counts from 0 for Sunday to 6 for Saturday. QString::arg replaces only numbered
    // places, so %w stays in the text. A missing date matches no branch and gives NULL.
    return QStringLiteral("CASE strftime('%w', %1) WHEN '0' THEN 'PAZAR' WHEN '1' THEN 'PAZARTESİ' WHEN '2' THEN 'SALI' "
                          "WHEN '3' THEN 'ÇARŞAMBA' WHEN '4' THEN 'PERŞEMBE' WHEN '5' THEN 'CUMA' WHEN '6' THEN 'CUMARTESİ' END")
        .arg(column);
}

struct Amounts {
    dao::Currency yatan, cekilen, masraf;
};

} // namespace

// The SQL for an account's display text, name and number with a space between: "Merkez" and "123"
// give "Merkez 123". NULL parts become empty text, because joining with NULL in SQL would make the
// whole text NULL.
QString BankaHesapSql(const QString& table)
{
    return QStringLiteral("IFNULL(%1.Adi, '') || ' ' || IFNULL(%1.HesapNo, '')").arg(table);
}

// Finds an account by its full display text. Empty or unknown text gives 0 and not an error;
// callers have to test for 0 themselves. If several accounts share the text, the lowest BankaID
// wins through the ORDER BY.
failure::Result<qint32> GetBankaID(dao::Database& db, const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (!db.isOpen())
        return failure::Failed{QStringLiteral("Veritabanı açık değil.")};
    dao::Query q = db.query(QStringLiteral("SELECT BankaID FROM tblBanka WHERE %1 = ? ORDER BY BankaID").arg(BankaHesapSql()), {text});
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    return q.next() ? qint32(q.value(0).asLong()) : 0;
}

// Tests what was typed first and looks names up in the database only afterwards, so simple
// omissions are answered without a query. The first problem found decides the result, so the order
// of the tests is also the order in which the user sees the messages.
BankaHareketResult CheckBankaHareket(dao::Database& db, const BankaHareketInput& in)
{
    if (in.Banka.isEmpty())
        return refused(QStringLiteral("Banka hesabını seçmeden işleminizi kaydedemezsiniz."), BankaHareketField::Banka);
    const bool transfer = in.Tipi == BankaHesaptan;
    const std::optional<dao::Currency> yatan = amount(in.Yatan);
    // A transfer has one amount, taken from Yatan. Whatever stands in Cekilen is ignored, even if
    // it is not a number.
    const std::optional<dao::Currency> cekilen = transfer ? dao::Currency() : amount(in.Cekilen);
    if (!yatan || !cekilen || !amount(in.Masraf))
        return failed(QStringLiteral("Tutar sayı değil."));
    // Two zero amounts are refused even when a charge is given in Masraf. The field named is the
    // one that counts for this kind, Yatan for a transfer.
    if (yatan->isZero() && cekilen->isZero())
        return refused(QStringLiteral("İşlem miktarını belirlemeden işleminizi kaydedemezsiniz."),
                       transfer ? BankaHareketField::Yatan : BankaHareketField::Cekilen);
    // Banka is known to be filled here, so an empty source cannot match it; the missing source
    // gets its own message further down.
    if (transfer && in.Kaynak == in.Banka)
        return refused(QStringLiteral("Para transferi için kaynak banka hesabı ile hedef banka hesabı aynı olamaz."),
                       BankaHareketField::Kaynak);
    if (in.Tipi == BankaCari && in.Cari.isEmpty())
        return refused(QStringLiteral("Cari hesap adı belirtilmesi zorunludur."), BankaHareketField::Cari);
    if (in.Tipi == BankaKasa && in.Kasa.isEmpty())
        return refused(QStringLiteral("Kasa adı belirtilmesi zorunludur."), BankaHareketField::Kasa);
    if (transfer && in.Kaynak.isEmpty())
        return refused(QStringLiteral("Kaynak banka hesabı belirtilmesi zorunludur."), BankaHareketField::Kaynak);
    // Two different outcomes share the test: an error of the lookup is passed on as a failure,
    // while key 0 means there is no such account and is refused. The source, cash box and customer
    // lookups below follow the same pattern.
    if (const failure::Result<qint32> banka = GetBankaID(db, in.Banka); !banka.ok() || banka.value() == 0)
        return banka.ok() ? refused(QStringLiteral("Seçilen banka hesabı bulunamadı."), BankaHareketField::Banka)
                          : failed(banka.error());
    if (transfer) {
        if (const failure::Result<qint32> kaynak = GetBankaID(db, in.Kaynak); !kaynak.ok() || kaynak.value() == 0)
            return kaynak.ok() ? refused(QStringLiteral("Seçilen kaynak banka hesabı bulunamadı."), BankaHareketField::Kaynak)
                               : failed(kaynak.error());
    }
    if (in.Tipi == BankaKasa) {
        if (const failure::Result<qint32> kasa = GetKasaID(db, in.Kasa); !kasa.ok() || kasa.value() == 0)
            return kasa.ok() ? refused(QStringLiteral("Seçilen kasa bulunamadı."), BankaHareketField::Kasa) : failed(kasa.error());
    }
    if (in.Tipi == BankaCari) {
        // Customer keys are text, so no match is the string "0" rather than the number.
        if (const failure::Result<QString> cari = GetCariID(db, in.Cari); !cari.ok() || cari.value() == QStringLiteral("0"))
            return cari.ok() ? refused(QStringLiteral("Seçilen cari hesap bulunamadı."), BankaHareketField::Cari) : failed(cari.error());
    }
    // A default result stands for passed. SaveBankaHareket goes on only when the kind is Saved, so
    // that has to remain the default kind.
    return {};
}

// Runs the whole check itself, so callers need not do so beforehand. The keys are looked up again
// here because the check returns only its verdict, not the keys it found.
BankaHareketResult SaveBankaHareket(dao::Database& db, const BankaHareketInput& in)
{
    const BankaHareketResult check = CheckBankaHareket(db, in);
    if (check.kind != BankaHareketResult::Saved)
        return check;
    if (!in.Tarih.isValid())
        return failed(QStringLiteral("Tarih geçerli değil."));
    const bool transfer = in.Tipi == BankaHesaptan;
    // These stay empty variants unless the kind of movement uses them: HesapNo for BankaHavale and
    // BankaCari, CariID for BankaCari, KasaID for BankaKasa and for transfers.
    QVariant hesapNo, cariId, kasaId;
    if (in.Tipi == BankaHavale || in.Tipi == BankaCari)
        hesapNo = in.HesapNo;
    if (in.Tipi == BankaCari) {
        const failure::Result<QString> cari = GetCariID(db, in.Cari);
        if (!cari.ok())
            return failed(cari.error());
        cariId = cari.value();
    }
    if (in.Tipi == BankaKasa || transfer) {
        // KasaID has two meanings. For a transfer it holds the BankaID of the source account,
        // otherwise the key of a cash box, so it can only be read together with Tipi.
        const failure::Result<qint32> kasa = transfer ? GetBankaID(db, in.Kaynak) : GetKasaID(db, in.Kasa);
        if (!kasa.ok())
            return failed(kasa.error());
        kasaId = kasa.value();
    }
    const failure::Result<qint32> banka = GetBankaID(db, in.Banka);
    if (!banka.ok())
        return failed(banka.error());
    // The values stand in the order of the column list in the INSERT below; change both together.
    // The amounts can be dereferenced because the check has already turned away unreadable ones.
    // It does not read Cekilen for a transfer, so zero is stored there without parsing.
    const dao::Params values{in.Tarih,
                             banka.value(),
                             QVariant::fromValue(*amount(in.Yatan)),
                             QVariant::fromValue(transfer ? dao::Currency() : *amount(in.Cekilen)),
                             QVariant::fromValue(*amount(in.Masraf)),
                             in.Aciklama,
                             in.Tipi,
                             hesapNo,
                             cariId,
                             kasaId};
    if (!db.execute(QStringLiteral("INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi, "
                                   "HesapNo, CariID, KasaID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values))
        return failed(db.lastError());
    return {BankaHareketResult::Saved, {}, BankaHareketField::None, qint32(db.lastInsertId())};
}

namespace {

// Serves both as the target list and as the select list when the ledger table is filled, so each
// part must offer columns under exactly these names.
const char* const kLineColumns = "mCariID, mTarih, mIslem, mHesapAdi, Borc, Alacak, mAciklama, mIslemTipi, mIslemKodu";

} // namespace

// Returns the eight parts of the ledger. They give the same twelve columns in the same order, as
// UNION ALL matches columns by position. Sira0 numbers the parts from 1 to 8, and Sira1 and Sira2
// order the rows within one. Only the card part is limited by the two dates; for the others the
// caller's clause has to do it.
QStringList BankaDefteriParcalari(const QDate& first, const QDate& last)
{
    // Each kind gives its rows in its own order: bank movements by HareketID (+b.Tipi: read from the
    // table, not by date from the (Tipi, Tarih) index; the joined table is searched for each
    // movement), the others through an ordered subquery.
    // Bank movements, dated by Tarih: account column, text, paid in, withdrawn, join, kind.
    const QString movement = QStringLiteral(
        "SELECT CAST(%1 AS TEXT) AS mCariID, b.Tarih AS mTarih, %2 AS mIslem, %3 AS mHesapAdi, IFNULL(%4, 0) AS Borc, "
        "IFNULL(%5, 0) AS Alacak, b.Aciklama AS mAciklama, 0 AS mIslemTipi, b.HareketID AS mIslemKodu, %7 AS Sira0, "
        "b.HareketID AS Sira1, 0 AS Sira2 FROM tblBankaHareket AS b %6 WHERE +b.Tipi = %8");
    const QString day = weekday(QStringLiteral("b.Tarih"));
    // Named because the source side of a transfer swaps them. A transfer of 500 is stored once
    // with Yatan 500 and Cekilen 0: the source line shows Borc 0 and Alacak 500, the target line
    // Borc 500 and Alacak 0.
    const QString paidIn = QStringLiteral("b.Yatan"), withdrawn = QStringLiteral("b.Cekilen");
    // Card and cheque lines are dated by their collection date, so the weekday comes from that
    // column as well.
    const QString card = weekday(QStringLiteral("h.TahsilatTarihi"));
    // The card part takes dates from the first day up to, but not including, the day after the
    // last. For a range ending on the 31st it tests for less than the 1st, so entries with a time
    // on the 31st still count.
    return {
        movement.arg(QStringLiteral("b.BankaID"), day, QStringLiteral("'HESABA NAKİT YATAN/ÇEKİLEN'"), paidIn, withdrawn, QString(),
                     QStringLiteral("1"), QStringLiteral("0")),
        movement.arg(QStringLiteral("b.BankaID"), day, QStringLiteral("'HESABA HAVALE YATAN/ÇEKİLEN'"), paidIn, withdrawn,
                     QString(), QStringLiteral("2"), QStringLiteral("1")),
        movement.arg(QStringLiteral("b.BankaID"), day, QStringLiteral("c.Adi || ' YATAN/ÇEKİLEN'"), paidIn, withdrawn,
                     QStringLiteral("CROSS JOIN tblCari AS c ON c.CariID = b.CariID"), QStringLiteral("3"), QStringLiteral("2")),
        movement.arg(QStringLiteral("b.BankaID"), day, QStringLiteral("k.Adi || ' KASASINDAN YATAN/ÇEKİLEN'"), paidIn, withdrawn,
                     QStringLiteral("CROSS JOIN tblKasa AS k ON k.KasaID = b.KasaID"), QStringLiteral("4"), QStringLiteral("3")),
        // A transfer between two accounts: out of the source (KasaID), into the target (BankaID).
        movement.arg(QStringLiteral("b.KasaID"), day,
                     QStringLiteral("IFNULL(s.Adi, '') || '-' || IFNULL(s.HesapNo, '') || ' HESABINDAN YATAN/ÇEKİLEN'"), withdrawn,
                     paidIn, QStringLiteral("CROSS JOIN tblBanka AS s ON s.BankaID = b.KasaID"), QStringLiteral("5"),
                     QStringLiteral("4")),
        movement.arg(QStringLiteral("b.BankaID"), day,
                     QStringLiteral("IFNULL(t.Adi, '') || '-' || IFNULL(t.HesapNo, '') || ' HESABINDAN YATAN/ÇEKİLEN'"), paidIn,
                     withdrawn, QStringLiteral("CROSS JOIN tblBanka AS t ON t.BankaID = b.BankaID"), QStringLiteral("6"),
                     QStringLiteral("4")),
        // Card instalments: the money charged to the card (Miktar; a discount is no money), paid in
        // for a collection, withdrawn for a payment the dealer made by card.
        QStringLiteral("SELECT * FROM (SELECT CAST(p.BankaID AS TEXT) AS mCariID, h.TahsilatTarihi AS mTarih, %1 AS mIslem, "
                       "'POS CİHAZI HAREKETİ' AS mHesapAdi, CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END AS Borc, "
                       "CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END AS Alacak, h.Aciklama AS mAciklama, "
                       "1 AS mIslemTipi, h.HareketID AS mIslemKodu, 7 AS Sira0, h.TahsilatTarihi AS Sira1, h.HareketID AS Sira2 "
                       "FROM tblCariHareket AS h INNER JOIN tblPos AS p ON p.PosID = h.PosID "
                       "WHERE h.Tipi = 3 AND h.TahsilatTarihi >= %2 AND h.TahsilatTarihi < %3 ORDER BY Sira1, Sira2)")
            .arg(card, dao::quote(dao::isoDate(first)), dao::quote(dao::isoDate(last.addDays(1)))),
        // Cheques that moved through the bank: a given one on the account it is drawn on, a
        // received one (BankalarID names only the drawer's bank) on no single account.
        QStringLiteral("SELECT * FROM (SELECT CASE WHEN h.Cikis THEN CAST(h.BankalarID AS TEXT) END AS mCariID, h.TahsilatTarihi AS mTarih, "
                       "%1 AS mIslem, CASE WHEN h.Cikis THEN 'ÖDENEN ÇEK' ELSE 'TAHSİL EDİLEN ÇEK' END AS mHesapAdi, "
                       "CASE WHEN h.Cikis THEN 0 ELSE IFNULL(h.Miktar, 0) END AS Borc, "
                       "CASE WHEN h.Cikis THEN IFNULL(h.Miktar, 0) ELSE 0 END AS Alacak, h.Aciklama AS mAciklama, 1 AS mIslemTipi, "
                       "h.HareketID AS mIslemKodu, 8 AS Sira0, h.HareketID AS Sira1, 0 AS Sira2 "
                       "FROM tblCariHareket AS h WHERE h.Tipi = 1 AND h.Durumu = 'TAHSİL EDİLDİ' AND IFNULL(h.Kasasiz, 0) <> 0 "
                       "AND h.TahsilatTarihi IS NOT NULL ORDER BY Sira1)")
            .arg(card),
    };
}

// Replaces the whole content of tblCariDefter with the ledger. The parts are inserted one after
// another, each sorted by Sira1 and Sira2, so the rows go in by part and then by their order
// within it.
failure::Result<> FillBankaDefteri(dao::Database& db, const QDate& first, const QDate& last)
{
    QStringList statements{QStringLiteral("DELETE FROM tblCariDefter")};
    // Both places are filled by one arg call, so percent signs inside the inserted SELECT, such as
    // %w, are not taken for places to fill.
    for (const QString& select : BankaDefteriParcalari(first, last))
        statements << QStringLiteral("INSERT INTO tblCariDefter (%1) SELECT %1 FROM (%2) ORDER BY Sira1, Sira2")
                          .arg(QLatin1String(kLineColumns), select);
    // Emptying and refilling belong to one transaction. An error returns before commit, so a
    // half-filled ledger is never committed.
    dao::Transaction tx(db);
    for (const QString& sql : statements)
        if (!db.execute(sql))
            return failure::Failed{db.lastError()};
    if (!tx.commit())
        return failure::Failed{db.lastError()};
    return {};
}

// The same lines as a single query. The NULL columns pad the result with fields a bank line has no
// value for. UNION ALL promises no order, so the Sira columns are passed out for the caller to
// sort by. TURKISH is not built into SQLite, so the connection must have that collation
// registered.
QString BankaDefteriSql(const QDate& first, const QDate& last)
{
    return QStringLiteral("SELECT mCariID COLLATE TURKISH AS mCariID, mTarih, mHesapAdi COLLATE TURKISH AS mHesapAdi, "
                          "mIslem COLLATE TURKISH AS mIslem, NULL AS mAdet, NULL AS Kdvsiz, NULL AS mIskonto, NULL AS KDV, Borc, "
                          "Alacak, mAciklama COLLATE TURKISH AS mAciklama, NULL AS mTipi, mIslemTipi, mIslemKodu, NULL AS Vade, "
                          "NULL AS Sno, NULL AS VadeFarki, Sira0, Sira1, Sira2 FROM (%1)")
        .arg(BankaDefteriParcalari(first, last).join(QStringLiteral(" UNION ALL ")));
}

// Builds the filter as text, or an empty string when nothing is chosen. Account 3 with only money
// paid in gives " Where mCariID='3' AND Borc > 0"; the leading space lets it be added straight
// after a table or subquery.
failure::Result<QString> BankaDefteriWhere(dao::Database& db, const BankaDefteriKriter& k)
{
    QStringList conditions;
    if (!k.Hesap.isEmpty()) {
        const failure::Result<qint32> hesap = GetBankaID(db, k.Hesap);
        if (!hesap.ok())
            return failure::Failed{hesap.error()};
        // The key is compared as text because the parts cast mCariID to TEXT. An unknown account
        // name has key 0 and still adds this condition, so it does not widen the list to all
        // accounts. Received cheques have a NULL mCariID and drop out once an account is chosen.
        conditions << QStringLiteral("mCariID=") + dao::quote(QString::number(hesap.value()));
    }
    // Both limits include their own day, and either can be left out.
    if (k.IlkTarih)
        conditions << QStringLiteral("mTarih>=DateValue('%1')").arg(dao::formatDate(*k.IlkTarih));
    if (k.SonTarih)
        conditions << QStringLiteral("mTarih<=DateValue('%1')").arg(dao::formatDate(*k.SonTarih));
    // Any other direction adds no condition, so lines of both kinds remain.
    if (k.Yon == BankaYonu::Yatanlar)
        conditions << QStringLiteral("Borc > 0");
    else if (k.Yon == BankaYonu::Cekilenler)
        conditions << QStringLiteral("Alacak > 0");
    return conditions.isEmpty() ? QString() : QStringLiteral(" Where ") + conditions.join(QStringLiteral(" AND "));
}

// Sums the two money columns over lines, which can be a table name or a bracketed query, limited
// by a clause from BankaDefteriWhere.
failure::Result<BankaDefteriToplam> BankaDefteriToplamlari(dao::Database& db, const QString& clause, const QString& lines)
{
    dao::Query q = db.query(QStringLiteral("Select sum(Borc) as Yatan, sum(Alacak) as Cekilen from ") + lines + clause);
    // A sum without grouping returns one row even when no line matches, so a missing row is
    // treated as an error and not as an empty ledger.
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return BankaDefteriToplam{q.value(0).asCurrency(), q.value(1).asCurrency()};
}
