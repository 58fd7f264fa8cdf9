#pragma once

#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

#include <array>
#include <functional>
#include <memory>

class Gateway;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace data {
class DataCombo;
}
namespace sms {
struct Filtre;
}
namespace ui {
class PanelBar;
}

// Bulk SMS: logs in to the SMS gateway account, lists the accounts that have a usable mobile number
// through five filters and sends the ticked ones one general text or a balance message each.
class frmTopluSMS : public Screen {
    Q_OBJECT

public:
    frmTopluSMS();
    ~frmTopluSMS() override;

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    // Builds the account statement of the filters into strSQL.
    void FiltreHazirla();

    QPlainTextEdit* txtSMS_0 = nullptr; // message
    QLineEdit* txtSMS_1 = nullptr;      // user name
    QLineEdit* txtSMS_2 = nullptr;      // password
    QLineEdit* txtSMS_3 = nullptr;      // originator
    QCheckBox* chkParola = nullptr;
    QPushButton* cmdLogin = nullptr;
    QPushButton* cmdLogOut = nullptr;
    QLabel* imgRed = nullptr;
    QLabel* imgGreen = nullptr;
    QLabel* lblKredi = nullptr;
    QGroupBox* fraUst = nullptr;
    std::array<data::DataCombo*, 4> dbcListe{}; // Grup, Grup2, Donem, Semt
    QComboBox* cmbHesapTipi = nullptr;
    QLabel* lblCharekter = nullptr;
    std::array<QRadioButton*, 2> optRapor{}; // general message, balance message
    QCheckBox* chkHesapAdi = nullptr;
    QTreeWidget* lwView = nullptr;
    QProgressBar* pbBar = nullptr;
    ui::PanelBar* sbBar = nullptr;
    QTimer* tmrCariDoldur = nullptr;
    QToolBar* ToolBar = nullptr;

    QString strSQL;
    QString varSonuc;

    // The "Sms Gonder" button of the toolbar, nullptr before the first activation.
    QAction* SmsGonderButton() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void cmdLogin_Click();
    void cmdLogOut_Click();
    void SetLoggedIn(bool on);
    sms::Filtre Filtreler() const;
    void tmrCariDoldur_Timer();
    void SendMessages();
    void TickAll(bool on);
    void ShowResult(const QString& answer, int istek);
    void RememberLogin();
    bool EnsureGateway();
    bool AskGateway(std::function<QString(Gateway&)> request, std::function<void(const QString&)> answered);
    void Sent(const failure::Result<QString>& answer);
    QString UserNameWithSuffix() const;
    QString PasswordKey() const;

    // Shared with the work that sends through it, which may outlive the screen by a moment.
    std::shared_ptr<Gateway> objSMS;
    void (*m_setStop)(int (*)(void*), void*) = nullptr;
};
