#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace data {
class DataCombo;
}

// The bank movement entry: one new movement of one of the dealer's bank accounts, of one of the
// five kinds; the screen stays open for the next one.
class frmBankaYeniHareket : public Screen {
    Q_OBJECT

public:
    frmBankaYeniHareket();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    QLineEdit* mskTarih = nullptr;
    std::array<QComboBox*, 2> cmbListe{};          // (1) kind
    std::array<data::DataCombo*, 4> dbcListe{};    // (0) cash box (1) bank account (2) current account (3) source account
    std::array<QLineEdit*, 5> txtFields{};         // (1) charge (2) paid in (3) withdrawn (4) transfer account no
    QPlainTextEdit* txtAciklama = nullptr;         // txtFields(0)
    QLabel* lblKasa = nullptr;
    QLabel* lblBanka = nullptr;
    QLabel* lblYatan = nullptr;
    QLabel* lblCekilen = nullptr;
    QToolBar* Toolbar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormuHazirla();
    void KindLayout();
    void BankaHareketiKaydet();
    void ShowError(const QString& description);
};
