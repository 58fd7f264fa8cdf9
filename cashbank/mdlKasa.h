#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <optional>

// Cash boxes: income and expense entries, the cash ledger over the stored query KasaDefteri, and
// the figures of the daily cash report.

// ---------------------------------------------------------------- income and expense

// An entry as typed: amounts as their texts ("" when left empty), the cash box by name.
// KasaIslemID 0 stores a new entry, another number corrects that entry.
struct KasaIslemInput {
    QDate Tarih;
    QString KasaAdi;
    QString Islem;
    QString Aciklama;
    QString Odeme;    // "ÖDEME TUTARI": Gider
    QString Tahsilat; // "TAHSİLAT TUTARI": Gelir
    bool Maliyet = false;
    qint32 KasaIslemID = 0;
};

enum class KasaIslemField { None, Odeme, Islem };

struct KasaIslemResult {
    enum Kind {
        Saved,   // stored
        Refused, // a check failed: message is the user's message, field where to go
        Failed   // nothing stored: message is the error's description
    };
    Kind kind = Saved;
    QString message;
    KasaIslemField field = KasaIslemField::None;
    qint32 KasaIslemID = 0;
};

// Checks an entry (an amount, then the operation name) and stores it; an empty note is stored as
// "-", an empty amount as 0, a cash box name that names no box as KasaID 0.
KasaIslemResult SaveKasaIslem(dao::Database& db, const KasaIslemInput& in);

// ---------------------------------------------------------------- cash ledger

// The text of the stored query KasaDefteri as a table of a statement: "(...) AS KasaDefteri".
QString KasaDefteriSource(dao::Database& db);

enum class KasaYonu { Odemeler, Tahsilatlar, Butun };

// The criteria of the cash ledger; an empty text or no date sets no condition.
struct KasaDefteriKriter {
    QString KasaAdi;
    QString Islem;
    std::optional<QDate> IlkTarih;
    std::optional<QDate> SonTarih;
    KasaYonu Yon = KasaYonu::Butun;
};

// The ledger's filter as it stands in its statement (" Where ..." or ""), the values written as
// literals, and the box id the carried balance is taken for (0: every box).
struct KasaDefteriFiltre {
    QString clause;
    qint32 KasaID = 0;
};
// Fails when the cash box cannot be looked up.
failure::Result<KasaDefteriFiltre> KasaDefteriWhere(dao::Database& db, const KasaDefteriKriter& k);

// The payments and collections of the listed rows.
struct KasaDefteriToplam {
    dao::Currency Odeme;
    dao::Currency Tahsilat;
};
failure::Result<KasaDefteriToplam> KasaDefteriToplamlari(dao::Database& db, const QString& clause);

// What a delete in the cash ledger did.
struct KasaSilResult {
    enum Kind {
        Deleted,  // the row is gone
        Reverted, // a collected cheque or bond is back to "VADEDE", without a collection date
        Refused,  // a down payment: message says why; nothing changed
        Failed    // message is the database's error
    };
    Kind kind = Deleted;
    QString message;
};
// Deletes the movement behind a ledger row by its kind (0 money movement, 1 income or expense,
// 2 bank movement) and key; a cheque or bond only loses its collection, and a down payment of a
// document stays with its document.
KasaSilResult DeleteKasaHareketi(dao::Database& db, int mTipi, qint32 mHareketID);
