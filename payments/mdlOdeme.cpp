/*
 * Saves, corrects, loads and totals payments and collections, kept as rows of tblCariHareket; a
 * card payment also has a voucher in tblPos and, when there is commission, a withdrawal in
 * tblBankaHareket. A save checks the whole input, opens a transaction, fills one Satir and passes
 * it to an insert, a column-wise rewrite or the instalment writer, then commits. Card rows share
 * the PosID of their voucher, from which loading restores the full amount. The withdrawal is found
 * again by its values, so a correction must read the old voucher before rewriting it.
 */
#include "payments/mdlOdeme.h"

#include "platform/dao/Dates.h"

namespace {

// An invalid date is stored as NULL, which is how a row says that it has no due or collection
// date.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(dao::isoDate(d)) : QVariant();
}

QVariant money(dao::Currency c)
{
    return QVariant::fromValue(c);
}

// Empty text is stored as NULL, so statements that compare such a column need IFNULL, as the
// totals do for Durumu.
QVariant textValue(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// One money movement row as it is written.
struct Satir {
    QDate Tarih;
    QString CariID;
    dao::Currency Miktar;
    dao::Currency Iskonto;
    // Set for cheques, bonds and card instalments; a new cash row leaves it NULL.
    QDate Vade;
    QString Durumu;
    // The entry's day for cash and the due date for a card instalment. A new cheque or bond has
    // none until its status is changed to collected.
    QDate TahsilatTarihi;
    QString Aciklama;
    QString BelgeNo;
    // For a given document a key of tblBanka, for a received one a key of tblBankalar; Cikis
    // decides which table it belongs to. 0 means no bank.
    qint32 BankalarID = 0;
    qint32 KasaID = 0;
    // True when money or a document goes out to the account, false when it comes in.
    bool Cikis = false;
    qint16 Tipi = 0;
    bool Kasasiz = false;
    bool VadeFarki = false;
    bool Maas = false;
    // The voucher this row is an instalment of, 0 for the other kinds.
    qint32 PosID = 0;
};

// The order must follow kColumns exactly. A new column has to be added in the struct, here, in
// kColumns and among the question marks of insertSatir.
dao::Params satirParams(const Satir& s)
{
    return {dateValue(s.Tarih), s.CariID, money(s.Miktar), money(s.Iskonto), dateValue(s.Vade), textValue(s.Durumu),
            dateValue(s.TahsilatTarihi), textValue(s.Aciklama), textValue(s.BelgeNo), s.BankalarID, s.KasaID, s.Cikis,
            s.Tipi, s.Kasasiz, s.VadeFarki, s.Maas, s.PosID};
}

const QString kColumns = QStringLiteral(
    "Tarih, CariID, Miktar, Iskonto, Vade, Durumu, TahsilatTarihi, Aciklama, BelgeNo, BankalarID, KasaID, Cikis, Tipi, "
    "Kasasiz, VadeFarki, Maas, PosID");

// The new id is read straight after the insert and appended only on success, so ids lists the rows
// in the order they were written.
bool insertSatir(dao::Database& db, const Satir& s, std::vector<qint32>& ids)
{
    if (!db.execute(QStringLiteral("INSERT INTO tblCariHareket (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns),
                    satirParams(s)))
        return false;
    ids.push_back(qint32(db.lastInsertId()));
    return true;
}

// A column a correction writes: its name, what kind of value it holds and the value entered.
struct Kolon {
    // Decides how a stored value is compared and how the new one is bound.
    enum Tur { Metin, Tarih, Para, Sayi };
    const char* ad;
    Tur tur;
    QVariant deger; // QString, QDate, dao::Currency or a number
};

// Texts and dates follow the same NULL rules as an insert, so a corrected row stores an emptied
// field just as a new row would. Money and numbers pass through unchanged.
QVariant bound(const Kolon& k)
{
    switch (k.tur) {
    case Kolon::Metin:
        return textValue(k.deger.toString());
    case Kolon::Tarih:
        return dateValue(k.deger.toDate());
    default:
        return k.deger;
    }
}

// The stored value means what the entry gives: an empty text is no text, a date is its day.
bool same(const dao::Value& stored, const Kolon& k)
{
    switch (k.tur) {
    case Kolon::Metin:
        return stored.asString() == k.deger.toString();
    case Kolon::Tarih:
        return stored.asDate() == k.deger.toDate();
    case Kolon::Para:
        return stored.asCurrency() == k.deger.value<dao::Currency>();
    // Compared as doubles so that flags and whole numbers share one case: true counts as 1.
    case Kolon::Sayi:
        return stored.asDouble() == k.deger.toDouble();
    }
    return false;
}

// Rewrites a stored row: only the columns given, and of those only the ones whose value changes,
// so that a correction keeps every stored value the entry does not change.
bool rewrite(dao::Database& db, const char* table, const char* key, qint64 id, const std::vector<Kolon>& columns)
{
    // The columns are read in the order of the vector, so result column i belongs to columns[i] in
    // the loop below.
    QStringList names;
    for (const Kolon& k : columns)
        names << QString::fromLatin1(k.ad);
    dao::Query q = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(names.join(QStringLiteral(", ")), QString::fromLatin1(table), QString::fromLatin1(key)),
                            {id});
    if (!q.isValid())
        return false;
    // A row that no longer exists counts as success with nothing written. A caller that must know
    // whether it exists has to look first, as SaveOdeme does.
    if (!q.next())
        return true;
    QStringList set;
    dao::Params p;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (same(q.value(int(i)), columns[i]))
            continue;
        // The name and its value are added together, which keeps the question marks and the
        // parameters in step when unchanged columns are skipped.
        set << QString::fromLatin1(columns[i].ad) + QStringLiteral(" = ?");
        p.add(bound(columns[i]));
    }
    // With no change there is no statement to run; an UPDATE with an empty SET list would be a
    // syntax error.
    if (set.isEmpty())
        return true;
    // The key comes last because its question mark stands in the WHERE part.
    p.add(id);
    return db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(QString::fromLatin1(table), set.join(QStringLiteral(", ")), QString::fromLatin1(key)),
                      p);
}

