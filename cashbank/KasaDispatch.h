#pragma once

#include <QtGlobal>

#include <functional>

// Where the cash ledger opens a money movement of an account for correction: the payment screen
// registers itself here; until one does, nothing opens.
using PaymentOpener = std::function<void(qint32 HareketID)>;
void SetPaymentOpener(PaymentOpener opener);
// Opens the movement in the payment screen; false when no payment screen is registered.
bool OpenPaymentForEdit(qint32 HareketID);
