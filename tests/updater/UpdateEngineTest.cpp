/*
 * Runs the updater's steps against a local server and temporary folders: reading a package
 * listing, reading the settings, downloading, listing over FTP and checking signatures. A test
 * puts files into the peer's package folder, calls the updater or the download code on them, then
 * compares the result, the files left on disk and sometimes the server's own log. Failures count
 * as results here: the tests pin the Turkish messages, and that a failed download leaves an
 * earlier file untouched. The last test runs the signing script, whose signatures the verification
 * test depends on.
 */
#include "tests/updater/UpdateServer.h"

#include "platform/net/Download.h"
#include "updater/PackageSignature.h"
#include "updater/mdlUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace testing_update;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Used wherever the limits themselves are not under test. The third value, which ends a silent
// transfer, keeps its default here; the failure test sets it to one second.
const net::TimeLimits Limits{5s, 20s};

// Takes fileName, with its extension, and not name(), which is "106" for 106.zip. The order is
// kept, so a comparison also checks the sorting.
QStringList namesOf(const QList<update::Package>& packages)
{
    QStringList names;
    for (const update::Package& p : packages)
        names << p.fileName;
    return names;
}

// Replaces what the file held before, and the data reaches the disk when file is destroyed on
// return. ASSERT_TRUE leaves only this helper: after a failed open the calling test goes on,
// already marked as failed.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

TEST(UpdateListing, KeepsOnlyNewerPackageNamesInAscendingOrder)
{
    struct Case {
        const char* name;
        QByteArray listing;
        int installed;
        QStringList expected;
    };
    // The rows tell numeric from text comparison: as text, 1000.zip would come before 106.zip, and
    // 9 would count as newer than 10. The installed revision itself is dropped, as 105.zip is with
    // 105 installed. 99999999999 does not fit a 32-bit int and must vanish, not wrap to some other
    // revision. A folder in front is cut off, and 107 listed three ways gives one package.
    const Case cases[] = {
        {"server listing with dots and a stranger", "103.zip\r\n105.zip\r\n106.zip\r\n110.zip\r\n.\r\n..\r\nnotlar.txt\r\n",
         105, {"106.zip", "110.zip"}},
        {"listing order is not install order, bare line feeds", "110.zip\n1000.zip\n106.zip\n", 105,
         {"106.zip", "110.zip", "1000.zip"}},
        {"a shorter number is no newer revision, last line unterminated", "9.zip\r\n10.zip\r\n11.zip", 10, {"11.zip"}},
        {"names that are not digits followed by .zip",
         "1a.zip\r\n106.ZIP\r\n106.zip.sig\r\n+107.zip\r\n 108.zip\r\n-5.zip\r\n.zip\r\n99999999999.zip\r\n", 0, {}},
        {"folder in front of a name, the same revision twice", "update/107.zip\r\n107.zip\r\n0107.zip\r\n", 100, {"107.zip"}},
        {"nothing listed", "", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(update::ParseListing(c.listing, c.installed)), c.expected);
    }
    // The table compares file names only; this checks the other values derived from the name, down
    // to the text shown to the user.
    const QList<update::Package> one = update::ParseListing("106.zip", 105);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].revision, 106);
    EXPECT_EQ(one[0].name(), "106");
    EXPECT_EQ(one[0].text(), "106 Nolu yazılım güncellemesi");
}

TEST(UpdateSettings, InstalledRevisionIsZeroUnlessAPositiveNumber)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath("talnix.ini");
    // No ini file exists yet: a missing file counts as revision 0, the same as an unusable value.
    EXPECT_EQ(update::InstalledRevision(folder.path()), 0);
    const std::pair<QByteArray, int> cases[] = {{"", 0}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"105", 105}, {" 42 ", 42}};
    for (const auto& [value, revision] : cases) {
        // Each round replaces the whole file, so the server settings read after the loop come from
        // the last one written. Blanks around a number are accepted, as " 42 " gives 42.
        writeFile(ini, "[Parametre]\nRevision=" + value + "\n[Update]\nFtpHost=ftp.example\nWebHost=www.example\n");
        EXPECT_EQ(update::InstalledRevision(folder.path()), revision) << value.constData();
    }
    const update::ServerSettings settings = update::ReadServerSettings(folder.path());
    EXPECT_EQ(settings.ftpHost, "ftp.example");
    EXPECT_EQ(settings.webHost, "www.example");
    // The ini names no FTP user, so this one is supplied by ReadServerSettings itself.
    EXPECT_EQ(settings.ftpUser, "talnix");
    EXPECT_EQ(settings.ftpPassword, "");
}

