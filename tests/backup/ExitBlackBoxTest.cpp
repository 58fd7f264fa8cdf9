// The real program, staged as `make build` stages it, run on a virtual X display with a window
// manager and driven from outside: start, choose the company, log in, close the main window and
// confirm the exit question. Every confirmed exit must leave a freshly refreshed rolling copy.

#include "platform/dao/Database.h"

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

// A program run with the virtual display in its environment; ended when the object goes.
std::unique_ptr<QProcess> startOn(const QString& display, const QString& program, const QStringList& args,
                                  const QString& folder = {})
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), display);
    p->setProcessEnvironment(env);
    if (!folder.isEmpty())
        p->setWorkingDirectory(folder);
    p->start(program, args);
    return p;
}

class Desktop {
public:
    ~Desktop()
    {
        for (QProcess* p : {m_wm.get(), m_server.get()}) {
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
        }
    }

    // An X server with a free display number of its own. False when none can be started here.
    bool startServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // -displayfd 1: the server picks a free display and writes its number to its output.
        m_server = std::make_unique<QProcess>();
        m_server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        const bool ready = QTest::qWaitFor([&] {
            out += m_server->readAllStandardOutput();
            return out.contains('\n') || m_server->state() == QProcess::NotRunning;
        }, 20000);
        if (!ready || !out.contains('\n'))
            return false;
        display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
        return true;
    }

    // openbox on the display, ready once it announces itself to other clients.
    bool startWindowManager()
    {
        m_wm = startOn(display, QStringLiteral("openbox"), {});
        return QTest::qWaitFor([&] { return run(QStringLiteral("wmctrl"), {QStringLiteral("-m")}, nullptr); }, 20000);
    }

    // Runs a tool on the display; false when it fails.
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) const
    {
        auto p = startOn(display, tool, args);
        if (!p->waitForFinished(10000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            return false;
        if (output)
            *output = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        return true;
    }

    struct Window {
        QString id;
        QString title;
    };
    Window active() const
    {
        Window w;
        if (run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &w.id))
            run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w.id}, &w.title);
        return w;
    }
    void pressReturn() const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
    }
    // As the window manager's close button does.
    void close(const QString& id) const
    {
        run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id});
    }
    // Waits until the active window is another than w.
    bool waitForChange(const Window& w, int ms) const
    {
        return QTest::qWaitFor([&] { return active().id != w.id; }, ms);
    }

    QString display;

private:
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_wm;
};

// The staged program in a folder of its own with one company without a password.
void makeWorld(const QString& root)
{
    const QString prog = root + QStringLiteral("/prog");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELMORA_PROGRAM_DIR "/."), prog}), 0);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/firmalar")));
    ASSERT_TRUE(QFile::copy(prog + QStringLiteral("/Bos.mdb"), root + QStringLiteral("/firmalar/") + kCode + QStringLiteral(".mdb")));
    dao::Database registry = dao::Database::open(prog + QStringLiteral("/Firma.mdb"));
    ASSERT_TRUE(registry.execute(QStringLiteral("DELETE FROM tblFirma")));
    ASSERT_TRUE(registry.execute(QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, ?, '', ?, 0)"),
                                 {kCode, kCode, root + QStringLiteral("/firmalar/")}));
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

TEST(ExitBlackBoxTest, EveryConfirmedExitRefreshesTheRollingCopy)
{
    Desktop desktop;
    if (!desktop.startServer())
        GTEST_SKIP() << "no X server can be started here";
    ASSERT_TRUE(desktop.startWindowManager()) << "openbox and wmctrl come with scripts/install-deps.sh";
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
        EXPECT_FALSE(QFile::exists(firmalar + QStringLiteral("/Temp.mdb")));
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("/Firma.ldb")));
    }
}

} // namespace
