#pragma once

#include "platform/ui/Screen.h"

#include "platform/dao/Currency.h"

#include <array>
#include <optional>

class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
}

// The ledger of warehouse transfers: lists tblDepoIslem with the names of the item and of both
// warehouses by the chosen criteria, totals, deletes, opens transfers for correction and prints.
class frmDepoDefteri : public Screen {
    Q_OBJECT

public:
    frmDepoDefteri();

    // Reads the transfers again with the current criteria; the grid and the total follow.
    void PrepareSQL();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // (0) source warehouse, (1) target warehouse, (2) stock item, (3) manufacturer, (4) stock group
    std::array<data::DataCombo*, 5> dbcListe{};
    std::array<ui::DatePicker*, 2> dtTarih{}; // first and last date
    data::DataGrid* grDepo = nullptr;
    data::RecordSource* datDefter = nullptr;
    QLabel* lblToplam = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    QStringList Conditions() const;
    QString LedgerSql() const;
    QString BuildCriteria() const;
    void grDepo_HeadClick(int ColIndex);
    void OpenLedger(const QString& sortField);
    void LedgerRead(bool opened);
    void OpenEntry(bool correction);
    void DeleteTransfer();
    void PrintLedger();
    bool Empty() const;
    void ShowError(const QString& description);
    bool SumNextStep();

    QString strSQL;
    QString m_readTotalOf; // m_totalOf of the list being opened
    QString m_totalOf; // the sum of a range of transfer numbers under the list's criteria
    std::optional<qint64> m_summedUpTo;
    qint64 m_totalLast = 0;
    dao::Currency m_total;
};
