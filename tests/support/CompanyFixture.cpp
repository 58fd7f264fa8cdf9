/*
 * Gives a UI test one registered company to work in. SetUp copies the template databases into a
 * temporary program folder, enters the company in Firma.mdb and opens its own database as the
 * global dbAktifFirma. TearDown checks that database, closes it and clears the context before the
 * folder goes.
 */
#include "tests/support/CompanyFixture.h"

#include "platform/data/Work.h"
#include "shell/Globals.h"

#include <QDir>

namespace testing_ui {

void CompanyTest::SetUp()
{
    UiTest::SetUp();
    m_program = std::make_unique<TempProgramFolder>();
    const QDir program(m_program->path());
    makeDatabaseFromSchema("company.sql", program.filePath("Bos.mdb"));
    makeDatabaseFromSchema("registry.sql", program.filePath("Firma.mdb"));
    makeDatabaseFromSchema("caller.sql", program.filePath("Caller.mdb"));
    // The closing separator is part of the value: folder is stored as Path and put straight before
    // the file name, which gives TEST/TEST.mdb.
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
    // The path comes from the context, so SetFirmaContext has to run first.
    dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath, &e);
    ASSERT_TRUE(dbAktifFirma.isOpen()) << e.message.toStdString();
    if (!templateAccounts) {
        ASSERT_TRUE(dbAktifFirma.execute("DELETE FROM tblCari")) << dbAktifFirma.lastError().toStdString();
    }
}

void CompanyTest::TearDown()
{
    // A work the test left running stops before its company goes.
    data::Work::stopAndWait();
    // Must come before close(): on a closed database the check returns without looking.
    testing_engine::expectKeptFiguresRight(dbAktifFirma);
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
