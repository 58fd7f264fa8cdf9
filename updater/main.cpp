#include "updater/frmUpdate.h"

#include <QApplication>

// Update: brings the main program in its folder up to date from the update server.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    frmUpdate wizard(QCoreApplication::applicationDirPath());
    wizard.show();
    return app.exec();
}
