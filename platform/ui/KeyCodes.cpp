/*
 * Translates between Qt keys and Windows key codes of a Turkish keyboard, in both directions from
 * the same tables. windowsKeyCode tries function keys, then keys told by their Qt code, and leaves
 * the rest to codeOfCharacter, which goes by the character. keyStroke searches the tables the
 * other way round, so a changed entry affects both directions. Nothing here keeps state, so calls
 * need no order.
 */
#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>

namespace ui {

namespace {

struct KeyPair {
    int qt;
    int vk;
    const char* text; // what the key types, if anything
};

// Keys that are told by their Qt key; letters, digits and punctuation are told by their text.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, KeyBack, "\b"},  {Qt::Key_Tab, KeyTab, "\t"},
    {Qt::Key_Backtab, KeyTab, nullptr},  {Qt::Key_Return, KeyEnter, "\r"},
    {Qt::Key_Enter, KeyEnter, nullptr},  {Qt::Key_Shift, KeyShift, nullptr},
    {Qt::Key_Control, KeyControl, nullptr}, {Qt::Key_Alt, KeyAlt, nullptr},
    {Qt::Key_Pause, 19, nullptr},        {Qt::Key_CapsLock, 20, nullptr},
    {Qt::Key_Escape, KeyEscape, "\x1b"}, {Qt::Key_Space, KeySpace, " "},
    {Qt::Key_PageUp, KeyPageUp, nullptr}, {Qt::Key_PageDown, KeyPageDown, nullptr},
    {Qt::Key_End, KeyEnd, nullptr},      {Qt::Key_Home, KeyHome, nullptr},
    {Qt::Key_Left, KeyLeft, nullptr},    {Qt::Key_Up, KeyUp, nullptr},
    {Qt::Key_Right, KeyRight, nullptr},  {Qt::Key_Down, KeyDown, nullptr},
    {Qt::Key_Print, 44, nullptr},        {Qt::Key_Insert, KeyInsert, nullptr},
    {Qt::Key_Delete, KeyDelete, nullptr}, {Qt::Key_Meta, 91, nullptr},
    {Qt::Key_Menu, 93, nullptr},         {Qt::Key_NumLock, 144, nullptr},
    {Qt::Key_ScrollLock, 145, nullptr},
};

// The Turkish letters that sit on OEM keys: upper case, lower case, key code.
struct TurkishKey {
    char16_t upper;
    char16_t lower;
    int vk;
};
constexpr TurkishKey kTurkish[] = {
    {u'Ş', u'ş', 186}, {u'Ö', u'ö', 191}, {u'Ğ', u'ğ', 219},
    {u'Ç', u'ç', 220}, {u'Ü', u'ü', 221}, {u'İ', u'i', 222},
};

// Punctuation on the main block and on the keypad.
struct Punctuation {
    char ch;
    int vk;
    // 0 where the keypad has no code of its own; codeOfCharacter then falls back to vk.
    int keypadVk;
};
constexpr Punctuation kPunctuation[] = {
    {',', 188, 0}, {'-', 189, 109}, {'.', 190, 110}, {'*', 0, 106}, {'+', 0, 107}, {'/', 0, 111},
};

int codeOfCharacter(QChar c, bool keypad)
{
    if (c == u'ı')
        c = u'I';
    // Must come before toUpper(), which turns "i" into "I": the dotted letter would then give 73
    // instead of 222.
    for (const TurkishKey& t : kTurkish)
        if (c == QChar(t.upper) || c == QChar(t.lower))
            return t.vk;
    c = c.toUpper();
    if (c >= u'A' && c <= u'Z')
        return c.unicode();
    // A digit's main block code is its character code: "5" gives 53 there and 96 + 5 = 101 on the
    // keypad.
    if (c >= u'0' && c <= u'9')
        return keypad ? 96 + (c.unicode() - u'0') : c.unicode();
    for (const Punctuation& p : kPunctuation)
        if (c == QLatin1Char(p.ch))
            return keypad && p.keypadVk ? p.keypadVk : p.vk;
    return 0;
}

} // namespace

