#include "shell/MdlFirmaAc.h"

#include "platform/dao/StatementWatch.h"
#include "platform/data/LongWork.h"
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

// Checks the company file on a connection of its own on a thread, with the bar shown meanwhile.
bool checkOnThread(QProgressBar* bar, dao::OpenError& e)
{
    dbAktifFirma.close();
    bool ok = false;
    if (bar)
        bar->show();
    {
        data::LongWork longWork(bar);
        longWork.holdEscape();
        longWork.progress(0, 0);
        longWork.paintNow();
        longWork.inThread([&] { ok = dao::Database::open(strDbPath, &e).isOpen(); });
    }
    if (bar)
        bar->hide();
    return ok;
}

// A file not checked since it was last written is read whole by the check of its opening: a large
// one is checked first on a thread, with the bar (see checkOnThread); a small one by the opening
// itself, with no events handled.
Step openDatabase(QProgressBar* bar)
{
    dao::OpenError e;
    int options = dao::Database::NoOptions;
    if (QFileInfo(strDbPath).size() >= kLongCheckBytes && !dao::checkedSinceWritten(strDbPath))
        options = checkOnThread(bar, e) ? dao::Database::NoCheck : -1;
    if (options >= 0 && dbAktifFirma.reopen(strDbPath, &e, options))
        return {};
    switch (e.kind) {
    case dao::OpenError::NotFound:
        return OpenFailure{OpenFailure::NotFound, e.message};
    case dao::OpenError::Damaged:
        return OpenFailure{OpenFailure::Damaged, e.message};
    default:
        return other(e.message);
    }
}

// Long work of the opening on the company's file: from the first word of how far it is, the bar
// is shown and tells so, and the windows paint, also while a statement runs. The login goes on to
// its end: Esc asks nothing.
void withBar(QProgressBar* bar, const std::function<void(const std::function<void(qint64, qint64)>& howFar)>& work)
{
    data::LongWork longWork(bar);
    longWork.holdEscape();
    std::optional<dao::StatementWatch> watch;
    const auto howFar = [&](qint64 done, qint64 total) {
        if (bar && !bar->isVisible())
            bar->show();
        if (!watch)
            watch.emplace(dbAktifFirma, [&] { return longWork.tick(); });
        longWork.progress(done, total);
    };
    work(howFar);
    watch.reset();
    if (bar)
        bar->hide();
}

// A file of an earlier release is brought to the current schema before anything reads it.
Step upgrade(QProgressBar* bar)
{
    failure::Result<CompanyUpgrade> r = failure::Failed{failure::unexplained()};
    withBar(bar, [&](const auto& howFar) {
        r = UpgradeCompanyDatabase(dbAktifFirma, QDir(AppPath()).filePath(QStringLiteral("Bos.mdb")), howFar);
    });
    if (r.ok())
        return {};
    return OpenFailure{OpenFailure::Upgrade, r.error()};
}

// A file never tidied has all its lines to mend.
Step tidyUp(QProgressBar* bar)
{
    failure::Result<> tidied = failure::Failed{failure::unexplained()};
    withBar(bar, [&](const auto& howFar) { tidied = TidyCompanyDatabase(dbAktifFirma, howFar); });
    if (!tidied.ok())
        return other(tidied.error());
    return {};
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
    if (const failure::Result<QString> restored = RestoreRollingCopy(strDbPath); !restored.ok())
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
                files::removeFile(path + QStringLiteral("-journal"));
    RemoveBackupLeftovers(ReadFirmaIni(FirmaIni::Yedek::Section, FirmaIni::Yedek::SonArsiv));
    files::removeScratchFiles(strFirmaIniPath);
    files::removeScratchFiles(ProgramIniPath());
}

bool OpenActiveCompany(QProgressBar* bar)
{
    const OneIniFailureBox oneBox; // a full company folder is told once
    blnGirisYapildi = false;
    Step failed = openDatabase(bar);
    if (!failed) {
        // With the company's lock held, what its interrupted work (an exit, a backup, a restore, an
        // upgrade, a year-end run) left is nobody's; while another window has it open, its files are that one's.
        RemoveInterruptedLeftovers();
        RemoveCompanyLeftovers(dbAktifFirma.path());
        YarimKalanDevriTemizle(dbAktifFirma.path());
        if (const failure::Result<QString> kayit = YarimKalanKaydiTamamla(dbAktifFirma.path(), RegistryPath()); !kayit.ok())
            failure::show(kayit.error());
    }
    if (!failed)
        failed = upgrade(bar);
    if (!failed)
        failed = tidyUp(bar);
    if (!failed) {
        data::LongWork::paintPending();
        failed = loadOwnCompany();
    }
    if (!failed)
        failed = loadSwitches();
    if (!failed)
        failed = setMoneyFormat();
    if (failed) {
        // No half-opened company: its database is closed and its commands stay off.
        dbAktifFirma.close();
        FrmAnaMenu::instance()->SetCompanyMenusEnabled(false);
        reportFailure(*failed);
        return false;
    }
    installWaitingUpdater();
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->ApplySettings();
    main->SetCompanyMenusEnabled(true);
    blnGirisYapildi = true;
    return true;
}
