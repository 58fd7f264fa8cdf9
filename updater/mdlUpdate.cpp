/*
 * Finds numbered update packages on a server, fetches them, checks their signatures and installs
 * them into the program folder. ListUpdates turns the FTP name list into packages;
 * DownloadUpdates, ExtractItems and InstallUpdates then run in that order over the same list, the
 * last two picking up packages by the state the step before left on them. Between steps, the work
 * lives in that list and in files in the program folder, while talnix.ini carries the Updating
 * signal of a running patch program. A step ends at its first failure or when the StepView says
 * the user has stopped it.
 */
#include "updater/mdlUpdate.h"
#include "updater/PackageSignature.h"

#include "platform/files/SafeFiles.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Download.h"
#include "platform/net/Ftp.h"
#include "platform/zip/Zip.h"
#include "shell/IniKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace update {

namespace {

using namespace std::chrono_literals;
using State = Package::State;

QString iniPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("talnix.ini"));
}

// A host that already names its scheme keeps it, so the ini file can choose another one than the
// caller's default.
QString withScheme(const QString& host, const QString& scheme)
{
    return host.contains(QLatin1String("://")) ? host : scheme + QStringLiteral("://") + host;
}

QString packageUrl(const ServerSettings& server, const QString& fileName)
{
    QString base = withScheme(server.webHost, QStringLiteral("http"));
    // WebFolder begins with a slash, so trailing slashes of the host are dropped to keep the
    // joined address from getting two.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1String(WebFolder) + fileName;
}

// Carries no error text and leaves the package states alone, so a caller can tell a stop by the
// user from a failure.
StepResult cancelled()
{
    return {false, true, {}};
}

// A text that names the program folder's files from the folder on, as the dealer knows them.
QString withinFolder(QString text, const QString& programFolder)
{
    return text.replace(QDir(programFolder).absolutePath() + QLatin1Char('/'), QString());
}

// Marks the package before returning, so that its list entry and FinalMessage agree with the
// error. Index must lie within packages. Callers pass refused as true when the package itself is
// turned down, as for a missing signature or a broken archive, and leave it false for transfer and
// patch failures.
StepResult failed(QList<Package>& packages, int index, StepView& view, const QString& error, bool refused = false)
{
    packages[index].state = State::Failed;
    view.packageChanged(index);
    return {false, false, refused, error};
}

// HTTP status of a file the server does not have.
constexpr long NotFound = 404;

// Asked again on each turn of the wait loop in InstallUpdates, because another process changes the
// value. Only the exact text True counts; any other text means no patch is at work.
bool updating(const QString& programFolder)
{
    return ini::read(iniPath(programFolder), QLatin1String(ProgramIni::Update::Section),
                     QLatin1String(ProgramIni::Update::Updating))
        == QLatin1String("True");
}

// Archive and signature go together, so that a signature left from one download cannot end up
// beside the archive of another.
void removeArchive(const Run& run, const Package& package)
{
    const QDir folder(run.programFolder);
    files::removeFile(folder.filePath(package.fileName));
    files::removeFile(folder.filePath(package.fileName + QLatin1String(SignatureSuffix)));
}

} // namespace

ServerSettings ReadServerSettings(const QString& programFolder)
{
    const QString path = iniPath(programFolder);
    const QString section = QLatin1String(ProgramIni::Update::Section);
    ServerSettings settings;
    settings.ftpHost = ini::read(path, section, QLatin1String(ProgramIni::Update::FtpHost));
    settings.ftpUser = ini::read(path, section, QLatin1String(ProgramIni::Update::FtpUser));
    if (settings.ftpUser.isEmpty())
        settings.ftpUser = QLatin1String(DefaultFtpUser);
    settings.webHost = ini::read(path, section, QLatin1String(ProgramIni::Update::WebHost));
    return settings;
}

// A result of 0 makes ParseListing offer every package numbered 1 or higher.
int InstalledRevision(const QString& programFolder)
{
    bool number = false;
    const int revision = ini::read(iniPath(programFolder), QLatin1String(ProgramIni::Parametre::Section),
                                   QLatin1String(ProgramIni::Parametre::Revision))
                             .toInt(&number);
    return number && revision > 0 ? revision : 0;
}

// Relies on ParseListing having let in only digits followed by .zip: cutting four characters turns
// 106.zip into 106. The result is therefore digits alone and names a folder directly inside the
// program folder.
QString Package::name() const
{
    return fileName.chopped(4);
}

QString Package::text() const
{
    return name() + QStringLiteral(" Nolu yazılım güncellemesi");
}