// Googletest builds a new fixture for each test, so every test has its own server and an empty
// target folder. The server's odd behaviour is tied to file names: a test gets it by writing a
// package called cut.zip, slow.zip or endless.zip.
class UpdateTransferTest : public ::testing::Test {
protected:
    QString url(const QString& name) const
    {
        return QStringLiteral("http://%1/downloads/fendra/update/%2").arg(peer->webHost(), name);
    }

    std::unique_ptr<UpdatePeer> peer =
        std::make_unique<UpdatePeer>(QStringList{"--drop", "cut.zip=700", "--stall", "slow.zip", "--endless", "endless.zip"});
    QTemporaryDir target;
};

TEST_F(UpdateTransferTest, DownloadWritesExactlyTheBody)
{
    // The sizes cover an empty body, a single byte and both sides of 128.
    for (int size : {0, 1, 128, 129, 256}) {
        SCOPED_TRACE(size);
        QByteArray body(size, Qt::Uninitialized);
        // Steps of 7 run through every byte value once in 256 bytes, so zero bytes and line ends
        // are among them, and a text conversion on the way would show. Adding size makes the
        // bodies of different rounds differ.
        for (int i = 0; i < size; ++i)
            body[i] = char(i * 7 + size);
        writeFile(peer->packageFile("body.zip"), body);
        const QString path = target.filePath("body.zip");
        // The old text is 30 bytes long, so for sizes 0 and 1 a target that was overwritten but
        // not shortened would keep its tail.
        writeFile(path, "an older file of the same name");
        // Starts at -1 so that the empty body also needs a report: with size 0 the callback must
        // have been called with 0.
        qint64 lastReported = -1;
        const net::DownloadResult result = net::download(url("body.zip"), path, Limits, [&](qint64 received) {
            lastReported = received;
            return true;
        });
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.size, size);
        EXPECT_EQ(contents(path), body);
        EXPECT_EQ(lastReported, size);
        EXPECT_EQ(net::contentLength(url("body.zip"), Limits), size);
        EXPECT_FALSE(QFile::exists(path + ".part"));
    }
}

