/*
 * Drives the small helper screens (warning box, about box and usage counter) through their
 * controls and checks what they show and how they close. The warning box is modal, so a callback
 * is queued with queueModal before ShowModal, and it checks and closes the box while that call is
 * still running. The other screens are opened by triggering a menu item and looked up with
 * Screens::find, which gives null once they have closed. Figures for the counter go into the
 * company ini before its screen opens. The last test checks that a company switch leaves no screen
 * and no open database.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/sound/Sound.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Version.h"
#include "shell/FrmSayac.h"
#include "shell/FrmUyarilar.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/frmHakkinda.h"
#include "shell/mdlMenu.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTime>

using namespace mainwindow_test;
using namespace testing_ui;

TEST_F(MainWindowTest, WarningBoxShowsItsTextSoundsAndClosesOnTamamEnterOrEsc)
{
    // An empty file is enough, because the test compares the recorded file name and not the sound
    // in it.
    QFile wav(QDir(programFolder()).filePath("uyari.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    // The count below is compared as an absolute number (1, 2, 3), so earlier sounds must be
    // cleared first.
    sound::clearPlayed();
    FrmUyarilar::StrMetin = "Kredi limiti aşıldı.";

    const std::function<void(QWidget*)> closers[] = {
        [](QWidget* w) { pressKey(w, KeyEscape); },
        [](QWidget* w) { pressKey(w, KeyEnter); },
        [](QWidget* w) { findControl<QPushButton>(w, "cmdOK")->click(); },
    };
    int shown = 0;
    for (const auto& close : closers) {
        queueModal([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "UYARI!!!");
            EXPECT_EQ(findControl<QLabel>(w, "lblText")->text(), "Kredi limiti aşıldı.");
            EXPECT_EQ(findControl<QPushButton>(w, "cmdOK")->text(), "Tamam");
            close(w);
            // Checked inside the callback, before ShowModal returns, so it is the closer that
            // removed the screen; w must not be used after this point.
            EXPECT_EQ(Screens::find<FrmUyarilar>(), nullptr) << "closed by the key itself";
        });
        Screens::get<FrmUyarilar>()->ShowModal();
        EXPECT_EQ(sound::playedFiles().size(), ++shown) << "every showing sounds";
    }
    EXPECT_EQ(sound::playedFiles().last(), wav.fileName());
}

TEST_F(MainWindowTest, WarningBoxTextWrittenIntoTheLabelWinsOverStrMetin)
{
    FrmUyarilar::StrMetin = "Eski metin";
    // The screen exists before it is shown, so the label can be filled early; the ShowModal call
    // below must reach this same instance.
    Screens::get<FrmUyarilar>()->lblText()->setText("Cari hesap limiti aşıldı.");
    queueModal([](QWidget* w) {
        EXPECT_EQ(findControl<QLabel>(w, "lblText")->text(), "Cari hesap limiti aşıldı.");
        pressKey(w, KeyEscape);
    });
    Screens::get<FrmUyarilar>()->ShowModal();
    EXPECT_EQ(FrmUyarilar::StrMetin, "Eski metin");
}

TEST_F(MainWindowTest, AboutBoxShowsTitleAndVersion)
{
    main->menuItem("mnuHakkinda")->trigger();
    auto about = Screens::find<frmHakkinda>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), " Velmora Hakkında");
    EXPECT_EQ(about->lblProductio->text(), "Velmora");
    const ProgramVersion v = CurrentVersion();
    EXPECT_EQ(about->lblVersion->text(), QString("Ver. %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    pressKey(about->cmdClose, KeyEscape);
    EXPECT_EQ(Screens::find<frmHakkinda>(), nullptr);
}

TEST_F(LoggedInTest, UsageCounterShowsTheStoredFigures)
{
    namespace S = FirmaIni::Sayac;
    WriteFirmaIni(S::Section, S::Sayac, "12");
    WriteFirmaIni(S::Section, S::IlkTarih, "03.04.2023");
    WriteFirmaIni(S::Section, S::Baslama, QTime::currentTime().toString("hh:mm:ss"));
    main->menuItem("mnuProgramSayaci")->trigger();
    auto counter = Screens::find<FrmSayac>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->lblSayac->text(), "12");
    EXPECT_EQ(counter->lblIlk->text(), "03.04.2023");
    EXPECT_EQ(counter->lblSon->text(), "") << "written only at the first exit";
    // The start time was written a moment ago, so hours and minutes must be zero while the seconds
    // may vary.
    EXPECT_TRUE(counter->lblTALNIX->text().startsWith("00:00:"));
    EXPECT_EQ(counter->lblSistem->text().size(), 5);
    pressKey(counter->cmdKapat, KeyEnter);
    EXPECT_EQ(Screens::find<FrmSayac>(), nullptr);
}

TEST(FrmSayacTimes, RunningTimesAsTheBoxesShowThem)
{
    // 3,580,000 ms are 59 min 40 s; the seconds are cut off, not rounded up to 01:00.
    EXPECT_EQ(FrmSayac::FormatRunningTime((59 * 60 + 40) * 1000), "00:59");
    EXPECT_EQ(FrmSayac::FormatRunningTime((5 * 60 + 7) * 60000), "05:07");
    // Hours run on past a day: 27 hours do not wrap to 03:00.
    EXPECT_EQ(FrmSayac::FormatRunningTime(qint64(27) * 3600000), "27:00");
    EXPECT_EQ(FrmSayac::SinceLogin(QTime(10, 0), "08:36:15"), "01:23:45");
    // 00:10 minus 23:50 is negative, so a day is added: 24:10 - 23:50 = 00:20.
    EXPECT_EQ(FrmSayac::SinceLogin(QTime(0, 10), "23:50:00"), "00:20:00") << "the login began before midnight";
    EXPECT_EQ(FrmSayac::SinceLogin(QTime(0, 10), ""), "");
}

TEST_F(LoggedInTest, CompanySwitchClosesEveryScreenBeforeTheDatabase)
{
    main->menuItem("mnuProgramSayaci")->trigger();
    main->menuItem("mnuHakkinda")->trigger();
    // Two open screens are required first, or the empty list below would prove nothing.
    ASSERT_EQ(Screens::all().size(), 2);
    EXPECT_TRUE(CloseActiveCompany());
    EXPECT_TRUE(Screens::all().isEmpty());
    EXPECT_FALSE(dbAktifFirma.isOpen());
}
