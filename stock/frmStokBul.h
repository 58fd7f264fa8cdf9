#pragma once

#include "platform/ui/Screen.h"

#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QTimer;
class QToolBar;

namespace data {
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class PanelBar;
}

// The stock finder: narrows the list of stock cards by typing, filtering and sorting and hands the
// chosen item back to the screen named in strKaynakForm. The list with its quantities is read once
// per opening; typing, filters and sorting work on it in memory.
class frmStokBul : public Screen {
    Q_OBJECT

public:
    frmStokBul();

    qint16 intGridSatir = 0; // the goods entry's line that receives the chosen item
    QLineEdit* txtKriter = nullptr; // the typed search text (hidden)

    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    void LocalToolBar() override;

    data::DataGrid* grStok = nullptr;
    data::RecordSource* datStok = nullptr;
    QCheckBox* chkSifir = nullptr;
    ui::PanelBar* stBar = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    QTimer* tmrFormInitalize = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Condition {
        int field = -1;
        QString folded;  // text fields: the value in Turkish upper case
        double number = 0;
        bool asText = true;
    };
    struct Search {
        int field = -1;
        QString folded;
    };
    struct FoldedColumn {
        std::vector<QString> text;
        std::vector<char> null;
    };

    bool LoadList();
    void ReadList();
    void tmrFormInitalize_Timer();
    void grStok_HeadClick(int ColIndex);
    void Choose();
    void FilterByCell();
    void ShowAll();
    void OpenLedger();
    void Backspace();
    void DeleteStock();
    void TypeAhead(int KeyCode, int Shift);
    void SearchTypedText();
    void SetColumnCaptions();
    void ShowSearchColumn();
    void SearchCurrentColumn();
    int CurrentField() const;
    bool IsTextField(int field) const;
    const FoldedColumn& Folded(int field);
    const std::vector<int>& SortedBy(int field);
    void ShowError(const QString& description);

    QString m_sortField;
    std::vector<Condition> m_filters;
    std::optional<Search> m_search;
    std::map<int, FoldedColumn> m_folded;
    std::map<int, std::vector<int>> m_sorted;
};
