#pragma once

#include "payments/mdlOdeme.h"
#include "platform/ui/Screen.h"

#include <array>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}
namespace ui {
class PanelBar;
}

// Records one payment to, or one collection from, a current account in cash, by cheque, by bond or
// by card, shows the account's balance and payment totals, and opens a stored movement for
// correction.
class frmOdemeTahsilatKayit : public Screen {
    Q_OBJECT

public:
    frmOdemeTahsilatKayit();

    // Set by an opener before it shows the screen: correct the stored movement lngRecordNumber.
    bool blnEditMode = false;
    qint32 lngRecordNumber = 0;
    // The screen to refresh on closing.
    QString strOdemeTahsilatKaynak;
    // How a source screen is refreshed when this screen closes, by its name (the ledgers register
    // themselves here).
    static std::map<QString, std::function<void()>>& KaynakYenileyiciler();

    // Shows the stored movement with this HareketID for correction, whether the screen is open or
    // not, and remembers the screen to refresh on closing. Input typed on the open screen and not
    // saved is dropped only when the user agrees; false when he keeps it (nothing changes).
    bool LoadPayment(qint32 HareketID, const QString& kaynak);
    // LoadPayment, then shows the screen: modally when asked and the screen is not open yet, else
    // brought to the front (a window already open cannot become modal).
    void OpenPayment(qint32 HareketID, const QString& kaynak, bool modal);

    // Enter (13) in the account code box (Index 0) loads the account whose code it holds.
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // The stored movement being corrected (none for a new entry).
    const std::optional<KayitliOdeme>& StoredPayment() const { return m_stored; }
    // The card voucher confirmed in the document dialog, written by the next save.
    PosFisi BekleyenFis;
    // The code of the loaded account ("" when none is loaded).
    QString LoadedCariID() const { return m_cariID; }

    // (0) account code, (1) amount, (2) discount, (3) reference
    std::array<QLineEdit*, 4> txtFields{};
    QPlainTextEdit* txtNot = nullptr;           // txtFields(5)
    std::array<data::DataCombo*, 2> dbcListe{}; // (0) contact, (1) name
    std::array<QRadioButton*, 2> optCikis{};    // (0) collection, (1) payment
    QComboBox* cmbTipi = nullptr;               // cmbText(1)
    data::DataCombo* dbcKasa = nullptr;         // dbcText(0)
    QLineEdit* mskTarih = nullptr;              // mskText(0)
    QCheckBox* chkKasasiz = nullptr;
    QCheckBox* chkMaas = nullptr;
    QCheckBox* chkFaiz = nullptr;
    QCheckBox* chkYazici = nullptr;
    QLabel* lblAdres = nullptr;          // lblEtiket(8)
    QLabel* lblBakiyeBaslik = nullptr;   // lblEtiket(12)
    QLabel* lblBakiye = nullptr;         // lblEtiket(4)
    QLabel* lblTelefon = nullptr;        // lblEtiket(1)
    QLabel* lblMobil = nullptr;          // lblEtiket(2)
    ui::PanelBar* Bar = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResetEntry();
    void LoadCari(const QString& field, const QString& value);
    void ShowTotals();
    void ShowBalance();
    void LoadHareket();
    void Kaydet();
    bool OdemeKaydet();
    OdemeGirdisi Girdi() const;
    void PrintReceipt(const OdemeGirdisi& g);
    void FocusField(OdemeAlani field);
    void ShowError(const QString& description);
    void TidyAmount(QLineEdit* box);
    // The entry's fields as shown, to tell typed input from what a reset or a load put there.
    QStringList EntryTexts() const;

    QString m_cariID;
    QString m_adres, m_telefon, m_aciklama;
    std::optional<KayitliOdeme> m_stored;
    QStringList m_shown; // EntryTexts() after the last reset or load
};
