#pragma once

#include "platform/ui/Screen.h"

#include <array>
#include <vector>

class QCheckBox;
class QToolBar;

namespace data {
class DataCombo;
}
namespace ui {
class DatePicker;
}

// Four stock reports from one set of criteria: 0 stock on hand by serial number, 1 valuation,
// 2 sales movement, 3 price list. The menu sets bytRunMode before it shows the screen.
class frmStokRaporu : public Screen {
    Q_OBJECT

public:
    frmStokRaporu();

    quint8 bytRunMode = 0;
    // Title and date pickers of the mode; the menu calls it when the screen is already open.
    void PrepareMode();
    // Builds the data of the mode and runs its report; false when it failed (the message shown).
    bool RunStockReport();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    // (0) code, (1) name, (2) manufacturer, (3) stock group, (4) active substance, (5) product group,
    // (6) shelf, (7) warehouse
    std::vector<data::DataCombo*> dbcListe;
    QCheckBox* chkSifir = nullptr;
    std::array<ui::DatePicker*, 2> dtTarih{};
    std::array<QLabel*, 2> lblTarih{};
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
};
