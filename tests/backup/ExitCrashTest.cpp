#include "tests/backup/BackupFixture.h"

#include "shell/MdlFirmaAc.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/types.h>

namespace testing_ui {
namespace {

class ExitCrashTest : public MaintenanceTest {};

// The exit maintenance is killed at every step it reports and at timed moments inside the steps;
// after every kill the database and the rolling copy open, pass the check and lose no committed row.
TEST_F(ExitCrashTest, KilledAnywhereTheBooksSurvive)
{
    const int added = 100;
    int rows = 20000;
    addStockRows(db(), 0, rows);
    static_cast<void>(ExitMaintenance(dbAktifFirma, blnGirisYapildi));
    int rollingRows = rows;

    struct Kill {
        int step;    // the child kills itself when it reaches this step, -1: never
        int delayMs; // the test kills it this long after its rows are stored, -1: never
    };
    std::vector<Kill> kills;
    for (int step = int(MaintenanceStep::Repairing); step <= int(MaintenanceStep::Finished); ++step)
        kills.push_back({step, -1});
    for (int delay : {0, 2, 5, 10, 20, 35, 50, 70, 90, 105, 120})
        kills.push_back({-1, delay});

    for (const Kill& kill : kills) {
        SCOPED_TRACE(testing::Message() << "step " << kill.step << ", delay " << kill.delayMs);
        QProcess child;
        child.start(EXIT_MAINTENANCE_CHILD, {aktifFirma.files().folder, aktifFirma.files().code, QString::number(added), QString::number(kill.step)});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        while (!out.contains("committed\n") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("committed\n")) << out.toStdString();
        rows += added;
        if (kill.delayMs >= 0) {
            QThread::msleep(kill.delayMs);
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        ASSERT_TRUE(child.waitForFinished(30000));
        if (kill.step >= 0) {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        }

        expectSoundDatabase(aktifFirma.files().dbPath, rows);
        const int copy = stockRows(rollingCopyPath());
        EXPECT_TRUE(copy == rollingRows || copy == rows) << copy;
        expectSoundDatabase(rollingCopyPath(), copy);
        rollingRows = copy;

        // The next start leaves no scratch file of the killed exit: a whole scratch file at most.
        ASSERT_TRUE(OpenActiveCompany());
        dbAktifFirma.close();
        QStringList left = QDir(aktifFirma.files().folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)
                           + QDir(aktifFirma.files().yedekPath).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        left.removeAll("TEST.mdb");
        left.removeAll("TEST.mdb-denetim");
        left.removeAll("TEST.ini");
        if (left.removeAll("TEST.Temp.mdb") > 0) {
            const failure::Result<> sound = CheckCompanyDatabase(aktifFirma.files().tempDbPath);
            EXPECT_TRUE(sound.ok()) << sound.error().toStdString();
        }
        EXPECT_EQ(left, QStringList()) << left.join(' ').toStdString();
    }
}

} // namespace
} // namespace testing_ui
