#include "platform/dao/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Schema, BuildsTemplateFromSql)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Bos.mdb");
    QString error;
    ASSERT_TRUE(dao::createDatabaseFromSqlFile(VELMORA_SCHEMA_DIR "/company.sql", target, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(target));
}
