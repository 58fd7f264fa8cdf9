#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QTabBar;
class QToolBar;

// "PROGRAM PARAMETRELERİ": the company switches of the settings file, saved to the file and to the
// program-wide switches at once.
class frmParametreler : public Screen {
    Q_OBJECT

public:
    frmParametreler();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QWidget* pctHeader;
    QToolBar* ToolBar;
    QTabBar* tsTabs;
    std::array<QFrame*, 2> frPencere;
    std::array<QCheckBox*, 7> chkOptions;
    QLineEdit* txtAciklama;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void tsTabs_Click();
    void LoadParameters();
    void SaveParameters();
};
