#pragma once

#include "tests/support/CompanyFixture.h"

#include "platform/dao/Database.h"
#include "platform/ui/KeyCodes.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/MdlFirmaAc.h"
#include "shell/frmLogin.h"

#include <QDir>

// The company fixture with the program's end caught (counted instead of ending the test run) and
// the login's count of wrong passwords starting afresh.
class ShellTest : public testing_ui::CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        SetEndProgramHandler([this] { ++ends; });
        frmLogin::bytHataliSifre = 0;
        blnGirisYapildi = false;
    }
    void TearDown() override
    {
        CompanyTest::TearDown();
        SetEndProgramHandler({});
        FrmAnaMenu::destroy();
        blnGirisYapildi = false;
    }

    QString programFile(const QString& name) const { return QDir(programFolder()).filePath(name); }

    // Runs one statement on the registry Firma.mdb.
    void registry(const QString& sql, const dao::Params& params = {})
    {
        dao::Database db = dao::Database::open(RegistryPath());
        ASSERT_TRUE(db.execute(sql, params)) << db.lastError().toStdString();
    }
    QString storedPassword(const QString& code = FirmaID)
    {
        return dao::Database::open(RegistryPath())
            .scalar("SELECT Sifre FROM tblFirma WHERE FirmaID = ?", {code})
            .asString();
    }

    int ends = 0;
};