// The columns the payment screen names for every kind.
std::vector<Kolon> entryColumns(const Satir& s)
{
    // Due date, status, collection date, bank and voucher are left out on purpose: they depend on
    // the kind, and a column not named here keeps its stored value. Callers append the ones their
    // kind sets.
    return {{"Tarih", Kolon::Tarih, s.Tarih},
            {"CariID", Kolon::Metin, s.CariID},
            {"Miktar", Kolon::Para, QVariant::fromValue(s.Miktar)},
            {"Iskonto", Kolon::Para, QVariant::fromValue(s.Iskonto)},
            {"KasaID", Kolon::Sayi, s.KasaID},
            {"Cikis", Kolon::Sayi, s.Cikis},
            {"Aciklama", Kolon::Metin, s.Aciklama},
            {"BelgeNo", Kolon::Metin, s.BelgeNo},
            {"Tipi", Kolon::Sayi, s.Tipi},
            {"Kasasiz", Kolon::Sayi, s.Kasasiz},
            {"VadeFarki", Kolon::Sayi, s.VadeFarki},
            {"Maas", Kolon::Sayi, s.Maas}};
}

// A card instalment: the entry's columns with its due and collection date and its voucher.
std::vector<Kolon> instalmentColumns(const Satir& s)
{
    std::vector<Kolon> c = entryColumns(s);
    c.push_back({"Vade", Kolon::Tarih, s.Vade});
    c.push_back({"TahsilatTarihi", Kolon::Tarih, s.TahsilatTarihi});
    c.push_back({"PosID", Kolon::Sayi, s.PosID});
    return c;
}

// The first cash box of that name, 0 when none.
qint32 kasaID(dao::Database& db, const QString& adi)
{
    if (adi.isEmpty())
        return 0;
    return qint32(db.scalar(QStringLiteral("SELECT KasaID FROM tblKasa WHERE Adi = ? ORDER BY KasaID LIMIT 1"), {adi}).asLong());
}

// The constant 1 comes back for a row that exists, so a null result means there is no such
// account. An empty code is turned down without a read.
bool accountExists(dao::Database& db, const QString& CariID)
{
    return !CariID.isEmpty()
        && !db.scalar(QStringLiteral("SELECT 1 FROM tblCari WHERE CariID = ? LIMIT 1"), {CariID}).isNull();
}

// For input the user can mend; field tells the screen where to put the focus.
OdemeSonucu refuse(const QString& message, OdemeAlani field)
{
    OdemeSonucu r;
    r.kind = OdemeSonucu::Refused;
    r.message = message;
    r.field = field;
    return r;
}

// For errors of the database, which belong to no field, so field keeps its default.
OdemeSonucu fail(const QString& error)
{
    OdemeSonucu r;
    r.kind = OdemeSonucu::Failed;
    r.message = error;
    return r;
}

OdemeSonucu fail(dao::Database& db)
{
    return fail(db.lastError());
}

// The texts for account, date, due date, account date and instalments serve both CheckOdeme and
// CheckFaturaOdeme, so a change of wording shows in both.
const QString kHesapYok = QStringLiteral("Önce işlem yapılacak cari hesabı yükleyiniz.");
const QString kTutarSayiDegil = QStringLiteral("İşlem tutarı sayı olarak girilmelidir.");
const QString kIskontoSayiDegil = QStringLiteral("İskonto tutarı sayı olarak girilmelidir.");
const QString kKesintiSayiDegil = QStringLiteral("Kesinti tutarı sayı olarak girilmelidir.");
const QString kTarihYok = QStringLiteral("İşlem tarihi geçerli bir tarih değil.");
const QString kVadeYok = QStringLiteral("Evrak vadesi geçerli bir tarih değil.");
const QString kHesapTarihiYok = QStringLiteral("Hesaba geçiş tarihi geçerli bir tarih değil.");
// The range is spelled out here while the checks test kEnFazlaTaksit, so the two must be changed
// together.
const QString kTaksitHatali = QStringLiteral("Taksit adedi 1 ile 255 arasında olmalıdır.");

