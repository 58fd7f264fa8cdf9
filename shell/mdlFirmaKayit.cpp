/*
 * Registers a company as one unit made of a database file and a row in tblFirma. CreateCompany
 * runs its checks first, among them the look into an existing file and the search for an earlier
 * registration, and only then writes to the disk. From there file and row advance in turn:
 * template staged, row inserted, file placed, row committed, so a failure at one step can still
 * take back the ones before it. Some refusals come back as a NewCompanyResult kind, others as a
 * Failed with its text.
 */
#include "shell/mdlFirmaKayit.h"

#include "platform/files/SafeFiles.h"
#include "platform/secrets/PasswordHash.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

bool IsValidFirmaKodu(const QString& code)
{
    // At least one character is needed, and \p{L} takes letters of any script: "Şifa-2" passes,
    // "A/B" and the empty code do not. A separator let through would change the path built from
    // the code.
    static const QRegularExpression allowed(QStringLiteral("^[\\p{L}0-9_-]+$"));
    return allowed.match(code).hasMatch();
}

failure::Result<CompanyFile> InspectCompanyFile(const QString& path)
{
    dao::OpenError e;
    const dao::Database db = dao::Database::open(path, &e);
    if (!db.isOpen())
        return failure::Failed{e.message};
    const QStringList tables = db.tableNames();
    const bool marked = std::any_of(tables.cbegin(), tables.cend(), [](const QString& t) {
        return t.toUpper() == QLatin1String("TBLCARIDEFTER2");
    });
    return marked ? CompanyFile::Company : CompanyFile::Foreign;
}

namespace {

NewCompanyResult result(NewCompanyResult::Kind kind)
{
    return NewCompanyResult{kind};
}

// The file is registered under another code already.
bool registeredElsewhere(dao::Database& registry, const QString& file, const QString& code)
{
    // Canonical paths resolve links and "..", so one file is recognised even when two rows spell
    // its folder differently.
    const QString target = QFileInfo(file).canonicalFilePath();
    dao::Query q = registry.query(QStringLiteral("SELECT FirmaID, Path FROM tblFirma"));
    while (q.next()) {
        const QString id = q.value(0).asString();
        const QString folder = q.value(1).asString();
        if (id == code || folder.isEmpty())
            continue;
        // A row stores the folder only; the file name follows from the code, so Path "/veri/" with
        // FirmaID "Ege" means /veri/Ege.mdb.
        if (QFileInfo(QDir(folder).filePath(id + QStringLiteral(".mdb"))).canonicalFilePath() == target)
            return true;
    }
    return false;
}

} // namespace

failure::Result<NewCompanyResult> CreateCompany(dao::Database& registry, const NewCompany& company, const QString& templatePath)
{
    using R = NewCompanyResult;
    if (company.code.isEmpty())
        return result(R::CodeMissing);
    if (company.name.isEmpty())
        return result(R::NameMissing);
    if (company.password != company.passwordAgain)
        return result(R::PasswordsDiffer);
    if (company.folder.isEmpty())
        return result(R::FileMissing);
    if (!registry.isOpen())
        return failure::Failed{registry.lastError()};
    const dao::Value taken = registry.scalar(QStringLiteral("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?"), {company.code});
    // COUNT(*) gives a number even when no row matches, so null means that the query itself
    // failed.
    if (taken.isNull())
        return failure::Failed{registry.lastError()};
    if (taken.asLong() > 0)
        return result(R::CodeTaken);
    if (!IsValidFirmaKodu(company.code))
        return failure::Failed{QStringLiteral("Firma kodu yalnızca harf, rakam, \"-\" ve \"_\" içerebilir.")};
    const QString path = QDir(company.folder).filePath(company.code + QStringLiteral(".mdb"));
    if (company.existing && registeredElsewhere(registry, path, company.code))
        return result(R::RegisteredElsewhere);
    // The file is still what it was when it was chosen, and nobody has it open.
    if (company.existing) {
        const failure::Result<CompanyFile> inspected = InspectCompanyFile(path);
        if (!inspected.ok())
            return failure::Failed{inspected.error()};
        if (inspected.value() == CompanyFile::Foreign)
            return failure::Failed{QStringLiteral("Seçilen veritabanının versiyonu uyuşmuyor veyada uygun veritabanı değil.")};
    } else if (QFileInfo::exists(path)) {
        return failure::Failed{QStringLiteral("%1 dosyası daha önceden kaydedilmiş.").arg(QDir::toNativeSeparators(path))};
    }

    // The template is written beside the target first; it takes its place once the registry row
    // is written, and the row is stored once it has.
    const bool copy = !company.existing || company.replace;
    const QString staged = path + QStringLiteral(".tmp");
    if (copy) {
        // Clears a staged file that an interrupted run may have left.
        files::removeFile(staged);
        if (const failure::Result<> copied = files::copyFile(templatePath, staged); !copied.ok()) {
            files::removeFile(staged);
            return failure::Failed{copied.error()};
        }
    }
    dao::Transaction tx(registry);
    if (!registry.execute(QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, ?, ?, ?, ?)"),
                          {company.code, company.name, secrets::hashPassword(company.password), company.folder,
                           !company.visible})) {
        files::removeFile(staged);
        return failure::Failed{registry.lastError()};
    }
    QString kept; // the replaced file, until the row is stored
    if (copy) {
        failure::Result<> placed;
        if (company.replace) {
            kept = path + QStringLiteral(".old");
            files::removeFile(kept);
            // The old file is kept under a second name before it is replaced, so that the failed
            // commit below has something to put back.
            placed = files::linkOrCopy(path, kept);
            if (placed.ok())
                placed = files::replaceFile(staged, path);
        } else {
            placed = files::linkOrCopy(staged, path); // never over a file that appeared meanwhile
            files::removeFile(staged);
        }
        if (!placed.ok()) {
            files::removeFile(staged);
            if (!kept.isEmpty())
                files::removeFile(kept);
            return failure::Failed{placed.error()};
        }
    }
    if (!tx.commit()) {
        const QString why = registry.lastError();
        // The dealer is told why the row was not stored; the file is put back as well as it can be.
        if (company.replace)
            static_cast<void>(files::replaceFile(kept, path));
        else if (copy)
            files::removeFile(path);
        return failure::Failed{why};
    }
    // Dropped only now: until the commit succeeded it was the way back.
    if (!kept.isEmpty())
        files::removeFile(kept);
    return result(R::Saved);
}
