#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_engine {

// A fresh database made from one of the schema files ("company.sql", "registry.sql", "caller.sql");
// each file is built once per test run and copied.
QString makeDatabaseFromSchema(const QString& schemaFile, const QString& target);

// Every test that leaves a company open checks the figures its file keeps against a full pass over
// its lines (a file whose tables a test took apart is left alone).
void expectKeptFiguresRight(dao::Database& db);

// Writes the lock file at path as a program killed while holding it leaves it: it names a process
// that is gone.
void leaveDeadLock(const QString& path);

// Counts the checks that read a database whole (quick_check, integrity_check) on every connection
// opened while it lives: those run on the application's thread, and those run elsewhere on the
// file at path. One at a time.
class CheckCounter {
public:
    explicit CheckCounter(const QString& path);
    ~CheckCounter();
    CheckCounter(const CheckCounter&) = delete;
    CheckCounter& operator=(const CheckCounter&) = delete;

    int onScreensThread() const;
    int elsewhereOnTheFile() const;
};

// A company database made from the schema in a temporary folder, open as db, its account table
// empty (the tests write the accounts they need). No screen, no globals: the procedures under test
// get db as their parameter.
class CompanyDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements that must succeed.
    void exec(const QString& sql, const dao::Params& params = {});

    QTemporaryDir dir;
    dao::Database db;
};

} // namespace testing_engine
