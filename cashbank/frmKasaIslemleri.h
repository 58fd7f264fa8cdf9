#pragma once

#include "cashbank/mdlKasa.h"
#include "platform/ui/Screen.h"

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

// The cash ledger: every movement of money through the cash boxes, filtered by box, operation,
// dates and direction, with its totals and the cash carried over from before the first date.
class frmKasaIslemleri : public Screen {
    Q_OBJECT

public:
    frmKasaIslemleri();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    // Applies the criteria, recomputes the totals and the carried cash, and reads the grid again.
    void SuckDatas();

    std::array<data::DataCombo*, 2> dbcListe{};     // (0) cash box (1) operation name
    std::array<ui::DatePicker*, 2> dtTarih{};       // (0) first (1) last date
    std::array<QRadioButton*, 3> optKriter{};       // payments, collections, all
    data::DataGrid* grKasa = nullptr;
    data::RecordSource* datKasa = nullptr;
    QLabel* lblOdeme = nullptr;
    QLabel* lblTahsilat = nullptr;
    QLabel* lblNet = nullptr;
    QLabel* lblDevreden = nullptr;
    QLabel* lblToplam = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Delete(int Shift);
    void OpenRow();
    void PrintList();
    void HeadClick(int ColIndex);
    void ShowError(const QString& description);
    // Shows the totals of the list open now, once.
    void ShowTotals();
    QString m_genelSql;
    // The criteria of the list open now whose totals are not shown yet.
    std::optional<KasaDefteriFiltre> m_totalsOf;
    std::optional<QDate> m_totalsFrom;
    // The read asked for last, taken once its lines are in.
    struct {
        KasaDefteriFiltre filtre;
        std::optional<QDate> ilk;
    } m_okunan;
    void LinesRead();
    bool m_refreshing = false;
    bool m_showingError = false;
    bool m_freshlyLoaded = false;
};
