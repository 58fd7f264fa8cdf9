#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolBar;

namespace data {
class DataCombo;
class RecordSource;
} // namespace data
namespace ui {
class PanelBar;
}

// The stock card: defines, corrects, deletes and steps through the rows of tblStok.
class frmStokTanitimi : public Screen {
    Q_OBJECT

public:
    frmStokTanitimi();

    // True: a new empty card is started after loading and after each saved card.
    bool blnAddNewMode = false;

    // Makes the first card with this code the current card.
    void FindStock(const QString& StokID);
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    std::array<QLineEdit*, 19> txtFields{}; // 8, 10 and 17 are not line boxes
    QPlainTextEdit* txtNote = nullptr;      // txtFields(8), the multi-line note
    std::array<data::DataCombo*, 4> dbcListe{};
    QComboBox* cmbListe = nullptr;
    QCheckBox* chkKDVDahil = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    ui::PanelBar* stbBar = nullptr;
    data::RecordSource* datStok = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void datStok_Reposition();
    void RefreshTotals();
    void Save();
    void Delete();
    void PrintList();
    void OpenLedger();
    void StartNewCard();
    void ApplyToolbarState();
    void RequeryLists();
    void FormatAmountBox(QLineEdit* box);
    void FormatQuantityBox(QLineEdit* box);
    bool Pending() const;
    bool Empty() const;
    void ShowError(const QString& description);

    QTimer* m_startTimer = nullptr;
};
