/*
 * Builds a database from company.sql inside a temporary folder and checks that the call succeeds
 * and leaves the file behind.
 */
#include "platform/dao/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Schema, BuildsTemplateFromSql)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Bos.mdb");
    const failure::Result<> made = dao::createDatabaseFromSqlFile(VELMORA_SCHEMA_DIR "/company.sql", target);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_TRUE(QFile::exists(target));
}
