#include "shell/MdlFirmaAc.h"

#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/errors/Show.h"
#include "platform/secrets/PasswordHash.h"
#include "platform/ui/Dialogs.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlVeritabani.h"
#include "yearend/mdlYilSonu.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>

#include <functional>
#include <optional>


QString RegistryPath()
{
    return AppPath() + QStringLiteral("/Firma.mdb");
}

failure::Result<> WriteCompanyPassword(dao::Database& registry, const QString& firmaId, const QString& password)
{
    const bool ok = registry.execute(QStringLiteral("UPDATE tblFirma SET Sifre = ? WHERE FirmaID = ?"),
                                     {secrets::hashPassword(password), firmaId});
    if (!ok)
        return failure::Failed{registry.lastError()};
    if (registry.rowsAffected() != 1)
        return failure::Failed{QStringLiteral("Firma kaydı bulunamadı.")};
    return {};
}

namespace {

// Why an opening stopped: the kind decides the message and the restore offer.
struct OpenFailure {
    enum Kind { NotFound, Damaged, Upgrade, Other };
    Kind kind = Other;
    QString description;
};

using Step = std::optional<OpenFailure>;

Step other(const QString& description)
{
    return OpenFailure{OpenFailure::Other, description};
}

// A larger file takes longer than a moment to check.
constexpr qint64 kLongCheckBytes = 8 << 20;

Step failureOf(const dao::OpenError& e)
{
    switch (e.kind) {
    case dao::OpenError::NotFound:
        return OpenFailure{OpenFailure::NotFound, e.message};
    case dao::OpenError::Damaged:
        return OpenFailure{OpenFailure::Damaged, e.message};
    default:
        return other(e.message);
    }
}

// A check of the opening, run on a connection of its own; it must run to its end.
using Check = std::function<Step(dao::WorkState&)>;
using Then = std::function<void(Step)>;
// Runs a check and hands its end to then: on a work off the screens' thread with the bar (shown at
// once, or from the check's first word of how far it is), or on this thread at once.
using Runner = std::function<void(Check, bool barAtOnce, Then)>;

void runHere(const Check& check, bool, const Then& then)
{
    dao::WorkState state;
    then(check(state));
}

Runner onWork(QProgressBar* bar)
{
    const QPointer<QProgressBar> shown(bar);
    return [shown](Check check, bool barAtOnce, Then then) {
        if (shown && barAtOnce) {
            data::showProgress(shown, 0, 0);
            shown->show();
        }
        // No window hears Esc: the checks go on to their end.
        const bool started = data::Work::start<Step>(
            nullptr, shown, [check = std::move(check)](dao::WorkState& state) { return failure::Result<Step>(check(state)); },
            [shown, then](const failure::Result<Step>& r) {
                if (shown)
                    shown->hide();
                then(r.ok() ? r.value() : other(r.error()));
            });
        if (!started) {
            if (shown)
                shown->hide();
            then(other(QStringLiteral("Başka bir işlem sürüyor.")));
            return;
        }
        QObject::connect(data::Work::current(), &data::Work::progressed, shown, [shown](qint64 done, qint64 total) {
            if (shown && (done > 0 || total > 0))
                shown->show();
        });
    };
}

// A file not checked since it was last written is read whole by the check of its opening: it is
// checked first on a connection of its own, with the bar at once for a large one.
void openDatabase(const Runner& run, const Then& then)
{
    const QString path = aktifFirma.files().dbPath;
    const auto reopen = [path, then](int options) {
        dao::OpenError e;
        then(dbAktifFirma.reopen(path, &e, options) ? Step() : failureOf(e));
    };
    if (dao::checkedSinceWritten(path)) {
        reopen(dao::Database::NoOptions);
        return;
    }
    dbAktifFirma.close();
    run(
        [path](dao::WorkState&) {
            dao::OpenError e;
            return dao::Database::open(path, &e).isOpen() ? Step() : failureOf(e);
        },
        QFileInfo(path).size() >= kLongCheckBytes,
        [reopen, then](Step failed) {
            if (failed)
                then(failed);
            else
                reopen(dao::Database::NoCheck);
        });
}

// A file of an earlier release is brought to the current schema before anything reads it; then the
// lines are tidied. Both on a connection of their own, telling how far they are.
Check upgradeAndTidy()
{
    return [path = aktifFirma.files().dbPath, empty = QDir(AppPath()).filePath(QStringLiteral("Bos.mdb"))](dao::WorkState& state) -> Step {
        dao::WorkConnection work(state, path);
        if (!work.isOpen())
            return other(work.openError());
        const auto howFar = [&state](qint64 done, qint64 total) { state.setProgress(done, total); };
        if (const failure::Result<CompanyUpgrade> r = UpgradeCompanyDatabase(work.db(), empty, howFar); !r.ok())
            return OpenFailure{OpenFailure::Upgrade, r.error()};
        if (const failure::Result<> tidied = TidyCompanyDatabase(work.db(), howFar); !tidied.ok())
            return other(tidied.error());
        return {};
    };
}

Step loadOwnCompany()
{
    if (const failure::Result<> loaded = LoadOwnCompany(dbAktifFirma); !loaded.ok())
        return other(loaded.error());
    return {};
}

} // namespace

