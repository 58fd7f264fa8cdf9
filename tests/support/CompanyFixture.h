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
// context set. Everything is closed and removed afterwards.
class CompanyTest : public UiTest {
protected:
    static constexpr const char* FirmaID = "TEST";
    void SetUp() override;
    void TearDown() override;

    QString programFolder() const { return m_program->path(); }
    dao::Database& db();

private:
    std::unique_ptr<TempProgramFolder> m_program;
};

} // namespace testing_ui
