#pragma once

#include "payments/BelgeKayitEkrani.h"

// The values of the goods confirmation that an invoice paid by document needs.
struct FaturaOdemeBilgisi {
    QDate Tarih;           // the document date
    QString CariID;        // the account of the goods entry
    bool Satis = true;     // "SATIŞ"; false for "ALIŞ"
    QString KasaAdi;       // the confirmation's cash box
    dao::Currency Toplam;  // the grand total after the confirmation's discount
};

// The document dialog of an invoice paid by cheque, bond or card: checks the payment documents
// (for a card the voucher, its instalments and the commission) and reports through blnEvrakKaydi
// that they are confirmed; the caller stores the invoice and them together (SonOdeme).
//
// The goods confirmation opens it with Ac(TypeOfDocument, values): true when the payment
// documents were confirmed (store the invoice), false when the dialog was closed without.
class frmCariHareketOdemeKayit : public BelgeKayitEkrani {
    Q_OBJECT

public:
    frmCariHareketOdemeKayit();

    // Sets the dialog up, shows it modally and gives back blnEvrakKaydi.
    static bool Ac(quint8 TypeOfDocument, const FaturaOdemeBilgisi& fatura);

    FaturaOdemeBilgisi Fatura;
    // The payment documents were recorded; false until the F5 that records them.
    bool blnEvrakKaydi = false;
    // The result of the last dialog, kept for the caller after the dialog has closed.
    static bool SonEvrakKaydi;
    // The payment documents it confirmed: checked, not yet written; the goods save writes them in
    // the document's transaction.
    static std::optional<FaturaOdemeGirdisi> SonOdeme;

protected:
    dao::Currency ProposalAmount() const override { return Fatura.Toplam; }
    bool HareketKaydet() override;
};
