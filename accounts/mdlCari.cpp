/*
 * Reads, checks and writes account cards and their personnel details through SQL. A save is
 * expected to run CheckCariKarti first, since SaveCariKarti writes the card as it stands and tests
 * neither name, type nor price level. One column list and one parameter builder serve both the
 * insert and the update, so the two cannot store different sets of fields. Database errors travel
 * back as text in the result, and only the duplicate code of a new account has an outcome of its
 * own.
 */
#include "accounts/mdlCari.h"

#include "platform/dao/Dates.h"

#include <cmath>

namespace {

// The stored form of a date that is not set.
const QString kZeroDate = QStringLiteral("1899-12-30");

QVariant text(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Used for the personnel dates only: the card's Vade is stored as null when not set. readDate
// turns the zero date back into a null QDate.
QVariant storedDate(const QDate& d)
{
    return d.isValid() ? dao::isoDate(d) : kZeroDate;
}

// A stored date; the zero date and anything that is not a date count as not set.
QDate readDate(const dao::Value& v)
{
    const QDate d = v.asDate();
    return d.isValid() && d != QDate(1899, 12, 30) ? d : QDate();
}

// Inserts or overwrites the one row of the account, relying on CariID being unique in tblPersonel.
// An update replaces all six details, so p must be complete. It opens no transaction itself;
// SaveCariKarti holds one around it.
bool storePersonel(dao::Database& db, const QString& CariID, const PersonelBilgisi& p)
{
    return db.execute(QStringLiteral("INSERT INTO tblPersonel (CariID, Gorevi, Maasi, Pirimi, GirisTarihi, CikisTarihi, Aciklama) "
                                     "VALUES (:pCariID, :pGorevi, :pMaasi, :pPirimi, :pGiris, :pCikis, :pAciklama) "
                                     "ON CONFLICT (CariID) DO UPDATE SET Gorevi = excluded.Gorevi, Maasi = excluded.Maasi, "
                                     "Pirimi = excluded.Pirimi, GirisTarihi = excluded.GirisTarihi, "
                                     "CikisTarihi = excluded.CikisTarihi, Aciklama = excluded.Aciklama"),
                      dao::Params()
                          .set(QStringLiteral("pCariID"), CariID)
                          .set(QStringLiteral("pGorevi"), p.Gorevi)
                          .set(QStringLiteral("pMaasi"), QVariant::fromValue(p.Maasi))
                          .set(QStringLiteral("pPirimi"), p.Pirimi)
                          .set(QStringLiteral("pGiris"), storedDate(p.GirisTarihi))
                          .set(QStringLiteral("pCikis"), storedDate(p.CikisTarihi))
                          .set(QStringLiteral("pAciklama"), p.Aciklama));
}

// The parameter names must match kCardColumns exactly, because SaveCariKarti builds its
// placeholders from that list. A new column has to be added in both places. An unset limit or rate
// becomes null, which stays distinct from an entered 0.
dao::Params cardParams(const CariKarti& k)
{
    dao::Params p;
    p.set(QStringLiteral("CariID"), k.CariID)
        .set(QStringLiteral("Adi"), text(k.Adi))
        .set(QStringLiteral("Yetkili"), text(k.Yetkili))
        .set(QStringLiteral("Grup"), text(k.Grup))
        .set(QStringLiteral("Grup2"), text(k.Grup2))
        .set(QStringLiteral("Donem"), text(k.Donem))
        .set(QStringLiteral("Vade"), k.Vade.isValid() ? QVariant(dao::isoDate(k.Vade)) : QVariant())
        .set(QStringLiteral("Adres"), text(k.Adres))
        .set(QStringLiteral("Semt"), text(k.Semt))
        .set(QStringLiteral("Telefon"), text(k.Telefon))
        .set(QStringLiteral("Mobil"), text(k.Mobil))
        .set(QStringLiteral("Fax"), text(k.Fax))
        .set(QStringLiteral("VergiDairesi"), text(k.VergiDairesi))
        .set(QStringLiteral("VergiNo"), text(k.VergiNo))
        .set(QStringLiteral("TarlaMiktari"), text(k.TarlaMiktari))
        .set(QStringLiteral("UrunAdi"), text(k.UrunAdi))
        .set(QStringLiteral("FiyatGrubu"), text(k.FiyatGrubu))
        .set(QStringLiteral("Tipi"), text(k.Tipi))
        .set(QStringLiteral("MaxBakiye"), k.MaxBakiye ? QVariant::fromValue(*k.MaxBakiye) : QVariant())
        .set(QStringLiteral("GunlukFaiz"), k.GunlukFaiz ? QVariant(*k.GunlukFaiz) : QVariant())
        .set(QStringLiteral("AylikFaiz"), k.AylikFaiz ? QVariant(*k.AylikFaiz) : QVariant())
        .set(QStringLiteral("Aciklama"), text(k.Aciklama))
        .set(QStringLiteral("AciklamaGoster"), k.AciklamaGoster)
        .set(QStringLiteral("BelgeNo"), text(k.BelgeNo))
        .set(QStringLiteral("BelgeTarihi"), text(k.BelgeTarihi));
    return p;
}

// The card's columns; Silindi stays False and PersonelID is written by no screen.
const QStringList kCardColumns = {"CariID", "Adi", "Yetkili", "Grup", "Grup2", "Donem", "Vade", "Adres", "Semt",
                                  "Telefon", "Mobil", "Fax", "VergiDairesi", "VergiNo", "TarlaMiktari", "UrunAdi",
                                  "FiyatGrubu", "Tipi", "MaxBakiye", "GunlukFaiz", "AylikFaiz", "Aciklama",
                                  "AciklamaGoster", "BelgeNo", "BelgeTarihi"};

// Has three outcomes: true, false, and nullopt when the read failed. next() returns false both for
// no row and for an error, so lastError decides which it was.
std::optional<bool> codeInUse(dao::Database& db, const QString& CariID)
{
    dao::Query q = db.query(QStringLiteral("SELECT 1 FROM tblCari WHERE CariID = ?"), {CariID});
    const bool found = q.next();
    if (!q.lastError().isEmpty())
        return std::nullopt;
    return found;
}

// Must be called before any further database call, which could replace the message. In
// SaveCariKarti the result is built before tx is destroyed, so the message is read first.
CariKayitSonucu failed(dao::Database& db)
{
    return {CariKayitSonucu::Failed, db.lastError()};
}

} // namespace

const QStringList& CariTipi()
{
    // Built on the first call. It shares kPersonelTipi with SaveCariKarti, so a staff type that
    // passes the check also matches there.
    static const QStringList types = {QStringLiteral("MÜŞTERİ"), QStringLiteral("BAYİ"), kPersonelTipi, QStringLiteral("KOMİSYONCU")};
    return types;
}

const QStringList& FiyatGruplari()
{
    static const QStringList levels = {"0", "1", "2", "3", "4"};
    return levels;
}

failure::Result<std::optional<PersonelBilgisi>> LoadPersonel(dao::Database& db, const QString& CariID)
{
    dao::Query q = db.query(QStringLiteral("SELECT Gorevi, Maasi, Pirimi, GirisTarihi, CikisTarihi, Aciklama FROM tblPersonel "
                                           "WHERE CariID = ?"),
                            {CariID});
    if (!q.next()) {
        // No row without an error is a normal answer: the account has no details.
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
        return std::optional<PersonelBilgisi>();
    }
    PersonelBilgisi p;
    p.Gorevi = q.value(0).asString();
    p.Maasi = q.value(1).asCurrency();
    p.Pirimi = q.value(2).asDouble();
    p.GirisTarihi = readDate(q.value(3));
    p.CikisTarihi = readDate(q.value(4));
    p.Aciklama = q.value(5).asString();
    return std::optional(p);
}

failure::Result<QString> ProposeCariID(dao::Database& db)
{
    dao::Query q = db.query(QStringLiteral("Select max(val(CariID))+1 as MaxID from tblCari "));
    // An aggregate without grouping gives one row even for an empty table, so a missing row means
    // an error; the empty table shows as null instead.
    if (!q.next())
        return failure::Failed{q.lastError()};
    const dao::Value v = q.value(0);
    if (v.isNull())
        return QStringLiteral("1");
    const double maxId = v.asDouble();
    // Whole numbers below 1e15 fit a qint64 and print in full: 1234568 stays "1234568", where the
    // double format would give "1.23457e+06". Other values take the double format with a decimal
    // comma, so 13.5 becomes "13,5".
    if (maxId == std::floor(maxId) && std::abs(maxId) < 1e15)
        return QString::number(qint64(maxId));
    return QString::number(maxId).replace(QLatin1Char('.'), QLatin1Char(','));
}

CariKontrolu CheckCariKarti(CariKarti& k)
{
    // Runs before the name check: with both empty the code stays empty and the card is refused for
    // its name. The code is already changed in k even if a later check refuses the card.
    if (k.CariID.isEmpty())
        k.CariID = k.Adi;
    if (k.Adi.isEmpty())
        return {false,
                QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Cari Hesap Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                CariAlani::Adi};
    if (!CariTipi().contains(k.Tipi))
        return {false,
                QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Cari Hesap Tipini belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                CariAlani::Tipi};
    if (!FiyatGruplari().contains(k.FiyatGrubu))
        k.FiyatGrubu = QStringLiteral("1");
    return {};
}

CariKayitSonucu SaveCariKarti(dao::Database& db, const CariKarti& k, bool yeni, const PersonelBilgisi& personel)
{
    // For another type or an empty title tblPersonel is not touched, so a row already stored there
    // stays as it was.
    const bool withPersonel = k.Tipi == kPersonelTipi && !personel.Gorevi.isEmpty();
    dao::Transaction tx(db);
    if (yeni) {
        // Only a new account is tested; an update expects its code to exist.
        const std::optional<bool> inUse = codeInUse(db, k.CariID);
        if (!inUse)
            return failed(db);
        if (*inUse)
            return {CariKayitSonucu::Duplicate,
                    QStringLiteral("Bu kodla daha önceden tanıtılmış cari hesap bulunmaktadır. Lütfen başka bir kod giriniz.")};
        QStringList names;
        for (const QString& c : kCardColumns)
            names << QLatin1Char(':') + c;
        // The || stops at the first failure, so lastError still belongs to the statement that
        // failed.
        if (!db.execute(QStringLiteral("INSERT INTO tblCari (%1, Silindi) VALUES (%2, 0)").arg(kCardColumns.join(", "), names.join(", ")),
                        cardParams(k))
            || (withPersonel && !storePersonel(db, k.CariID, personel)))
            return failed(db);
    } else {
        // mid(1) drops CariID, which must therefore stay first in kCardColumns. The code only
        // selects the row and is never changed by an update.
        QStringList sets;
        for (const QString& c : kCardColumns.mid(1))
            sets << c + QStringLiteral(" = :") + c;
        if ((withPersonel && !storePersonel(db, k.CariID, personel))
            || !db.execute(QStringLiteral("UPDATE tblCari SET %1 WHERE CariID = :CariID").arg(sets.join(", ")), cardParams(k)))
            return failed(db);
    }
    if (!tx.commit())
        return failed(db);
    return {};
}

failure::Result<> DeleteCari(dao::Database& db, const QString& CariID)
{
    dao::QueryDef genel = db.queryDef(QStringLiteral("Genel"));
    // The code is put into the statement text as a quoted literal, not bound. Each call gives
    // Genel a new text, so nothing may rely on an earlier one.
    if (genel.setSql(QStringLiteral("DELETE FROM tblCari WHERE CariID = %1").arg(dao::quote(CariID))) && genel.execute())
        return {};
    return failure::Failed{db.lastError()};
}