// Special keys are settled before the text is looked at, since Space, for one, also has printable
// text.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // Relies on both sides numbering the function keys without gaps: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return KeyF1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The text tells "i" from "ı", which both arrive as Qt::Key_I.
    if (text.size() == 1 && text[0].isPrint() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return codeOfCharacter(text[0], keypad);
    // Reached with Ctrl or Alt, or without a single printable character. Qt's codes for keys
    // without a character lie above 0xFFFF, and the cast would cut them down to an unrelated
    // character. Without text, Qt::Key_I counts as "I" and gives 73.
    if (qtKey > 0 && qtKey <= 0xFFFF)
        return codeOfCharacter(QChar(char16_t(qtKey)), keypad);
    return 0;
}

int windowsKeyCode(const QKeyEvent& event)
{
    return windowsKeyCode(event.key(), event.modifiers(), event.text());
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? ShiftMask : 0)
        | (modifiers.testFlag(Qt::ControlModifier) ? CtrlMask : 0)
        | (modifiers.testFlag(Qt::AltModifier) ? AltMask : 0);
}

Qt::KeyboardModifiers modifiersOf(int shift)
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, shift & ShiftMask);
    m.setFlag(Qt::ControlModifier, shift & CtrlMask);
    m.setFlag(Qt::AltModifier, shift & AltMask);
    return m;
}

// Tries the ranges and tables in turn; the modifiers asked for are set first, so each return
// carries them.
KeyStroke keyStroke(int vk, int shift)
{
    KeyStroke s;
    s.modifiers = modifiersOf(shift);
    const bool upper = shift & ShiftMask;
    if (vk >= KeyF1 && vk <= KeyF1 + 23) {
        s.key = Qt::Key_F1 + (vk - KeyF1);
        return s;
    }
    // The first entry with the code wins, so the table's order matters: 13 gives Key_Return rather
    // than Key_Enter, and 9 gives Key_Tab rather than Key_Backtab.
    for (const KeyPair& k : kKeys) {
        if (k.vk == vk) {
            s.key = k.qt;
            s.text = k.text ? QString::fromLatin1(k.text) : QString();
            return s;
        }
    }
    for (const TurkishKey& t : kTurkish) {
        if (t.vk == vk) {
            s.key = t.upper;
            s.text = QChar(upper ? t.upper : t.lower);
            return s;
        }
    }
    if (vk >= 'A' && vk <= 'Z') {
        s.key = vk;
        // Lower case lies 32 above upper case, 65 "A" to 97 "a". 73 is the exception: its lower
        // case is the dotless "ı", as "i" belongs to 222 and was found in the Turkish table above.
        s.text = vk == 'I' ? QString(upper ? u'I' : u'ı') : QString(QChar(upper ? vk : vk + 32));
    } else if (vk >= '0' && vk <= '9') {
        s.key = vk;
        s.text = QChar(vk);
    } else if (vk >= 96 && vk <= 105) {
        // Keypad digits take the Qt key of the main block and differ by the modifier alone: 101
        // gives Key_5 with KeypadModifier, which windowsKeyCode turns back into 101.
        s.key = Qt::Key_0 + (vk - 96);
        s.text = QChar('0' + (vk - 96));
        s.modifiers |= Qt::KeypadModifier;
    } else {
        for (const Punctuation& p : kPunctuation) {
            if (p.vk == vk || p.keypadVk == vk) {
                s.key = p.ch;
                s.text = QLatin1Char(p.ch);
                if (p.keypadVk == vk)
                    s.modifiers |= Qt::KeypadModifier;
            }
        }
    }
    // Letters from A to Z, digits and punctuation carry no text with Ctrl or Alt; windowsKeyCode
    // likewise goes by the Qt key then.
    if (!s.text.isEmpty() && (shift & (CtrlMask | AltMask)))
        s.text.clear();
    return s;
}

} // namespace ui
