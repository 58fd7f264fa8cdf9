/*
 * Gives report tests a temporary folder with a database, a report control and a list of the
 * messages raised. A test calls makeDatabase() first, then setGenel() to say which rows the report
 * reads, and then runs a definition file, waiting until the run has ended. The database is reached
 * in two ways: db changes the stored query, while the control is given only the path in dataFile.
 */
#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportMessage.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString is. Without it a failed comparison would not show the string as readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A data file from inline SQL, report definitions written into a temporary Reports folder, and the
// engine's messages recorded instead of shown.
class ReportFixture : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the database and the control are gone before the
    // folder is removed.
    QTemporaryDir dir;
    QString dataFile;
    dao::Database db;
    report::ReportControl rpt;
    QStringList messages;

    void SetUp() override
    {
        // The handler captures this fixture, so TearDown() has to put the previous one back before
        // the object is destroyed.
        m_previous = report::setReportMessageHandler([this](const QString& text) { messages << text; });
        // A fixed date keeps printed output from depending on the day of the test.
        rpt.setPrintDate(QDate(2026, 5, 4));
    }

    void TearDown() override { report::setReportMessageHandler(m_previous); }

    void makeDatabase(const QByteArray& sql)
    {
        const QString sqlFile = dir.filePath("data.sql");
        // The row Genel is created empty here so that setGenel() has a query to change. The
        // caller's statements run after it.
        writeFile(sqlFile, "CREATE TABLE QueryDefs (Name TEXT PRIMARY KEY, SQL LONGTEXT);\n"
                           "INSERT INTO QueryDefs VALUES ('Genel', '');\n" + sql);
        dataFile = dir.filePath("Test.mdb");
        const failure::Result<> made = dao::createDatabaseFromSqlFile(sqlFile, dataFile);
        // A failed ASSERT leaves only this function, but called from SetUp() it also keeps the
        // test body from running.
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        dao::OpenError e;
        db = dao::Database::open(dataFile, &e);
        ASSERT_TRUE(db.isOpen()) << e.message.toStdString();
    }

    // A run waited for to its end: how it ended (a run that did not start, as it did not).
    report::ReportResult ended(const report::ReportResult& started)
    {
        if (!started.ok())
            return started;
        // qWaitFor() keeps handling events while it waits, so the run can go on in the meantime.
        // After 60 seconds the test is marked failed, and the last result is returned all the
        // same.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !rpt.running(); }, 60000));
        return rpt.lastResult();
    }

    void setGenel(const QString& sql) { ASSERT_TRUE(db.queryDef("Genel").setSql(sql)); }

    QString writeDefinition(const QString& name, const QByteArray& text)
    {
        QDir(dir.path()).mkpath("Reports");
        const QString path = dir.filePath("Reports/" + name + ".rpt");
        writeFile(path, text);
        return path;
    }

    // The report convention: reset, formulas from slot 0, data file, report file, run.
    report::ReportResult runReport(const QString& reportFile, const QStringList& formulas, const QString& pdf)
    {
        // One control may run several reports in a test, so what was set for the run before is
        // cleared first.
        rpt.reset();
        for (int i = 0; i < formulas.size(); ++i)
            rpt.setFormula(i, formulas[i]);
        rpt.setDataFile(dataFile);
        rpt.setReportFileName(reportFile);
        rpt.setDestination(report::Destination::File);
        rpt.setPrintFileName(pdf);
        return ended(rpt.run());
    }

    static QString pdfText(const QString& pdf, const QStringList& options = {"-layout"})
    {
        QProcess p;
        p.start("pdftotext", options + QStringList{pdf, "-"});
        // Failure gives a marker text instead of an empty string, so a comparison that fails shows
        // the cause.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("<pdftotext failed>");
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Each pattern (a regular expression) matches after the previous one.
    static void expectInOrder(const QString& text, const QStringList& patterns)
    {
        int from = 0;
        for (const QString& p : patterns) {
            const QRegularExpressionMatch m = QRegularExpression(p).match(text, from);
            ASSERT_TRUE(m.hasMatch()) << p.toStdString() << "\n" << text.toStdString();
            // The next search starts where this match ended, so a line that occurs twice has to be
            // found twice. Text between matches is ignored.
            from = int(m.capturedEnd());
        }
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        // Opening for writing empties a file that exists, and the QFile closes at the end of the
        // function, so the content is complete for whoever reads it next.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private:
    report::MessageHandler m_previous;
};
