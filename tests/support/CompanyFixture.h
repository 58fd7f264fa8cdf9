#pragma once

#include "tests/support/EngineFixture.h"
#include "tests/support/UiHelpers.h"

#include "platform/dao/Database.h"

#include <QString>
#include <memory>

namespace testing_ui {

using testing_engine::makeDatabaseFromSchema;

// A temporary program folder with Bos.mdb, Firma.mdb and Caller.mdb, one registered company
// (code "TEST", folder <program>/TEST/) whose database is open as dbAktifFirma with the company
// context set. Everything is closed and removed afterwards. The company's account table starts
// empty (each test writes the accounts it needs) unless templateAccounts keeps the template's own.
class CompanyTest : public UiTest {
protected:
    static constexpr const char* FirmaID = "TEST";
    void SetUp() override;
    void TearDown() override;

    bool templateAccounts = false; // set before SetUp: a newcomer's company exactly as the template makes it

    QString programFolder() const { return m_program->path(); }
    dao::Database& db();

private:
    std::unique_ptr<TempProgramFolder> m_program;
};

} // namespace testing_ui
