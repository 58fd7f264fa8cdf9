#pragma once

#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <functional>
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
class KeptKeys;
class PanelBar;
} // namespace ui

// What the stock finder and the account finder share: the search typed key by key on the current
// column, the filters on a cell's value (F7), show all (F10) and the header sort, each run as the
// list statement again with its WHERE and ORDER BY (Turkish order), read on demand; the column
// current at a choice is kept in the company settings. A finder gives its list statement, what a
// chosen row hands back, and its delete and detail commands.
class FinderScreen : public Screen {
    Q_OBJECT

public:
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    void LocalToolBar() override;

    // The row the list opens on: the one whose key field holds key (a goods line's own card).
    void OpenOnKey(const QString& key);

    QLineEdit* txtKriter = nullptr; // the typed search text (hidden)
    data::DataGrid* grid = nullptr;
    data::RecordSource* source = nullptr;
    ui::PanelBar* stBar = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;
    QTimer* tmrFormInitalize = nullptr;

protected:
    // title: the header; gridName: the grid's object name; columnKey: the key of section Parametre
    // that keeps the current column at a choice; keyField: the field that tells rows apart, the
    // order of rows alike in the sort column.
    FinderScreen(const QString& title, const QString& gridName, const char* columnKey, const QString& keyField);

    // The list: rows is a statement whose columns the criteria and the sort name; computed (none when
    // empty) is the select list of columns worked out per row after the rows are chosen and sorted,
    // over the row named "l" (so that they are worked out for the rows read only); computedFields
    // names those columns.
    struct ListSql {
        QString rows;
        QString computed;
        QStringList computedFields;
    };
    virtual ListSql List() const = 0;
    // A condition of the finder's own on the whole list (computed columns too); none when empty.
    virtual QString ListCondition() const { return {}; }
    // Opens the statement in source; false after showing the error (the list keeps what it had).
    virtual bool OpenList(const QString& sql, const dao::Params& params);
    // After an opening of the list: its error shown, unless it was stopped with Esc; whether it opened.
    bool ListOpened(bool opened);
    // The work to do with the current row once the finder has closed; nothing for an empty action.
    virtual std::function<void()> HandBack() = 0;
    // Asks and deletes the current row; true when it was deleted.
    virtual bool DeleteRow() = 0;
    virtual void OpenLedger() = 0;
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
    // Opens the list with the sort, the filters, the search and the finder's condition in force.
    void ReadList();
    // Searches the current column with the whole typed text at once.
    void SearchCurrentColumn();
    void PasteSearchText();
    void ShowError(const QString& description);
    bool ctrlTypes = true; // a letter typed with Ctrl held extends the search

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    // One condition on a field: equal to a cell's value, or beginning with the typed text.
    struct Condition {
        enum Kind { Equals, BeginsWith };
        QString field;
        dao::FieldType type = dao::FieldType::Unknown;
        Kind kind = Equals;
        QVariant value;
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
    void SearchOn(int field);
    void SetColumnCaptions();
    void ShowSearchColumn();
    void ShowRecordLabel();
    int CurrentField() const;
    bool IsTextField(int field) const;
    QString ListStatement(dao::Params& params, bool sorted = true) const;

    QString m_columnKey;
    QString m_keyField;
    QString m_openOnKey;
    QString m_captionTable;
    QString m_sortField;
    std::vector<Condition> m_filters;
    std::optional<Condition> m_search;
    bool m_countAfterPaint = false; // the record label waits for the list's paint and count
    int m_readColumn = 0;            // the grid's column when the list was asked for
    bool m_opened = false;           // the one-shot completion of the opening has run
    ui::KeptKeys* m_keys = nullptr;  // keys typed before the finder can take them
    void ListRead();
};
