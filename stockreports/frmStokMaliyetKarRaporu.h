#pragma once

#include "platform/ui/Screen.h"

#include <vector>

class QProgressBar;
class QToolBar;

namespace data {
class DataCombo;
}

// Per product: average purchase price, its share of the cost expenses, unit cost, average sale
// price and profit, printed as a report.
class frmStokMaliyetKarRaporu : public Screen {
    Q_OBJECT

public:
    frmStokMaliyetKarRaporu();

    bool RunCostReport();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    // (0) code, (1) name, (2) manufacturer, (3) stock group, (4) shelf
    std::vector<data::DataCombo*> dbcListe;
    QProgressBar* pbBar = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
};
