#include "shell/MdlAcilisMain.h"
#include "platform/dao/Database.h"
#include "platform/data/Work.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Main();
    const int result = app.exec();
    // Screens still loaded hold their connections: closed here, so no lock file stays behind (a
    // work still running stops first).
    data::Work::stopAndWait();
    dao::closeAllDatabases();
    return result;
}
