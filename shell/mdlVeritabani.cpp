#include "shell/mdlVeritabani.h"

#include "shell/Globals.h"
#include "platform/dao/Database.h"
#include "platform/files/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/zip/Zip.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFileInfo>

namespace {

// The table that marks a file as a company database.
const QString kMarkerTable = QStringLiteral("TBLCARIDEFTER2");

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

void report(const MaintenanceProgress& progress, MaintenanceStep step)
{
    if (progress)
        progress(step);
}

enum class CheckDepth { Full, Quick };

// Full: PRAGMA integrity_check. Quick: the structure only, without matching indexes to rows; enough
// for a file just written from a database that passed the full check.
bool checkOpenDatabase(dao::Database& db, QString* error, CheckDepth depth = CheckDepth::Full)
{
    const QString pragma = depth == CheckDepth::Full ? QStringLiteral("PRAGMA integrity_check(1)")
                                                     : QStringLiteral("PRAGMA quick_check(1)");
    db.execute(QStringLiteral("PRAGMA cache_size = -65536")); // a larger page cache halves a full check
    const QString result = db.scalar(pragma).asString();
    if (result != QLatin1String("ok"))
        return fail(error, QStringLiteral("%1: %2").arg(db.path(), result.isEmpty() ? db.lastError() : result));
    const QStringList tables = db.tableNames();
    const bool marked = std::any_of(tables.cbegin(), tables.cend(), [](const QString& t) {
        return t.compare(kMarkerTable, Qt::CaseInsensitive) == 0;
    });
    return marked || fail(error, QStringLiteral("%1 bir firma veritabanı değil.").arg(db.path()));
}

// SQLite applies a leftover journal to the file that has the database's name: a file may only be
// renamed over a database that has none.
bool hasJournal(const QString& dbPath)
{
    return QFileInfo::exists(dbPath + QStringLiteral("-journal"));
}

std::function<void()>& quitHandler()
{
    static std::function<void()> handler = [] { QCoreApplication::exit(0); };
    return handler;
}

} // namespace

namespace {

bool checkDatabaseFile(const QString& path, QString* error, CheckDepth depth)
{
    dao::OpenError e;
    dao::Database db = dao::Database::open(path, &e, dao::Database::NoCheck);
    if (!db.isOpen())
        return fail(error, e.message);
    return checkOpenDatabase(db, error, depth);
}

} // namespace

bool CheckCompanyDatabase(const QString& path, QString* error)
{
    return checkDatabaseFile(path, error, CheckDepth::Full);
}

bool CompactCompanyDatabase(const MaintenanceProgress& progress, QString* error, bool* checked)
{
    if (checked)
        *checked = false;
    report(progress, MaintenanceStep::Repairing);
    // Held open, so that the lock file keeps other programs out until the replacement is done.
    dao::OpenError e;
    dao::Database held = dao::Database::open(strDbPath, &e, dao::Database::NoCheck);
    files::removeFile(strTempDbPath);
    if (held.isOpen()) // with the company locked, a lock file of the scratch file is a leftover
        files::removeFile(QFileInfo(strTempDbPath).absoluteDir().filePath(QStringLiteral("Temp.ldb")));
    if (!held.isOpen())
        return fail(error, e.message);
    const bool sound = checkOpenDatabase(held, error);
    if (checked)
        *checked = sound;
    report(progress, MaintenanceStep::Checked);
    if (!sound)
        return false;

    report(progress, MaintenanceStep::Compacting);
    QString why;
    if (!dao::compactDatabase(strDbPath, strTempDbPath, &why)) {
        files::removeFile(strTempDbPath);
        return fail(error, why);
    }
    report(progress, MaintenanceStep::Compacted);
    if (!checkDatabaseFile(strTempDbPath, &why, CheckDepth::Quick) || hasJournal(strDbPath)) {
        files::removeFile(strTempDbPath);
        return fail(error, why.isEmpty() ? QStringLiteral("%1-journal").arg(strDbPath) : why);
    }
    report(progress, MaintenanceStep::Replacing);
    if (!files::replaceFile(strTempDbPath, strDbPath, &why)) {
        files::removeFile(strTempDbPath);
        return fail(error, why);
    }
    return true;
}