// A voucher's commission withdrawal, matched by what the voucher stored (no column links them):
// its HareketID, 0 when there is none.
qint64 kesintiID(dao::Database& db, qint32 bankaID, const QDate& tarih, dao::Currency kesinti)
{
    // A voucher without commission never wrote a withdrawal, so there is nothing to look for.
    if (kesinti <= dao::Currency() || !tarih.isValid())
        return 0;
    // All the values must be those insertKesinti wrote: bank, amount, the note naming the
    // voucher's day and a date one day later. A voucher of 5 March is looked up by a row dated 6
    // March whose note begins with 5 March. When several rows match, the lowest HareketID is
    // taken.
    return db.scalar(QStringLiteral("SELECT HareketID FROM tblBankaHareket WHERE IFNULL(Tipi, 0) = 0 AND BankaID = ? "
                                    "AND Cekilen = ? AND Aciklama = ? AND substr(Tarih, 1, 10) = ? ORDER BY HareketID LIMIT 1"),
                     {bankaID, money(kesinti), PosKesintiAciklamasi(tarih), dao::isoDate(tarih.addDays(1))})
        .asLong();
}

// Finding no withdrawal is success, as a voucher may have none.
bool deleteKesinti(dao::Database& db, qint32 bankaID, const QDate& tarih, dao::Currency kesinti)
{
    const qint64 id = kesintiID(db, bankaID, tarih, kesinti);
    return id == 0 || db.execute(QStringLiteral("DELETE FROM tblBankaHareket WHERE HareketID = ?"), {id});
}

// The row is dated the day after the voucher while its note names the voucher's own day. kesintiID
// searches by this pattern, so changing the offset or the note here alone would leave the row
// unfound by later corrections.
bool insertKesinti(dao::Database& db, qint32 bankaID, const QDate& tarih, dao::Currency kesinti)
{
    if (kesinti <= dao::Currency())
        return true;
    return db.execute(QStringLiteral("INSERT INTO tblBankaHareket (Tarih, BankaID, Cekilen, Aciklama, Tipi) VALUES (?, ?, ?, ?, 0)"),
                      {dateValue(tarih.addDays(1)), bankaID, money(kesinti), PosKesintiAciklamasi(tarih)});
}

// A corrected voucher's commission: the stored withdrawal is rewritten in place, dropped when the
// commission is gone, or added when there was none.
bool rewriteKesinti(dao::Database& db, qint32 eskiBanka, const QDate& eskiTarih, dao::Currency eskiKesinti, qint32 bankaID,
                    const QDate& tarih, dao::Currency kesinti)
{
    // Searched with the old bank, date and commission, since the stored row still carries those.
    const qint64 id = kesintiID(db, eskiBanka, eskiTarih, eskiKesinti);
    if (id == 0)
        return insertKesinti(db, bankaID, tarih, kesinti);
    // Reached only when an old withdrawal was found, so a commission corrected to zero removes it
    // instead of leaving a zero booking.
    if (kesinti <= dao::Currency())
        return db.execute(QStringLiteral("DELETE FROM tblBankaHareket WHERE HareketID = ?"), {id});
    // Date and note both move with the voucher's date, so the next correction finds the row by the
    // new values.
    return rewrite(db, "tblBankaHareket", "HareketID", id,
                   {{"Tarih", Kolon::Tarih, tarih.addDays(1)},
                    {"BankaID", Kolon::Sayi, bankaID},
                    {"Cekilen", Kolon::Para, QVariant::fromValue(kesinti)},
                    {"Aciklama", Kolon::Metin, PosKesintiAciklamasi(tarih)}});
}

// The values a voucher had before the correction. They are the only means of finding its
// commission withdrawal once the tblPos row has been rewritten or deleted.
struct EskiFis {
    qint32 PosID = 0;
    QDate Tarih;
    qint32 BankaID = 0;
    dao::Currency Kesinti;
};

// Empty for a row without a voucher and also when the voucher row is not found. A card correction
// then writes a new voucher instead of rewriting one.
std::optional<EskiFis> readFis(dao::Database& db, qint32 PosID)
{
    if (PosID <= 0)
        return std::nullopt;
    dao::Query q = db.query(QStringLiteral("SELECT Tarih, BankaID, KesintiMiktari FROM tblPos WHERE PosID = ?"), {PosID});
    if (!q.next())
        return std::nullopt;
    return EskiFis{PosID, q.value(0).asDate(), qint32(q.value(1).asLong()), q.value(2).asCurrency()};
}

// Removes a voucher with all it left: instalments, commission, the voucher row.
bool removeFis(dao::Database& db, const EskiFis& f, qint32 keepRow)
{
    // keepRow is the row being corrected; it survives because the caller rewrites it as the new
    // kind. The chain stops at the first failure, and the caller then returns before its commit.
    return db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE PosID = ? AND HareketID <> ?"), {f.PosID, keepRow})
        && deleteKesinti(db, f.BankaID, f.Tarih, f.Kesinti)
        && db.execute(QStringLiteral("DELETE FROM tblPos WHERE PosID = ?"), {f.PosID});
}

// The order must match the column list of both INSERT statements into tblPos, the one in SaveOdeme
// and the one in SaveFaturaOdeme.
dao::Params fisParams(const QDate& tarih, const QString& CariID, dao::Currency tutar, const PosFisi& p)
{
    return {dateValue(tarih), CariID, money(tutar), textValue(p.KartNo), dateValue(p.HesapTarihi), p.BankaID, money(p.Kesinti),
            double(p.TaksitAdedi), textValue(p.Aciklama)};
}

