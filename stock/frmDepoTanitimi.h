#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;

namespace data {
class DataGrid;
class RecordSource;
} // namespace data

// The warehouse card: the list of tblDepo with the current warehouse's fields, changed only after
// the records are unlocked.
class frmDepoTanitimi : public Screen {
    Q_OBJECT

public:
    frmDepoTanitimi();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    std::array<QLineEdit*, 3> txtFields{}; // (0) name, (2) responsible person
    QPlainTextEdit* txtAdres = nullptr;    // txtFields(1)
    QPlainTextEdit* txtNote = nullptr;     // txtFields(13)
    QCheckBox* chkArac = nullptr;
    QCheckBox* chkDefault = nullptr;
    QPushButton* cmdDefault = nullptr;
    std::array<QRadioButton*, 2> optLocking{};
    QLabel* pcbLocking = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    data::DataGrid* grDepo = nullptr;
    data::RecordSource* datDepo = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    bool Reload();
    void optLocking_Click(int Index);
    void cmdDefault_Click();
    void grDepo_HeadClick(int ColIndex);
    void datDepo_Reposition();
    void NewWarehouse();
    void Save();
    void Delete();
    void FilterByCell();
    void PrintList();
    bool RefuseWhileLocked();
    bool Adding() const;
    bool Empty() const;
    void ShowLockPicture();
    void ShowError(const QString& description);

    bool m_unlocked = false;
    QString m_filter;
    QString m_sort;
    QString m_listSql;
    QTimer* m_startTimer = nullptr;
};
