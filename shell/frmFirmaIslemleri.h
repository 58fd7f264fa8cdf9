#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// New company "Firma İşlemleri": registers a company whose database file is chosen by the user,
// made from the empty template or adopted when it already is a company database.
class frmFirmaIslemleri : public Screen {
    Q_OBJECT

public:
    frmFirmaIslemleri();

    // 2: new company (the only mode).
    quint8 bytFirmaMode = 2;

    // 0 save, 2 close, 3 choose the file.
    void cmbButtons_Click(int Index);

    QGroupBox* Frame1;
    QLabel* lblPath;
    std::array<QLineEdit*, 4> txtFields; // code, name, password, password again
    QCheckBox* chkGizli;
    std::array<QPushButton*, 4> cmbButtons;

    // The folder of the chosen file, ending in a separator ("" when none is chosen).
    QString chosenFolder() const { return m_folder; }

protected:
    void Form_Unload() override;
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel) override;

private:
    void ChooseFile();
    void DropChoice();
    void Save();

    dao::Database m_registry;
    QString m_folder;
    bool m_exists = false;  // the chosen file exists: adopt or replace it
    bool m_replace = false; // replace the existing file by the template
    bool m_saved = false;
};
