#pragma once

#include "accounts/mdlCariRaporlari.h"
#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QTimer;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class ColumnFooter;
class PanelBar;
} // namespace ui

// The trial balance: the accounts that match the criteria with their debit, credit, interest and
// net balance over their whole history, their totals, and the report with or without addresses.
class frmCariMizan : public Screen {
    Q_OBJECT

public:
    frmCariMizan();

    // F6: the selection and the computation.
    void CalcMizan();
    // F9: the report of the last computation.
    void PrintMizan();
    QString MizanCriteria() const;
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    std::array<data::DataCombo*, 4> dbcListe{}; // Grup, Grup2, Donem, Semt
    QComboBox* cmbHesapTipi = nullptr;
    QComboBox* cmbFiyatGrubu = nullptr;
    QCheckBox* chkFaiz = nullptr;
    QCheckBox* chkAdressiz = nullptr;
    QCheckBox* chkSifir = nullptr;
    std::array<QRadioButton*, 3> optMizan{};
    QProgressBar* pbBar = nullptr;
    data::DataGrid* grDefter = nullptr;
    data::RecordSource* datCariDefter = nullptr;
    // The number of accounts listed.
    ui::PanelBar* sbToplam = nullptr;
    // The sums of Borc, Alacak, KDV and Kdvsiz, under their columns.
    ui::ColumnFooter* ftrToplam = nullptr;
    std::array<QLabel*, 4> lblToplam{};
    QTimer* tmrStarter = nullptr;
    QToolBar* Toolbar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void ShowMizan(const failure::Result<MizanSonucu>& run);
    void ShowRows(const QString& orderField);
    // Whether the dealer is at this screen: the focus is on it, or nowhere while it is the active one.
    bool DealerIsHere() const;
    // The rows of the last computation into the shared work table, unless it holds them still;
    // false when the write failed (shown).
    bool WriteRows();
    // Puts the last computation's rows into the work table and the grid, where the table may have
    // been filled by another screen since.
    void PutRows();

    // The rows of the last computation. The work's computation hands them here; the work table
    // takes them on this screen, while the dealer is at it (another screen's rows may stand in it).
    std::vector<MizanSatiri> m_rows;
    bool m_computed = false;
    // The work table holds m_rows, and the focus has not left the screen since it was written.
    bool m_tableHolds = false;
    QString m_order = QStringLiteral("mHesapAdi");
};
