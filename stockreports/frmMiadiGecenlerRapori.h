#pragma once

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QToolBar;

namespace data {
class DataGrid;
class RecordSource;
} // namespace data

// Per product and expiry date: quantities bought, sold and left, for the expiry dates on or
// before (or on or after) a date; printed as a report.
class frmMiadiGecenlerRapori : public Screen {
    Q_OBJECT

public:
    frmMiadiGecenlerRapori();

    void SearchExpiry();
    void PrintExpiryReport();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    // The "Rapor" button of the toolbar; F9 prints only while it is enabled.
    bool RaporEnabled() const;

    QLineEdit* mskTarih = nullptr;
    QPushButton* cmdOlcut = nullptr;
    data::DataGrid* DBGrid1 = nullptr;
    data::RecordSource* datStok = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetRapor(bool enabled);
    // The search's list is read (opened), or failed with its error shown.
    void ExpiryRead(bool opened);
    QString m_sql;
    QString m_searched; // the statement of the search asked for last
    bool m_raporEnabled = false;
};