failure::Result<> LoadOwnCompany(dao::Database& db)
{
    dao::Query q = db.query(QStringLiteral("SELECT * FROM tblSirketim"));
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    if (!q.next())
        return failure::Failed{QStringLiteral("Geçerli kayıt yok.")};
    strSirketAdi = q.value(QStringLiteral("SirketAdi")).asString();
    strSirketAdres = q.value(QStringLiteral("Adres")).asString();
    strSirketIlce = q.value(QStringLiteral("Ilce")).asString();
    strSirketIl = q.value(QStringLiteral("Il")).asString();
    strSirketFax = q.value(QStringLiteral("Fax")).asString();
    strSirketYetkili = q.value(QStringLiteral("Yetkili")).asString();
    strSirketTelefon = q.value(QStringLiteral("Telefon1")).asString();
    return {};
}

namespace {

// A switch of the settings file: empty is False, "True"/"False" in any case, a number is True
// unless it is 0; anything else is refused.
Step readSwitch(const char* section, const char* key, bool& target)
{
    const QString text = ReadFirmaIni(QString::fromUtf8(section), QString::fromUtf8(key)).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        target = false;
        return {};
    }
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        target = true;
        return {};
    }
    bool number = false;
    double value = text.toDouble(&number);
    if (!number)
        value = QString(text).replace(',', '.').toDouble(&number);
    if (!number)
        return other(QStringLiteral("Tür uyuşmazlığı: %1 = %2").arg(QString::fromUtf8(key), text));
    target = value != 0;
    return {};
}

Step loadSwitches()
{
    using namespace FirmaIni;
    const struct {
        const char* section;
        const char* key;
        bool* target;
    } switches[] = {
        {MalHareket::Section, MalHareket::AyniUrunleriGrupla, &blnAyniUrunleriGrupla},
        {MalHareket::Section, MalHareket::FaturaHatirla, &blnFaturaHatirla},
        {Parametre::Section, Parametre::AlislariGizle, &blnAlislariGizle},
        {Parametre::Section, Parametre::SadeSatisFisi, &blnSadeSatisFisi},
        {Parametre::Section, Parametre::BilesikFaiz, &blnBilesikFaiz},
    };
    for (const auto& s : switches)
        if (Step failed = readSwitch(s.section, s.key, *s.target))
            return failed;
    strMakbuzAciklama = ReadFirmaIni(Parametre::Section, Parametre::MakbuzAciklama);
    return {};
}

Step setMoneyFormat()
{
    const bool three = ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::Kusurat) == QLatin1String("3");
    strTutarFormat = three ? QStringLiteral("##,##0.000") : QStringLiteral("##,##0.00");
    const int places = three ? 3 : 255;
    const QString table = QStringLiteral("tblMalHareketAlt");
    const QString field = QStringLiteral("Fiyat");
    // Written only when it changes: a login that changes nothing leaves the file as it was checked.
    if (!dbAktifFirma.execute(QStringLiteral("INSERT INTO FieldProps (TableName, FieldName, DecimalPlaces) VALUES (?, ?, ?) "
                                             "ON CONFLICT (TableName, FieldName) DO UPDATE SET DecimalPlaces = "
                                             "excluded.DecimalPlaces WHERE DecimalPlaces IS NOT excluded.DecimalPlaces"),
                              {table, field, places}))
        return other(dbAktifFirma.lastError());
    return {};
}

// A waiting updater replaces the installed one; it stays for the next login when that fails.
void installWaitingUpdater()
{
    const QDir program(AppPath());
    const QString waiting = program.filePath(QStringLiteral("XUpdate"));
    if (QFile::exists(waiting) && files::copyOver(waiting, program.filePath(QStringLiteral("Update"))).ok())
        QFile::remove(waiting);
}

