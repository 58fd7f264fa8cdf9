#pragma once

#include "platform/ui/Screen.h"

class QPushButton;

// About box: the program's title and version.
class frmHakkinda : public Screen {
    Q_OBJECT

public:
    frmHakkinda();


    QLabel* lblProductio;
    QLabel* lblVersion;
    QPushButton* cmdClose;

protected:
    void Form_Load() override;
    void Form_Unload() override;
};
