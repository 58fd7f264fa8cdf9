#pragma once

#include "platform/ui/Screen.h"

class QCheckBox;
class QLineEdit;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data

// Quick price editing: prices and VAT of many stock cards typed straight into a grid bound to tblStok.
class frmHizliFiyatlandir : public Screen {
    Q_OBJECT

public:
    frmHizliFiyatlandir();
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    data::DataCombo* dbFirma = nullptr;
    data::DataCombo* dbGrup = nullptr;
    QCheckBox* chkEldeki = nullptr;
    data::DataGrid* grStok = nullptr;
    data::RecordSource* datStok = nullptr;
    QLineEdit* txtBul = nullptr;
    QLabel* lblRecords = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void ReadList(const QString& sortField = QStringLiteral("Adi"));
    bool StorePending();
};
