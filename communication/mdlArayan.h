#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The data side of the caller-ID screen: the caller's number in the modem's data, the customer it
// belongs to, and the call log Caller.mdb.
namespace arayan {

inline constexpr char kNumaraIsareti[] = "NMBR = ";
inline constexpr char kBilinmeyenKod[] = "BİLİNMEYEN KOD";
inline constexpr char kBilinmeyenMusteri[] = "BİLİNMEYEN MÜŞTERİ";
inline constexpr char kBilinmeyenGrup[] = "BİLİNMEYEN GRUP";
inline constexpr char kBilinmeyenAdres[] = "BİLİNMEYEN ADRES";

// What stands between the first marker (plus seven characters) and the next carriage return and
// line feed; "" when no line break follows the marker, or the marker is missing.
QString GetCallerNumber(const QString& data, const QString& marker);

// The modem's data cut into whole lines, each with its "\n"; what follows the last line break waits
// for the next data, its last SatirSiniri characters at most.
class ModemSatirlari {
public:
    static constexpr qsizetype SatirSiniri = 4096;
    QStringList ekle(const QString& data);
    void temizle() { m_kalan.clear(); }
    qsizetype bekleyen() const { return m_kalan.size(); }

private:
    QString m_kalan;
};

// What one line of the modem says: the caller's number of a caller-ID line ("" when it has none)
// and whether the line rings.
struct ModemSatiri {
    QString numara;
    bool zil = false;
};
ModemSatiri SatirOku(const QString& line);

// The number in the pattern "(###) ### ## ##": its digits fill the pattern from the right and
// leading zeros go; a text that is not all digits is shown unchanged.
QString NumaraDeseni(const QString& number);

// The last ten digits of a text (all of them when it has fewer).
QString SonOnHane(const QString& text);

// The customer of tblMusteri whose phone number ends in the same digits as the caller's number
// (its last ten); the first one the table returns wins. When no customer matches, the account card
// in use (tblCari) whose phone or mobile number ends so, the lowest code first. bulundu is false
// (with the four unknown texts) when neither matches or the number has no digits; a table that
// cannot be read matches nothing.
struct Musteri {
    bool bulundu = false;
    QString Kodu;
    QString Adi;
    QString Grubu;
    QString Adresi;
};
Musteri ArayanBul(dao::Database& db, const QString& number);

// One call of the log.
struct Arama {
    QDate Tarih;
    QString Saat;
    QString Telefon;
    QString Kodu;
    QString Adi;
    QString Grubu;
    QString Adresi;
};

// Stores one call in tblCaller of the call log.
failure::Result<> AramaKaydet(dao::Database& callerDb, const Arama& arama);
// Removes the calls stored for the days ilk to son.
failure::Result<> AramalariSil(dao::Database& callerDb, const QDate& ilk, const QDate& son);
// The calls stored for one day, in the order they were stored.
failure::Result<QList<Arama>> GunlukAramalar(dao::Database& callerDb, const QDate& gun);

// Repairs the closed call log at path and compacts it through "Caller2.mdb" beside it (a leftover
// one is removed first); the log is replaced only by a compacted copy that passed its check.
failure::Result<> CallerSikistir(const QString& path);

// The serial devices that stand for ports 1 to 10: the setting's paths separated by ";" (at most
// ten), the usual device names when it names none.
QStringList PortAygitlari(const QString& setting);

} // namespace arayan
