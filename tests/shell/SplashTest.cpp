/*
 * Runs the start-up in process and checks what the user meets: the splash, then the company
 * selection over the main window, and a question about the resolution on narrow screens. Main()
 * returns with the splash still up, so the selection is checked in a callback queued beforehand,
 * which runs while the test waits on the event loop. The callback leaves by Esc, which the fixture
 * counts in ends.
 */
#include "tests/shell/ShellFixture.h"

#include "platform/ini/IniFile.h"
#include "platform/winapi/DisplayMode.h"
#include "shell/MdlAcilis.h"
#include "shell/Version.h"
#include "shell/frmFirmaSec.h"
#include "shell/frmSplash98.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace testing_ui;

namespace {

using StartupTest = ShellTest;

TEST_F(StartupTest, MainShowsTheSplashAndThenTheCompanySelection)
{
    dbAktifFirma.close();
    if (winapi::screenWidth() < 1024)
        queueAnswer(Answer::No); // keep the current resolution
    bool reached = false;
    QElapsedTimer clock;
    // The callback captures clock by reference and the clock starts just before Main(), so the
    // 1400 ms are counted from the beginning of the start-up.
    queueModal([&](QWidget* w) {
        auto sec = static_cast<frmFirmaSec*>(w);
        reached = true;
        EXPECT_GE(clock.elapsed(), 1400);
        EXPECT_EQ(Screens::find<frmSplash98>(), nullptr);
        EXPECT_TRUE(FrmAnaMenu::instance()->isVisible());
        ASSERT_EQ(sec->lsFirma->count(), 1);
        EXPECT_EQ(sec->lblPath->text(), "TEST FİRMASI - " + aktifFirma.files().dbPath);
        sec->SendKey(KeyEscape);
    });

    clock.start();
    Main();
    frmSplash98* splash = Screens::find<frmSplash98>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->lblVersion->text(), VersionText());
    EXPECT_EQ(ReadProgramIni("Parametre", "Revision"), QString::number(CurrentVersion().revision));
    EXPECT_EQ(ui::appTitle(), "Velmora");
    // The program's own icon, not the toolkit's.
    const QImage icon = splash->windowIcon().pixmap(32).toImage();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, QIcon(":/Velmora.png").pixmap(32).toImage());

    EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
    EXPECT_GE(ends, 1); // Esc in the selection
    for (const auto& s : ui::script::log())
        EXPECT_FALSE(s.unexpected) << s.text.toStdString();
}

TEST_F(StartupTest, ResolutionIsQuestionedBelow1024PixelsOnly)
{
    // The limit is tried from both sides: 1024 asks nothing, 1023 asks once. The answer is queued
    // only after the first call, which must not need one.
    CheckScreenWidth(1024);
    EXPECT_TRUE(ui::script::log().isEmpty());
    queueAnswer(Answer::No);
    CheckScreenWidth(1023);
    ASSERT_EQ(ui::script::log().size(), 1);
    EXPECT_EQ(ui::script::log()[0].title, "Çözünürlük Uyarısı");
    EXPECT_EQ(VersionText(), "Versiyon 1.0.1");
}

} // namespace
