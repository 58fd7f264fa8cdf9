/*
 * Builds the payment record of an invoice from the dialog's fields and the invoice's own values,
 * has it checked against the company database, and leaves it for the caller to store. Ac clears
 * the previous result, hands the invoice to the dialog and waits until it closes. A confirmation
 * runs HareketKaydet, which sets the static result only once the check has passed, so a dialog
 * closed without one leaves false and no payment.
 */
#include "payments/frmCariHareketOdemeKayit.h"

#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "shell/Globals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

bool frmCariHareketOdemeKayit::SonEvrakKaydi = false;
std::optional<FaturaOdemeGirdisi> frmCariHareketOdemeKayit::SonOdeme;

frmCariHareketOdemeKayit::frmCariHareketOdemeKayit()
{
    setObjectName(QStringLiteral("frmCariHareketOdemeKayit"));
}

bool frmCariHareketOdemeKayit::Ac(quint8 TypeOfDocument, const FaturaOdemeBilgisi& fatura)
{
    SonEvrakKaydi = false;
    SonOdeme.reset();
    frmCariHareketOdemeKayit* dialog = Screens::get<frmCariHareketOdemeKayit>();
    dialog->TypeOfDocument = TypeOfDocument;
    dialog->Fatura = fatura;
    dialog->blnEvrakKaydi = false;
    dialog->ShowModal();
    return SonEvrakKaydi;
}

bool frmCariHareketOdemeKayit::HareketKaydet()
{
    FaturaOdemeGirdisi g;
    g.TypeOfDocument = TypeOfDocument;
    g.Tarih = Fatura.Tarih;
    g.CariID = Fatura.CariID;
    g.Satis = Fatura.Satis;
    g.KasaAdi = Fatura.KasaAdi;
    g.Toplam = Fatura.Toplam;
    // One frame is read; the fields of the other kind of document keep their defaults in g.
    if (Kart()) {
        const std::optional<PosFisi> fis = ReadPosFisi();
        // ReadPosFisi has already shown its message.
        if (!fis)
            return false;
        g.KartNo = fis->KartNo;
        g.HesapTarihi = fis->HesapTarihi;
        g.TaksitAdedi = fis->TaksitAdedi;
        g.PosBankaAdi = dbcPosBanka->currentText();
        g.Kesinti = fis->Kesinti;
        g.Aciklama = fis->Aciklama;
    } else {
        g.Vade = ReadVade();
        if (!g.Vade.isValid())
            return false;
        g.BelgeNo = txtBelgeNo->text();
        g.Durumu = cmbDurum->currentText();
        g.BankaAdi = dbcBanka->currentText();
        g.Aciklama = txtBelgeNot->toPlainText();
    }
    const OdemeSonucu r = CheckFaturaOdeme(dbAktifFirma, g);
    if (!r.ok()) {
        ShowError(r.message);
        return false;
    }
    blnEvrakKaydi = true;
    SonEvrakKaydi = true;
    SonOdeme = g;
    return true;
}
