// Ends or restarts itself the way the program does, for a test that looks at what stays behind:
//   program_end_child <database> <log file> end|restart
// Opens the database twice (the company and the registry stand for each other), appends "first <pid>"
// to the log and ends. An instance that finds the log already written is the one started again: it
// appends "again <pid> <open|refused>", telling whether it could open the database, and ends normally.

#include "platform/dao/Database.h"
#include "shell/MdlAcilisMain.h"

#include <QCoreApplication>
#include <QFile>

namespace {

void log(const QString& file, const QString& line)
{
    QFile f(file);
    if (f.open(QIODevice::Append))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString logFile = QString::fromLocal8Bit(argv[2]);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    if (QFile::exists(logFile)) {
        dao::OpenError e;
        const bool opened = dao::Database::open(database, &e).isOpen();
        log(logFile, QStringLiteral("again %1 %2").arg(pid, opened ? QStringLiteral("open") : QStringLiteral("refused")));
        return 0;
    }
    const dao::Database first = dao::Database::open(database);
    const dao::Database second = dao::Database::open(database);
    if (!first.isOpen() || !second.isOpen())
        return 3;
    log(logFile, QStringLiteral("first %1").arg(pid));
    if (QByteArray(argv[3]) == "restart")
        RestartProgram();
    else
        EndProgram();
    return 4; // never reached
}