// An old part left as a link to a file of the dealer's goes as a link: the download is made new and
// the file it pointed to keeps its content.
TEST_F(UpdateTransferTest, APartLeftAsALinkIsNeverWrittenThrough)
{
    writeFile(peer->packageFile("106.zip"), "yeni paket");
    const QString path = target.filePath("106.zip"), mine = target.filePath("benim.txt");
    writeFile(mine, "benim");
    // The link sits exactly where the download keeps its unfinished data, beside the target with
    // .part added.
    ASSERT_TRUE(QFile::link(mine, path + ".part"));
    const net::DownloadResult result = net::download(url("106.zip"), path, Limits);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(contents(path), "yeni paket");
    EXPECT_EQ(contents(mine), "benim");
    // The finished file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// Each case starts with an older file at the target, so a download that touched it before it was
// complete would be noticed.
TEST_F(UpdateTransferTest, FailedDownloadLeavesTheTargetAsItWasAndSaysWhyInTurkish)
{
    writeFile(peer->packageFile("cut.zip"), QByteArray(2000, 'x'));
    writeFile(peer->packageFile("slow.zip"), QByteArray(2000, 's'));
    struct Case {
        const char* name;
        QString url;
        // Compared as a beginning only, because the detail in brackets can vary; where the text
        // stops at the open bracket, the closing one is checked separately.
        const char* error; // the sentence, then the technical detail in brackets
    };
    const Case cases[] = {
        {"error page", url("missing.zip"), "Dosya sunucuda bulunamadı. (HTTP 404)"},
        {"connection dropped half-way", url("cut.zip"), "Aktarım yarıda kesildi. ("},
        {"nobody listening", QStringLiteral("http://127.0.0.1:%1/x.zip").arg(closedPort()),
         "Sunucu bağlantıyı kabul etmedi ya da sunucuya ulaşılamadı. ("},
        {"server falls silent", url("slow.zip"), "Sunucu zamanında cevap vermedi; süre aşıldı. ("},
    };
    // Nothing at all for a second ends a transfer.
    const net::TimeLimits limits{5s, 20s, 1s};
    // A failure is not a cancellation: cancelled stays false here and is set only in the case
    // further down, where the callback stops the transfer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = target.filePath("106.zip");
        writeFile(path, "older");
        const net::DownloadResult result = net::download(c.url, path, limits);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_THAT(result.error.toStdString(), StartsWith(c.error));
        EXPECT_TRUE(result.error.endsWith(')')) << "the technical detail follows";
        EXPECT_EQ(contents(path), "older");
        EXPECT_FALSE(QFile::exists(path + ".part"));
    }
    // A length that cannot be learned is -1, which keeps it apart from the 0 of an empty file.
    EXPECT_EQ(net::contentLength(url("missing.zip"), Limits), -1);

    writeFile(peer->packageFile("body.zip"), QByteArray(300, 'y'));
    // The callback's false ends the transfer. There was no earlier file here, so neither the
    // target nor its part may exist afterwards.
    const net::DownloadResult stopped =
        net::download(url("body.zip"), target.filePath("stopped.zip"), Limits, [](qint64) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(QFile::exists(target.filePath("stopped.zip")));
    EXPECT_FALSE(QFile::exists(target.filePath("stopped.zip.part")));
}

TEST_F(UpdateTransferTest, ABodyPastItsLimitIsRefusedAndLeavesNoFile)
{
    writeFile(peer->packageFile("endless.zip"), QByteArray(100, 'e'));
    writeFile(peer->packageFile("big.zip"), QByteArray(5000, 'b'));
    struct Case {
        const char* name;
        const char* file;
        qint64 maxBytes;
        bool ok;
    };
    // The limit is inclusive: with a body of 5000 bytes, 4999 is refused and 5000 passes. The
    // endless body shows that the count is kept while data arrives, since waiting for the end
    // would not finish.
    const Case cases[] = {
        {"a body that never ends", "endless.zip", 200000, false},
        {"larger than allowed", "big.zip", 4999, false},
        {"exactly as large as allowed", "big.zip", 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = target.filePath("106.zip");
        writeFile(path, "older");
        const net::DownloadResult result = net::download(url(c.file), path, Limits, {}, {}, c.maxBytes);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_FALSE(QFile::exists(path + ".part"));
        // The accepted download has replaced the older file, so the checks on the message and the
        // old content apply to refusals only.
        if (c.ok)
            continue;
        EXPECT_EQ(result.error, QStringLiteral("Sunucu beklenenden büyük bir dosya gönderdi; indirme durduruldu. (en çok %1 bayt)")
                                    .arg(c.maxBytes));
        EXPECT_EQ(contents(path), "older");
    }
}

// 12,000 names of 100 characters make 1,200,000 bytes before line ends, above the 1,048,576 the
// message names. The connection itself worked, so connected stays true, and 106.zip must not come
// back as part of a half-read list.
TEST(UpdateFtpListing, AListingPastItsLimitIsRefused)
{
    // 12,000 names of 100 characters: more than any server of packages lists.
    UpdatePeer peer({"--long-listing", "12000"});
    writeFile(peer.packageFile("106.zip"), "");
    const update::ServerSettings server{peer.ftpHost(), "talnix", "12345678", peer.webHost()};
    const update::Listing listing = update::ListUpdates(server, 105, Limits, {});
    EXPECT_FALSE(listing.ok);
    EXPECT_TRUE(listing.connected);
    EXPECT_TRUE(listing.packages.isEmpty());
    EXPECT_EQ(listing.error, "Karşı taraf beklenenden büyük bir cevap gönderdi; aktarım durduruldu. (en çok 1048576 bayt)");
}

// One settings object passes through four servers or states, changing a field at a time: no TLS, a
// wrong password, an unverifiable certificate, and nobody listening. Together ok and connected
// tell a refusal by a reached server from a server that was not reached.
TEST(UpdateFtpListing, ListsThroughTlsWhenOfferedAndNeverSendsThePasswordInClearThen)
{
    UpdatePeer plain({"--dot-entries"});
    for (const char* name : {"103.zip", "105.zip", "106.zip", "110.zip", "readme.txt"})
        writeFile(plain.packageFile(name), "");
    // Enough names that the listing is far longer than one read of 512 characters.
    for (int i = 0; i < 60; ++i)
        writeFile(plain.packageFile(QStringLiteral("eski-surum-notlari-%1.txt").arg(i)), "");
    update::ServerSettings server{plain.ftpHost(), "talnix", "12345678", plain.webHost()};
    // Counts the calls made while the listing runs; returning true lets it go on. At least one
    // call is required, since the caller relies on it to handle events meanwhile.
    int eventRuns = 0;
    const update::Listing listing = update::ListUpdates(server, 105, Limits, [&] {
        ++eventRuns;
        return true;
    });
    ASSERT_TRUE(listing.ok) << listing.error.toStdString();
    EXPECT_EQ(namesOf(listing.packages), QStringList({"106.zip", "110.zip"}));
    EXPECT_GT(eventRuns, 0);
    const QStringList log = plain.ftpLog();
    // TLS is asked for first; this server has none, so the exchange goes on in clear.
    const qsizetype auth = log.indexOf(QRegularExpression("AUTH .*"));
    // indexOf gives -1 for a missing entry, so this must hold before the order is compared. A
    // missing USER line would also fail the next check, as -1 is not above auth.
    ASSERT_GE(auth, 0) << log.join(" | ").toStdString();
    EXPECT_LT(auth, log.indexOf("USER talnix"));
    EXPECT_TRUE(log.contains("NLST"));

    server.ftpPassword = "yanlis";
    const update::Listing refused = update::ListUpdates(server, 105, Limits, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.connected);
    // 530 is FTP's reply for a login that was not accepted; the caller can tell a wrong password
    // by it.
    EXPECT_EQ(refused.reply, 530);

    // A server offering TLS with a certificate nobody vouches for.
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    // Needs the openssl program on the path. The certificate signs itself and names the server's
    // address.
    ASSERT_EQ(QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                            "/CN=127.0.0.1", "-keyout", key, "-out", cert}),
              0);
    UpdatePeer tls({"--cert", cert, "--key", key});
    server.ftpHost = tls.ftpHost();
    // The right password again, so that the certificate is the only reason left for the refusal.
    server.ftpPassword = "12345678";
    const update::Listing untrusted = update::ListUpdates(server, 105, Limits, {});
    EXPECT_FALSE(untrusted.ok);
    EXPECT_TRUE(untrusted.connected);
    EXPECT_THAT(untrusted.error.toStdString(), HasSubstr("certificate"));
    // The log masks the password, so this entry stands for any PASS command. Finding it would mean
    // the login went on after the certificate was refused.
    EXPECT_THAT(tls.ftpLog(), Not(::testing::Contains("PASS ***")));

    server.ftpHost = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const update::Listing unreachable = update::ListUpdates(server, 105, Limits, {});
    EXPECT_FALSE(unreachable.ok);
    EXPECT_FALSE(unreachable.connected);
}

