#pragma once

#include "platform/ui/Screen.h"

class QProgressBar;
class QTimer;

// "Program kapanırken lütfen bekleyiniz...": runs the exit maintenance once it is shown, then
// ends the program. The user cannot close it.
class frmLogOut : public Screen {
    Q_OBJECT

public:
    frmLogOut();

    QLabel* lblCaption; // the caption, drawn by the screen
    QLabel* LblDurum;
    QProgressBar* Bar;
    QTimer* Timer1;

    // The maintenance has run.
    bool done() const { return m_done; }
    // Starts the maintenance now when the first tick has not come: the window manager may hide the
    // window before it, which ends its modal wait.
    void RunNow();

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& Cancel) override;
    void showEvent(QShowEvent* event) override;

private:
    void Timer1_Timer();
    void status(const QString& text);
    void Finished(const QString& notCopied);

    bool m_started = false; // the maintenance runs once: a show during it or after it starts nothing
    bool m_done = false;
};

// What the main window does after the confirmed exit question: shows frmLogOut modally in the
// normal window state; the program ends inside it, and the maintenance has run to its end
// whatever ended the modal wait.
void ShowLogOut();
