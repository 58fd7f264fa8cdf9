// The real program, staged as `make build` stages it, on a virtual X display with a window manager:
// a company whose database was cut off is brought back from its rolling copy by keys alone.

#include "platform/dao/Database.h"
#include "tests/support/BlackBoxDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RollingCopyBlackBoxTest : public blackbox::DesktopTest {};

TEST_F(RollingCopyBlackBoxTest, ACutCompanyComesBackFromItsRollingCopyByKeys)
{
    QTemporaryDir root;
    blackbox::makeWorld(root.path(), QStringLiteral("ACME"));
    const QString prog = root.filePath(QStringLiteral("prog"));
    const QString database = root.filePath(QStringLiteral("firmalar/ACME.mdb"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("firmalar/YedekACME"))));
    ASSERT_TRUE(QFile::copy(database, root.filePath(QStringLiteral("firmalar/YedekACME/ACME.mdb"))));
    const qint64 whole = QFileInfo(database).size();
    {
        QFile cut(database);
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(whole / 2));
    }

    auto fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    ASSERT_TRUE(fendra->waitForStarted());
    QStringList seen; // the windows met, in order
    bool opened = false;
    QElapsedTimer clock;
    clock.start();
    while (!opened && fendra->state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        const blackbox::Desktop::Window w = desktop.active();
        if (!w.title.isEmpty() && (seen.isEmpty() || seen.last() != w.title))
            seen << w.title;
        if (w.title.contains(QStringLiteral("Veritabanı Geri Yükleme"))) {
            // Hayır has the focus: Evet is the button before it.
            desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                    QStringLiteral("shift+Tab"), QStringLiteral("space")});
            desktop.waitForChange(w, 3000);
        } else if (w.title.contains(QStringLiteral("Aktif Firma Seçimi")) || w.title.contains(QStringLiteral("Kullanıcı Adınızı"))) {
            desktop.pressReturn();
            desktop.waitForChange(w, 3000);
        } else if (w.title.startsWith(QStringLiteral("Velmora")) && seen.contains(QStringLiteral("Veritabanı Geri Yükleme"))
                   && QFile::exists(root.filePath(QStringLiteral("firmalar/ACME.ldb")))) {
            opened = true; // the main window, with the company open after the restore
        } else {
            desktop.waitForChange(w, 1000);
        }
    }
    EXPECT_TRUE(opened) << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(seen.indexOf(QStringLiteral("Veritabanı Geri Yükleme")), seen.indexOf(QStringLiteral("Aktif Firma Seçimi")) + 1)
        << seen.join(QStringLiteral(" | ")).toStdString();
    fendra->kill();
    fendra->waitForFinished(10000);

    EXPECT_EQ(QFileInfo(database).size(), whole);
    EXPECT_EQ(QFileInfo(root.filePath(QStringLiteral("firmalar/ACME_hasarli.mdb"))).size(), whole / 2);
    dao::OpenError e;
    EXPECT_TRUE(dao::Database::open(database, &e).isOpen()) << e.message.toStdString();
}

} // namespace
