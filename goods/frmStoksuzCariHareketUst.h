#pragma once

#include "goods/mdlStoksuzHareket.h"
#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}

// The header of a stockless sale or purchase: kind, payment type, down payment, due date, cash
// box, reference, note, date and print choice. F5 stores the document of the stockless entry
// screen, prints its delivery or waybill note when asked and empties the entry's grid.
class frmStoksuzCariHareketUst : public Screen {
    Q_OBJECT

public:
    frmStoksuzCariHareketUst();

    // Set by the entry screen before it shows the dialog.
    dao::Currency CurToplam;
    bool blnEditMode = false;
    qint32 lngRecordNumber = 0;

    void LocalToolBar() override;
    // Stores the document shown, prints the note when chosen, remembers the print choice and
    // reloads the account on the entry screen; false, with the message shown, when it stopped.
    bool HareketKaydet();

    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QToolBar* ToolBar = nullptr;
    QLabel* lblLabel_5 = nullptr;               // the total
    std::array<QComboBox*, 2> cmbText{};        // (0) "SATIŞ"/"ALIŞ", (1) "AÇIK HESAP"/"NAKİT"
    std::array<QLineEdit*, 3> mskText{};        // (0) transaction date, (2) due date; (1) unused
    data::DataCombo* dbcText_0 = nullptr;       // cash box
    QLineEdit* txtFields_2 = nullptr;           // reference
    QLineEdit* txtFields_5 = nullptr;           // note
    QLineEdit* txtFields_6 = nullptr;           // down payment
    QLineEdit* txtFields_9 = nullptr;           // copies
    std::array<QRadioButton*, 3> optYazici{};   // (0) no output, (2) delivery note; (1) unused
    QCheckBox* chkFiyatsiz = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PrepareDefaults(); // false once a failure is shown
    bool LoadHareketUst();
    void DownPaymentRule();
    void PrintChoice();
    void Store();
    void ShowError(const QString& description);
    failure::Result<std::optional<qint32>> GetComboID();
    failure::Result<StoksuzBelge> Belge();

    // The stored document this opening works on: the one being corrected, or the one a first F5
    // stored before a later step stopped, so that another F5 replaces it rather than adding it again.
    std::optional<StoredStoksuzBelge> m_stored;
};