// The untouched package passes first, which shows that each later refusal comes from the one thing
// its case spoils.
TEST(UpdateSignature, OnlyThePackageTheDistributorSignedPasses)
{
    QTemporaryDir dir;
    const QString package = dir.filePath("106.zip");
    const QString other = dir.filePath("107.zip");
    const QString signature = package + ".sig";
    writeFile(package, QByteArray(5000, 'p'));
    writeFile(other, QByteArray(5000, 'q'));
    ASSERT_TRUE(sign(package));
    // The second package and its signature are not changed by any case, so they stay a valid pair
    // to borrow from.
    ASSERT_TRUE(sign(other));
    const QString strangerPrivate = dir.filePath("stranger.pem"), strangerPublic = dir.filePath("stranger.pub");
    ASSERT_EQ(runSigningScript({"keygen", strangerPrivate, strangerPublic}), 0);

    EXPECT_TRUE(update::VerifyPackage(package, signature, publicKey()).ok());
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString key;
        const char* error;
    };
    const Case cases[] = {
        {"one byte changed", [&] { writeFile(package, QByteArray(4999, 'p') + 'P'); }, publicKey(),
         "106.zip paketinin imzası geçersiz; paket reddedildi."},
        {"another package's signature", [&] { writeFile(signature, contents(other + ".sig")); }, publicKey(),
         "106.zip paketinin imzası geçersiz; paket reddedildi."},
        {"an older package passed off under this name with its own signature",
         [&] {
             // Content and signature match each other here, yet the check must fail: the signature
             // has to cover the package's name as well, or 107's content could be installed as
             // 106.
             writeFile(package, contents(other));
             writeFile(signature, contents(other + ".sig"));
         },
         publicKey(), "106.zip paketinin imzası geçersiz; paket reddedildi."},
        {"signature cut short", [&] { writeFile(signature, contents(other + ".sig").left(63)); }, publicKey(),
         "106.zip paketinin imzası geçersiz; paket reddedildi."},
        {"no signature", [&] { QFile::remove(signature); }, publicKey(),
         "106.zip paketinin imzası bulunamadı; paket reddedildi."},
        {"signed by someone else", [&] { runSigningScript({"sign", strangerPrivate, package}); }, publicKey(),
         "106.zip paketinin imzası geçersiz; paket reddedildi."},
        {"no key in the program folder", [] {}, dir.filePath("Update.pem"), "İmza anahtarı bulunamadı: "},
        {"a key that is no public key", [] {}, package, "İmza anahtarı okunamadı: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the package and its signature before each case, because the one before may have
        // changed or removed them. The last two cases spoil nothing and pass a wrong key path
        // instead.
        writeFile(package, QByteArray(5000, 'p'));
        ASSERT_TRUE(sign(package));
        c.spoil();
        const failure::Result<> check = update::VerifyPackage(package, signature, c.key);
        EXPECT_FALSE(check.ok());
        // A part of the message is enough, as the two key errors go on after the colon.
        EXPECT_THAT(check.error().toStdString(), HasSubstr(c.error));
    }
}