bool RefreshRollingCopy(QString* error)
{
    if (!QDir().mkpath(strYedekPath))
        return fail(error, QStringLiteral("%1 oluşturulamıyor.").arg(strYedekPath));
    const QString target = QDir(strYedekPath).filePath(strDbName);
    const QString temp = target + QStringLiteral(".tmp");
    files::removeFile(temp);
    QString why;
    if (!files::copyFile(strDbPath, temp, &why))
        return fail(error, why);
    if (QFileInfo(temp).size() != QFileInfo(strDbPath).size() || dao::checkDatabaseFile(temp).kind != dao::OpenError::None
        || !files::replaceFile(temp, target, &why)) {
        files::removeFile(temp);
        return fail(error, why.isEmpty() ? QStringLiteral("%1 eksik kopyalandı.").arg(temp) : why);
    }
    return true;
}

dao::Database HoldCompanyLock()
{
    return dbAktifFirma.isOpen() ? dao::Database::open(strDbPath, nullptr, dao::Database::NoCheck) : dao::Database();
}

bool ReopenCompanyDatabase()
{
    dbAktifFirma = dao::Database::open(strDbPath);
    return dbAktifFirma.isOpen();
}

void ExitMaintenance(const MaintenanceProgress& progress)
{
    ui::Hourglass();
    const dao::Database lock = HoldCompanyLock();
    if (dbAktifFirma.isOpen())
        dbAktifFirma.execute(QStringLiteral("DELETE FROM tblCariDefter"));
    dbAktifFirma.close();
    bool checked = false;
    if (!strDbPath.isEmpty())
        CompactCompanyDatabase(progress, nullptr, &checked);
    report(progress, MaintenanceStep::BackingUp);
    if (blnGirisYapildi && checked)
        RefreshRollingCopy();
    else if (!strYedekPath.isEmpty())
        QDir().mkpath(strYedekPath);
    report(progress, MaintenanceStep::BackedUp);
    report(progress, MaintenanceStep::Finished);
    ui::NormalPointer();
}

namespace {

const QString kUnexpected = QStringLiteral("Yedekleme beklenmeyen bir durum oluştu");

QString extractFailureText(int code)
{
    switch (code) {
    case archive::ZipDamagedArchive:
        return QStringLiteral("Yedek aldığınız disket hasar görmüş veya diskette yedekli bulunan dosyalarınız bozulmuş. "
                              "Bu yüzden bilgilerinizi geri yükleyemiyorum.");
    case archive::ZipArchiveMissing:
        return QStringLiteral("Disket sürücüsüne yedek disketi takılmamış veyada takılan disket yedek disketi değil. "
                              "Bu yüzden bilgilerinizi geri yükleyemiyorum.");
    default:
        return {};
    }
}

// The first database file the archive left directly in the extraction folder.
QString firstExtractedDatabase(const archive::ZipExtractor& zip, const QString& folder)
{
    const QString base = QDir(folder).absolutePath();
    for (const QString& file : zip.ExtractedFiles()) {
        const QFileInfo fi(file);
        if (fi.absolutePath() == base && fi.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    }
    return {};
}

bool clearDatabaseFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!files::removeFile(dir.filePath(name)))
            return false;
        QCoreApplication::processEvents();
    }
    return dir.entryList({QStringLiteral("*.mdb")}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

// Puts the checked file source in the database's place; the replaced database stays as Temp.mdb.
bool installDatabase(const QString& source)
{
    const QString incoming = strDbPath + QStringLiteral(".tmp");
    files::removeFile(incoming);
    if (!files::copyFile(source, incoming) || QFileInfo(incoming).size() != QFileInfo(source).size()
        || dao::checkDatabaseFile(incoming).kind != dao::OpenError::None || hasJournal(strDbPath)) {
        files::removeFile(incoming);
        return false;
    }
    if (QFileInfo::exists(strDbPath)
        && (!files::removeFile(strTempDbPath) || !files::linkOrCopy(strDbPath, strTempDbPath))) {
        files::removeFile(incoming);
        return false;
    }
    if (!files::replaceFile(incoming, strDbPath)) {
        files::removeFile(incoming);
        return false;
    }
    return true;
}

// The database set aside as Temp.mdb takes its place again; Temp.mdb keeps it too.
void putBackSetAside()
{
    const QString back = strDbPath + QStringLiteral(".tmp");
    files::removeFile(back);
    if (files::linkOrCopy(strTempDbPath, back) && !files::replaceFile(back, strDbPath))
        files::removeFile(back);
}

} // namespace

