#pragma once

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;

// What every date box does, a date picker or a masked "dd.mm.yyyy" box: a click or the focus
// selects the day (a masked box its whole text), so that "01122026" or "01.12.2026" typed at once
// fills the date. A masked box left with a text that is not a date (but not empty) goes back to
// today. A date picker takes the digits section by section and refuses a typed date that
// is not a date: it goes back to the date it held. The screen base hands these the events of its
// controls.
namespace ui {

// A mouse or focus event of a date box or of its text part; true when it was used up.
bool dateBoxEvent(QObject* watched, QEvent* event);
// Puts today into a masked date box whose text is not a date; an empty box stays empty.
void settleDateBox(QLineEdit* box);
// A key that the screen left to the control; true when the date box used it up.
bool dateBoxKey(QObject* watched, QKeyEvent* event);

} // namespace ui
