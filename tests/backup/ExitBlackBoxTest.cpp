// The real program, staged as `make build` stages it, run on a virtual X display with a window
// manager and driven from outside: start, choose the company, log in, close the main window and
// confirm the exit question. Every confirmed exit must leave a freshly refreshed rolling copy.

#include "platform/dao/Database.h"
#include "tests/support/BlackBoxDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kCode = QStringLiteral("ACME");

using blackbox::Desktop;
using blackbox::startOn;

void makeWorld(const QString& root)
{
    blackbox::makeWorld(root, kCode);
}

// Starts the program, chooses the company, logs in, closes the main window and confirms the
// question; gives the program's exit code, -1 when it did not end.
int runToConfirmedExit(const Desktop& desktop, const QString& prog)
{
    auto fendra = startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    if (!fendra->waitForStarted()) {
        ADD_FAILURE() << "the program did not start: " << fendra->errorString().toStdString();
        return -1;
    }
    bool loggedIn = false; // Enter went to the login window
    QString main;          // the main window, once it is the active one after the login
    QElapsedTimer clock;
    clock.start();
    while (fendra->state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        const Desktop::Window w = desktop.active();
        if (w.title.contains(QStringLiteral("Aktif Firma Seçimi")) || w.title.contains(QStringLiteral("Kullanıcı Adınızı"))) {
            loggedIn = loggedIn || w.title.contains(QStringLiteral("Kullanıcı Adınızı"));
            desktop.pressReturn();
            desktop.waitForChange(w, 3000);
        } else if (loggedIn && main.isEmpty() && w.title.startsWith(QStringLiteral("Velmora"))) {
            main = w.id;
            desktop.close(main);
            desktop.waitForChange(w, 3000);
        } else if (!main.isEmpty() && w.id == main) {
            desktop.close(main); // the request came before the window could take it
            desktop.waitForChange(w, 3000);
        } else if (!main.isEmpty() && !w.id.isEmpty()) {
            desktop.pressReturn(); // "Programdan çıkmak istediğinize eminmisiniz?": Evet
            if (!QTest::qWaitFor([&] { return fendra->state() == QProcess::NotRunning || desktop.active().id != w.id; }, 5000))
                continue; // Enter again
        } else {
            desktop.waitForChange(w, 1000);
        }
    }
    if (fendra->state() != QProcess::NotRunning && !fendra->waitForFinished(60000)) {
        ADD_FAILURE() << "the program did not end; last window: " << desktop.active().title.toStdString();
        return -1;
    }
    if (fendra->exitStatus() != QProcess::NormalExit)
        ADD_FAILURE() << "the program crashed: " << fendra->readAllStandardError().toStdString();
    return fendra->exitStatus() == QProcess::NormalExit ? fendra->exitCode() : -1;
}

class ExitBlackBoxTest : public blackbox::DesktopTest {};

TEST_F(ExitBlackBoxTest, EveryConfirmedExitRefreshesTheRollingCopy)
{
    QTemporaryDir root;
    makeWorld(root.path());
    const QString prog = root.filePath(QStringLiteral("prog"));
    const QString firmalar = root.filePath(QStringLiteral("firmalar"));
    const QString database = firmalar + QStringLiteral("/") + kCode + QStringLiteral(".mdb");
    const QString rolling = firmalar + QStringLiteral("/Yedek") + kCode + QStringLiteral("/") + kCode + QStringLiteral(".mdb");

    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(testing::Message() << "exit " << run);
        // A mark of this run, which the rolling copy holds only when this exit refreshed it.
        {
            dao::Database db = dao::Database::open(database);
            ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO tblStok (StokID, Adi) VALUES (?, 'DENEME')"), {run}))
                << db.lastError().toStdString();
        }
        ASSERT_EQ(runToConfirmedExit(desktop, prog), 0);
        dao::Database copy = dao::Database::open(rolling);
        ASSERT_TRUE(copy.isOpen()) << rolling.toStdString();
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT max(CAST(StokID AS INTEGER)) FROM tblStok")).asInt(), run);
        copy.close();
        EXPECT_FALSE(QFile::exists(firmalar + QStringLiteral("/") + kCode + QStringLiteral(".ldb")));
        EXPECT_FALSE(QFile::exists(firmalar + QStringLiteral("/") + kCode + QStringLiteral(".Temp.mdb")));
        // A company at rest is one file, in the rollback journal; its rolling copy is one file too.
        for (const char* beside : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(QFile::exists(database + QLatin1String(beside))) << beside;
            EXPECT_FALSE(QFile::exists(rolling + QLatin1String(beside))) << beside;
        }
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(20).mid(18, 2), QByteArray("\x01\x01", 2));
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("/Firma.ldb")));
    }
}

} // namespace