// The card's instalment rows on the voucher, the amount and discount split with the remainder on
// the last. The rows of a corrected voucher (stored, in order) are rewritten in place as far as
// they go; the rest are added, or deleted when the voucher has fewer instalments now.
bool writeTaksitler(dao::Database& db, const Satir& ornek, dao::Currency tutar, dao::Currency iskonto, const PosFisi& p,
                    qint32 PosID, const std::vector<qint64>& stored, std::vector<qint32>& ids)
{
    // The count was checked by the callers to be at least 1, so both lists have one entry for each
    // turn of the loop. Amount and discount are split separately, each with its own remainder.
    const std::vector<dao::Currency> tutarlar = TaksitTutarlari(tutar, p.TaksitAdedi);
    const std::vector<dao::Currency> iskontolar = TaksitTutarlari(iskonto, p.TaksitAdedi);
    for (int k = 0; k < p.TaksitAdedi; ++k) {
        Satir s = ornek;
        s.Miktar = tutarlar[k];
        s.Iskonto = iskontolar[k];
        // The first instalment falls on the voucher's account date itself, the following ones a
        // month apart.
        s.Vade = TaksitVadesi(p.HesapTarihi, k);
        s.TahsilatTarihi = s.Vade;
        s.PosID = PosID;
        // The template may carry another kind or none, as the invoice path leaves it unset, so the
        // kind is fixed here for each row.
        s.Tipi = HareketPos;
        // Status and bank matter for inserted rows only: instalmentColumns does not name them, so
        // a rewritten row keeps what it has stored.
        s.Durumu.clear();
        s.BankalarID = 0;
        // Existing rows are reused in order and keep their HareketID. With three stored rows and
        // five instalments now, three are rewritten and two inserted.
        if (std::size_t(k) < stored.size()) {
            if (!rewrite(db, "tblCariHareket", "HareketID", stored[k], instalmentColumns(s)))
                return false;
            ids.push_back(qint32(stored[k]));
        } else if (!insertSatir(db, s, ids)) {
            return false;
        }
    }
    // With three stored rows and two instalments now, the loop starts at index 2 and deletes the
    // third row.
    for (std::size_t k = std::size_t(p.TaksitAdedi); k < stored.size(); ++k)
        if (!db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {stored[k]}))
            return false;
    return true;
}

} // namespace

// The position matters: cheque stands at 1 and bond at 2, the same codes the register reads from
// the Tipi column.
const QStringList& CariHareketTipleri()
{
    static const QStringList list = {QStringLiteral("NAKİT"), QStringLiteral("ÇEK"), QStringLiteral("SENET"),
                                     QStringLiteral("POS CİHAZI")};
    return list;
}

// Leaves out the endorsed and the bounced status; the endorsed one is set by CiroEt together with
// its copy.
const QStringList& EvrakDurumu::Secenekler()
{
    static const QStringList list = {Vadede, BankayaVerildi, TahsilEdildi};
    return list;
}

// Divides the raw integer value, so no fraction is lost to rounding, and the last part takes what
// the division left over. A raw total of 100 in 3 parts gives 33, 33 and 100 - 2 * 33 = 34, so the
// parts add up to the total. A count below 1 gives an empty list and avoids a division by zero.
std::vector<dao::Currency> TaksitTutarlari(dao::Currency toplam, int n)
{
    std::vector<dao::Currency> parts;
    if (n < 1)
        return parts;
    const dao::Currency each = dao::Currency::fromRaw(toplam.raw() / n);
    parts.assign(std::size_t(n), each);
    parts.back() = toplam - each * (n - 1);
    return parts;
}

// Counted from the first date and not from the previous instalment, so a short month does not
// shift the later ones: from 31 January, k = 1 gives the last day of February and k = 2 gives 31
// March.
QDate TaksitVadesi(const QDate& ilk, int k)
{
    return ilk.addMonths(k); // Qt keeps the day within the shorter month
}

// Stored in the note of each withdrawal and compared in kesintiID. With another wording,
// withdrawals already stored would no longer be found.
const QString kPosKesintiEki = QStringLiteral(" TARİHLİ POS CİHAZI KESİNTİSİ");

QString PosKesintiAciklamasi(const QDate& tarih)
{
    return dao::formatDate(tarih) + kPosKesintiEki;
}

failure::Result<std::vector<PosBankasi>> PosBankalari(dao::Database& db)
{
    std::vector<PosBankasi> list;
    dao::Query q = db.query(QStringLiteral("SELECT BankaID, Adi, Gun, KesintiOrani, DefaultPos FROM tblBanka "
                                           "WHERE Pos <> 0 ORDER BY Adi"));
    // Tells a failed read from a list that is empty because no bank is marked for card payments.
    if (!q.isValid())
        return failure::Failed{db.lastError()};
    while (q.next())
        list.push_back({qint32(q.value(0).asLong()), q.value(1).asString(), q.value(2).asInt(), q.value(3).asDouble(),
                        q.value(4).asBool()});
    return list;
}

failure::Result<bool> HasPosBankasi(dao::Database& db)
{
    const dao::ScalarRead pos = db.scalarRead(QStringLiteral("SELECT Pos FROM tblBanka WHERE Pos <> 0 LIMIT 1"));
    if (!pos.ok())
        return failure::Failed{pos.error};
    // Whether a row was found is the answer; the value read is not looked at.
    return pos.row;
}

