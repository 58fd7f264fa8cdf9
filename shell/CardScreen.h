#pragma once

#include "platform/data/DataGrid.h"
#include "platform/ui/Screen.h"

#include <QVariant>
#include <array>

class QRadioButton;
class QTimer;
class QToolBar;

namespace data {
class RecordSource;
}

// What the card screens of one table share (warehouses, cash boxes, bank accounts): the list of
// the table in a grid under the current row's fields, opened locked (read-only) with the lock
// switch between a read-only and an updatable list, the record counter, new (F3), delete (F4),
// save (F5), the filter by the grid's current cell (F7), all rows by name (F10), the header sort,
// the "..." buttons that make the current row the only default one, and the list report (F9).
// A card gives its fields, its name check, its delete rule and its messages.
class CardScreen : public Screen {
    Q_OBJECT

public:
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    std::array<QRadioButton*, 2> optLocking{};
    QLabel* pcbLocking = nullptr;
    QLabel* lblRecords = nullptr;
    QToolBar* ToolBar = nullptr;

    bool unlocked() const { return m_unlocked; }
    // The filter as the report shows it, its conditions joined by " and "; "" when none.
    QString filter() const;
    QString sort() const { return m_sort; }
    // The list statement with its filter and sort written out, as the report reads it.
    QString listSql() const { return m_listSql; }

protected:
    struct Table {
        QString name;                     // tblDepo
        QString key;                      // DepoID
        QList<data::GridColumn> columns;  // every field in table order, titled with its caption
    };
    CardScreen(const QString& title, const QString& gridName, const QString& sourceName, Table table);

    // Header band with the record counter, toolbar, lock options, the card's own fields, and the
    // grid in a frame with its caption; the grid takes the height the fields leave, the fields'
    // boxes of several lines taking two.
    void LayOut(QWidget* fields, const QString& listCaption);

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // Opens the list with the filter and the sort, updatable only while unlocked; a new row not
    // yet stored is dropped.
    bool RefreshList();
    bool RefuseWhileLocked();
    bool Adding() const;
    bool Empty() const;
    qint64 CurrentKey() const;
    void ShowError(const QString& description);
    // The "..." button of a yes/no flag: the current row becomes the only one with it set, then the
    // list is read again by name with the filter kept.
    void MakeDefault(const QString& flagField);
    // Writes the list statement into Genel and prints it with its filter and sort as Criteria.
    void PrintList(const QString& reportFile);

    // The list the lock switch opens; empty: the filtered and sorted list.
    virtual QString LockSwitchSql() const { return {}; }
    virtual QWidget* NameField() const = 0;
    // Shows the card's message and puts the focus on the name when the row may not be stored.
    virtual bool ValidateRecord() = 0;
    virtual bool MayDelete(qint64 key) const
    {
        Q_UNUSED(key)
        return true;
    }
    virtual QString DeleteQuestion() const = 0;
    virtual void Report() {}
    // The fields take changes only while unlocked.
    virtual void SetEditable(bool on) = 0;
    // The current row changed: the card shows what its bindings do not (the default flags).
    virtual void ShowCurrent() {}
    virtual void AfterSave() {}

    data::DataGrid* m_grid = nullptr;
    data::RecordSource* m_list = nullptr;
    const Table m_table;

private:
    struct Condition {
        QString field;
        QVariant value; // bound; null: "is null"
        QString text;   // as the report shows it
    };
    void optLocking_Click(int Index);
    void HeadClick(int ColIndex);
    void Reposition();
    void NewRecord();
    void Save();
    void Delete();
    void FilterByCell();
    void ShowLockPicture();
    bool OpenList(const QString& sql, const dao::Params& params);

    bool m_unlocked = false;
    std::vector<Condition> m_filter;
    QString m_sort;
    QString m_listSql;
    QTimer* m_startTimer = nullptr;
};
