#pragma once

#include "platform/ui/Screen.h"

class QPushButton;

// The program's warning box: a red text under a heading, one button "Tamam", and the warning sound
// uyari.wav each time it is shown. Callers set StrMetin (or write lblText()) and show it modally.
class FrmUyarilar : public Screen {
    Q_OBJECT

public:
    FrmUyarilar();

    // The warning text; copied into the label when the box loads, kept after it has closed.
    static inline QString StrMetin;

    // The text label; touching it loads the box first, so a text written here replaces StrMetin.
    QLabel* lblText();

    QLabel* LblBaslik;
    QPushButton* cmdOK;


protected:
    void Form_Load() override;
    void Form_Activate() override;
    void showEvent(QShowEvent* event) override;

private:
    void tmrWave_Timer();
    QLabel* m_lblText;
};
