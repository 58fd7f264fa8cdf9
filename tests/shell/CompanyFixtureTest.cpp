#include "tests/support/CompanyFixture.h"

#include "shell/Globals.h"

#include <QDir>
#include <QFile>

using testing_ui::CompanyTest;

TEST_F(CompanyTest, OpensRegisteredCompanyFromTemplate)
{
    EXPECT_TRUE(QFile::exists(QDir(programFolder()).filePath("Bos.mdb")));
    EXPECT_EQ(strDbPath, QDir(programFolder()).filePath("TEST/TEST.mdb"));
    EXPECT_TRUE(strFirmaPath.endsWith(QDir::separator()));
    EXPECT_EQ(strFirmaIniPath, strFirmaPath + "TEST.ini");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblDepo WHERE DepoID = 1").asLong(), 1);
    EXPECT_TRUE(QFile::exists(strFirmaPath + "TEST.ldb"));
}
