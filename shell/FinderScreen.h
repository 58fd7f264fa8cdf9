#pragma once

#include "platform/ui/Screen.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLineEdit;
class QTimer;
class QToolBar;

namespace data {
class DataGrid;
class RecordSource;
struct GridColumn;
} // namespace data
namespace ui {
class PanelBar;
}

// What the stock finder and the account finder share: the list is read once per opening, and the
// search typed key by key on the current column, the filters on a cell's value (F7), show all
// (F10) and the header sort work on it in memory, with Turkish case folding; the column current
// at a choice is kept in the company settings. A finder gives its list, what a chosen row hands
// back, and its delete and detail commands.
class FinderScreen : public Screen {
    Q_OBJECT

public:
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    void LocalToolBar() override;

    QLineEdit* txtKriter = nullptr; // the typed search text (hidden)
    data::DataGrid* grid = nullptr;
    data::RecordSource* source = nullptr;
    ui::PanelBar* stBar = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    QTimer* tmrFormInitalize = nullptr;

protected:
    // title: the header; gridName: the grid's object name; columnKey: the key of section Parametre
    // that keeps the current column at a choice.
    FinderScreen(const QString& title, const QString& gridName, const char* columnKey);

    // Reads the whole list into source; false after showing the error.
    virtual bool LoadList() = 0;
    // The work to do with the current row once the finder has closed; nothing for an empty action.
    virtual std::function<void()> HandBack() = 0;
    // Asks and deletes the current row; true when it was deleted.
    virtual bool DeleteRow() = 0;
    virtual void OpenLedger() = 0;
    // Whether a row of the recordset passes the finder's own conditions.
    virtual bool RowShown(int row) const
    {
        Q_UNUSED(row)
        return true;
    }
    // Whether RowShown may hide rows now (when not, the list is shown as read, on demand).
    virtual bool FiltersRows() const { return false; }
    // Whether a header click sorts on that field.
    virtual bool Sortable(const QString& field) const
    {
        Q_UNUSED(field)
        return true;
    }
    // The last opening steps, after the saved column is current.
    virtual void Opened() {}

    // The grid's columns; at opening each column without a header of its own is titled with its
    // field's caption in captionTable.
    void SetColumns(const QList<data::GridColumn>& columns, const QString& captionTable);
    // Applies the sort, the filters, the search and RowShown to the list read at opening.
    void ReadList();
    // Reads the list again and applies the criteria in force.
    void Reload();
    // Searches the current column with the whole typed text at once.
    void SearchCurrentColumn();
    void ShowError(const QString& description);
    bool ctrlTypes = true; // a letter typed with Ctrl held extends the search

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    struct Condition {
        int field = -1;
        QString folded; // text and date fields: the value as shown, in Turkish upper case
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

    void tmrFormInitalize_Timer();
    void HeadClick(int ColIndex);
    void Choose();
    void FilterByCell();
    void ShowAll();
    bool Backspace();
    void Delete();
    void TypeAhead(int KeyCode, int Shift);
    void SearchTypedText();
    void SetColumnCaptions();
    void ShowSearchColumn();
    void ShowRecordLabel();
    int CurrentField() const;
    bool IsTextField(int field) const;
    QString ShownText(int row, int field) const;
    const FoldedColumn& Folded(int field);
    const std::vector<int>& SortedBy(int field);

    QString m_columnKey;
    QString m_captionTable;
    QString m_sortField;
    std::vector<Condition> m_filters;
    std::optional<Search> m_search;
    std::map<int, FoldedColumn> m_folded;
    std::map<int, std::vector<int>> m_sorted;
};
