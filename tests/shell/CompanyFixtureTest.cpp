/*
 * Checks what the fixture leaves open: the template in the program folder, the TEST company's
 * paths and its first depot row.
 */
#include "tests/support/CompanyFixture.h"

#include "shell/Globals.h"

#include <QDir>
#include <QFile>

using testing_ui::CompanyTest;

TEST_F(CompanyTest, OpensRegisteredCompanyFromTemplate)
{
    EXPECT_TRUE(QFile::exists(QDir(programFolder()).filePath("Bos.mdb")));
    EXPECT_EQ(aktifFirma.files().dbPath, QDir(programFolder()).filePath("TEST/TEST.mdb"));
    EXPECT_TRUE(aktifFirma.files().folder.endsWith(QDir::separator()));
    // The trailing separator checked above lets file names be appended to the folder directly.
    EXPECT_EQ(aktifFirma.files().iniPath, aktifFirma.files().folder + "TEST.ini");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblDepo WHERE DepoID = 1").asLong(), 1);
    EXPECT_TRUE(QFile::exists(aktifFirma.files().folder + "TEST.ldb"));
}
