/*
 * Gives a test its own database file in a temporary folder, built from SQL text and left open in
 * db, with path naming the file. SetUp runs before each test, so changes made by one test do not
 * reach another.
 */
#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small database made from inline SQL in a temporary folder.
class DaoFixture : public ::testing::Test {
protected:
    // Declared before db and so destroyed after it: the folder is removed once db is gone.
    QTemporaryDir dir;
    QString path;
    dao::Database db;

    // Returns void because the ASSERT macros need it; a failed one leaves just this function.
    void makeDatabase(const QByteArray& sql)
    {
        const QString sqlFile = dir.filePath("schema.sql");
        QFile f(sqlFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sql);
        // Closing flushes the text before the file is read below.
        f.close();
        path = dir.filePath("Test.mdb");
        const failure::Result<> made = dao::createDatabaseFromSqlFile(sqlFile, path);
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        dao::OpenError e;
        db = dao::Database::open(path, &e);
        ASSERT_TRUE(db.isOpen()) << e.message.toStdString();
    }

    void SetUp() override
    {
        // Bakiye is stored in ten-thousandths: 125000 is 12.5.
        makeDatabase(R"(
CREATE TABLE tblCari (CariID INTEGER PRIMARY KEY AUTOINCREMENT, CariKodu TEXT(20), Adi TEXT(50), Il TEXT(20),
  Bakiye CURRENCY DEFAULT 0, Tarih DATETIME, Aktif YESNO DEFAULT 1);
CREATE TABLE QueryDefs (Name TEXT PRIMARY KEY, SQL LONGTEXT);
CREATE TABLE FieldProps (TableName TEXT, FieldName TEXT, Caption TEXT, DecimalPlaces INTEGER, PRIMARY KEY (TableName, FieldName));
INSERT INTO FieldProps VALUES ('tblCari', 'Adi', 'Cari Adı', NULL), ('tblCari', 'Bakiye', 'Bakiye', 2);
INSERT INTO QueryDefs VALUES ('Genel', 'SELECT * FROM tblCari WHERE CariID = :pCariID');
INSERT INTO tblCari (CariKodu, Adi, Il, Bakiye, Tarih) VALUES
  ('C1', 'Ali', 'İSTANBUL', 125000, '2026-01-05'),
  ('C2', 'Veli', 'ISPARTA', -5000, '2026-02-10'),
  ('C3', 'Ayşe', 'İZMİR', 10, '2026-03-15'),
  ('C4', '%50_indirim', 'Iğdır', 0, '2026-04-20');
)");
    }
};
