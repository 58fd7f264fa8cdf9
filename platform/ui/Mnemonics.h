#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QKeyEvent;
class QMenuBar;
class QWidget;

namespace ui {

// The letter after the "&" of a caption ("&Kapat" gives "K"), or none.
QChar mnemonicOf(const QString& caption);
// The Windows key code of a caption's mnemonic ("&İlaç" and "&ilaç" give the key of İ); 0 for none.
int mnemonicCode(const QString& caption);
// The Windows key code of the letter that a key press typed, told by its text where it carries
// one: "i" and "İ" are one key, "ı" and "I" another.
int typedMnemonicCode(const QKeyEvent& event);
// The key code of the other I: I/ı for İ/i and the other way round, 0 for any other key. A keyboard
// without the Turkish layout, or Caps Lock, types the one for the other.
int otherIMnemonicCode(int code);
// Whether the menu bar of the main window that holds the widget has a menu with this mnemonic.
bool mainMenuHasMnemonic(const QWidget* widget, int code);

// Menu mnemonics as a Turkish keyboard types them; Qt's own matching upper-cases without Turkish
// rules ("i" to "I"). Alt + a letter opens the main window's menu with that mnemonic unless the
// active screen has it, and an I that neither has takes the other I; a letter in an open menu, or
// on the menu bar in keyboard mode, picks the item with that mnemonic.
class MenuMnemonics : public QObject {
public:
    // Filters the application's keys; one for the program, made on first use.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool shortcutOverride(QObject* receiver, QKeyEvent* event);
    bool keyPress(QObject* receiver, QKeyEvent* event);

    // The key press after an accepted Alt shortcut: swallowed, and opening this menu if any.
    int m_pendingKey = 0;
    QPointer<QMenuBar> m_pendingBar;
    QPointer<QAction> m_pendingMenu;
};

} // namespace ui
