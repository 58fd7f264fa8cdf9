// Runs the exit maintenance on one company so that a test can kill it on the way:
//   exit_maintenance_child <company folder> <code> <stock cards to add first> <step to die at, -1 for none>
// Prints "committed" once the new cards are stored, then the number of every step it reaches.

#include "shell/Globals.h"
#include "shell/mdlVeritabani.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 5)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetFirmaContext(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]));
    dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath);
    if (!dbAktifFirma.isOpen())
        return 3;
    const int first = dbAktifFirma.scalar("SELECT COUNT(*) FROM tblStok").asInt();
    const int count = QByteArray(argv[3]).toInt();
    {
        dao::Transaction tx(dbAktifFirma);
        dao::Statement insert = dbAktifFirma.prepare("INSERT INTO tblStok (StokID, Adi) VALUES (?, ?)");
        for (int i = first; i < first + count; ++i)
            insert.execute({QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("İLAÇ %1").arg(i)});
        if (!tx.commit())
            return 4;
    }
    std::printf("committed\n");
    std::fflush(stdout);
    const int dieAt = QByteArray(argv[4]).toInt();
    static_cast<void>(ExitMaintenance(dbAktifFirma, true, [dieAt](MaintenanceStep step) {
        std::printf("%d\n", int(step));
        std::fflush(stdout);
        if (int(step) == dieAt)
            std::raise(SIGKILL);
    }));
    return 0;
}
