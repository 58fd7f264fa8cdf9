#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolBar;

// "Satış Faturası Ayarı": where each value of the pre-printed invoice lands on the form (a row box
// and a column box per item, a switch for the three optional items) and the paper, the one row of
// tblFaturaAyar. F5 stores the row after checking every position against the sheet; Esc closes
// without storing.
class frmFaturaAyar : public Screen {
    Q_OBJECT

public:
    frmFaturaAyar();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QToolBar* ToolBar;
    std::array<QLineEdit*, 39> Text{}; // the boxes of the layout table, and the legend's 13 and 21
    std::array<QCheckBox*, 15> Check{}; // 0, 11 and 14; 10 is the legend's
    QComboBox* Combo1;                  // "Yarım Kağıt" or "Tam Kağıt"

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Kaydet();
};
