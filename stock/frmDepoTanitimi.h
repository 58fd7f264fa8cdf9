#pragma once

#include "shell/CardScreen.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The warehouse card: the list of tblDepo with the current warehouse's fields, changed only after
// the records are unlocked.
class frmDepoTanitimi : public CardScreen {
    Q_OBJECT

public:
    frmDepoTanitimi();

    std::array<QLineEdit*, 3> txtFields{}; // (0) name, (2) responsible person
    QPlainTextEdit* txtAdres = nullptr;    // txtFields(1)
    QPlainTextEdit* txtNote = nullptr;     // txtFields(13)
    QCheckBox* chkArac = nullptr;
    QCheckBox* chkDefault = nullptr;       // shows the flag; only the "..." button sets it
    QPushButton* cmdDefault = nullptr;
    data::DataGrid* grDepo = nullptr;
    data::RecordSource* datDepo = nullptr;

protected:
    QWidget* NameField() const override;
    bool ValidateRecord() override;
    bool MayDelete(qint64 key) const override { return key != 1; }
    QString DeleteQuestion() const override;
    void Report() override;
    void SetEditable(bool on) override;
    void ShowCurrent() override;
};
