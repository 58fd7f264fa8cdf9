/*
 * Provides the behaviour shared by entry screens that type lines for one account. Keys and
 * hand-over requests are routed either to the account box, through the virtual txtFields_KeyDown,
 * or to the LineEntry in m_lines. The constructor sets only title, font and toolbar; m_lines, Grid
 * and txtFields_0 start null and must be assigned before keys are handled or a hand-over begins.
 * The loaded account lives in rstCari and is compared with the box text to tell whether it is
 * still current.
 */
#include "goods/GoodsEntryScreen.h"

#include "platform/dao/Turkish.h"
#include "platform/errors/Show.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/mdlToolbar.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

GoodsEntryScreen::GoodsEntryScreen(const QString& title) : Screen(ScreenKind::MdiChild)
{
    Label31->setText(title);
    setWindowTitle(title);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    ToolBar = CreateScreenToolbar(this);
}

void GoodsEntryScreen::ShowError(const QString& description)
{
    failure::show(description);
}

// Compares both codes in Turkish upper case, so a code typed in another case still matches the
// loaded row. It turns false as soon as the box is edited to a different code.
bool GoodsEntryScreen::AccountLoadedForBox() const
{
    return rstCari.isOpen() && rstCari.recordCount() > 0
        && dao::trUpper(rstCari.value(QStringLiteral("CariID")).asString()) == dao::trUpper(txtFields_0->text());
}

void GoodsEntryScreen::LoadAccount(const QString& CariID)
{
    Show();
    // Takes the same path as typing the code and pressing Enter, so the derived screen's loading
    // rules apply here too.
    txtFields_0->setText(CariID);
    txtFields_KeyDown(0, KeyEnter, 0);
}

bool GoodsEntryScreen::takesTyping() const
{
    return !txtFields_0->text().isEmpty();
}

void GoodsEntryScreen::ClearRow(int row)
{
    m_lines->clearRow(row);
}

void GoodsEntryScreen::CompactRows()
{
    m_lines->compactRows();
}

void GoodsEntryScreen::Form_KeyPress(int& KeyAscii)
{
    // Enter is swallowed except on the grid, where LineEntry uses it to move to the next cell.
    if (KeyAscii == KeyEnter && focusWidget() != Grid)
        KeyAscii = 0;
}

bool GoodsEntryScreen::EntryKeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == KeyEscape) {
        KeyCode = 0;
        // Esc typed over an open cell editor drops that edit only; otherwise (the toolbar's
        // KAPAT-ESC too) the screen closes.
        if (m_lines->isEditing() && !keyText().isEmpty()) {
            m_lines->hideEditor();
            Grid->setFocus();
        } else {
            Unload();
        }
        return true;
    }
    if (KeyCode != KeyEnter)
        return false;
    // The order is account box, then cell editor. Enter elsewhere returns false with KeyCode
    // untouched, leaving the key to the caller.
    if (focusWidget() == txtFields_0)
        txtFields_KeyDown(0, KeyEnter, Shift);
    else if (QWidget* editor = m_lines->editorWithFocus())
        m_lines->editorKeyDown(editor, KeyEnter);
    else
        return false;
    KeyCode = 0;
    return true;
}

bool GoodsEntryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFields_0 && event->type() == QEvent::FocusIn) {
        txtFields_0->selectAll();
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) // the click places the caret afterwards
            QTimer::singleShot(0, txtFields_0, &QLineEdit::selectAll);
    }
    return Screen::eventFilter(watched, event);
}

GoodsEntryScreen::HandOverStart GoodsEntryScreen::BeginHandOver()
{
    ui::Hourglass();
    // Committed before anything is tested, so that the last typed cell is part of what is handed
    // over.
    m_lines->commitOpenEditor();
    if (txtFields_0->text().isEmpty() || Busy()) {
        ui::NormalPointer();
        return HandOverStart::Stop;
    }
    if (!AccountLoadedForBox())
        txtFields_KeyDown(0, KeyEnter, 0);
    // The second test tells whether the load just tried succeeded. On Ready the hourglass is left
    // showing, so the caller has to restore the pointer when it finishes.
    if (!AccountLoadedForBox()) {
        ui::NormalPointer();
        return HandOverStart::NoAccount;
    }
    return HandOverStart::Ready;
}

void GoodsEntryScreen::ShowIncompleteCell(int row, int col)
{
    ui::NormalPointer();
    // Uses the program's own move, so the cell being left does not run its leaving rules again.
    m_lines->setCurrentCell(row, col);
    Grid->setFocus();
}

bool GoodsEntryScreen::StoredDocumentRead(const QString& error, bool found)
{
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    if (!found) { // nothing to correct: a new document instead
        // Both fields are reset together; a leftover number would still point at a document that
        // was not found.
        blnEditMode = false;
        lngRecordNumber = 0;
        return false;
    }
    return true;
}
