/*
 * Stores callbacks that carry a choice or a request from one screen to another. LinkScreens itself
 * opens nothing; the target screen is looked up when a callback runs. Each hand-back is stored
 * under a screen's name, writes the chosen row into that screen and, where the fields are filled
 * directly, then calls the handler that acts on them. Hand-backs and the ledger's refresher use
 * Screens::find and do nothing when it yields no screen, whereas the openers use the result of
 * Screens::get without testing it.
 */
#include "shell/ScreenLinks.h"

#include "accounts/frmCariBul.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "goods/frmMalHareket.h"
#include "goods/frmMalHareketBul.h"
#include "goods/frmStoksuzCariHareket.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/ui/KeyCodes.h"
#include "stock/frmStokBul.h"
#include "stockreports/frmStokDefteri.h"

#include <QLineEdit>

void LinkScreens()
{
    // The account finder hands the chosen account to the goods, stockless and payment entries.
    frmCariBul::SetHandBack(QStringLiteral("frmMalHareket"), [](const frmCariBul::ChosenRow& row) {
        if (auto entry = Screens::find<frmMalHareket>())
            entry->LoadAccount(row.CariID);
    });
    frmCariBul::SetHandBack(QStringLiteral("frmStoksuzCariHareket"), [](const frmCariBul::ChosenRow& row) {
        if (auto entry = Screens::find<frmStoksuzCariHareket>())
            entry->LoadAccount(row.CariID);
    });
    frmCariBul::SetHandBack(QStringLiteral("frmMalHareketBul"), [](const frmCariBul::ChosenRow& row) {
        if (auto finder = Screens::find<frmMalHareketBul>()) {
            // The name has to be in the box before the click handler of the same index runs, so
            // that the handler finds it there.
            finder->dbcListe[0]->setEditText(row.Adi);
            finder->dbcListe_Click(0, 2);
        }
    });
    frmCariBul::SetHandBack(QStringLiteral("frmOdemeTahsilatKayit"), [](const frmCariBul::ChosenRow& row) {
        if (auto entry = Screens::find<frmOdemeTahsilatKayit>()) {
            entry->txtFields[0]->setText(row.CariID);
            // 13 is the carriage return: with the account's ID already in field 0, the handler
            // runs as if Enter had been pressed there.
            int key = 13;
            entry->txtFields_KeyPress(0, key);
        }
    });

    // The stock finder hands the chosen item to the goods entry, the goods finder and the stock ledger.
    frmStokBul::SetHandBack(QStringLiteral("frmMalHareket"), [](const frmStokBul::ChosenRow& row) {
        if (auto entry = Screens::find<frmMalHareket>())
            entry->TakeChosenStock(row.intGridSatir, row.StokID, row.Adi);
    });
    frmStokBul::SetHandBack(QStringLiteral("frmMalHareketBul"), [](const frmStokBul::ChosenRow& row) {
        if (auto finder = Screens::find<frmMalHareketBul>()) {
            finder->dbcListe[2]->setEditText(row.Adi);
            finder->dbcListe_Click(2, 2);
        }
    });
    frmStokBul::SetHandBack(QStringLiteral("frmStokDefteri"), [](const frmStokBul::ChosenRow& row) {
        if (auto ledger = Screens::find<frmStokDefteri>()) {
            ledger->dbcListe[0]->setEditText(row.StokID); // its change reads the ledger again
            ledger->SendKey(KeyF6);
            ledger->grStok->setFocus();
        }
    });

    // The account ledger opens its lines' source documents and new ones for its account.
    frmCariHesapDefteriGenel::Openers& o = frmCariHesapDefteriGenel::Acicilar;
    // o refers to the ledger class's own Acicilar, so these assignments reach it; a copy would be
    // lost at the end of this function.
    o.Mal = [](qint32 HareketID) { Screens::get<frmMalHareket>()->EditDocument(HareketID); };
    o.YeniMal = [](const QString& CariID) { Screens::get<frmMalHareket>()->LoadAccount(CariID); };
    o.OdemeTahsilat = [](qint32 HareketID) {
        Screens::get<frmOdemeTahsilatKayit>()->OpenPayment(HareketID, QStringLiteral("frmCariHesapDefteriGenel"), true);
    };
    o.Stoksuz = [](qint32 HareketID) { Screens::get<frmStoksuzCariHareket>()->EditDocument(HareketID); };
    o.YeniOdemeTahsilat = [](const QString& CariID) {
        frmOdemeTahsilatKayit* payment = Screens::get<frmOdemeTahsilatKayit>();
        // The same text is the key of the refresher stored below; the two must stay equal for the
        // ledger to be built again when this payment closes.
        payment->strOdemeTahsilatKaynak = QStringLiteral("frmCariHesapDefteriGenel");
        payment->Show();
        payment->txtFields[0]->setText(CariID);
        int key = 13;
        payment->txtFields_KeyPress(0, key);
    };
    // The ledger is built again when a payment it started is closed.
    frmOdemeTahsilatKayit::KaynakYenileyiciler()[QStringLiteral("frmCariHesapDefteriGenel")] = [] {
        // Where no ledger is found, none is opened; one that is found gets 13, the Enter key, in
        // field 0.
        if (auto ledger = Screens::find<frmCariHesapDefteriGenel>())
            ledger->txtFields_KeyDown(0, 13, 0);
    };
}
