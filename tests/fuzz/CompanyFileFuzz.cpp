// A company file from elsewhere (picked for a restore, or left in the company folder), taken through
// the checks of a restore and of a login's opening: the file's header, its quick check, the full
// check and the tables, the schema version and the upgrade to the template's schema, the tidy-up.
#include "Scratch.h"
#include "shell/mdlVeritabani.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString folder = fuzz::scratchPath(QStringLiteral("Firma"));
    static const QString path = folder + QStringLiteral("/F01.mdb");
    // A folder of its own each time: nothing noted of an earlier input's file is found.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    fuzz::writeInput(path, data, size);
    dao::OpenError error;
    dao::Database db = dao::Database::open(path, &error);
    if (!db.isOpen()) {
        if (error.message.isEmpty())
            qFatal("a file refused without a reason");
        return 0;
    }
    if (UpgradeCompanyDatabase(db, QStringLiteral(VELMORA_COMPANY_TEMPLATE)).ok())
        (void)TidyCompanyDatabase(db);
    db.close();
    // A file that opens is checked in full, as a restored one is.
    (void)CheckCompanyDatabase(path);
    return 0;
}
