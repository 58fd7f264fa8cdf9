/*
 * Runs a helper program that ends or restarts itself, and checks from outside what it leaves
 * behind: its exit status, the lines in its log and the lock file. The log is how the test hears
 * of the second process: an end leaves one line, a restart two.
 */
#include "tests/support/CompanyFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace testing_ui {
namespace {

QStringList logLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Ending the program at once leaves no lock file behind, and a restart starts it again once its
// databases are free.
TEST(ProgramEndTest, EndAndRestartLeaveNoLockFile)
{
    for (const QString& mode : {QStringLiteral("end"), QStringLiteral("restart")}) {
        SCOPED_TRACE(mode.toStdString());
        QTemporaryDir dir;
        const QString database = makeDatabaseFromSchema("registry.sql", dir.filePath("Firma.mdb"));
        const QString log = dir.filePath("log");
        QProcess child;
        child.start(PROGRAM_END_CHILD, {database, log, mode});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        const int lines = mode == QLatin1String("restart") ? 2 : 1;
        // waitForFinished covers only the process started here; the one started again writes its
        // line in its own time, so the log is polled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logLines(log).size() == lines; }, 30000)) << logLines(log).join('|').toStdString();
        const QStringList seen = logLines(log);
        if (lines == 2 && seen.size() == 2) {
            EXPECT_TRUE(seen[1].startsWith("again ") && seen[1].endsWith(" open")) << seen[1].toStdString();
            // From "first 123" mid(6) takes 123, and from "again 456 open" section takes 456.
            EXPECT_NE(seen[0].mid(6), seen[1].section(' ', 1, 1)); // another process
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(dir.filePath("Firma.ldb")); }, 10000));
    }
}

} // namespace
} // namespace testing_ui
