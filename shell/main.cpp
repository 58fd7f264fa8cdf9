#include "shell/MdlAcilisMain.h"
#include "platform/dao/Database.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Main();
    const int result = app.exec();
    // Screens still loaded hold their connections: closed here, so no lock file stays behind.
    dao::closeAllDatabases();
    return result;
}
