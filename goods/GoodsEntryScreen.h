#pragma once

#include "goods/LineEntry.h"
#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QToolBar;

namespace data {
class DataCombo;
class RecordSource;
} // namespace data
namespace ui {
class PanelBar;
}

// What the goods and the stockless entry share: lines typed into a LineEntry for one account named
// by its code in txtFields_0, a stored document that may be shown for correction, the running totals
// in the panel bar below the lines.
class GoodsEntryScreen : public Screen, protected LineRules {
    Q_OBJECT

public:
    // A stored document is shown for correction (set before the screen opens, or through EditDocument).
    bool blnEditMode = false;
    qint32 lngRecordNumber = 0;
    // The tblCari row of the loaded account; no row after a code that names no account.
    dao::Recordset rstCari;

    // The account-code box's Enter: loads the account whose code stands in txtFields(0).
    virtual void txtFields_KeyDown(int Index, int KeyCode, int Shift) = 0;
    // A way in from other screens: an account to work for.
    void LoadAccount(const QString& CariID);
    virtual void CalcTotals() = 0;
    // Removes a line; the lines below move up.
    void ClearRow(int row);
    // Moves every line up over the empty rows.
    void CompactRows();

    void Form_KeyPress(int& KeyAscii) override;

    QToolBar* ToolBar = nullptr;
    QLineEdit* txtFields_0 = nullptr; // account code
    LineGrid* Grid = nullptr;
    // The floating cell editors over the grid: a line box, a list of what may be chosen.
    QLineEdit* txtCell = nullptr;
    data::DataCombo* dbcCell = nullptr;
    ui::PanelBar* Bar = nullptr;
    // The account's earlier movements.
    data::RecordSource* datDefter = nullptr;

protected:
    explicit GoodsEntryScreen(const QString& title);

    bool AccountLoadedForBox() const;
    // F5 begins: the hourglass shows, an open editor goes into its cell, the account typed in the
    // box is loaded if it is not yet. Unless Ready, the pointer is normal again and F5 stops:
    // no account code is typed or the screen is busy, or the code names no account.
    enum class HandOverStart { Stop, NoAccount, Ready };
    HandOverStart BeginHandOver();
    // The screen still works on what was typed (F5 waits for it).
    virtual bool Busy() const { return false; }
    // The cursor goes to the first cell still empty of an incomplete line.
    void ShowIncompleteCell(int row, int col);
    // The keys both entries answer alike: Escape closes the screen (over an open cell editor it
    // drops that edit), Enter in the account-code box loads the account and in a cell editor commits it. True, with KeyCode 0, when it was one of them.
    bool EntryKeyDown(int& KeyCode, int Shift);
    // The account-code box selects its text when it takes the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A stored document read back for correction: false after its error is shown, or when none is
    // stored under the number (a new document instead).
    bool StoredDocumentRead(const QString& error, bool found);
    void ShowError(const QString& description);

    bool takesTyping() const override;
    void linesMoved() override { CalcTotals(); }

    LineEntry* m_lines = nullptr;
    int m_shownRecord = 0; // the stored document the grid holds, 0 for a new one
};
