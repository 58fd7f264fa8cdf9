#pragma once

#include <QtGlobal>

#include <functional>

// Where the cash ledger opens a money movement of an account for correction: the payment screen,
// unless another opener is set here (tests).
using PaymentOpener = std::function<void(qint32 HareketID)>;
void SetPaymentOpener(PaymentOpener opener);
// Opens the movement for correction, not modally; the cash ledger is refreshed when it closes.
void OpenPaymentForEdit(qint32 HareketID);
