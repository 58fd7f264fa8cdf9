#pragma once

#include "platform/ui/Screen.h"
#include "shell/Globals.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;

// Login "Kullanıcı Adınızı ve Şifrenizi Giriniz...": asks for the chosen company's password and
// opens the company.
class frmLogin : public Screen {
    Q_OBJECT

public:
    frmLogin();

    // The chosen company's password in stored form; set by the company selection.
    QString Sifre;
    // The chosen company, opened once the password is right; set by the company selection.
    CompanyFiles Firma;
    // False: closing the screen ends the program.
    bool blnCanUnload = false;

    // Wrong passwords of this run, over all logins; the fifth ends the program.
    static int bytHataliSifre;

    void Form_KeyDown(int& KeyCode, int Shift) override;

    QLabel* Image2;
    std::array<QLabel*, 3> Label1;
    QDateEdit* dtTarih;
    QLineEdit* txtPassword;
    QLabel* lblChangePass;
    QCheckBox* chkMask;
    QLabel* Label2;
    // How far a long clean-up of the company is; shown only meanwhile.
    QProgressBar* pbBar;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel) override;

private:
    void CheckPassword();
    // The company opens: its checks run to their end, heard by no key.
    bool m_opening = false;
};
