#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <array>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace data {
class DataCombo;
}
namespace ui {
class PanelBar;
}

// Records one transfer of a quantity of a stock item from one warehouse to another (tblDepoIslem).
class frmDepoTransfer : public Screen {
    Q_OBJECT

public:
    frmDepoTransfer();

    // Set by the opener before it shows the screen: correct the stored transfer lngRecordNumber.
    bool blnEditMode = false;
    qint32 lngRecordNumber = 0;
    // The screen that opened this one; "frmDepoDefteri" refreshes the ledger on closing.
    QString Tag;

    // Opens the transfer table and empties the date, quantity and note; in edit mode shows the
    // transfer being corrected. An open screen is prepared again when the ledger asks for another
    // transfer.
    void PrepareTransfer();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    QLineEdit* mskTarih = nullptr;
    std::array<data::DataCombo*, 3> dbcListe{}; // (0) target, (1) stock item, (2) source
    QLineEdit* txtMiktar = nullptr;             // txtFields(1)
    QPlainTextEdit* txtNote = nullptr;          // txtFields(0)
    QToolBar* Toolbar = nullptr;
    ui::PanelBar* sbBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFromLedger();
    void SaveTransfer();
    bool Refuse(const QString& message, QWidget* focus);
    // The id of the name in a list: DepoID for lists 0 and 2, StokID for list 1; 0 / "0" when the
    // text is empty or names no row.
    QString GetListeID(int Index);
    void ShowAvailability();
    void OpenFinder();
    void TidyDate();
    void TidyQuantity();
    void ShowError(const QString& description);

};
