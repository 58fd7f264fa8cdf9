#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The data side of the bulk SMS screen: which accounts can be messaged, the texts sent and the
// texts shown for the gateway's answers.
namespace sms {

// The first three digits of the mobile numbers accepted when the setting names none.
inline const QStringList kVarsayilanOnEkler = {QStringLiteral("532"), QStringLiteral("533"), QStringLiteral("535"),
                                               QStringLiteral("536"), QStringLiteral("537"), QStringLiteral("538"),
                                               QStringLiteral("542"), QStringLiteral("543"), QStringLiteral("544"),
                                               QStringLiteral("555"), QStringLiteral("505")};
// The text that the account suffix setting holds when it is not set.
inline constexpr char kVarsayilanHesapEki[] = "-kx2408";
// The message box's placeholder, and the same with its line breaks turned into blanks.
inline constexpr char kMesajYerTutucu[] = "CARİ HESAPLARA GÖNDERİLECEK MESAJI BURAYA \r\nYAZINIZ..\r\n";
inline constexpr char kMesajYerTutucuDuz[] = "CARİ HESAPLARA GÖNDERİLECEK MESAJI BURAYA   YAZINIZ..  ";
inline constexpr int kMesajSiniri = 160;

// The prefix setting as a list: three-digit prefixes separated by commas, semicolons or blanks;
// the default list when it names none.
QStringList OnEkListesi(const QString& setting);

// A mobile number as the gateway takes it: ten digits beginning with 5 whose first three digits are
// one of prefixes, after blanks and a leading "+90" or "0" are removed; "" when refused.
QString GsmNoKontrol(const QString& text, const QStringList& prefixes);

// The balance message of one account on date: "Sayın <name>, ..." or, when that passes 160
// characters, "Sayın Müşteri, ...". The amount is shown with pattern (strTutarFormat).
QString BakiyeMesaji(const QString& adi, dao::Currency bakiye, const QDate& tarih, const QString& pattern);

// The text shown for a gateway answer of three characters or fewer. A send answered "-1" may have
// reached the service all the same, so its text says the outcome is unknown.
enum class Istek { Giris, Gonderim };
QString SonucMesaji(const QString& kod, Istek istek = Istek::Giris);

// Credit and originator of an account answer: the credit before the first line feed, the
// originator after it without its closing character. An answer without a line feed is all credit.
struct HesapBilgisi {
    QString kredi;
    QString baslik;
};
HesapBilgisi HesapBilgisiOku(const QString& answer);

// The account filters of the screen; an empty text filters nothing.
struct Filtre {
    QString Grup;
    QString Grup2;
    QString Donem;
    QString Semt;
    QString Tipi;
};

// The account statement with the filter values bound as parameters, ordered by name.
struct Sorgu {
    QString sql;
    dao::Params params;
};
Sorgu FiltreHazirla(const Filtre& filtre);

// One account of the list.
struct Hesap {
    QString CariID;
    QString Adi;
    QString Yetkili;
    QString Mobil;  // as accepted by GsmNoKontrol
    QString Adresi; // line breaks turned into blanks
};

struct HesapListesi {
    int eslesen = 0;      // accounts that match the filter
    QList<Hesap> hesaplar; // those with an accepted mobile number, in name order
};
failure::Result<HesapListesi> SmsHesaplari(dao::Database& db, const Filtre& filtre, const QStringList& prefixes);

} // namespace sms
