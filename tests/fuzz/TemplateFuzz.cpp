// The template database of the program folder (Bos.mdb), as an upgrade reads it: a company file of
// the release before is brought to the template's schema.
#include "Scratch.h"
#include "shell/mdlVeritabani.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = fuzz::scratchPath(QStringLiteral("Sablon"));
    static const QString templatePath = folder + QStringLiteral("/Bos.mdb");
    static const QString path = folder + QStringLiteral("/F01.mdb");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    fuzz::writeInput(templatePath, data, size);
    if (!QFile::copy(QStringLiteral(VELMORA_OLD_COMPANY), path))
        qFatal("cannot copy the company file");
    dao::Database db = dao::Database::open(path);
    if (!db.isOpen())
        qFatal("the company file does not open");
    (void)UpgradeCompanyDatabase(db, templatePath);
    db.close();
    return 0;
}
