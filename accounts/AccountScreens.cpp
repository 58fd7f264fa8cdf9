#include "accounts/AccountScreens.h"

#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/mdlCalculatings.h"
#include "shell/Globals.h"

dao::Currency CalcCariBalance(const QString& strCariID, const QDate& dtmBaslangic, const QDate& dtmBitis, bool blnVadeFarki,
                              QString* error)
{
    const CariBakiyeSonucu r = CalcCariBalance(dbAktifFirma, strCariID, dtmBaslangic, dtmBitis, blnVadeFarki, blnBilesikFaiz);
    curBorcToplam = r.BorcToplam;
    curAlacakToplam = r.AlacakToplam;
    curVadeFarki = r.VadeFarki;
    curOdenenVadeFarki = r.OdenenVadeFarki;
    curBakiye = r.Bakiye;
    if (error)
        *error = r.error;
    return r.Bakiye;
}

void ShowCariDefteri(const QString& CariID)
{
    frmCariHesapDefteriGenel* ledger = Screens::get<frmCariHesapDefteriGenel>();
    ledger->Show();
    ledger->LoadAccount(CariID);
}
