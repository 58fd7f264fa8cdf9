// The staged programs on a virtual X display with a window manager, driven from outside: Fendra
// started once leaves its revision for the updater; Update, started by the dealer while Fendra still
// runs, closes it, lists the newer package on a local update server and installs it. The FTP
// password is typed once and kept in a keyring of the test's own session bus.

#include "platform/ini/IniFile.h"
#include "shell/Version.h"
#include "tests/support/BlackBoxDesktop.h"
#include "tests/updater/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testing_update;
using blackbox::Desktop;
using blackbox::startOn;

// A session bus with an unlocked keyring on it, for the updater's password.
class Keyring {
public:
    // Empty when the keyring is ready, else what failed.
    QString start()
    {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "gdbus"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QString::fromLatin1(tool) + " is missing";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", m_home.path());
        m_bus.setProcessEnvironment(env);
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!QTest::qWaitFor([&] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; }, 20000)
            || !m_bus.canReadLine())
            return "no session bus: " + QString::fromUtf8(m_bus.readAllStandardError());
        address = QString::fromUtf8(m_bus.readLine()).trimmed();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        if (!m_keyring.waitForStarted())
            return "no keyring: " + m_keyring.errorString();
        m_keyring.write("anahtar-parolasi");
        m_keyring.closeWriteChannel();
        // Ready once it owns the secret service's name (asked without starting the bus's own copy
        // of the service) and its default collection answers unlocked.
        QByteArray answer;
        const auto ask = [&](const QStringList& call) {
            QProcess gdbus;
            gdbus.setProcessEnvironment(env);
            gdbus.start("gdbus", QStringList{"call", "--session"} + call);
            gdbus.waitForFinished(5000);
            answer = gdbus.readAllStandardOutput() + gdbus.readAllStandardError();
            return answer.contains("true") || answer.contains("false");
        };
        const bool ready = QTest::qWaitFor(
            [&] {
                return ask({"--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus", "--method",
                            "org.freedesktop.DBus.NameHasOwner", "org.freedesktop.secrets"})
                    && answer.contains("true");
            },
            20000)
            && QTest::qWaitFor(
                [&] {
                    return ask({"--dest", "org.freedesktop.secrets", "--object-path", "/org/freedesktop/secrets/aliases/default",
                                "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Collection",
                                "Locked"})
                        && answer.contains("false");
                },
                20000);
        return ready ? QString() : "the keyring did not answer: " + QString::fromUtf8(answer + m_keyring.readAll());
    }

    ~Keyring()
    {
        for (QProcess* p : {&m_keyring, &m_bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished();
                }
            }
        }
    }

    QString home() const { return m_home.path(); }
    QString address;

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
};

bool waitForWindow(const Desktop& desktop, const QString& title, int ms = 60000)
{
    return QTest::qWaitFor([&] { return desktop.active().title.contains(title); }, ms);
}

class UpdateBlackBoxTest : public blackbox::DesktopTest {};

TEST_F(UpdateBlackBoxTest, FendraStartedOnceLetsUpdateListAndInstallASignedPackage)
{
    Keyring keyring;
    const QString keyringError = keyring.start();
    ASSERT_TRUE(keyringError.isEmpty()) << keyringError.toStdString()
                                        << " (dbus-daemon, gnome-keyring and gdbus come with scripts/install-deps.sh)";
    // The programs started from here find the keyring on the test's own bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", keyring.address.toUtf8());
    qputenv("HOME", keyring.home().toUtf8());
    qputenv("XDG_DATA_HOME", (keyring.home() + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", keyring.home().toUtf8());

    QTemporaryDir root;
    blackbox::makeWorld(root.path(), "ACME");
    const QString prog = root.filePath("prog");
    const QString ini = prog + "/talnix.ini";

    // The server holds the installed release's package and the next one.
    UpdatePeer peer;
    const int installed = CurrentVersion().revision;
    const int next = installed + 1;
    makePatchPackage(peer.packageFolder(), installed);
    makePatchPackage(peer.packageFolder(), next);
    QFile::remove(prog + "/Update.pem");
    ASSERT_TRUE(QFile::copy(publicKey(), prog + "/Update.pem"));
    QFile::remove(ini);
    ASSERT_TRUE(ini::write(ini, "Update", "FtpHost", peer.ftpHost()).ok());
    ASSERT_TRUE(ini::write(ini, "Update", "WebHost", peer.webHost()).ok());

    // Fendra, started once, says which revision is installed; it is left running.
    auto fendra = startOn(desktop.display, prog + "/Fendra", {}, prog);
    ASSERT_TRUE(fendra->waitForStarted());
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("Aktif Firma Seçimi"))) << desktop.active().title.toStdString();
    EXPECT_EQ(ini::read(ini, "Parametre", "Revision"), QString::number(installed));

    auto update = startOn(desktop.display, prog + "/Update", {}, prog);
    ASSERT_TRUE(update->waitForStarted());
    ASSERT_TRUE(waitForWindow(desktop, QStringLiteral("TALNIX Otomatik Güncelleme")));
    const Desktop::Window wizard = desktop.active();
    desktop.pressReturn(); // "İl&eri >"

    // Asked once for the FTP password, which the keyring keeps.
    ASSERT_TRUE(desktop.waitForChange(wizard, 30000));
    ASSERT_TRUE(desktop.run("xdotool", {"type", "--delay", "30", "12345678"}));
    desktop.pressReturn();

    // The running Fendra is closed before the server is asked.
    EXPECT_TRUE(fendra->waitForFinished(30000)) << "Fendra still runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.ftpLog().contains("NLST"); }, 60000)) << peer.ftpLog().join(" | ").toStdString();

    // "&Yükle" once the listing is shown; Enter does nothing while the button is disabled.
    const QString packagePath = QStringLiteral("/downloads/fendra/update/%1.zip").arg(next);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (peer.httpLog().contains("GET " + packagePath))
                return true;
            if (desktop.active().id == wizard.id)
                desktop.pressReturn();
            return QTest::qWaitFor([&] { return peer.httpLog().contains("GET " + packagePath); }, 2000);
        },
        60000))
        << peer.httpLog().join(" | ").toStdString();

    // The patch program of the newer package ran; the installed release's package was not listed.
    const QString installedFile = QStringLiteral("%1/installed-%2.txt").arg(prog).arg(next);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(installedFile) && !QFileInfo::exists(QStringLiteral("%1/%2").arg(prog).arg(next)); },
        60000));
    EXPECT_EQ(contents(installedFile), QByteArray("paket ") + QByteArray::number(next));
    EXPECT_FALSE(QFile::exists(QStringLiteral("%1/installed-%2.txt").arg(prog).arg(installed)));
    for (const QString& line : peer.httpLog())
        EXPECT_FALSE(line.endsWith(QStringLiteral("/%1.zip").arg(installed))) << line.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(QStringLiteral("%1/%2.zip").arg(prog).arg(next)); }, 30000));
    EXPECT_FALSE(contents(ini).contains("12345678"));

    desktop.close(wizard.id);
    EXPECT_TRUE(update->waitForFinished(30000));
    EXPECT_EQ(update->exitStatus(), QProcess::NormalExit);
}

} // namespace