// KesintiOrani is a percentage and Gun a number of days. For 1000 with a rate of 2.5 and 30 days,
// the proposal is a commission of 25 and an account date 30 days from bugun, rounded to ondalik
// decimals.
PosOnerisi ProposePos(const PosBankasi& banka, dao::Currency tutar, const QDate& bugun, int ondalik)
{
    return {bugun.addDays(banka.Gun), dao::Currency::product(tutar, banka.KesintiOrani / 100.0).rounded(ondalik)};
}

// cikis chooses the table: the dealer's own accounts in tblBanka for a given document, the bank
// list in tblBankalar for a received one. The id has a meaning only together with that choice, as
// the same number can exist in both. Of equal names the lowest id is taken, and an empty name
// gives 0 without a read.
failure::Result<qint32> BankaIDByName(dao::Database& db, const QString& adi, bool cikis)
{
    if (adi.isEmpty())
        return 0;
    const QString sql = cikis ? QStringLiteral("SELECT BankaID FROM tblBanka WHERE Adi = ? ORDER BY BankaID LIMIT 1")
                              : QStringLiteral("SELECT BankalarID FROM tblBankalar WHERE Adi = ? ORDER BY BankalarID LIMIT 1");
    const dao::ScalarRead id = db.scalarRead(sql, {adi});
    if (!id.ok())
        return failure::Failed{id.error};
    return qint32(id.value.asLong());
}

// The way back from BankaIDByName; cikis must be the value the id was looked up with, or the name
// comes from the other table.
failure::Result<QString> BankaAdiByID(dao::Database& db, qint32 id, bool cikis)
{
    if (id <= 0)
        return QString();
    const QString sql = cikis ? QStringLiteral("SELECT Adi FROM tblBanka WHERE BankaID = ?")
                              : QStringLiteral("SELECT Adi FROM tblBankalar WHERE BankalarID = ?");
    const dao::ScalarRead name = db.scalarRead(sql, {id});
    if (!name.ok())
        return failure::Failed{name.error};
    return name.value.asString();
}

// CiroEt ends the note of an endorsed copy with this text, and both tests below recognise the copy
// by it alone. Changing it would make stored copies look like ordinary given documents, whose bank
// is sought in tblBanka.
const QString& CiroNotuEki()
{
    static const QString text = QStringLiteral(" HESABINDAN CİRO EDİLEREK VERİLMİŞ EVRAK");
    return text;
}

// The same rule as CiroKopyasiKosulu, for values already read; the two must be changed together.
bool CiroKopyasi(bool cikis, const QString& aciklama)
{
    return cikis && aciklama.endsWith(CiroNotuEki());
}

// A negative start makes substr count from the end, so exactly the last characters of the note are
// compared with the suffix. IFNULL keeps the result 0 or 1, never NULL, which lets callers negate
// it in a join. The alias replaces each %1.
QString CiroKopyasiKosulu(const QString& alias)
{
    return QStringLiteral("(IFNULL(%1.Cikis, 0) <> 0 AND substr(IFNULL(%1.Aciklama, ''), -%2) = %3)")
        .arg(alias)
        .arg(CiroNotuEki().size())
        .arg(dao::quote(CiroNotuEki()));
}

// The first rule broken decides the message and the field. Without withDocument the check stops
// before the cheque, bond or card details, so it can run while those are not entered yet.
OdemeSonucu CheckOdeme(dao::Database& db, const OdemeGirdisi& g, bool withDocument)
{
    if (!accountExists(db, g.CariID))
        return refuse(kHesapYok, OdemeAlani::Cari);
    // Tests only that a number was given; zero passes.
    if (!g.Miktar)
        return refuse(kTutarSayiDegil, OdemeAlani::Miktar);
    if (!g.Iskonto)
        return refuse(kIskontoSayiDegil, OdemeAlani::Iskonto);
    if (!g.Tarih.isValid())
        return refuse(kTarihYok, OdemeAlani::Tarih);
    if (!withDocument)
        return {};
    if ((g.Tipi == HareketCek || g.Tipi == HareketSenet) && !g.Belge.Vade.isValid())
        return refuse(kVadeYok, OdemeAlani::Belge);
    if (g.Tipi == HareketPos && !g.Pos.HesapTarihi.isValid())
        return refuse(kHesapTarihiYok, OdemeAlani::Belge);
    if (g.Tipi == HareketPos && (g.Pos.TaksitAdedi < 1 || g.Pos.TaksitAdedi > kEnFazlaTaksit))
        return refuse(kTaksitHatali, OdemeAlani::Belge);
    return {};
}

