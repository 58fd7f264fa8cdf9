#pragma once

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_update {

// update_peer.py on 127.0.0.1: the update folder over FTP and HTTP, stopped with this object.
class UpdatePeer {
public:
    explicit UpdatePeer(const QStringList& options = {});
    ~UpdatePeer();

    int ftpPort() const { return m_ftpPort; }
    int httpPort() const { return m_httpPort; }
    QString ftpHost() const;
    QString webHost() const;
    // The server's update folder: what lies here is listed over FTP and served over HTTP.
    QString packageFolder() const;
    QString packageFile(const QString& name) const;
    // Lines of the FTP command log and the HTTP request log, in the order received.
    QStringList ftpLog() const;
    QStringList httpLog() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_ftpPort = 0;
    int m_httpPort = 0;
};

// The distributor's key pair, made once per test program with scripts/sign-update.sh.
QString privateKey();
QString publicKey();
// Signs a package with the script; false when the script refuses.
bool sign(const QString& package, QString* output = nullptr);
// Runs the signing script with arguments; its exit code, and what it printed in output.
int runSigningScript(const QStringList& arguments, QString* output = nullptr);

// Writes the archive N.zip into folder with the given files at its top level and signs it.
void makePackage(const QString& folder, int revision, const QMap<QString, QByteArray>& files);

// The text of a patch program (a Python script) that plays its part of the hand-off: it sets
// Updating, notes "start N" in patch.log of the program folder and copies its payload.txt there as
// installed-N.txt; a helper it leaves behind notes "end N kept" (its folder still there) and clears
// Updating a moment after the patch program itself has ended. With exitCode above 0 it ends with
// that code; with clears false Updating stays "True".
QByteArray patchScript(int exitCode = 0, bool clears = true);

// A package carrying patchScript and a payload.
void makePatchPackage(const QString& folder, int revision, int exitCode = 0, bool clears = true);

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// The file's content, or empty when it cannot be read.
QByteArray contents(const QString& path);

} // namespace testing_update
