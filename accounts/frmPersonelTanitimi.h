#pragma once

#include "accounts/mdlCari.h"
#include "platform/ui/Screen.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace data {
class DataCombo;
}

// The personnel details of the account current on the account card; loaded and stored by the
// card, edited by frmPersonelTanitimi.
extern PersonelBilgisi udtPersonel;

// "PERSONEL ÇALIŞMA BİLGİLERİ": edits udtPersonel for the card; stores nothing itself.
class frmPersonelTanitimi : public Screen {
    Q_OBJECT

public:
    frmPersonelTanitimi();

    void Form_KeyDown(int& KeyCode, int Shift) override;
    void cmdTamam_Click();

    std::array<data::DataCombo*, 1> dbcListe{}; // job title
    std::array<QLineEdit*, 6> txtFields{};      // 0 commission, 2 note, 5 salary
    std::array<QLineEdit*, 2> mskFields{};      // entry and leaving date
    QPushButton* cmdTamam = nullptr;
    QPushButton* cmdIptal = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatSalary();
};
