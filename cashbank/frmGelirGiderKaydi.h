#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QToolBar;

namespace data {
class DataCombo;
}

// Income and expense entry: money into or out of a cash box without a current account, one row of
// tblKasaIslem; also corrects an entry that the cash ledger opens.
class frmGelirGiderKaydi : public Screen {
    Q_OBJECT

public:
    frmGelirGiderKaydi();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    // Set by the opener before it shows the screen.
    QString strKasaKaynak;        // "frmKasaIslemleri": the cash ledger is refreshed on closing
    bool blnEditMode = false;     // edit the entry lngRecordNumber
    qint32 lngRecordNumber = 0;   // KasaIslemID

    // Loads the entry lngRecordNumber when blnEditMode is set, replacing what the screen holds.
    void LoadEntry();

    std::array<QLineEdit*, 3> MskEdit{};          // (0) date (1) payment (2) collection
    std::array<data::DataCombo*, 2> dbcListe{};   // (0) operation name (1) cash box
    QLineEdit* txtAciklama = nullptr;
    QCheckBox* chkMaliyet = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Prepare();
    void Save();
    void ShowError(const QString& description);
    qint32 m_editing = 0; // the entry shown for correction, 0 for a new one
};
