#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The balance and late-payment interest of one current account. Nothing is stored as a balance:
// every run reads the account's movements again.

// The open ends callers pass: from the first day, and up to "01.01.2050", which also makes the
// interest run up to today.
inline const QDate kAcikBaslangic{1900, 1, 1};
inline const QDate kAcikBitis{2050, 1, 1};

// Result of CalcVadeFarki.
struct VadeFarkiSonucu {
    dao::Currency FaizToplami; // interest over the running balance
    dao::Currency OdenenFaiz;  // the part of it covered by later payments
};

// Late-payment interest over the rows one account has in a work table: "tblCariDefter" (the
// ledger's, by due date and source document) or any other name for tblCariDefter2 (by mTarih).
// The daily rate is in percent. Fails when the table cannot be read.
failure::Result<VadeFarkiSonucu> CalcVadeFarki(dao::Database& db, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                               float sngGunlukOran, bool blnBilesik, const QString& strTablo);

// Results of one balance run. Bakiye is debit minus credit plus interest: above zero the account
// owes the dealer.
struct CariBakiyeSonucu {
    dao::Currency BorcToplam;
    dao::Currency AlacakToplam;
    dao::Currency VadeFarki;
    dao::Currency OdenenVadeFarki;
    dao::Currency Bakiye;
};

// Sums the account's goods lines, money movements, bank transfers, stockless lines (documents dated
// in the range, both days included) and a staff account's salary accrual, read by one statement;
// with blnVadeFarki adds the interest walked over those rows summed per day, at the account's daily
// rate (or its monthly rate / 30), compound when blnBilesik: the figures of these rows written into
// tblCariDefter2, summed there and walked by CalcVadeFarki, though nothing is written. today is the
// day counted as today. blnMaas false leaves the salary accrual out (a ledger that shows the salary on
// a line of its own). Fails with the database's message.
failure::Result<CariBakiyeSonucu> CalcCariBalance(dao::Database& db, const QString& strCariID, const QDate& dtmBaslangic,
                                                  const QDate& dtmBitis, bool blnVadeFarki, bool blnBilesik,
                                                  const QDate& today = QDate::currentDate(), bool blnMaas = true);

// The money in the cash boxes and at the banks at the start of a day: rows dated before dtmTarih
// count, rows without a date never do. Both fail with the database's message (no partial figure).
//
// Cash of the box KasaID, or of every box when it is 0: cash movements, cheques and bonds collected
// ("TAHSİL EDİLDİ") through a cash box, income and expense entries and cash carried between a box
// and a bank account.
failure::Result<dao::Currency> CalcKasaBalance(dao::Database& db, const QDate& dtmTarih, qint32 KasaID);
// Money of the bank account BankaID, or of every account when it is 0: bank movements (a transfer
// between two of the dealer's accounts counts in at the target and out at the source; charges count
// nowhere), cheques collected or paid without a cash box ("TAHSİL EDİLDİ" and Kasasiz) and card
// instalments (their Miktar, the money that reached the voucher's account on its collection day). A
// given cheque belongs to the account it is drawn on; a received cheque names only the drawer's
// bank, so it counts in the total of every account and in no single account's figure.
failure::Result<dao::Currency> CalcBankaBalance(dao::Database& db, const QDate& dtmTarih, qint32 BankaID);

// The same figures of every box (every bank account) at once, by one statement: each one's own by
// its id, and the total that the call with 0 gives.
struct BakiyeDagilimi {
    dao::Currency toplam;
    std::map<qint64, dao::Currency> hesap;
};
failure::Result<BakiyeDagilimi> CalcKasaBalances(dao::Database& db, const QDate& dtmTarih);
failure::Result<BakiyeDagilimi> CalcBankaBalances(dao::Database& db, const QDate& dtmTarih);

// What the bulk callers share with the engine, so that their figures are the engine's.
// The daily rate in percent: the daily rate when above zero, else the monthly rate over 30 days;
// a missing or negative rate counts as 0.
float GunlukFaizOrani(double gunlukFaiz, double aylikFaiz);
// One group of the interest walk: its day (a Julian day number) and net amount, debit minus credit.
struct VadeFarkiGrubu {
    qint64 day;
    dao::Currency amount;
};
// The interest walk over one account's groups in ascending day order, the last up to dtmBitis.
VadeFarkiSonucu VadeFarkiYuru(const std::vector<VadeFarkiGrubu>& groups, const QDate& dtmBitis, float sngGunlukOran,
                              bool blnBilesik);
// Every account's rows that the engine counts, as one SELECT of (mCariID, mTarih, Borc, Alacak)
// with the parameters of CariHareketleriParams: the same rows, dates and amounts as a run per account.
QString CariHareketleriSql();
// The same rows source by source, each read a slice at a time: its statement takes the rows whose
// number in the table it is read by (table) lies from :pIlkSira up to, not including, :pSonSira;
// weightTable holds as many rows as the source gives (the lines of a document's source). A source
// without a table is read whole.
struct CariHareketKaynagi {
    QString sql;
    QString table;
    QString weightTable;
};
std::vector<CariHareketKaynagi> CariHareketKaynaklari();
dao::Params CariHareketleriParams(const QDate& dtmBaslangic, const QDate& dtmBitis, const QDate& today);