// A new entry is inserted and a correction rewritten in place, with two crossings: another kind
// turned into a card payment is replaced by the voucher's rows, and a card payment turned into
// another kind shrinks to the one row. The ids returned are those of the rows that exist
// afterwards, which may differ from g.HareketID.
OdemeSonucu SaveOdeme(dao::Database& db, const OdemeGirdisi& g)
{
    // Everything is checked before the first write.
    if (OdemeSonucu check = CheckOdeme(db, g, true); !check.ok())
        return check;
    const bool kart = g.Tipi == HareketPos;
    const bool belge = g.Tipi == HareketCek || g.Tipi == HareketSenet;

    dao::Transaction t(db);
    // Kept apart from eskiFis because a row can name a voucher that is not found; its PosID must
    // still be cleared when the kind changes.
    qint32 eskiPosID = 0;
    std::optional<EskiFis> eskiFis;
    if (g.HareketID > 0) {
        dao::Query q = db.query(QStringLiteral("SELECT PosID FROM tblCariHareket WHERE HareketID = ?"), {g.HareketID});
        if (!q.isValid())
            return fail(db);
        // The row may have been deleted since it was loaded. rewrite would pass over a missing row
        // silently, so this is caught here.
        if (!q.next())
            return refuse(QStringLiteral("Düzeltilecek kayıt bulunamadı."), OdemeAlani::None);
        eskiPosID = qint32(q.value(0).asLong());
        // Read before any write, as the commission can be found only by the voucher's old date,
        // bank and amount.
        eskiFis = readFis(db, eskiPosID);
    }

    Satir s;
    s.Tarih = g.Tarih;
    s.CariID = g.CariID;
    s.Miktar = *g.Miktar;
    s.Iskonto = *g.Iskonto;
    s.KasaID = kasaID(db, g.KasaAdi);
    s.Cikis = g.Cikis;
    s.Aciklama = g.Aciklama;
    s.BelgeNo = g.BelgeNo;
    s.Tipi = g.Tipi;
    s.Kasasiz = g.Kasasiz;
    s.VadeFarki = g.VadeFarki;
    s.Maas = g.Maas;
    // Cash counts as collected on the day of the entry. Card rows get their dates in
    // writeTaksitler.
    if (g.Tipi == HareketNakit) {
        s.TahsilatTarihi = g.Tarih;
    } else if (belge) {
        s.Durumu = g.Belge.Durumu;
        s.BankalarID = g.Belge.BankalarID;
        s.Vade = g.Belge.Vade;
    }

    OdemeSonucu r;
    if (kart) {
        // The voucher: rewritten in place, with its instalments and commission, when the corrected
        // row belongs to one.
        qint32 PosID = 0;
        std::vector<qint64> taksitler;
        if (eskiFis) {
            PosID = eskiFis->PosID;
            // Tutar holds the full amount, while the movement rows hold only their shares. tblPos
            // has its new values after this, so the commission is matched with those saved in
            // eskiFis.
            if (!rewrite(db, "tblPos", "PosID", PosID,
                         {{"Tarih", Kolon::Tarih, g.Tarih},
                          {"CariID", Kolon::Metin, g.CariID},
                          {"Tutar", Kolon::Para, QVariant::fromValue(*g.Miktar)},
                          {"KartNo", Kolon::Metin, g.Pos.KartNo},
                          {"HesapTarihi", Kolon::Tarih, g.Pos.HesapTarihi},
                          {"BankaID", Kolon::Sayi, g.Pos.BankaID},
                          {"KesintiMiktari", Kolon::Para, QVariant::fromValue(g.Pos.Kesinti)},
                          {"TaksitAdedi", Kolon::Sayi, g.Pos.TaksitAdedi},
                          {"Aciklama", Kolon::Metin, g.Pos.Aciklama}})
                || !rewriteKesinti(db, eskiFis->BankaID, eskiFis->Tarih, eskiFis->Kesinti, g.Pos.BankaID, g.Tarih, g.Pos.Kesinti))
                return fail(db);
            // Read in HareketID order, so that instalment k is written into the k-th stored row
            // and an unchanged voucher stays unchanged.
            dao::Query q = db.query(QStringLiteral("SELECT HareketID FROM tblCariHareket WHERE PosID = ? ORDER BY HareketID"), {PosID});
            if (!q.isValid())
                return fail(db);
            while (q.next())
                taksitler.push_back(q.value(0).asLong());
        } else {
            if (!db.execute(QStringLiteral("INSERT INTO tblPos (Tarih, CariID, Tutar, KartNo, HesapTarihi, BankaID, "
                                           "KesintiMiktari, TaksitAdedi, Aciklama) VALUES (?,?,?,?,?,?,?,?,?)"),
                            fisParams(g.Tarih, g.CariID, *g.Miktar, g.Pos)))
                return fail(db);
            // Must be read before insertKesinti, which inserts a row of its own and would change
            // the last inserted id.
            PosID = qint32(db.lastInsertId());
            if (!insertKesinti(db, g.Pos.BankaID, g.Tarih, g.Pos.Kesinti))
                return fail(db);
            // Another kind corrected into a card voucher: the voucher's rows replace it.
            if (g.HareketID > 0
                && !db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {g.HareketID}))
                return fail(db);
        }
        // For a new voucher the list of stored rows is empty, so each instalment is inserted.
        if (!writeTaksitler(db, s, *g.Miktar, *g.Iskonto, g.Pos, PosID, taksitler, r.HareketIDs))
            return fail(db);
        r.PosID = PosID;
    } else if (g.HareketID > 0) {
        // A card voucher corrected into another kind: the row shows the whole voucher, so the
        // voucher's other instalments, its commission and the voucher itself go.
        if (eskiFis && !removeFis(db, *eskiFis, g.HareketID))
            return fail(db);
        // The fields the entry names for its kind; every other stored value stays.
        std::vector<Kolon> columns = entryColumns(s);
        // A corrected cheque or bond does not name this column, so the collection date stamped by
        // a status change survives the correction.
        if (g.Tipi == HareketNakit)
            columns.push_back({"TahsilatTarihi", Kolon::Tarih, s.TahsilatTarihi});
        if (belge) {
            columns.push_back({"Durumu", Kolon::Metin, s.Durumu});
            columns.push_back({"BankalarID", Kolon::Sayi, s.BankalarID});
            columns.push_back({"Vade", Kolon::Tarih, s.Vade});
        }
        // The row leaves its voucher, even one that was not found; otherwise LoadOdeme would go on
        // treating it as a card instalment.
        if (eskiPosID != 0)
            columns.push_back({"PosID", Kolon::Sayi, 0});
        if (!rewrite(db, "tblCariHareket", "HareketID", g.HareketID, columns))
            return fail(db);
        r.HareketIDs.push_back(g.HareketID);
    } else if (!insertSatir(db, s, r.HareketIDs)) {
        return fail(db);
    }
    // Each return before this point leaves the transaction uncommitted.
    if (!t.commit())
        return fail(db);
    return r;
}

