/*
 * Runs the balance engine for the open company and copies its result into the program-wide totals,
 * and opens the ledger screen on a given account.
 */
#include "accounts/AccountScreens.h"

#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/mdlCalculatings.h"
#include "shell/Globals.h"

failure::Result<dao::Currency> CalcCariBalance(const QString& strCariID, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                               bool blnVadeFarki)
{
    const failure::Result<CariBakiyeSonucu> balance =
        CalcCariBalance(dbAktifFirma, strCariID, dtmBaslangic, dtmBitis, blnVadeFarki, blnBilesikFaiz);
    const CariBakiyeSonucu& r = balance.value();
    // Copied before the ok test, so that a failed call does not leave an earlier account's figures
    // standing.
    curBorcToplam = r.BorcToplam;
    curAlacakToplam = r.AlacakToplam;
    curVadeFarki = r.VadeFarki;
    curOdenenVadeFarki = r.OdenenVadeFarki;
    curBakiye = r.Bakiye;
    if (!balance.ok())
        return failure::Failed{balance.error()};
    return r.Bakiye;
}

void ShowCariDefteri(const QString& CariID)
{
    frmCariHesapDefteriGenel* ledger = Screens::get<frmCariHesapDefteriGenel>();
    // Shown first, because the ledger's Form_Load resets its loaded flag and would undo a fill
    // done before it.
    ledger->Show();
    ledger->LoadAccount(CariID);
}