void RestoreDatabase()
{
    if (ui::MsgBox(QStringLiteral("Bu işlem daha önce yedeklenmiş olan veri dosyanızı yine aynı klasörden geri programınıza yüklemenizi sağlar.\n"
                                  "Ancak bilgisayarınızda şuan var olan bilgileriniz silinecek, son yüklenen yüklenen bilgiler geçerli olacaktır. "
                                  "Devam etmek istiyormusunuz ?"),
                   ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("UYARI"))
        != ui::Answer::Yes)
        return;
    ui::FileDialog dialog;
    dialog.initialDir = AppPath();
    dialog.filter = QStringLiteral("Sıkıştırılmış Dosya (*.zip)|*.zip");
    dialog.defaultExt = QStringLiteral("zip");
    dialog.title = QStringLiteral("Veritabanı yedek dosyasını seçiniz...");
    const QString archive = ui::GetOpenFileName(nullptr, dialog);
    if (archive.isEmpty())
        return;

    ui::Hourglass();
    files::removeFile(strTempDbPath);
    archive::ZipExtractor zip;
    const dao::Database lock = HoldCompanyLock();
    dbAktifFirma.close();
    const QString extractFolder = QDir(AppPath()).filePath(QStringLiteral("Extract"));
    if (!QDir().mkpath(extractFolder) || !clearDatabaseFiles(extractFolder)) {
        ReopenCompanyDatabase();
        ui::NormalPointer();
        ui::MsgBox(kUnexpected, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    zip.ArchiveFile = archive;
    zip.TargetFolder = extractFolder;
    zip.OverwriteFiles = true;
    zip.ExtractOption = 0;
    int result = zip.ExtractAll(QString(), QString());
    QString errorText = zip.ErrorText();
    // Only a sound company database is taken: the archive is refused as damaged otherwise.
    const QString restored = result == archive::ZipOk ? firstExtractedDatabase(zip, extractFolder) : QString();
    if (result == archive::ZipOk && restored.isEmpty()) {
        result = archive::ZipDamagedArchive;
        errorText = QStringLiteral("%1 içinde firma veritabanı yok.").arg(archive);
    } else if (result == archive::ZipOk && !CheckCompanyDatabase(restored, &errorText)) {
        result = archive::ZipDamagedArchive;
    }
    if (result != archive::ZipOk) {
        ui::NormalPointer();
        ui::MsgBox(extractFailureText(result) + QStringLiteral("\n") + errorText, ui::Buttons::OK, ui::Icon::Critical);
        ReopenCompanyDatabase();
        return;
    }
    const bool installed = installDatabase(restored);
    if (installed && !ReopenCompanyDatabase())
        putBackSetAside();
    if (!installed || !dbAktifFirma.isOpen()) {
        ReopenCompanyDatabase();
        ui::NormalPointer();
        ui::MsgBox(kUnexpected, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    ui::MsgBox(QFileInfo(restored).fileName() + QStringLiteral(" kaynağından yedeklenmiş bilgileriniz başarıyla geri yüklendi."),
               ui::Buttons::OK, ui::Icon::None);
    ui::NormalPointer();
}

void QuitProgram()
{
    if (quitHandler())
        quitHandler()();
}

void SetQuitProgramHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}
