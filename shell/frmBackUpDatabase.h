#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QLineEdit;
class QProgressBar;
class QPushButton;

// "Veritabanı Yedekleme..": compacts the company database and packs it into TALNIX<code>.zip in
// a folder the user picks.
class frmBackUpDatabase : public Screen {
    Q_OBJECT

public:
    frmBackUpDatabase();

    // The archive's path in a folder: folder, separator, "TALNIX", the company code and ".zip".
    static QString BackupArchivePath(const QString& folder);


    QLabel* Image2;
    QLabel* lblLabel;
    QLabel* Label1_1;
    QLineEdit* txtPath;
    QPushButton* cmdBul;
    QProgressBar* pbBar;
    QLabel* lblStatus;
    std::array<QPushButton*, 2> lvbButtons{};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void cmdBul_Click();
    void txtPath_Change();
    void lvbButtons_Click(int Index);
    void BackUp();
    void ShowStatus(const QString& text);
    void WriteArchive();
    static void PreparationFailed(const QString& why);
};

// The main menu's restore: asks, lets the user pick an archive, restores the company database from
// it (RestoreDatabase of mdlVeritabani on dbAktifFirma) and tells the outcome.
void RestoreDatabase();
