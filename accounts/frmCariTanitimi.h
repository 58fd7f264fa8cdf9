#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
struct CariKarti;

namespace data {
class DataCombo;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
class PanelBar;
} // namespace ui

// The account card: creates, corrects, browses and deletes current accounts, shows the current
// account's balance and keeps the personnel details of staff accounts.
class frmCariTanitimi : public Screen {
    Q_OBJECT

public:
    frmCariTanitimi();

    // True: a new empty account is started after opening and after each stored account.
    bool blnAddNewMode = false;

    // Makes the first account with this code current; without one the current account stays.
    void FindPerson(const QString& CariID);
    // Applies blnAddNewMode to a card that is already open: starts a new account, or drops one.
    void ApplyMode();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    std::array<QLineEdit*, 16> txtFields{}; // 13 and 14 are the multi-line boxes below
    QPlainTextEdit* txtAdres = nullptr;      // txtFields(14)
    QPlainTextEdit* txtAciklama = nullptr;   // txtFields(13)
    std::array<data::DataCombo*, 5> dbcListe{}; // 0 Semt, 1 Grup, 2 Donem, 3 Grup2, 4 UrunAdi
    ui::DatePicker* dtTarih = nullptr;
    QComboBox* cmbFiyatGrubu = nullptr;
    QComboBox* cmbHesapTipi = nullptr;
    QCheckBox* chkKDVDahil = nullptr;
    QToolButton* pcbPersonel = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    ui::PanelBar* stbBar = nullptr;
    data::RecordSource* datCari = nullptr;
    QTimer* tmrInitalize = nullptr;
    QTimer* tmrPersonel = nullptr;

    // A new account is being entered.
    bool adding() const { return m_adding; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void datCari_Reposition();
    void ShowRecord();
    void ShowBalance();
    void StartNewRecord();
    void DropNewRecord();
    void ApplyToolbarState();
    void cmbHesapTipi_Change();
    void pcbPersonel_Click();
    void CheckNumberBox(QLineEdit* box);
    void CheckDateBox(QLineEdit* box);
    CariKarti ReadCard();
    void Save();
    void Delete();
    void OpenFinder();
    void PrintList();
    void OpenLedger();
    void Browse(bool forward);
    bool Empty() const;
    void ShowError(const QString& description);

    bool m_adding = false;
};
