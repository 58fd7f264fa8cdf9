#pragma once

#include <QString>

class QLabel;
class QWidget;

// Every message box, input box, file dialog and modal show of the program goes through here,
// so that tests can answer them (see Script.h).
namespace ui {

// The button that closed a message box.
enum class Answer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Buttons { OK, OKCancel, YesNoCancel, YesNo };

enum class Icon { None, Critical, Question, Exclamation, Information };

// Every label shows its text as it stands, never as markup, except a caption of the program's own
// that is written as rich text (an underlined caption): given here, it stays rich.
void setRichCaption(QLabel* label, const QString& markup);

// A text from outside (a peer's answer) cut for a box: at most a few lines of at most a line's
// length each, "…" where it was cut, so that the box stays on the screen.
QString FewLines(const QString& outside);

// The title of boxes shown without one: the program's title.
QString appTitle();
void setAppTitle(const QString& title);

// Shows prompt with Turkish buttons ("Tamam", "İptal", "Evet", "Hayır"); defaultButton counts the
// buttons from 1 in the order of their set. An empty title shows the program's title.
Answer MsgBox(const QString& prompt, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = {}, int defaultButton = 1);
// The defaultButton of a question whose Evet deletes or overwrites data: Hayır, so that Enter keeps it.
inline constexpr int DefaultNo = 2;

// While it lives, a failure shown (a message box with the critical icon) first says what was done
// already: "<done>, ancak ardından şu yapılamadı: <message>". For the steps after a save that
// completed (printing, a balance, the screens' refresh), so that their error does not read as if
// nothing was stored.
class AfterCompleted {
public:
    explicit AfterCompleted(const QString& done);
    ~AfterCompleted();
    AfterCompleted(const AfterCompleted&) = delete;
    AfterCompleted& operator=(const AfterCompleted&) = delete;

private:
    QString m_previous;
};

// Asks for a text; gives the typed text, or "" when cancelled. masked hides what is typed (passwords).
QString InputBox(const QString& prompt, const QString& title = {}, const QString& proposed = {},
                 bool masked = false);

struct FileDialog {
    QString title;
    QString initialDir;
    QString filter;     // pairs of description and pattern split by "|": "Jpg Dosyası (*.jpg)|*.jpg"
    QString defaultExt; // added to a typed name without an extension: "jpg"
    QString fileName;   // proposed file name
    bool confirmOverwrite = false; // the save dialog asks before an existing file is replaced
};

// File and folder dialogs switch Caps Lock off while they are open: paths are case-sensitive.
// The chosen file's full path, or "" when cancelled.
QString GetOpenFileName(QWidget* parent, const FileDialog& dialog);
// Asks before replacing an existing file only with confirmOverwrite (No shows the dialog again);
// the other callers ask their own question.
QString GetSaveFileName(QWidget* parent, const FileDialog& dialog);
// The chosen folder's full path, or "" when cancelled.
QString GetFolder(QWidget* parent, const QString& title, const QString& startDir = {});

// Shows w modally and returns once it is closed or hidden; a QDialog gives its result code.
int ShowModal(QWidget* w);

// A top-level window closed while a modal loop runs is kept, hidden, until the outermost modal
// loop has returned, and deleted from there: the window system may still hold events for it that
// the running loops deliver, and a window deleted under them leaves them with a dangling pointer.
// False when no modal loop runs (the caller deletes as usual).
bool DeleteAfterModalLoops(QWidget* w);

} // namespace ui
