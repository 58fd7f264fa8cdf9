/*
 * Passes a HareketID to the opener kept here, or straight to the payment screen while none is set.
 */
#include "cashbank/KasaDispatch.h"

#include "payments/frmOdemeTahsilatKayit.h"

namespace {

PaymentOpener& opener()
{
    static PaymentOpener o;
    return o;
}

} // namespace

void SetPaymentOpener(PaymentOpener o)
{
    // An empty function brings the payment screen back.
    opener() = std::move(o);
}

void OpenPaymentForEdit(qint32 HareketID)
{
    if (opener()) {
        opener()(HareketID);
        return;
    }
    Screens::get<frmOdemeTahsilatKayit>()->OpenPayment(HareketID, QStringLiteral("frmKasaIslemleri"), false);
}
