#pragma once

#include "platform/ui/Screen.h"

#include <array>
#include <vector>

class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
}

// The official sales record: every line of every official sale, narrowed by stock and account
// criteria and a date range, printed as a report; a line opens its sale.
class frmIlacSatisKayitRaporu : public Screen {
    Q_OBJECT

public:
    frmIlacSatisKayitRaporu();

    void RunSearch();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // (0) stock code, (1) product name, (2) manufacturer, (3) stock group, (4) product group, (5) account name
    std::vector<data::DataCombo*> dbcListe;
    std::array<ui::DatePicker*, 2> dtTarih{};
    data::DataGrid* grStok = nullptr;
    data::RecordSource* datDefter = nullptr;
    QToolBar* ToolBar = nullptr;

    bool blnAranmis = false; // a search has completed since the screen loaded
    QString strSiralama;
    QString strSQL; // the statement of the last search

    // The caption of the active criteria for the report.
    QString BuildCriteria() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void OpenSale();
    void ShowError(const QString& description);
    // The sales' list is read: the search is the last one.
    void SalesRead();
    bool m_loading = false;
    QString m_aranan; // the statement of the search asked for last
};
