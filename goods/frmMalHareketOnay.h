#pragma once

#include "goods/frmMalHareket.h"
#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Currency.h"
#include "platform/ui/Screen.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}

// The confirmation of a goods document ("CARİ HAREKET ÜST BİLGİLERİ"): the totals of the entry
// screen's lines, the header values to complete, the print choice; F5 checks, stores and prints the
// document and clears the entry screen, Esc goes back to the lines.
class frmMalHareketOnay : public Screen {
    Q_OBJECT

public:
    frmMalHareketOnay();

    // Set by the entry screen before it shows the dialog.
    dao::Currency CurToplam;
    dao::Currency curKdvSizToplam;
    bool blnEditMode = false;
    qint32 lngRecordNumber = 0;
    // The payment documents of a cheque, bond or card payment are recorded.
    bool blnEvrakKaydi = false;

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    // Stores (or, for the invoice alone, only prints) the document, prints it as chosen, remembers
    // the print choice and reloads the account on the entry screen. False after showing the error
    // when nothing was stored.
    bool HareketKaydet();

    // The payment documents of a cheque (2), bond (3) or card (4) payment; true once they are
    // recorded (blnEvrakKaydi). The payment document dialog connects here.
    static inline std::function<bool(frmMalHareketOnay&, int TypeOfDocument)> ShowOdemeKayit;

    QToolBar* Toolbar = nullptr;
    QLabel* lblLabel_5 = nullptr;  // grand total
    QLabel* lblLabel_18 = nullptr; // total without VAT
    QLabel* lblLabel_21 = nullptr; // discount amount
    QLabel* lblLabel_23 = nullptr; // VAT total
    // 0 invoice no, 1 waybill no, 2 reference, 3 discount amount, 4 discount rate, 6 down payment,
    // 7 field size, 8 crop, 9 copies; 5 (the note) is txtFields_5.
    std::array<QLineEdit*, 10> txtFields{};
    QPlainTextEdit* txtFields_5 = nullptr;
    std::array<QComboBox*, 2> cmbText{};     // 0 kind, 1 payment type
    std::array<QLineEdit*, 3> mskText{};     // 0 document date, 1 waybill date, 2 due date
    std::array<data::DataCombo*, 3> dbcText{}; // 0 cash box, 1 salesperson, 2 warehouse
    QCheckBox* chkKasasiz = nullptr;
    QCheckBox* chkGonder = nullptr;
    QCheckBox* chkFatura = nullptr;
    QCheckBox* chkFiyatsiz = nullptr;
    std::array<QRadioButton*, 3> optYazici{};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepareDefaults();
    void LoadHareketUst();
    void FillBelgeNo();
    void CalcToplamlar();
    void cmbText_Click();
    void optYazici_Click();
    void chkFatura_Click();
    void DiscountRateChanged();
    void DiscountAmountLeft();
    void txtFields_LostFocus(int Index);
    void Confirm();
    bool OdemeBelgeleri(int TypeOfDocument);
    void PrintDocument(const GoodsDocumentFigures& figures, qint32 HareketID);
    std::vector<GoodsLine> EntryLines() const;
    GoodsDocumentInput DocumentInput() const;
    double Rate() const;
    void ShowError(const QString& description);

    QString m_defDonum;
    QString m_defUrun;
};

// Opens the confirmation for what the entry screen hands over (frmMalHareket's F5).
void ShowMalHareketOnay(const GoodsHandover& handover);