// With revision 105 installed, the names 107.zip, 105.zip, 106.zip and readme.txt give 106 and
// 107. A number too large for an int fails the conversion and is passed over.
QList<Package> ParseListing(const QByteArray& names, int installedRevision)
{
    static const QRegularExpression packageName(QStringLiteral("^([0-9]+)\\.zip$"));
    QList<Package> packages;
    QSet<int> listed; // a listing of a megabyte holds some hundred thousand names
    for (QByteArray line : names.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Some servers answer the name list with the folder in front of each name.
        const QString fileName = QString::fromUtf8(line).section(QLatin1Char('/'), -1);
        const QRegularExpressionMatch match = packageName.match(fileName);
        if (!match.hasMatch())
            continue;
        bool number = false;
        const int revision = match.captured(1).toInt(&number);
        // Duplicates are judged by number, not by name: 0106.zip and 106.zip are both revision
        // 106, and the one listed first stays.
        if (number && revision > installedRevision && !listed.contains(revision)) {
            listed.insert(revision);
            packages.append({revision, fileName});
        }
    }
    std::stable_sort(packages.begin(), packages.end(),
                     [](const Package& a, const Package& b) { return a.revision < b.revision; });
    return packages;
}

Listing ListUpdates(const ServerSettings& server, int installedRevision, const net::TimeLimits& limits,
                    const std::function<bool()>& letEventsRun)
{
    QString folderUrl = withScheme(server.ftpHost, QStringLiteral("ftp"));
    // FtpFolder has no leading slash, unlike WebFolder, so the host's own slashes are stripped and
    // exactly one is put back.
    while (folderUrl.endsWith(QLatin1Char('/')))
        folderUrl.chop(1);
    folderUrl += QLatin1Char('/') + QLatin1String(FtpFolder);
    // An unset letEventsRun counts as permission to go on; calling an empty std::function would
    // throw.
    const net::FtpListing answer = net::ftpListNames(folderUrl, {server.ftpUser, server.ftpPassword}, limits,
                                                     [&](qint64) { return !letEventsRun || letEventsRun(); });
    Listing listing;
    listing.ok = answer.ok;
    listing.connected = answer.connected;
    listing.reply = answer.reply;
    listing.error = answer.error;
    // After a failed listing the package list stays empty and the caller has reply and error to
    // explain why.
    if (answer.ok)
        listing.packages = ParseListing(answer.names, installedRevision);
    return listing;
}

// Works in two passes: the first asks for all sizes so that one bar can span the whole run, the
// second fetches each archive and then its signature. A package becomes Downloaded only when both
// files have arrived, which is what ExtractItems looks for.
StepResult DownloadUpdates(const Run& run, QList<Package>& packages, StepView& view)
{
    const QDir folder(run.programFolder);
    view.setStatus(QStringLiteral("Yazılım güncellemeleri indir için hazırlanıyor.."));
    qint64 total = 0;
    QList<qint64> announced;
    for (const Package& package : std::as_const(packages)) {
        // A negative answer is taken as 0, meaning size unknown; added as it is, it would lower
        // the total and spoil the percentages.
        announced.append(std::max<qint64>(0, net::contentLength(packageUrl(run.server, package.fileName), run.limits)));
        total += announced.last();
        if (!view.letEventsRun())
            return cancelled();
    }

    qint64 received = 0;
    for (int i = 0; i < packages.size(); ++i) {
        Package& package = packages[i];
        view.setStatus(package.text() + QStringLiteral(" indiriliyor.."));
        if (!view.letEventsRun())
            return cancelled();
        // Nothing of an earlier run of this package may be mixed with the new one.
        removeArchive(run, package);

        const qint64 before = received;
        const auto progress = [&](qint64 now) {
            // With announced sizes of 300 and 100 bytes, 50 bytes into the second package the bar
            // stands at (300 + 50) * 100 / 400 = 87.5. Packages of unknown size add nothing to the
            // total but do add to what is received, hence the cap at 100. With no size known at
            // all the bar stays where it is.
            if (total > 0)
                view.setBar(std::min(100.0, double(before + now) * 100.0 / double(total)));
            return view.letEventsRun();
        };
        const QString url = packageUrl(run.server, package.fileName);
        // The announced size tightens the limit but cannot raise it; without one, only
        // maxPackageBytes holds.
        const qint64 maxBytes = announced[i] > 0 ? std::min(announced[i], run.maxPackageBytes) : run.maxPackageBytes;
        net::DownloadResult body = net::download(url, folder.filePath(package.fileName), run.limits, progress, {}, maxBytes);
        if (body.cancelled)
            return cancelled();
        if (!body.ok)
            return failed(packages, i, view,
                          QStringLiteral("%1 indirilemedi: %2").arg(package.fileName, withinFolder(body.error, run.programFolder)));
        // Only archive bytes are counted, since the total was made from archive sizes; signatures
        // do not move the bar.
        received += body.size;

        const QString signatureName = package.fileName + QLatin1String(SignatureSuffix);
        const net::DownloadResult signature =
            net::download(url + QLatin1String(SignatureSuffix), folder.filePath(signatureName), run.limits,
                          [&](qint64) { return view.letEventsRun(); }, {}, MaxSignatureBytes);
        if (signature.cancelled)
            return cancelled();
        if (!signature.ok) {
            // ExtractItems needs both files, so an archive without its signature is not kept.
            removeArchive(run, package);
            // A missing signature refuses the package, while any other error here is reported as a
            // failed transfer.
            if (signature.status == NotFound)
                return failed(packages, i, view,
                              QStringLiteral("%1 paketinin imzası bulunamadı; paket reddedildi.").arg(package.fileName), true);
            return failed(packages, i, view,
                          QStringLiteral("%1 indirilemedi: %2").arg(signatureName, withinFolder(signature.error, run.programFolder)));
        }

        package.state = State::Downloaded;
        view.packageChanged(i);
        view.setStatus(package.text() + QStringLiteral(" başarıyla indirildi."));
        if (!view.letEventsRun() || !WaitSeconds(run.timings.afterPackage, view, run.timings.poll))
            return cancelled();
    }
    return {};
}

