/*
 * Gives the updater tests a local update server, signed packages to put on it and patch programs
 * to run from them. An UpdatePeer keeps the served folder and both logs in a temporary folder of
 * its own, and learns its ports from the child process's first line of output. Packages are
 * zipped, then signed with a key pair that is made on first use and shared by the whole test
 * program. The patch text built here acts out the hand-off through talnix.ini and patch.log, which
 * the tests read afterwards.
 */
#include "tests/updater/UpdateServer.h"

#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_update {

UpdatePeer::UpdatePeer(const QStringList& options)
{
    // The folders are made before the script starts, because both paths are handed to it on its
    // command line.
    QDir(m_dir.path()).mkpath(QStringLiteral("root/public_html/downloads/fendra/update"));
    QDir(m_dir.path()).mkpath(QStringLiteral("log"));
    // Errors of the script go straight to the test's own error output, so the pipe read below
    // carries standard output alone.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(PYTHON3_PROGRAM),
                    QStringList{QStringLiteral(UPDATE_PEER_SCRIPT), QStringLiteral("--root"),
                                m_dir.filePath(QStringLiteral("root")), QStringLiteral("--log"),
                                m_dir.filePath(QStringLiteral("log"))}
                        + options);
    // Ends as soon as a whole line has arrived, and also when the process failed to start or
    // stayed silent for 20 seconds. Testing canReadLine keeps half a line from being taken for the
    // ports.
    while (m_process.waitForStarted() && !m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
    }
    // The line holds the FTP port, then the HTTP port: "40021 40022" gives m_ftpPort 40021 and
    // m_httpPort 40022. With any other number of parts both stay 0 and the check below fails.
    const QList<QByteArray> ports = m_process.readLine().trimmed().split(' ');
    if (ports.size() == 2) {
        m_ftpPort = ports[0].toInt();
        m_httpPort = ports[1].toInt();
    }
    // An EXPECT, since the ASSERT macros return from the function and so cannot be used in a
    // constructor.
    EXPECT_GT(m_ftpPort, 0) << "the update server did not start";
}

UpdatePeer::~UpdatePeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the child's input comes first, with 5 seconds to end by itself; only then is it
    // killed. The second wait keeps the process from outliving m_dir, which is removed after this
    // body.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString UpdatePeer::ftpHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_ftpPort);
}

QString UpdatePeer::webHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_httpPort);
}

QString UpdatePeer::packageFolder() const
{
    return m_dir.filePath(QStringLiteral("root/public_html/downloads/fendra/update"));
}

QString UpdatePeer::packageFile(const QString& name) const
{
    return QDir(packageFolder()).filePath(name);
}

namespace {

QStringList logLines(const QString& path)
{
    // A log that does not exist yet reads as empty and gives an empty list. Skipping empty parts
    // drops the piece after the last line break.
    const QString text = QString::fromUtf8(contents(path));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The order of the fields matters: both paths are built from dir, and the constructor body runs
// keygen once all three are ready.
struct Keys {
    QTemporaryDir dir;
    QString privateKey = dir.filePath(QStringLiteral("distributor.pem"));
    QString publicKey = dir.filePath(QStringLiteral("Update.pem"));
    Keys() { EXPECT_EQ(runSigningScript({QStringLiteral("keygen"), privateKey, publicKey}), 0); }
};

const Keys& keys()
{
    // Made at the first call and kept until the program ends, so every package and every copied
    // public key belong to the same pair.
    static const Keys made;
    return made;
}

} // namespace

QStringList UpdatePeer::ftpLog() const
{
    return logLines(m_dir.filePath(QStringLiteral("log/ftp.log")));
}

QStringList UpdatePeer::httpLog() const
{
    return logLines(m_dir.filePath(QStringLiteral("log/http.log")));
}

QString privateKey()
{
    return keys().privateKey;
}

QString publicKey()
{
    return keys().publicKey;
}

int runSigningScript(const QStringList& arguments, QString* output)
{
    QProcess script;
    // Error output is merged in, so a caller that prints output also shows why the script refused.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("/bin/bash"), QStringList{QStringLiteral(SIGN_SCRIPT)} + arguments);
    script.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(script.readAll());
    // A script ended by a signal has no exit code of its own; -1 keeps it apart from 0, which sign
    // takes as success.
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

bool sign(const QString& package, QString* output)
{
    return runSigningScript({QStringLiteral("sign"), privateKey(), package}, output) == 0;
}

// The ASSERTs leave only this function: the failure is recorded, but the calling test goes on. The
// map's keys are used as plain file names, since no subfolders are made in staging.
void makePackage(const QString& folder, int revision, const QMap<QString, QByteArray>& files)
{
    QTemporaryDir staging;
    archive::ZipCompressor zip;
    zip.ArchiveFile = QDir(folder).filePath(QStringLiteral("%1.zip").arg(revision));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(staging.filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
        // Closed before it is added, so that the buffered bytes are on disk when the archive is
        // made.
        file.close();
        zip.AddFile(file.fileName());
    }
    ASSERT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
    QString output;
    // Signing comes last because the signature covers the finished archive; any later change to
    // the zip makes it invalid.
    ASSERT_TRUE(sign(zip.ArchiveFile, &output)) << output.toStdString();
}

QByteArray patchScript(int exitCode, bool clears)
{
    // Only the middle piece has its placeholders replaced: exitCode 3 with clears true gives
    // "EXIT_CODE = 3" and "CLEARS = True". The forked helper writes its "end" line before it
    // clears Updating, so a reader that sees "False" also finds patch.log complete. The ini file
    // is replaced by a rename, so it is never seen half written.
    return QByteArray("#!" PYTHON3_PROGRAM "\n") + R"(import configparser, os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
program = os.path.dirname(here)
name = os.path.basename(here)
ini = os.path.join(program, "talnix.ini")

def set_updating(value):
    c = configparser.ConfigParser(interpolation=None)
    c.optionxform = str
    c.read(ini, encoding="utf-8")
    if not c.has_section("Update"):
        c.add_section("Update")
    c["Update"]["Updating"] = value
    with open(ini + ".patch", "w", encoding="utf-8") as f:
        c.write(f, space_around_delimiters=False)
    os.replace(ini + ".patch", ini)

def note(text):
    with open(os.path.join(program, "patch.log"), "a") as f:
        f.write(text + "\n")

set_updating("True")
note("start " + name)
with open(os.path.join(here, "payload.txt"), "rb") as src, open(os.path.join(program, "installed-" + name + ".txt"), "wb") as dst:
    dst.write(src.read())
)" + QByteArray("EXIT_CODE = %1\nCLEARS = %2\n").replace("%1", QByteArray::number(exitCode)).replace("%2", clears ? "True" : "False")
        + R"(if os.fork() == 0:
    # The helper finishes the work after the patch program has gone.
    os.setsid()
    time.sleep(0.3)
    note("end %s %s" % (name, "kept" if os.path.isdir(here) else "gone"))
    if CLEARS:
        set_updating("False")
    os._exit(0)
sys.exit(EXIT_CODE)
)";
}

void makePatchPackage(const QString& folder, int revision, int exitCode, bool clears)
{
    // The payload names its revision, "paket 106" for 106, so a test can tell which package an
    // installed file came from.
    makePackage(folder, revision,
                {{QStringLiteral("Patch"), patchScript(exitCode, clears)},
                 {QStringLiteral("payload.txt"), QByteArray("paket ") + QByteArray::number(revision)}});
}

int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, which makes bind choose a free one; getsockname then tells which. The
    // socket never listens and is closed again, so a connection to that port is refused. If either
    // call fails the result is 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testing_update
