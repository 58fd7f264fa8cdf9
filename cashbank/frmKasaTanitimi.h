#pragma once

#include "shell/CardScreen.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The cash box card: the dealer's cash boxes of tblKasa and the default one; cash box 1 stays.
class frmKasaTanitimi : public CardScreen {
    Q_OBJECT

public:
    frmKasaTanitimi();

    std::array<QLineEdit*, 3> txtFields{}; // (0) name, (2) person in charge
    QPlainTextEdit* txtAciklama = nullptr; // txtFields(13)
    QCheckBox* chkDefault = nullptr;       // shows the flag; only the "..." button sets it
    QPushButton* cmdDefault = nullptr;
    data::DataGrid* grKasa = nullptr;
    data::RecordSource* datKasa = nullptr;

protected:
    QString LockSwitchSql() const override;
    QWidget* NameField() const override;
    bool ValidateRecord() override;
    bool MayDelete(qint64 key) const override { return key != 1; }
    QString DeleteQuestion() const override;
    void SetEditable(bool on) override;
    void ShowCurrent() override;
};
