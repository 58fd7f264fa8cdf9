#include "tests/support/CompanyFixture.h"

#include "shell/Globals.h"
#include "platform/dao/Schema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace testing_ui {

QString makeDatabaseFromSchema(const QString& schemaFile, const QString& target)
{
    static QTemporaryDir cache;
    static QHash<QString, QString> built;
    QString& source = built[schemaFile];
    if (source.isEmpty()) {
        source = cache.filePath(schemaFile + QStringLiteral(".mdb"));
        QString error;
        if (!dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/") + schemaFile, source, &error)) {
            ADD_FAILURE() << error.toStdString();
            source.clear();
            return {};
        }
    }
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "cannot copy template to " << target.toStdString();
        return {};
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

void CompanyTest::SetUp()
{
    UiTest::SetUp();
    m_program = std::make_unique<TempProgramFolder>();
    const QDir program(m_program->path());
    makeDatabaseFromSchema("company.sql", program.filePath("Bos.mdb"));
    makeDatabaseFromSchema("registry.sql", program.filePath("Firma.mdb"));
    makeDatabaseFromSchema("caller.sql", program.filePath("Caller.mdb"));
    const QString folder = program.filePath(FirmaID) + QDir::separator();
    ASSERT_TRUE(QDir().mkpath(folder));
    makeDatabaseFromSchema("company.sql", folder + FirmaID + ".mdb");
    {
        dao::Database registry = dao::Database::open(program.filePath("Firma.mdb"));
        ASSERT_TRUE(registry.execute("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, ?, '', ?, 0)",
                                     {FirmaID, QStringLiteral("TEST FİRMASI"), folder}))
            << registry.lastError().toStdString();
    }
    SetFirmaContext(FirmaID, folder);
    dao::OpenError e;
    dbAktifFirma = dao::Database::open(strDbPath, &e);
    ASSERT_TRUE(dbAktifFirma.isOpen()) << e.message.toStdString();
}

void CompanyTest::TearDown()
{
    dbAktifFirma.close();
    dbAktifFirma = dao::Database();
    SetFirmaContext(QString(), QString());
    UiTest::TearDown();
    m_program.reset();
}

dao::Database& CompanyTest::db()
{
    return dbAktifFirma;
}

} // namespace testing_ui
