// Runs a year-end transfer of one company so that a test can kill it on the way:
//   yearend_run_child <company database> <new year's database> <percent to die at> [<percent to wait at>]
// Prints every percent it reaches; dies when it reaches the first given one, and stops (SIGSTOP)
// at the second, so that the test's kill finds the run exactly there.

#include "yearend/mdlYilSonu.h"

#include <QCoreApplication>
#include <QDate>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5)
        return 2;
    dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[1]));
    if (!db.isOpen())
        return 3;
    const int dieAt = QByteArray(argv[3]).toInt();
    const int waitAt = argc == 5 ? QByteArray(argv[4]).toInt() : 101;
    DevirIstegi istek;
    istek.hedefYol = QString::fromLocal8Bit(argv[2]);
    istek.gun = QDate::currentDate();
    istek.yuzde = [dieAt, waitAt](int yuzde) {
        std::printf("%d\n", yuzde);
        std::fflush(stdout);
        if (yuzde >= dieAt)
            std::raise(SIGKILL);
        if (yuzde >= waitAt)
            std::raise(SIGSTOP);
        return true;
    };
    const DevirSonucu r = YilSonuDevri(db, istek);
    return r.kind == DevirSonucu::Aktarildi ? 0 : 1;
}