// Shows why the opening failed and offers the rolling copy where the file is missing or damaged.
void reportFailure(const OpenFailure& failure)
{
    QString question;
    switch (failure.kind) {
    case OpenFailure::NotFound:
        question = QStringLiteral("Veritabanınız bulunamıyor. En son yedeğe alınmış halini geri yüklemek istermisiniz ? "
                                  "Aksi taktirde programınız başlatılamayacaktır.");
        break;
    case OpenFailure::Damaged:
        question = QStringLiteral("Veritabanınız hasar görmüş ve açılamıyor. En son yedeğe alınmış halini geri yüklemek "
                                  "istermisiniz ? Aksi taktirde programınız başlatılamayacaktır.");
        break;
    case OpenFailure::Upgrade:
        ui::MsgBox(failure.description, ui::Buttons::OK, ui::Icon::Critical);
        return;
    case OpenFailure::Other:
        ui::MsgBox(QStringLiteral("Beklenmeyen bir durum oluştu. Durum tanımı : \n") + failure.description);
        return;
    }
    if (ui::MsgBox(question, ui::Buttons::YesNo,
                   ui::Icon::Critical, QStringLiteral("Veritabanı Geri Yükleme"), ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (const failure::Result<QString> restored = RestoreRollingCopy(aktifFirma.files().dbPath); !restored.ok())
        ui::MsgBox(QStringLiteral("Yedek geri yüklenemedi. ") + restored.error());
}

} // namespace

void RemoveInterruptedLeftovers()
{
    // A restore of this company cut off while it unpacked: its folder holds nothing once a restore is
    // done. The folders are the program's own: a link in their place is removed as a link and what it
    // points to is left alone; entries are links or files, never followed.
    const QString extractRoot = QDir(AppPath()).filePath(QStringLiteral("Extract"));
    const QString extractPath = CompanyExtractFolder(extractRoot, dbAktifFirma.path());
    const QDir extract(extractPath);
    if (files::isLink(extractRoot))
        files::removeFile(extractRoot);
    else if (files::isLink(extractPath))
        files::removeFile(extractPath);
    else if (!dbAktifFirma.path().isEmpty())
        for (const QString& name : extract.entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Hidden))
            if (const QString path = extract.filePath(name); !dao::lockHeld(path) && files::removeFile(path))
                for (const char* log : {"-journal", "-wal", "-shm"})
                    files::removeFile(path + QLatin1String(log));
    RemoveBackupLeftovers(ReadFirmaIni(FirmaIni::Yedek::Section, FirmaIni::Yedek::SonArsiv));
    files::removeScratchFiles(aktifFirma.files().iniPath);
    files::removeScratchFiles(ProgramIniPath());
}

namespace {

// The opening's steps in order; the long checks go through run, and done hears how it ended.
void openActiveCompany(const Runner& run, const std::function<void(bool)>& done)
{
    // A full company folder is told once.
    auto oneBox = std::make_shared<OneIniFailureBox>();
    blnGirisYapildi = false;
    const auto finish = [oneBox, done](Step failed) {
        // A file of this release, brought to it: works read it from now on while the screens write.
        if (!failed)
            dbAktifFirma.readAndWriteSideBySide();
        if (!failed)
            failed = loadOwnCompany();
        if (!failed)
            failed = loadSwitches();
        if (!failed)
            failed = setMoneyFormat();
        if (failed) {
            // No half-opened company: its database is closed and its commands stay off.
            dbAktifFirma.close();
            FrmAnaMenu::instance()->SetCompanyMenusEnabled(false);
            reportFailure(*failed);
            done(false);
            return;
        }
        installWaitingUpdater();
        FrmAnaMenu* main = FrmAnaMenu::instance();
        main->ApplySettings();
        main->SetCompanyMenusEnabled(true);
        blnGirisYapildi = true;
        done(true);
    };
    openDatabase(run, [run, finish](Step failed) {
        if (failed)
            return finish(failed);
        // With the company's lock held, what its interrupted work (an exit, a backup, a restore, an
        // upgrade, a year-end run) left is nobody's; while another window has it open, its files are that one's.
        RemoveInterruptedLeftovers();
        RemoveCompanyLeftovers(dbAktifFirma.path());
        YarimKalanDevriTemizle(dbAktifFirma.path());
        if (const failure::Result<QString> kayit = YarimKalanKaydiTamamla(dbAktifFirma.path(), RegistryPath()); !kayit.ok())
            failure::show(kayit.error());
        run(upgradeAndTidy(), false, finish);
    });
}

} // namespace

bool OpenActiveCompany()
{
    bool opened = false;
    openActiveCompany(runHere, [&opened](bool ok) { opened = ok; });
    return opened;
}

void OpenActiveCompany(QProgressBar* bar, std::function<void(bool opened)> done)
{
    openActiveCompany(onWork(bar), [done = std::move(done)](bool ok) {
        if (done)
            done(ok);
    });
}
