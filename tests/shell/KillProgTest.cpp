/*
 * Runs copies of /bin/sleep under chosen file names and checks finding and ending processes by
 * name or id against them. Tests get live processes from start(), which records each one so that
 * TearDown can end it before the temporary folder goes.
 */
#include "shell/mdlKillProg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies of a long-running program under chosen file names.
class KillProgTest : public ::testing::Test {
protected:
    QProcess* start(const QString& name)
    {
        const QString exe = dir.filePath(name);
        // A second start under the same name reuses the copy, giving two processes with one file
        // name.
        if (!QFile::exists(exe)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
        }
        auto p = new QProcess;
        processes.append(p);
        p->start(exe, {QStringLiteral("60")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    void TearDown() override
    {
        for (QProcess* p : processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }

    QTemporaryDir dir;
    QList<QProcess*> processes;
};

TEST_F(KillProgTest, MatchesTheWholeFileNameAndEndsTheFirstCopyOnly)
{
    // The test's own process id keeps the name apart from those of parallel runs.
    const QString name = QStringLiteral("Fendra_%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(FindProcess(name), 0);
    EXPECT_FALSE(KillProcess(name));

    // With Fendra_4711, neither XFendra_4711 nor FENDRA_4711 may match.
    QProcess* other = start("X" + name);
    QProcess* upper = start(name.toUpper());
    EXPECT_EQ(FindProcess(name), 0);

    QProcess* first = start(name);
    QProcess* second = start(name);
    // The lowest process id is expected first, whichever copy started earlier.
    EXPECT_EQ(FindProcess(QVariant(name)), qint32(std::min(first->processId(), second->processId())));
    EXPECT_TRUE(KillProcess(name));
    EXPECT_EQ(FindProcess(name), qint32(std::max(first->processId(), second->processId())));
    EXPECT_TRUE(KillProcess(name));
    EXPECT_EQ(FindProcess(name), 0);
    EXPECT_EQ(other->state(), QProcess::Running);
    EXPECT_EQ(upper->state(), QProcess::Running);
}

TEST_F(KillProgTest, EndingAProcessThatIsGoneFails)
{
    QProcess* p = start("kisa");
    const auto pid = qint32(p->processId());
    p->kill();
    // Waiting reaps the child, so its id no longer names a process.
    p->waitForFinished();
    EXPECT_FALSE(KillProcessID(pid));
    EXPECT_EQ(StripLastChar("Fendra"), "Fendr");
}

} // namespace
