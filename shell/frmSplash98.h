#pragma once

#include "platform/ui/Screen.h"

class QLabel;
class QTimer;

// Splash screen shown while the program starts; its timer opens the main window and the
// company selection.
class frmSplash98 : public Screen {
    Q_OBJECT

public:
    frmSplash98();

    QLabel* imgSplash;
    QLabel* lblVersion;
    QTimer* tmrStarter;

protected:
    void Form_Load() override;

private:
    void tmrStarter_Timer();
};
