#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>
#include <optional>

// Removing stored goods and stockless documents: their own screens and the account ledger delete
// through these.

// Status of a stockless document's down payment: the dealer collected (sale) or paid (purchase).
inline constexpr char kTahsilEdildi[] = "TAHSİL EDİLDİ";
inline constexpr char kOdemeYapildi[] = "ÖDEME YAPILDI";

// Removes a goods document: its header, its lines and its down-payment movement, in one
// transaction. The database's message when nothing could be removed.
failure::Result<> DeleteGoodsDocument(dao::Database& db, qint32 HareketID);

// Deletes a stored stockless document, its lines and its down payment row in one transaction:
// true when it was removed, false when no such document is stored.
failure::Result<bool> DeleteStoksuzHareket(dao::Database& db, qint32 HareketID);

// The stored stockless header's fields that find its down payment row again.
struct DownPaymentKey {
    QString CariID;
    QString Tarih; // as stored
    dao::Currency Pesinat;
    bool Cikis = true;
};

// The down payment of a stored stockless document, nullopt without one; found tells whether the
// document is stored. The database's message when it could not say.
failure::Result<std::optional<DownPaymentKey>> StoksuzDownPaymentOf(dao::Database& db, qint32 HareketID, bool* found);

// Removes the cash row the document's down payment was stored as: the first one of the account,
// date, amount and direction with nothing else set.
bool DeleteStoksuzDownPayment(dao::Database& db, const DownPaymentKey& key);