StepResult ExtractItems(const Run& run, QList<Package>& packages, StepView& view)
{
    const QDir folder(run.programFolder);
    for (int i = 0; i < packages.size(); ++i) {
        Package& package = packages[i];
        if (package.state != State::Downloaded)
            continue;
        const QString archive = folder.filePath(package.fileName);
        // The signature is checked before the extractor opens the archive, so nothing from an
        // unverified package is written to its folder.
        const failure::Result<> check = VerifyPackage(archive, archive + QLatin1String(SignatureSuffix),
                                                      folder.filePath(QLatin1String(PublicKeyFile)));
        if (!check.ok()) {
            removeArchive(run, package);
            return failed(packages, i, view, withinFolder(check.error(), run.programFolder), true);
        }
        // A folder left by an earlier run must not lend its files to this package; a link in its
        // place is removed as a link, so that nothing outside the program folder is emptied or written.
        const QString target = folder.filePath(package.name());
        DeleteFolder(target);
        if (!files::ownWorkFolder(target)) {
            removeArchive(run, package);
            return failed(packages, i, view,
                          QStringLiteral("%1 klasörü hazırlanamadı; program klasöründe bu adda silinemeyen bir dosya var.")
                              .arg(package.name()),
                          true);
        }
        archive::ZipExtractor extractor;
        extractor.ArchiveFile = archive;
        extractor.TargetFolder = target;
        extractor.OverwriteFiles = true;
        extractor.ExtractOption = 0;
        if (extractor.ExtractAll() != archive::ZipOk) {
            // Extraction may have stopped part-way, so the folder goes as well as the archive; a
            // half-filled folder must not reach InstallUpdates.
            DeleteFolder(target);
            removeArchive(run, package);
            // The component names the archive first; here the message does.
            QString detail = withinFolder(extractor.ErrorText(), run.programFolder);
            // For 106.zip the prefix is seven characters plus the colon and the space, so nine are
            // cut; otherwise the file name would appear twice in the message.
            if (detail.startsWith(package.fileName + QStringLiteral(": ")))
                detail.remove(0, package.fileName.size() + 2);
            return failed(packages, i, view, QStringLiteral("%1 açılamadı: %2").arg(package.fileName, detail), true);
        }
        package.state = State::Unpacked;
        view.packageChanged(i);
        if (!view.letEventsRun())
            return cancelled();
    }
    return {};
}

