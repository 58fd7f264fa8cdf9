#include "cashbank/KasaDispatch.h"

namespace {

PaymentOpener& opener()
{
    static PaymentOpener o;
    return o;
}

} // namespace

void SetPaymentOpener(PaymentOpener o)
{
    opener() = std::move(o);
}

bool OpenPaymentForEdit(qint32 HareketID)
{
    if (!opener())
        return false;
    opener()(HareketID);
    return true;
}
