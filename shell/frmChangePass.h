#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Şifre Değiştir..": changes the password of the open company.
class frmChangePass : public Screen {
    Q_OBJECT

public:
    frmChangePass();

    void Form_KeyDown(int& KeyCode, int Shift) override;
    void cmbOK_Click();

    std::array<QLineEdit*, 3> txtFields; // old, new, new again
    std::array<QLabel*, 3> lblFields;
    QPushButton* cmbOK;

protected:
    void Form_Unload() override;
    void Form_Load() override;
    void Form_Activate() override;

private:
    dao::Database m_registry;
};
