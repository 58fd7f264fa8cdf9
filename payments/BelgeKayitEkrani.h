#pragma once

#include "payments/mdlOdeme.h"
#include "platform/ui/Screen.h"

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace data {
class DataCombo;
}

// The document dialog shared by the payment screen and the invoice payment: the cheque or bond
// frame (number, due date, bank, status, note) or the card frame (card number, settlement date,
// instalments, POS bank account, commission, note), with the proposals of the POS account. What
// a confirmation does is the subclass's.
class BelgeKayitEkrani : public Screen {
    Q_OBJECT

public:
    // 2 cheque, 3 bond, 4 card; set by the opener before the dialog is shown.
    quint8 TypeOfDocument = 2;

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    std::array<QGroupBox*, 2> fraBelge{};
    QLineEdit* txtBelgeNo = nullptr;     // txtFields(0)
    QPlainTextEdit* txtBelgeNot = nullptr; // txtFields(1)
    QPlainTextEdit* txtKartNot = nullptr;  // txtFields(2)
    QLineEdit* txtKartNo = nullptr;      // txtFields(3)
    QLineEdit* txtKesinti = nullptr;     // txtFields(4)
    QLineEdit* txtTaksit = nullptr;      // txtFields(5)
    std::array<QLineEdit*, 2> mskText{}; // (0) due date, (1) settlement date
    QCheckBox* chkTaksit = nullptr;
    data::DataCombo* dbcPosBanka = nullptr; // dbcText(1)
    data::DataCombo* dbcBanka = nullptr;    // dbcText(2)
    QComboBox* cmbDurum = nullptr;          // cmbText(0)
    QToolBar* Toolbar = nullptr;

protected:
    BelgeKayitEkrani();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool Kart() const { return TypeOfDocument == 4; }
    // The amount the commission is proposed on.
    virtual dao::Currency ProposalAmount() const = 0;
    // Runs after the defaults and the proposal while the dialog loads (the stored values of an edit).
    virtual void LoadStored() {}
    // The confirmation; false keeps the dialog open.
    virtual bool HareketKaydet() = 0;
    // Esc, before the dialog closes.
    virtual void Cancelled() {}

    // Puts a name into a list, adding it when the list lacks it.
    static void SelectName(QComboBox* box, const QString& name);
    // The values of the card frame; nullopt after a message when a box does not convert.
    std::optional<PosFisi> ReadPosFisi();
    // The due date of the cheque or bond; invalid after a message when it is not a date.
    QDate ReadVade();
    void ShowError(const QString& description);

    std::vector<PosBankasi> posBanks;

private:
    void Propose();
    void Confirm();
    void TidyDate(QLineEdit* box);
    void TidyKesinti();
    void TidyTaksit();
};
