#pragma once

#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

struct GunlukKasaRaporu;
class QDateEdit;
class QProgressBar;
class QPushButton;

namespace data {
class DataCombo;
}

// The daily cash report: one day's sales, purchases, collections, payments, income and expense
// entries, bank movements and card collections with the cash and bank carried over, printed by
// the report rptGunSonuRaporu.
class frmGunlukKasaRaporu : public Screen {
    Q_OBJECT

public:
    frmGunlukKasaRaporu();


    QDateEdit* dtTarih = nullptr;
    data::DataCombo* dbcListe = nullptr;
    QProgressBar* pbBar = nullptr;
    QPushButton* cmdRapor = nullptr;
    QPushButton* cmdKapat = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel) override;

private:
    void cmdRapor_Click();
    void ShowReport(const QDate& day, const QString& kasa, const failure::Result<GunlukKasaRaporu>& figures);
    bool m_running = false; // the screen's close waits for the run
};
