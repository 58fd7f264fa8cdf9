#pragma once

#include "platform/dao/Currency.h"
#include "platform/ui/Screen.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QPointer>

#include <array>
#include <optional>
#include <vector>

class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
class Work;
} // namespace data
namespace ui {
class DatePicker;
class PanelBar;
} // namespace ui

// The stock movement ledger: one row per goods line, filtered by stock-card attributes, warehouse,
// salesperson, dates and direction, with the quantities in, out and net in the status bar.
class frmStokDefteri : public Screen {
    Q_OBJECT

public:
    frmStokDefteri();

    // Rebuilds the conditions from the criteria and reads the ledger again.
    void PrepareSQL();
    // Opens the ledger on one item (the stock card's and the stock finder's F12).
    void ShowStock(const QString& StokID);
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // (0) stock code, (1) manufacturer, (2) stock group, (3) shelf, (4) active substance,
    // (5) product group, (6) product name, (7) warehouse name, (8) salesperson name
    std::vector<data::DataCombo*> dbcListe;
    std::array<ui::DatePicker*, 2> dtTarih{};
    std::array<QRadioButton*, 3> optSuzme{};
    data::DataGrid* grStok = nullptr;
    data::RecordSource* datDefter = nullptr;
    ui::PanelBar* stbBar = nullptr;
    QToolBar* ToolBar = nullptr;

    QString strKriter;
    QString strDefterSQL;
    bool blnHazir = false;
    dao::Currency curNet;
    // The sort column: empty (the lines' own order) until F10 or a column heading sets it.
    QString strSiralama;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    // Reads the ledger in the order of strSiralama; false when it could not (an error shown) or its
    // reading was stopped with Esc, the list as it was. sameLines: only the order changed, so the
    // totals read for the same criteria stay.
    bool DefterSorgula(bool sameLines = false);
    void DefterOkundu();
    // The totals and the row count of the list open now, read once as a work, right after its
    // first screenful is shown (or when F9 needs them first); false when it did not start.
    bool StartTotals();
    void ShowTotals();
    QString KriterBasligi() const;
    void OpenDocument();
    void DeleteLine();
    void PrintLedger();
    void ShowError(const QString& description);

    std::optional<StokDefteriToplam> m_toplam;
    StokDefteriKriter m_kriter;
    StokDefteriKriter m_toplamKriter;
    QString m_pendingStokID;
    bool m_loading = false;
    bool m_freshlyLoaded = false;
    bool m_printAfterTotals = false;
    bool m_printAfterWork = false; // F9 waits for another work's end
    QPointer<data::Work> m_totalsWork;
    // The read asked for last (DefterSorgula), taken once its lines are in.
    struct {
        QString sql;
        bool sameLines = false;
    } m_okunan;
};
