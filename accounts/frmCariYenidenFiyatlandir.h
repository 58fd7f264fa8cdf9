#pragma once

#include "platform/ui/Screen.h"

#include <QString>

#include <array>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace data {
class DataGrid;
class RecordSource;
} // namespace data

// Re-pricing of one account's stored goods lines in a date range: to a price level of the cards,
// or by a percentage, with the lines it will change shown beforehand.
class frmCariYenidenFiyatlandir : public Screen {
    Q_OBJECT

public:
    frmCariYenidenFiyatlandir();

    // The screen that opened this one ("frmCariHesapDefteriGenel" or empty).
    QString strSource;

    // The load-account entry: for box 0 and the Enter character loads the account in the box.
    void txtFields_KeyPress(int Index, int KeyAscii);
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    // The re-pricing of the loaded account, after its question.
    void cmdUygula_Click();

    QLineEdit* txtFields_0 = nullptr;
    QLineEdit* txtFields_1 = nullptr;
    QLabel* lblEtiket_9 = nullptr;
    QLabel* lblEtiket_5 = nullptr;
    QLabel* lblEtiket_12 = nullptr;
    QLabel* lblEtiket_4 = nullptr;
    data::DataGrid* drStok = nullptr;
    data::RecordSource* datStok = nullptr;
    QDateEdit* dtTarih1 = nullptr;
    QDateEdit* dtTarih2 = nullptr;
    std::array<QRadioButton*, 2> optOptions{};
    QComboBox* cmbFiyat = nullptr;
    QPushButton* cmdUygula = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& Cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadCari(const QString& code);
    void ShowSatisListesi(const QString& sortField);
    void optOptions_Click(int index);

    QString m_loadedCode; // the account the preview and the apply work on
};
