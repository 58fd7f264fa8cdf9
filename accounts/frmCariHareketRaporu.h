#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QComboBox;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}
namespace ui {
class DatePicker;
}

// The goods movements of the accounts, narrowed by account attributes, item, direction and dates,
// printed as a line list, a dated list with amounts, or summed per account, item and price.
class frmCariHareketRaporu : public Screen {
    Q_OBJECT

public:
    frmCariHareketRaporu();

    void BuildHareketSQL();
    void PrintHareketRaporu();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QString strHareketSQL;
    std::array<data::DataCombo*, 5> dbcListe{}; // Grup, Grup2, Donem, Semt, item name
    QComboBox* cmbHesapTipi = nullptr;
    std::array<ui::DatePicker*, 2> dtTarih{};
    std::array<QRadioButton*, 3> optMizan{}; // purchases, sales, both
    std::array<QRadioButton*, 3> optRapor{}; // general, dated, per item
    QToolBar* Toolbar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    int Rapor() const;
};
