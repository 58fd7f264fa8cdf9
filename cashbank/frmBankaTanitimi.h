#pragma once

#include "shell/CardScreen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The bank account card: the dealer's bank accounts of tblBanka, the POS accounts among them and
// the default bank and POS accounts.
class frmBankaTanitimi : public CardScreen {
    Q_OBJECT

public:
    frmBankaTanitimi();

    std::array<QComboBox*, 1> dbcListe{};      // (0) bank name, from the bank-name list only
    std::array<QLineEdit*, 10> txtFields{};    // (1) manager (2) contact (3) account no (5) phone (6) fax
                                               // (8) commission rate (9) days
    QPlainTextEdit* txtAdres = nullptr;        // txtFields(4)
    QPlainTextEdit* txtAciklama = nullptr;     // txtFields(7)
    QCheckBox* chkPos = nullptr;
    QGroupBox* fraPos = nullptr;
    std::array<QCheckBox*, 2> chkDefault{};    // (0) default POS (1) default bank account; show only
    std::array<QPushButton*, 2> cmdDefault{};
    data::DataGrid* grBanka = nullptr;
    data::RecordSource* datBanka = nullptr;

protected:
    void Form_Load() override;
    QString LockSwitchSql() const override;
    QWidget* NameField() const override;
    bool ValidateRecord() override;
    QString DeleteQuestion() const override;
    void Report() override;
    void SetEditable(bool on) override;
    void ShowCurrent() override;
    void AfterSave() override;

private:
    void ReadBankNames();
};
