#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// Command keys that a screen's Form_KeyDown dispatches, as Windows virtual-key codes.
enum KeyCommand : int {
    KeySearch = 1, // pseudo key: the stock finder searches at once with its hidden search text
    KeyEnter = 13,
    KeyEscape = 27,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyF1 = 112, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
};

// Further Windows key codes that screens look at.
enum KeyCode : int {
    KeyBack = 8,
    KeyTab = 9,
    KeyShift = 16,
    KeyControl = 17,
    KeyAlt = 18,
    KeySpace = 32,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyInsert = 45,
    KeyDelete = 46,
};

// The shift state handed to Form_KeyDown: a sum of these.
enum ShiftState : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

namespace ui {

// The Windows key code of a key press, as a Turkish Q keyboard gives it ("i" is 222, "ı" is 73,
// "ş" 186, "ö" 191, "ğ" 219, "ç" 220, "ü" 221); 0 for a key without one.
int windowsKeyCode(const QKeyEvent& event);
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

int shiftState(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers modifiersOf(int shift);

// The Qt key and text that produce a Windows key code with a shift state; key 0 when unknown.
struct KeyStroke {
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers;
};
KeyStroke keyStroke(int windowsKeyCode, int shift = 0);

} // namespace ui
