#pragma once

#include "payments/BelgeKayitEkrani.h"

// The document dialog of the payment screen: takes a cheque's or bond's due date, status and bank,
// or a card voucher, and hands them to the payment screen through the pending-document variables
// (and the pending voucher); the payment screen's save writes every row in one transaction.
class frmOdemeTahsilatBelgeKayit : public BelgeKayitEkrani {
    Q_OBJECT

public:
    frmOdemeTahsilatBelgeKayit();

    // A stored payment is being corrected (the payment screen's own mode).
    bool blnEditMode = false;
    // In edit mode the voucher (PosID) of the stored card payment; not read for cheques and bonds.
    qint32 lngRecordNumber = 0;

protected:
    dao::Currency ProposalAmount() const override;
    void LoadStored() override;
    bool HareketKaydet() override;
    void Cancelled() override;

private:
    // The stored document's bank as shown, and whether its id names one of the dealer's accounts:
    // a bank left as shown keeps the stored id.
    std::optional<QString> m_storedBank;
    bool m_storedBankaHesabi = false;
};