TEST(UpdateSigningScript, SignsOnlyWhatTheUpdaterWouldTakeAndVerifiesItsWork)
{
    QTemporaryDir dir;
    const QString package = dir.filePath("106.zip");
    writeFile(package, "paket");
    QString output;
    EXPECT_EQ(runSigningScript({"sign", privateKey(), package}, &output), 0) << output.toStdString();
    // The signature is exactly 64 bytes, which is why the verification test cuts one to 63 to make
    // it too short.
    EXPECT_EQ(contents(package + ".sig").size(), 64);
    EXPECT_EQ(runSigningScript({"verify", publicKey(), package}, &output), 0) << output.toStdString();

    // One added byte makes the existing signature wrong; verify must then give exit code 1 and
    // name the file.
    writeFile(package, "paket!");
    EXPECT_EQ(runSigningScript({"verify", publicKey(), package}, &output), 1);
    EXPECT_THAT(output.toStdString(), HasSubstr("106.zip: INVALID"));

    const QString badName = dir.filePath("guncelleme.zip");
    writeFile(badName, "paket");
    const QString empty = dir.filePath("107.zip");
    writeFile(empty, "");
    // In order: a name that is not a revision number, an empty package, a public key used for
    // signing, a new key pair aimed at the existing private key, and missing arguments.
    for (const QStringList& refused : {QStringList{"sign", privateKey(), badName}, QStringList{"sign", privateKey(), empty},
                                       QStringList{"sign", publicKey(), package}, QStringList{"keygen", privateKey(), "x"},
                                       QStringList{"sign"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        EXPECT_NE(runSigningScript(refused, &output), 0);
    }
    // A refusal must also leave no signature file behind that could be published with the package.
    EXPECT_FALSE(QFile::exists(badName + ".sig"));
    EXPECT_FALSE(QFile::exists(empty + ".sig"));
}
