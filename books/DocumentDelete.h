#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"

#include <QString>
#include <optional>

// Removing stored goods and stockless documents: their own screens and the account ledger delete
// through these.

// Status of a stockless document's down payment: the dealer collected (sale) or paid (purchase).
inline constexpr char kTahsilEdildi[] = "TAHSİL EDİLDİ";
inline constexpr char kOdemeYapildi[] = "ÖDEME YAPILDI";

// What a stockless save or delete did.
struct StoksuzKayitSonucu {
    bool ok = false;
    qint32 HareketID = 0; // the document stored
    QString error;        // the database's message, or why nothing was stored
    bool missing = false; // the document to correct or delete is not stored

    // Nothing stored, for that reason.
    static StoksuzKayitSonucu Failed(const QString& error, bool missing = false)
    {
        StoksuzKayitSonucu r;
        r.error = error;
        r.missing = missing;
        return r;
    }
};

// Removes a goods document: its header, its lines and its down-payment movement, in one
// transaction. False with the database's message when nothing could be removed.
bool DeleteGoodsDocument(dao::Database& db, qint32 HareketID, QString* error = nullptr);

// Deletes a stored stockless document, its lines and its down payment row in one transaction.
StoksuzKayitSonucu DeleteStoksuzHareket(dao::Database& db, qint32 HareketID);

// The stored stockless header's fields that find its down payment row again.
struct DownPaymentKey {
    QString CariID;
    QString Tarih; // as stored
    dao::Currency Pesinat;
    bool Cikis = true;
};

// The down payment of a stored stockless document, nullopt without one; found tells whether the
// document is stored, error the database's message when it could not say.
std::optional<DownPaymentKey> StoksuzDownPaymentOf(dao::Database& db, qint32 HareketID, bool* found, QString* error);

// Removes the cash row the document's down payment was stored as: the first one of the account,
// date, amount and direction with nothing else set.
bool DeleteStoksuzDownPayment(dao::Database& db, const DownPaymentKey& key);
