#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <optional>

// Bank accounts: bank movements (tblBankaHareket) and the bank ledger's lines.

// Kinds of bank movement (tblBankaHareket.Tipi), in the order of the entry's kind list.
enum BankaHareketTipi : int {
    BankaNakit = 0,     // cash paid in or drawn at the counter
    BankaHavale = 1,    // transfer to or from an outside account
    BankaCari = 2,      // transfer to or from a current account
    BankaKasa = 3,      // between a cash box and the bank account
    BankaHesaptan = 4,  // from one of the dealer's accounts to another (BankaID target, KasaID source)
};

// An account as the lists show it: its name, a blank and its account number.
QString BankaHesapSql(const QString& table = QStringLiteral("tblBanka"));
// The BankaID of the account shown as text; 0 when the text is empty or names none.
failure::Result<qint32> GetBankaID(dao::Database& db, const QString& text);

// A movement as typed: names as the boxes show them, amounts as their texts.
struct BankaHareketInput {
    QDate Tarih;
    int Tipi = BankaNakit;
    QString Banka;   // the account of the movement (the target of a transfer between accounts)
    QString Kaynak;  // the source account of a transfer between accounts
    QString Kasa;    // the cash box (kind 3)
    QString Cari;    // the current account's name (kind 2)
    QString HesapNo; // the other side's account number (kinds 1 and 2)
    QString Yatan;
    QString Cekilen;
    QString Masraf;
    QString Aciklama;
};

enum class BankaHareketField { None, Banka, Yatan, Cekilen, Kaynak, Kasa, Cari };

struct BankaHareketResult {
    enum Kind {
        Saved,   // stored (or, from the check, ready to store)
        Refused, // message is the user's message, field where to go
        Failed   // nothing stored: message is the error's description
    };
    Kind kind = Saved;
    QString message;
    BankaHareketField field = BankaHareketField::None;
    qint32 HareketID = 0;
};

// The checks of a movement, in the order the entry asks them: the account, an amount, distinct
// accounts of a transfer, the names the kind uses (each must name an existing row).
BankaHareketResult CheckBankaHareket(dao::Database& db, const BankaHareketInput& in);
// Checks again and stores one row with the fields its kind uses: HesapNo for kinds 1 and 2,
// CariID for kind 2, KasaID for kinds 3 (the cash box) and 4 (the source account); a transfer
// between accounts carries its amount in Yatan alone.
BankaHareketResult SaveBankaHareket(dao::Database& db, const BankaHareketInput& in);

// Refills the report work table tblCariDefter with the lines of every bank account, in one
// transaction: bank movements (a transfer between accounts as two lines), card instalments
// collected from first to last, and cheques collected through the bank (Kasasiz), as the bank
// balance counts them.
failure::Result<> FillBankaDefteri(dao::Database& db, const QDate& first, const QDate& last);
// The lines of each kind as a statement of its own, in the order FillBankaDefteri writes them: the
// kind (Sira0), then Sira1 and Sira2 within the kind.
QStringList BankaDefteriParcalari(const QDate& first, const QDate& last);
// The same lines as one statement over the work table's columns, in the order FillBankaDefteri
// writes them (Sira0, Sira1, Sira2) while no condition is added, read kind after kind without
// writing the work table.
QString BankaDefteriSql(const QDate& first, const QDate& last);

// The bank ledger's criteria; an empty account text or no date sets no condition.
enum class BankaYonu { Yatanlar, Cekilenler, Butun };
struct BankaDefteriKriter {
    QString Hesap;
    std::optional<QDate> IlkTarih;
    std::optional<QDate> SonTarih;
    BankaYonu Yon = BankaYonu::Butun;
};
// " Where ..." over tblCariDefter with its values written out, or "".
failure::Result<QString> BankaDefteriWhere(dao::Database& db, const BankaDefteriKriter& k);

struct BankaDefteriToplam {
    dao::Currency Yatan;
    dao::Currency Cekilen;
};
// The totals of the lines that clause selects from lines: the work table, or "(" BankaDefteriSql ")".
failure::Result<BankaDefteriToplam> BankaDefteriToplamlari(dao::Database& db, const QString& clause,
                                                          const QString& lines = QStringLiteral("tblCariDefter"));
