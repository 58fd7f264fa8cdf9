#pragma once

#include "platform/ui/Screen.h"

#include <QPointer>

#include <array>

struct CekSenetToplami;
class QComboBox;
class QRadioButton;
class QToolBar;

namespace data {
class Work;
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
class PanelBar;
} // namespace ui

// The register of every cheque and bond, received or given: filters, totals, delete, correction
// in the payment screen, status change and the report.
class frmCekSenetIslemleri : public Screen {
    Q_OBJECT

public:
    frmCekSenetIslemleri();

    // Rebuilds the list from the filters: the grid, then its totals.
    void PrepareSQL();
    // Selects entry n (0 to 4) of the status list and rebuilds the list.
    void SelectStatus(int n);
    // Shown from the menu with entry n (0 to 4; 5 keeps the one chosen) of the status list: the
    // list is read once, with it.
    void ShowStatus(int n);
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // (0) account group, (1) account name, (2) district, (3) bank
    std::array<data::DataCombo*, 4> dbcListe{};
    // (0) account type, (1) document status
    std::array<QComboBox*, 2> cmpTipi{};
    // (0) cheques, (1) bonds, (2) both
    std::array<QRadioButton*, 3> optEvrak{};
    // movement date from, to; due date from, to
    std::array<ui::DatePicker*, 4> dtTarih{};
    data::DataGrid* grCekSenet = nullptr;
    data::RecordSource* datCekSenet = nullptr;
    QLabel* lblAlinan = nullptr;
    QLabel* lblVerilen = nullptr;
    QLabel* lblNet = nullptr;
    ui::PanelBar* sbBar = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    QString ListSql() const;
    QString PrepareCriteria() const;
    void ListRead();
    void ReadTotals();
    void ShowTotals(const CekSenetToplami& t);
    void grCekSenet_HeadClick(int ColIndex);
    void ShowCurrent();
    void EditDocument();
    void NewPayment();
    void DeleteDocument();
    void ChangeStatus();
    void PrintReport();
    bool Empty() const;
    void ShowError(const QString& description);

    QString strSQL;
    int m_reads = 0; // the lists read so far
    QPointer<data::Work> m_totalsWork;
};
