#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <array>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

// "ŞİRKET KAYIT BİLGİLERİ": the one row of tblSirketim. Edits are stored when the screen closes,
// whichever way it closes.
class frmSirketim : public Screen {
    Q_OBJECT

public:
    frmSirketim();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QToolBar* ToolBar;
    std::array<QLineEdit*, 14> txtFields{}; // 0 to 13; 2 is the date picker's place and stays empty
    QPlainTextEdit* txtAdres;               // txtFields(14), the address over several lines
    QDateEdit* dtIzin;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void StoreRecord();

    dao::Recordset datSirketim;
};
