#pragma once

#include "goods/LineEntry.h"
#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QToolBar;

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
    ui::PanelBar* Bar = nullptr;

protected:
    explicit GoodsEntryScreen(const QString& title);

    bool AccountLoadedForBox() const;
    // Before the lines are handed on: the account typed in the box, loaded now if it is not yet;
    // false when the box names no account.
    bool AccountForHandOver();
    // The cursor goes to the first cell still empty of an incomplete line.
    void ShowIncompleteCell(int row, int col);
    // Enter in the account-code box or in a cell editor; false when it was pressed elsewhere.
    bool EntryEnter(int Shift);
    // The account-code box selects its text when it takes the focus.
    void CodeBoxFocused(QEvent* event);
    // A stored document read back for correction: false after its error is shown, or when none is
    // stored under the number (a new document instead).
    bool StoredDocumentRead(const QString& error, bool found);
    void ShowError(const QString& description);

    bool takesTyping() const override;
    void linesMoved() override { CalcTotals(); }

    LineEntry* m_lines = nullptr;
    int m_shownRecord = 0; // the stored document the grid holds, 0 for a new one
};