// Needs the folders that ExtractItems filled. Each patch must have ended before the next one
// starts, so the patches run one at a time in list order.
StepResult InstallUpdates(const Run& run, QList<Package>& packages, StepView& view)
{
    const QDir folder(run.programFolder);
    view.setBar(0.1);
    for (int i = 0; i < packages.size(); ++i) {
        Package& package = packages[i];
        // Ends the run instead of skipping ahead, so that a later revision is not installed over a
        // gap left by an earlier one.
        if (package.state != State::Unpacked)
            break;
        view.setStatus(package.text() + QStringLiteral(" yükleniyor.."));
        if (!view.letEventsRun())
            return cancelled();

        const QString patchName = package.name() + QLatin1Char('/') + QLatin1String(PatchProgram);
        const QString patch = folder.filePath(patchName);
        if (!QFileInfo(patch).isFile())
            return failed(packages, i, view, QStringLiteral("%1 bulunamadı.").arg(patchName));
        // Archives keep no permissions; the signature vouches for the program.
        QFile::setPermissions(patch, QFile::permissions(patch) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);

        // Left running on purpose when it overstays its time: ending a patch half-way could do harm.
        auto process = new QProcess;
        process->setProgram(patch);
        // The patch program lies in the package's folder but runs with the program folder as its
        // current directory.
        process->setWorkingDirectory(run.programFolder);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start();
        if (!process->waitForStarted()) {
            // The reason is copied out before the process object that holds it is deleted.
            const QString reason = process->errorString();
            delete process;
            return failed(packages, i, view, QStringLiteral("%1 başlatılamadı: %2").arg(patchName, reason));
        }
        // The patch program says it is at work through Updating; it has until patchStart to say so.
        QElapsedTimer elapsed;
        // The clock starts before the patchStart wait, so that wait counts towards patchLimit: by
        // default 3 seconds of the 30 minutes.
        elapsed.start();
        if (!WaitSeconds(run.timings.patchStart, view, run.timings.poll))
            return cancelled();
        // Both signs must be clear. The process may end while Updating is still True, and then the
        // work is not yet over; without the wait above, a process that ended before setting the
        // key would pass for finished.
        while (process->state() != QProcess::NotRunning || updating(run.programFolder)) {
            if (elapsed.elapsed() > run.timings.patchLimit.count())
                return failed(packages, i, view, QStringLiteral("%1 verilen süre içinde bitmedi.").arg(patchName));
            // Run off the window's thread, the process's end is noticed only by waiting for it.
            if (process->state() != QProcess::NotRunning)
                process->waitForFinished(int(run.timings.poll.count()));
            else if (!view.wait(run.timings.poll))
                return cancelled();
            if (!view.letEventsRun())
                return cancelled();
        }
        // Both results must be read before the process object is deleted. The exit code means
        // something only after a normal exit, so a crash is tested first.
        const bool crashed = process->exitStatus() != QProcess::NormalExit;
        const int exitCode = process->exitCode();
        delete process;
        if (crashed || exitCode != 0)
            return failed(packages, i, view,
                          crashed ? QStringLiteral("%1 yarıda kesildi.").arg(patchName)
                                  : QStringLiteral("%1 hata ile bitti (çıkış kodu %2).").arg(patchName).arg(exitCode));

        // Reached only after a clean exit; a package whose patch failed keeps its folder and
        // archive on disk.
        DeleteFolder(folder.filePath(package.name()));
        removeArchive(run, package);
        if (!WaitSeconds(run.timings.afterPatch, view, run.timings.poll))
            return cancelled();
        // The packages share 99 points on top of the starting 0.1: with three packages each adds
        // 33, and the bar ends at 99.1.
        view.setBar(view.bar() + 99.0 / double(packages.size()));
        package.state = State::Installed;
        view.packageChanged(i);
        view.setStatus(package.text() + QStringLiteral(" başarıyla yüklendi."));
        if (!view.letEventsRun() || !WaitSeconds(run.timings.afterPackage, view, run.timings.poll))
            return cancelled();
    }
    return {};
}

// Anything not Installed is named as missing, including packages never reached because an earlier
// one failed.
QString FinalMessage(const QList<Package>& packages)
{
    QStringList installed;
    QStringList missing;
    for (const Package& package : packages)
        (package.state == State::Installed ? installed : missing) << package.name();
    if (missing.isEmpty())
        return QStringLiteral("Bütün güncellemeler başarıyla yüklendi.");
    const QString notInstalled = QStringLiteral("Yüklenemeyen güncellemeler: %1.").arg(missing.join(QLatin1String(", ")));
    if (installed.isEmpty())
        return QStringLiteral("Hiçbir güncelleme yüklenemedi. ") + notInstalled;
    return QStringLiteral("Yüklenen güncellemeler: %1. ").arg(installed.join(QLatin1String(", "))) + notInstalled;
}

void DeleteFolder(const QString& path)
{
    files::removeFolder(path);
}

// Waits in slices of at most poll, so that a stop by the user is noticed early: 600 ms with a poll
// of 250 gives slices of about 250, 250 and 100. A duration of zero or less does not wait but
// still asks the view once.
bool WaitSeconds(std::chrono::milliseconds duration, StepView& view, std::chrono::milliseconds poll)
{
    // A monotonic clock: the wait ends on time across a change of minute, day or system time.
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const auto left = duration - std::chrono::milliseconds(elapsed.elapsed());
        if (left <= 0ms)
            return view.letEventsRun();
        if (!view.wait(std::min(left, poll)))
            return false;
    }
}

} // namespace update
