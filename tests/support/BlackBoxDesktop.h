#pragma once

// The real program on a virtual X display with a window manager, driven from outside as a dealer
// would (xdotool, wmctrl): the black-box tests' desktop, and a program folder of their own.

#include "platform/dao/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace blackbox {

// A program run with the virtual display in its environment; ended when the object goes.
inline std::unique_ptr<QProcess> startOn(const QString& display, const QString& program, const QStringList& args,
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

    // An X server with a free display number of its own, of this size ("1280x1024x24"). False when
    // none can be started here.
    bool startServer(const QString& screen = QStringLiteral("1280x1024x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // -displayfd 1: the server picks a free display and writes its number to its output.
        m_server = std::make_unique<QProcess>();
        m_server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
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

// A test on a desktop of its own: an X server with the window manager, skipped where no X server
// can be started.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop.startServer())
            GTEST_SKIP() << "no X server can be started here";
        ASSERT_TRUE(desktop.startWindowManager()) << "openbox and wmctrl come with scripts/install-deps.sh";
    }

    Desktop desktop;
};

// Answers the company choice and the login with Enter until the main window is the active one.
inline bool logIn(const Desktop& desktop, const QProcess& fendra)
{
    QElapsedTimer clock;
    clock.start();
    while (fendra.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        const Desktop::Window w = desktop.active();
        if (w.title.contains(QStringLiteral("Aktif Firma Seçimi")) || w.title.contains(QStringLiteral("Kullanıcı Adınızı"))) {
            desktop.pressReturn();
            desktop.waitForChange(w, 3000);
        } else if (w.title == QStringLiteral("Velmora")) {
            return true;
        } else {
            desktop.waitForChange(w, 1000);
        }
    }
    return false;
}

// The staged program in a folder of its own with one company without a password.
inline void makeWorld(const QString& root, const QString& code)
{
    const QString prog = root + QStringLiteral("/prog");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VELMORA_PROGRAM_DIR "/."), prog}), 0);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/firmalar")));
    ASSERT_TRUE(QFile::copy(prog + QStringLiteral("/Bos.mdb"), root + QStringLiteral("/firmalar/") + code + QStringLiteral(".mdb")));
    dao::Database registry = dao::Database::open(prog + QStringLiteral("/Firma.mdb"));
    ASSERT_TRUE(registry.execute(QStringLiteral("DELETE FROM tblFirma")));
    ASSERT_TRUE(registry.execute(QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, ?, '', ?, 0)"),
                                 {code, code, root + QStringLiteral("/firmalar/")}));
}

} // namespace blackbox
