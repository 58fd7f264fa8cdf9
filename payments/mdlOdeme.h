#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Money movements between the dealer and a current account (tblCariHareket), card vouchers
// (tblPos) and the POS commission taken out of the bank account (tblBankaHareket). Every save that
// writes more than one row checks its input first and then writes in one transaction.

// Kinds of a money movement (tblCariHareket.Tipi); the payment screen lists them in this order.
enum CariHareketTipi : qint16 { HareketNakit = 0, HareketCek = 1, HareketSenet = 2, HareketPos = 3 };
// "NAKİT", "ÇEK", "SENET", "POS CİHAZI".
const QStringList& CariHareketTipleri();

// Statuses of a cheque or bond (tblCariHareket.Durumu).
namespace EvrakDurumu {
inline const QString Vadede = QStringLiteral("VADEDE");
inline const QString BankayaVerildi = QStringLiteral("BANKAYA VERİLDİ");
inline const QString Bankada = QStringLiteral("BANKADA");
inline const QString TahsilEdildi = QStringLiteral("TAHSİL EDİLDİ");
inline const QString CiroEdildi = QStringLiteral("CİRO EDİLDİ");
inline const QString Karsiliksiz = QStringLiteral("KARŞILIKSIZ EVRAK");
// The statuses a document dialog offers, in order.
const QStringList& Secenekler();
} // namespace EvrakDurumu

// The most instalments a card voucher may have.
constexpr int kEnFazlaTaksit = 255;

// Amounts of n instalments of a total: each the total / n cut to the currency's four decimals, the
// remainder on the last one, so that they sum to the total. Empty for n below 1.
std::vector<dao::Currency> TaksitTutarlari(dao::Currency toplam, int n);
// Instalment k (from 0) is due k calendar months after the first; a day beyond the end of a shorter
// month becomes that month's last day.
QDate TaksitVadesi(const QDate& ilk, int k);

// The note of the commission withdrawal of a card payment of that date: the date, then kPosKesintiEki.
QString PosKesintiAciklamasi(const QDate& tarih);
extern const QString kPosKesintiEki;

// A bank account marked as a POS account.
struct PosBankasi {
    qint32 BankaID = 0;
    QString Adi;
    int Gun = 0;             // days until the money reaches the account
    double KesintiOrani = 0; // commission in percent
    bool DefaultPos = false;
};
// The POS accounts in name order; fails when the table cannot be read.
failure::Result<std::vector<PosBankasi>> PosBankalari(dao::Database& db);
// Whether a POS account is recorded; fails when the table cannot be read.
failure::Result<bool> HasPosBankasi(dao::Database& db);
// The settlement date (today plus the account's days) and the commission (amount x rate / 100,
// held to the decimals shown).
struct PosOnerisi {
    QDate HesapTarihi;
    dao::Currency Kesinti;
};
PosOnerisi ProposePos(const PosBankasi& banka, dao::Currency tutar, const QDate& bugun, int ondalik = 2);

// A bank's id by its name: a document the dealer gives (cikis) names one of the dealer's own bank
// accounts (tblBanka.BankaID), a received one a name of the bank list (tblBankalar.BankalarID).
// 0 when no row bears the name; fails when the table cannot be read.
failure::Result<qint32> BankaIDByName(dao::Database& db, const QString& adi, bool cikis);
// The name behind such an id, "" when none.
failure::Result<QString> BankaAdiByID(dao::Database& db, qint32 id, bool cikis);

// An endorsed copy is a given document whose note ends with CiroNotuEki(); it keeps the bank of
// the received document it copies, a name of the bank list (tblBankalar).
const QString& CiroNotuEki();
bool CiroKopyasi(bool cikis, const QString& aciklama);
// The same as an SQL condition on the tblCariHareket row of that alias.
QString CiroKopyasiKosulu(const QString& alias);
// Whether a document's BankalarID names one of the dealer's bank accounts (tblBanka): a given
// document that is not an endorsed copy.
inline bool BankaHesabi(bool cikis, const QString& aciklama)
{
    return cikis && !CiroKopyasi(cikis, aciklama);
}

// The details of a cheque or bond.
struct CekSenetBilgisi {
    QDate Vade;
    QString Durumu;
    qint32 BankalarID = 0;
};

// A card voucher as the document dialog took it.
struct PosFisi {
    QString KartNo;
    QDate HesapTarihi; // the first instalment reaches the bank
    qint32 BankaID = 0;
    dao::Currency Kesinti;
    int TaksitAdedi = 1;
    QString Aciklama;
};