// The number of deleted rows is not looked at, so an id without a row also counts as success.
failure::Result<> DeleteOdeme(dao::Database& db, qint32 HareketID)
{
    dao::Transaction t(db);
    if (!db.execute(QStringLiteral("DELETE FROM tblCariHareket WHERE HareketID = ?"), {HareketID}) || !t.commit())
        return failure::Failed{db.lastError()};
    return {};
}

// An unknown id gives a successful result holding an empty optional; Failed is kept for errors of
// the database. The left join lets a movement without a cash box load as well, with its KasaID but
// no name.
failure::Result<std::optional<KayitliOdeme>> LoadOdeme(dao::Database& db, qint32 HareketID)
{
    const auto failed = [&]() -> failure::Result<std::optional<KayitliOdeme>> { return failure::Failed{db.lastError()}; };
    dao::Query q = db.query(QStringLiteral("SELECT h.HareketID, h.CariID, h.Tarih, h.Miktar, h.Iskonto, h.KasaID, k.Adi, h.Cikis, "
                                           "h.Tipi, h.Aciklama, h.BelgeNo, h.Kasasiz, h.VadeFarki, h.Maas, h.Vade, h.Durumu, "
                                           "h.BankalarID, h.PosID FROM tblCariHareket AS h "
                                           "LEFT JOIN tblKasa AS k ON k.KasaID = h.KasaID WHERE h.HareketID = ?"),
                            {HareketID});
    if (!q.isValid())
        return failed();
    if (!q.next())
        return std::optional<KayitliOdeme>();
    KayitliOdeme o;
    o.HareketID = qint32(q.value(0).asLong());
    o.CariID = q.value(1).asString();
    o.Tarih = q.value(2).asDate();
    o.Miktar = q.value(3).asCurrency();
    o.Iskonto = q.value(4).asCurrency();
    o.KasaID = qint32(q.value(5).asLong());
    o.KasaAdi = q.value(6).asString();
    o.Cikis = q.value(7).asBool();
    o.Tipi = qint16(q.value(8).asInt());
    o.Aciklama = q.value(9).asString();
    o.BelgeNo = q.value(10).asString();
    o.Kasasiz = q.value(11).asBool();
    o.VadeFarki = q.value(12).asBool();
    o.Maas = q.value(13).asBool();
    o.Belge = {q.value(14).asDate(), q.value(15).asString(), qint32(q.value(16).asLong())};
    o.PosID = qint32(q.value(17).asLong());
    o.BankaHesabi = BankaHesabi(o.Cikis, o.Aciklama);
    // Whichever instalment is opened, the whole voucher is shown: the amount comes from Tutar and
    // the discount is summed over its rows. With rows of 33, 33 and 34, each one loads as 100,
    // which is the amount SaveOdeme then splits again.
    if (o.PosID > 0) {
        dao::Query v = db.query(QStringLiteral("SELECT p.Tutar, p.KartNo, p.HesapTarihi, p.BankaID, p.KesintiMiktari, p.TaksitAdedi, "
                                               "p.Aciklama, (SELECT SUM(IFNULL(Iskonto, 0)) FROM tblCariHareket WHERE PosID = p.PosID) "
                                               "FROM tblPos AS p WHERE p.PosID = ?"),
                                {o.PosID});
        if (!v.isValid())
            return failed();
        if (v.next()) {
            o.Miktar = v.value(0).asCurrency();
            o.Iskonto = v.value(7).asCurrency();
            PosFisi p;
            p.KartNo = v.value(1).asString();
            p.HesapTarihi = v.value(2).asDate();
            p.BankaID = qint32(v.value(3).asLong());
            p.Kesinti = v.value(4).asCurrency();
            p.TaksitAdedi = int(v.value(5).asDouble());
            p.Aciklama = v.value(6).asString();
            o.Pos = p;
        } else {
            // The voucher was not found: the amount becomes zero and Pos stays empty, while the
            // discount remains that of the row.
            o.Miktar = dao::Currency();
        }
    }
    return std::optional<KayitliOdeme>(std::move(o));
}

