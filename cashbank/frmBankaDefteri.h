#pragma once

#include "cashbank/mdlBanka.h"
#include "platform/ui/Screen.h"

#include <QDate>

#include <array>
#include <optional>

class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
}

// The bank ledger: every line that touches one of the dealer's bank accounts (bank movements,
// card instalments, cheques through the bank), read as one statement (and written into the work
// table tblCariDefter for the report), with
// filters by account, dates and direction and the totals of the listed lines.
class frmBankaDefteri : public Screen {
    Q_OBJECT

public:
    frmBankaDefteri();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    // Gathers the lines again and shows them with the filters.
    void SuckDatas();

    std::array<data::DataCombo*, 1> dbcListe{};   // (0) bank account
    std::array<ui::DatePicker*, 2> dtTarih{};     // (0) first (1) last date
    std::array<QRadioButton*, 3> optKriter{};     // paid in, withdrawn, all
    data::DataGrid* grKasa = nullptr;
    data::RecordSource* datDefter = nullptr;
    QLabel* lblYatan = nullptr;
    QLabel* lblCekilen = nullptr;
    QLabel* lblToplam = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    // Shows the gathered lines with the filters and the sort; the work table is not rebuilt.
    void ShowLines();
    void Delete();
    void PrintList();
    void HeadClick(int ColIndex);
    void ShowError(const QString& description);
    // Shows the totals of the lines shown now, once.
    void ShowTotals();
    // Adds the lines of the next kind to the totals, true while kinds are left; the last one shows them.
    bool SumNextKind();
    QString m_sort;
    std::optional<QString> m_totalsOf; // the filter clause whose totals are not shown yet
    BankaDefteriToplam m_sums;
    int m_summedKinds = 0;
    QString m_genelSql;
    QString m_lines; // the gathered lines' statement, in brackets
    QDate m_first;
    QDate m_last;
    bool m_showingError = false;
};
