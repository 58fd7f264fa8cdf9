#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

// Company selection "Aktif Firma Seçimi": lists the registered companies and hands a valid choice to
// the login, which opens it; the open company's files are never moved from here.
class frmFirmaSec : public Screen {
    Q_OBJECT

public:
    frmFirmaSec();

    // True: the screen may close without ending the program.
    bool blnUnloadMode = false;

    void Form_KeyDown(int& KeyCode, int Shift) override;
    // 0 choose, 1 delete, 2 new company, 3 leave the program.
    void cmdCommands_Click(int Index);

    QListWidget* lsFirma;
    std::array<QPushButton*, 4> cmdCommands;
    QLabel* Label1;
    QLabel* lblPath;
    QLabel* Image1;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel) override;

private:
    void OpenRegistry();
    void FillList();
    void lsFirma_Click();
    void ChooseCompany();
    // The choice once the selected row's check has ended.
    void ChooseChecked();
    // What the check of a company file found.
    struct Probe {
        bool locked = false;  // another program holds it
        bool ok = false;      // a company database that can be read
        bool damaged = false; // not ok, and not for a cause outside the file
        QString finding;
    };
    static Probe ProbeCompany(const QString& dbPath);
    void ShowProbe(const QString& name, const Probe& probe);
    void DeleteCompany();
    // Asks whether the rolling copy is to take the place of the missing or damaged database.
    void OfferRollingCopy();

    dao::Database m_registry;
    QString m_sifre;     // stored password of the selected row
    QString m_folder;    // folder of the selected row
    CompanyFiles m_secili; // files of the selected row
    bool m_valid = false;
    bool m_dbMissing = false;
    bool m_restorable = false; // missing or damaged, with a whole rolling copy
    bool m_checking = false;   // the selected row's check runs
    bool m_chooseWhenChecked = false;

    // Hidden companies are listed; kept for the whole run.
    static bool s_gizliler;
};