// The first sum is what went out, the second what came in, both without bounced documents. Cash
// and card rows are stored with a NULL status, and NULL compared with a text is not true, so
// without IFNULL they would drop out of the totals. An account with no movements gives zeros.
failure::Result<OdemeToplamlari> ReadOdemeToplamlari(dao::Database& db, const QString& CariID)
{
    dao::Query q = db.query(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN Cikis <> 0 THEN Miktar ELSE 0 END), 0), "
                                           "IFNULL(SUM(CASE WHEN Cikis <> 0 THEN 0 ELSE Miktar END), 0) FROM tblCariHareket "
                                           "WHERE CariID = ? AND IFNULL(Durumu, '') <> ?"),
                            {CariID, EvrakDurumu::Karsiliksiz});
    if (!q.isValid() || !q.next())
        return failure::Failed{q.lastError()};
    return OdemeToplamlari{q.value(0).asCurrency(), q.value(1).asCurrency()};
}

OdemeSonucu CheckFaturaOdeme(dao::Database& db, const FaturaOdemeGirdisi& g)
{
    // The type is one higher than the stored kind: 2 is a cheque, 3 a bond and 4 a card.
    const bool kart = g.TypeOfDocument == 4;
    if (g.TypeOfDocument < 2 || g.TypeOfDocument > 4)
        return refuse(QStringLiteral("Ödeme tipi çek, senet veya POS cihazı olmalıdır."), OdemeAlani::None);
    if (!accountExists(db, g.CariID))
        return refuse(kHesapYok, OdemeAlani::Cari);
    if (!g.Tarih.isValid())
        return refuse(kTarihYok, OdemeAlani::Tarih);
    if (!kart && !g.Vade.isValid())
        return refuse(kVadeYok, OdemeAlani::Belge);
    if (kart && !g.HesapTarihi.isValid())
        return refuse(kHesapTarihiYok, OdemeAlani::Belge);
    // Must hold before SaveFaturaOdeme reads the commission through *g.Kesinti.
    if (kart && !g.Kesinti)
        return refuse(kKesintiSayiDegil, OdemeAlani::Belge);
    if (kart && (g.TaksitAdedi < 1 || g.TaksitAdedi > kEnFazlaTaksit))
        return refuse(kTaksitHatali, OdemeAlani::Belge);

    return {};
}

// Writes new rows only, without a correction path. Discount, salary and the other flags of the row
// keep their defaults.
OdemeSonucu SaveFaturaOdeme(dao::Database& db, const FaturaOdemeGirdisi& g)
{
    if (const OdemeSonucu c = CheckFaturaOdeme(db, g); !c.ok())
        return c;
    const bool kart = g.TypeOfDocument == 4;
    dao::Transaction t(db);
    Satir s;
    s.Tarih = g.Tarih;
    s.CariID = g.CariID;
    s.KasaID = kasaID(db, g.KasaAdi);
    // A sale brings the payment in; a purchase sends it out.
    s.Cikis = !g.Satis;
    s.Aciklama = g.Aciklama;
    OdemeSonucu r;
    if (kart) {
        PosFisi p;
        p.KartNo = g.KartNo;
        p.HesapTarihi = g.HesapTarihi;
        // A card terminal belongs to one of the dealer's own accounts, so tblBanka is asked even
        // when the payment comes in.
        const failure::Result<qint32> banka = BankaIDByName(db, g.PosBankaAdi, true);
        if (!banka.ok())
            return fail(banka.error());
        p.BankaID = banka.value();
        p.Kesinti = *g.Kesinti;
        p.TaksitAdedi = g.TaksitAdedi;
        p.Aciklama = g.Aciklama;
        if (!db.execute(QStringLiteral("INSERT INTO tblPos (Tarih, CariID, Tutar, KartNo, HesapTarihi, BankaID, "
                                       "KesintiMiktari, TaksitAdedi, Aciklama) VALUES (?,?,?,?,?,?,?,?,?)"),
                        fisParams(g.Tarih, g.CariID, g.Toplam, p)))
            return fail(db);
        // Read before the instalments and the commission insert rows of their own.
        r.PosID = qint32(db.lastInsertId());
        s.BelgeNo = g.KartNo;
        // No rows are stored yet and an invoice payment has no discount, so each instalment is
        // inserted with a share of the total and a discount of zero.
        if (!writeTaksitler(db, s, g.Toplam, dao::Currency(), p, r.PosID, {}, r.HareketIDs)
            || !insertKesinti(db, p.BankaID, g.Tarih, p.Kesinti))
            return fail(db);
    } else {
        // Type 2 becomes kind 1, a cheque, and type 3 becomes kind 2, a bond; the check has
        // already refused other values here.
        s.Tipi = qint16(g.TypeOfDocument - 1);
        s.Miktar = g.Toplam;
        s.Vade = g.Vade;
        s.Durumu = g.Durumu;
        s.BelgeNo = g.BelgeNo;
        // A document given for a purchase is drawn on an own account, one received for a sale
        // names a bank of the list. The flag must agree with s.Cikis, by which later reads choose
        // the table.
        const failure::Result<qint32> banka = BankaIDByName(db, g.BankaAdi, !g.Satis);
        if (!banka.ok())
            return fail(banka.error());
        s.BankalarID = banka.value();
        if (!insertSatir(db, s, r.HareketIDs))
            return fail(db);
    }
    if (!t.commit())
        return fail(db);
    return r;
}