// One payment or collection as entered. HareketID 0 stores a new one; another number corrects
// that stored row. Miktar and Iskonto are nullopt when their text was not a number.
struct OdemeGirdisi {
    qint32 HareketID = 0;
    QString CariID; // the loaded account's code
    QDate Tarih;
    std::optional<dao::Currency> Miktar;
    std::optional<dao::Currency> Iskonto;
    QString KasaAdi;
    bool Cikis = false;
    qint16 Tipi = HareketNakit;
    QString Aciklama;
    QString BelgeNo;
    bool Kasasiz = false;
    bool VadeFarki = false;
    bool Maas = false;
    CekSenetBilgisi Belge; // cheque or bond
    PosFisi Pos;           // card
};

enum class OdemeAlani { None, Cari, Miktar, Iskonto, Tarih, Belge };

struct OdemeSonucu {
    enum Kind {
        Saved,
        Refused, // a check failed before anything was written: message for the user, field to focus
        Failed   // the database failed: message is its error, nothing stored
    };
    Kind kind = Saved;
    QString message;
    OdemeAlani field = OdemeAlani::None;
    std::vector<qint32> HareketIDs; // the rows written
    qint32 PosID = 0;               // the voucher of a card payment
    bool ok() const { return kind == Saved; }
};

// The checks of a save, in the order the screen's fields come; the document's own values (due
// date, settlement date, instalment count) only with withDocument. Refused or Saved (= passes).
OdemeSonucu CheckOdeme(dao::Database& db, const OdemeGirdisi& g, bool withDocument);

// Stores a payment or collection, after CheckOdeme. Cash: one row. Cheque or bond: one row with its due date, status
// and bank. Card: the voucher, its instalment rows and, with a commission above zero, the
// commission withdrawal dated the day after. A correction rewrites the stored row; a correction of
// a card voucher rewrites the voucher in place and replaces its instalments and its commission
// withdrawal; a correction that changes a card voucher into another kind, or another kind into a
// card voucher, replaces the old movement.
OdemeSonucu SaveOdeme(dao::Database& db, const OdemeGirdisi& g);

// Deletes one stored money movement; the other instalments of a card voucher and the voucher stay.
failure::Result<> DeleteOdeme(dao::Database& db, qint32 HareketID);

// A stored money movement as the payment screen shows it for correction.
struct KayitliOdeme {
    qint32 HareketID = 0;
    QString CariID;
    QDate Tarih;
    dao::Currency Miktar;  // for a card instalment the voucher's whole amount
    dao::Currency Iskonto; // for a card instalment the discount of all its instalments
    qint32 KasaID = 0;
    QString KasaAdi;
    bool Cikis = false;
    qint16 Tipi = 0;
    QString Aciklama, BelgeNo;
    bool Kasasiz = false, VadeFarki = false, Maas = false;
    CekSenetBilgisi Belge;
    bool BankaHesabi = false; // Belge.BankalarID names one of the dealer's bank accounts
    qint32 PosID = 0;
    std::optional<PosFisi> Pos; // the voucher, when it exists
};
// nullopt when there is no such row.
failure::Result<std::optional<KayitliOdeme>> LoadOdeme(dao::Database& db, qint32 HareketID);

// The sums of Miktar of an account's payments (Cikis) and collections, bounced documents left out.
struct OdemeToplamlari {
    dao::Currency Odeme;
    dao::Currency Tahsilat;
};
failure::Result<OdemeToplamlari> ReadOdemeToplamlari(dao::Database& db, const QString& CariID);

// An invoice paid by cheque (2), bond (3) or card (4), with the values of the goods confirmation.
struct FaturaOdemeGirdisi {
    int TypeOfDocument = 2;
    QDate Tarih;
    QString CariID;
    bool Satis = true;     // a sale: the dealer collects
    QString KasaAdi;
    dao::Currency Toplam;  // the grand total after the confirmation's discount
    // cheque or bond
    QString BelgeNo;
    QDate Vade;
    QString Durumu;
    QString BankaAdi;
    // card
    QString KartNo;
    QDate HesapTarihi;
    int TaksitAdedi = 1;
    QString PosBankaAdi;
    std::optional<dao::Currency> Kesinti; // nullopt when the box was not a number
    QString Aciklama; // the note of the frame in use
};

// The checks of an invoice's payment documents, before anything is written: a refusal with its
// message and field, or ok.
OdemeSonucu CheckFaturaOdeme(dao::Database& db, const FaturaOdemeGirdisi& g);
// Writes the payment rows of an invoice (and for a card the voucher and the commission) in one
// transaction, on the same total, after CheckFaturaOdeme; inside a caller's transaction it joins it.
OdemeSonucu SaveFaturaOdeme(dao::Database& db, const FaturaOdemeGirdisi& g);
