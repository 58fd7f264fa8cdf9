#pragma once

#include "platform/net/TimeLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// The updater's work apart from its window: the server settings, the package listing and the
// three steps over the packages (download, unpack, install), each reporting to a StepView.
namespace update {

inline constexpr char FtpFolder[] = "public_html/downloads/fendra/update/";
inline constexpr char WebFolder[] = "/downloads/fendra/update/";
inline constexpr char MainProgram[] = "Fendra";
inline constexpr char PatchProgram[] = "Patch";
// The distributor's public key in the program folder; every package is checked against it.
inline constexpr char PublicKeyFile[] = "Update.pem";
// A package's detached signature: its file name followed by this.
inline constexpr char SignatureSuffix[] = ".sig";
// Key of the FTP password in the secret store.
inline constexpr char PasswordKey[] = "Update/FtpPassword";
inline constexpr char DefaultFtpUser[] = "talnix";

struct ServerSettings {
    QString ftpHost;     // host[:port]
    QString ftpUser;
    QString ftpPassword; // from the secret store, never from a file
    QString webHost;     // host[:port], or an address beginning with http:// or https://
};

// Hosts and user name from talnix.ini in the program folder; the password is left empty.
ServerSettings ReadServerSettings(const QString& programFolder);

// Revision of the installed main program from talnix.ini; 0 when missing, not a number or not above 0.
int InstalledRevision(const QString& programFolder);

struct Package {
    enum class State { Listed, Downloaded, Unpacked, Installed, Failed };
    int revision = 0;
    QString fileName; // as listed: the revision followed by ".zip"
    State state = State::Listed;

    QString name() const; // the file name without ".zip": the package's folder
    QString text() const; // "106 Nolu yazılım güncellemesi"
};

// The packages of a name listing newer than the installed revision, in ascending revision order.
// Only names of digits followed by ".zip" count; everything else in the listing is ignored.
QList<Package> ParseListing(const QByteArray& names, int installedRevision);

struct Listing {
    bool ok = false;
    bool connected = false; // the server was reached
    long reply = 0;         // the server's last reply code
    QString error;
    QList<Package> packages;
};

// Lists the server's update folder over FTP (TLS when the server offers it).
Listing ListUpdates(const ServerSettings& server, int installedRevision, const net::TimeLimits& limits,
                    const std::function<bool()>& letEventsRun);

// How long the install hand-off waits.
struct Timings {
    std::chrono::milliseconds patchStart{3000};   // the patch program sets Updating within this time
    std::chrono::milliseconds afterPatch{2000};
    std::chrono::milliseconds afterPackage{1000}; // pause after each package, so that its line can be read
    std::chrono::milliseconds poll{250};          // pause between two looks at the patch program
    std::chrono::milliseconds patchLimit{std::chrono::minutes(30)};
};

// What the window shows while a step runs.
class StepView {
public:
    virtual ~StepView() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setBar(double percent) = 0;
    virtual double bar() const = 0;
    // The package at index changed its state.
    virtual void packageChanged(int index) = 0;
    // Whether the step goes on: false once the user has ended the program.
    virtual bool letEventsRun() = 0;
    // The same after the given time, with nothing else to do meanwhile.
    virtual bool wait(std::chrono::milliseconds duration) = 0;
};

// A package may take any time to arrive, as long as it keeps arriving.
inline constexpr net::TimeLimits TransferLimits{std::chrono::seconds(15), std::chrono::milliseconds(0),
                                                std::chrono::seconds(60)};

// No package of the program comes near this size; a body that grows past it (or past the size the
// server announced for it) is refused. A signature is a few hundred bytes.
inline constexpr qint64 MaxPackageBytes = qint64(1) << 30;
inline constexpr qint64 MaxSignatureBytes = 64 * 1024;

struct Run {
    QString programFolder;
    ServerSettings server;
    net::TimeLimits limits = TransferLimits;
    Timings timings;
    qint64 maxPackageBytes = MaxPackageBytes;
};

struct StepResult {
    bool ok = true;
    bool cancelled = false;
    bool refused = false; // a package failed its own checks (signature, archive); error says which
    QString error;        // what went wrong, for the message box; files named from the program folder on
};

// Fetches every package and its signature into the program folder, in list order; stops at the
// first that fails. A package arrives under a temporary name and gets its own only when complete.
StepResult DownloadUpdates(const Run& run, QList<Package>& packages, StepView& view);
// Checks each downloaded package's signature and unpacks it into its folder; stops at the first
// that fails. A package whose signature does not hold is refused and deleted, never unpacked.
StepResult ExtractItems(const Run& run, QList<Package>& packages, StepView& view);
// Runs the patch program of each unpacked package in turn, waiting until it has ended and has
// cleared Updating, then removes the package's folder and archive; stops at the first that fails.
StepResult InstallUpdates(const Run& run, QList<Package>& packages, StepView& view);

// The closing line of a run: what was installed and what was not.
QString FinalMessage(const QList<Package>& packages);

// Removes a folder with everything in it, going on past what cannot be removed. A link is removed as
// a link: what it points to stays.
void DeleteFolder(const QString& path);

// Waits the given time through view; false when the user ended the program.
bool WaitSeconds(std::chrono::milliseconds duration, StepView& view, std::chrono::milliseconds poll);

} // namespace update
