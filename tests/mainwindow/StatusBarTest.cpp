/*
 * Checks the main window after login: status bar panels, usage figures, background picture,
 * caption, size and place. Settings tests write a value to the company ini, call ApplySettings and
 * then look at the ini, a global or the window. Panel tests read the labels that
 * PrepareMainToolbar builds in the status bar. Caption and geometry changes arrive through the
 * event loop, so those tests run it once or wait for a condition before they compare. Several
 * values are program-wide globals, which have to be set before the call that reads them.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/dao/Dates.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlToolbar.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStatusBar>
#include <QScreen>
#include <QTest>

#include <algorithm>

using namespace mainwindow_test;
using namespace testing_ui;
namespace S = FirmaIni::Sayac;
namespace P = FirmaIni::Parametre;

namespace {

// Writes a plain one-colour picture of the given size and returns its full path, ready to be
// stored as a setting or queued as a file choice.
QString picture(const QString& folder, const QString& name, const QSize& size)
{
    const QString path = QDir(folder).filePath(name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(path, "JPG");
    return path;
}

// The picture is the texture of the area's background brush; without a texture Qt gives a null
// image, which is what the isNull check below relies on.
QImage background(const FrmAnaMenu* main)
{
    return main->mdiArea()->background().textureImage();
}

// The panel's whole text is in its room, on as many lines as it may break onto.
bool shownWhole(const QLabel* panel)
{
    const QRect room = panel->contentsRect();
    const int flags = int(panel->alignment()) | (panel->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Measured with the label's own alignment and wrapping. With wrapping on, too long a text
    // shows up as extra height; a single word wider than the room shows up as extra width.
    const QRect need = panel->fontMetrics().boundingRect(room, flags, panel->text());
    return need.width() <= room.width() && need.height() <= room.height();
}

} // namespace

TEST_F(LoggedInTest, MainLayoutAfterLoginShowsCompanyTimeDayDateAndLocks)
{
    main->ApplySettings();
    main->PrepareMainToolbar();
    const QStringList panels = PanelTexts(main->Bar);
    // The indexes used below depend on this order: company, time, day name, date, then the two
    // lock keys.
    ASSERT_EQ(panels.size(), 6);
    EXPECT_EQ(panels[0], "TEST FİRMASI");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(panels[1]).hasMatch()) << panels[1].toStdString();
    EXPECT_EQ(panels[2], QLocale::system().toString(QDate::currentDate(), "dddd"));
    EXPECT_EQ(panels[3], dao::formatDate(QDate::currentDate()));
    EXPECT_EQ(panels.mid(4), QStringList({"CAPS", "NUM"}));
    EXPECT_TRUE(main->Bar->font().bold());
    EXPECT_EQ(main->windowTitle(), "Velmora");

    // Shown already: nothing is rebuilt, the time stays that of the rebuild.
    QLabel* time = Panels(main->Bar)[1];
    // A marker no clock would write: a rebuild would replace either this text or the label itself,
    // and both are checked.
    time->setText("old");
    main->PrepareMainToolbar();
    EXPECT_EQ(Panels(main->Bar)[1], time);
    EXPECT_EQ(time->text(), "old");
}

TEST_F(LoggedInTest, UsageCounterAdvancesFromTheNumberAtTheStart)
{
    // Leading digits count and the rest is dropped, so "12x" is read as 12 and becomes 13; "abc"
    // has no leading digits, counts as 0 and becomes 1.
    const std::pair<const char*, const char*> cases[] = {{"7", "8"}, {"", "1"}, {"abc", "1"}, {"12x", "13"}};
    for (const auto& [stored, next] : cases) {
        WriteFirmaIni(S::Section, S::Sayac, stored);
        main->ApplySettings();
        EXPECT_EQ(ReadFirmaIni(S::Section, S::Sayac), next) << stored;
    }
}

TEST_F(LoggedInTest, FirstUseDateIsWrittenOnceAndStartTimeEveryTime)
{
    main->ApplySettings();
    EXPECT_EQ(ReadFirmaIni(S::Section, S::IlkTarih), dao::formatDate(QDate::currentDate()));
    EXPECT_FALSE(ReadFirmaIni(S::Section, S::Baslama).isEmpty());

    // An old date makes an overwrite visible: if the second ApplySettings wrote the date again,
    // today's would be found here instead.
    WriteFirmaIni(S::Section, S::IlkTarih, "01.02.2020");
    WriteFirmaIni(S::Section, S::Baslama, "");
    main->ApplySettings();
    EXPECT_EQ(ReadFirmaIni(S::Section, S::IlkTarih), "01.02.2020");
    EXPECT_FALSE(ReadFirmaIni(S::Section, S::Baslama).isEmpty());
}

TEST_F(LoggedInTest, DeliveryNoteSwitchIsOnOnlyForOne)
{
    // The first element spells out std::pair so that the list's type can be deduced; the braces
    // after it take that type. "True" must not switch the setting on, only the text "1" does.
    for (const auto& [stored, on] : {std::pair{"1", true}, {"True", false}, {"", false}}) {
        WriteFirmaIni(P::Section, P::TutarsizFis, stored);
        main->ApplySettings();
        EXPECT_EQ(blnTutarsizFis, on) << stored;
    }
    // The switch is a global that outlives the test. A failed EXPECT does not stop the loop, so it
    // is put back here whatever the last case left.
    blnTutarsizFis = false;
}

TEST_F(LoggedInTest, BackgroundPictureStretchesOverTheWindowAndSurvivesAMissingFile)
{
    // No picture has been chosen in the settings, so 1.jpg from the program folder is taken. At 40
    // x 30 it is far smaller than the window, so equal sizes below mean it was scaled.
    picture(programFolder(), "1.jpg", {40, 30});
    main->ApplySettings();
    EXPECT_EQ(strArkaplanResmi, QDir(programFolder()).filePath("1.jpg"));
    EXPECT_EQ(background(main).size(), main->mdiArea()->viewport()->size());

    // The setting now names a file that does not exist; loading must fail quietly, with no message
    // and without clearing the brush.
    WriteFirmaIni(P::Section, P::MainPicture, QDir(programFolder()).filePath("yok.jpg"));
    main->ApplySettings();
    EXPECT_FALSE(background(main).isNull()) << "the previous picture stays";
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(LoggedInTest, DoubleClickOnTheBackgroundChoosesItsPicture)
{
    const QString chosen = picture(programFolder(), "yeni.jpg", {20, 20});
    queuePath("");
    QTest::mouseDClick(main->mdiArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(ReadFirmaIni(P::Section, P::MainPicture), "");

    // The path has to be queued before the double click, because the file choice is answered while
    // the mouse event is being handled.
    queuePath(chosen);
    QTest::mouseDClick(main->mdiArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(ReadFirmaIni(P::Section, P::MainPicture), chosen);
    EXPECT_EQ(strArkaplanResmi, chosen);
    EXPECT_EQ(ui::script::log().last().text, "Arkaplan dosyasını seçiniz...");
}

// The caption and the key panels belong to the screen in front: another report of a screen already
// open, a screen without keys, and a screen brought back to the front.
TEST_F(LoggedInTest, CaptionAndKeyBarFollowTheScreenInFront)
{
    // Caption and panels follow window activation, so the main window must really be active before
    // the first screen opens.
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const QStringList reportKeys{"RAPOR-F9", "KAPAT-ESC"};
    // ASSERT_NE leaves only this lambda, not the test: after an unknown menu item the checks of
    // that step still run and fail as well.
    auto run = [this](const char* item) {
        QAction* action = main->menuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    };
    struct Step {
        const char* item;
        const char* caption;
        bool reportKeys;
    };
    const Step steps[] = {
        {"mnuElimdekiStoklarRaporu", "Velmora - [ELİMDEKİ STOKLAR RAPORU]", true},
        {"mnuStokDegerlendirmeRaporu", "Velmora - [STOK DEĞERLENDİRME RAPORU]", true},
        {"mnuStokHarekatRaporu", "Velmora - [STOK HAREKATI RAPORU]", true},
        {"mnuHizliFiyatGuncelleme", "Velmora - [HIZLİ ÜRÜN FİYATLANDIRMA]", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        run(step.item);
        // Activation comes through the event loop, so the caption is waited for; the panels are
        // compared only after that.
        EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowTitle() == QString::fromUtf8(step.caption); }, 5000))
            << main->windowTitle().toStdString();
        if (step.reportKeys)
            EXPECT_EQ(PanelTexts(main->Bar), reportKeys);
        else
            EXPECT_FALSE(PanelTexts(main->Bar).contains("RAPOR-F9")) << PanelTexts(main->Bar).join(' ').toStdString();
    }

    // The price screen is in front now. The stock reports share one screen of class frmStokRaporu,
    // so bringing it back must give the caption of the report run last, the third step.
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        if (sub->widget()->metaObject()->className() == QByteArray("frmStokRaporu"))
            main->mdiArea()->setActiveSubWindow(sub);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowTitle() == "Velmora - [STOK HAREKATI RAPORU]"; }, 5000))
        << main->windowTitle().toStdString();
    EXPECT_EQ(PanelTexts(main->Bar), reportKeys);
}

// Restored from its first, maximised showing, the main window has room for its menus and a screen;
// a size the dealer gives it then survives the next login.
// A company name of full length is whole beside the other panels in a narrow window, on two lines;
// in a wide one the bar keeps one line.
TEST_F(LoggedInTest, StatusBarShowsALongCompanyNameWholeInANarrowWindow)
{
    // The panel text is taken from this global when the bar is built, so it must be set before
    // PrepareMainToolbar.
    strSirketAdi = "KARADENİZLİOĞLU TARIM İLAÇLARI GÜBRE TOHUM VE ZİRAİ MÜCADELE ÜRÜNLERİ TİCARET LTD.ŞTİ.";
    // The window starts maximised; it has to be restored before a resize can decide its width.
    main->showNormal();
    main->resize(900, 600);
    main->PrepareMainToolbar();
    const QList<QLabel*> panels = Panels(main->Bar);
    ASSERT_EQ(panels.size(), 6);
    ASSERT_EQ(panels[0]->text(), strSirketAdi);
    // The width is part of the condition because the labels could still fit in the old, wider
    // layout before the resize has taken effect.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->width() == 900 && std::ranges::all_of(panels, shownWhole); }))
        << panels[0]->width() << " x " << panels[0]->height() << " px in a window " << main->width() << " px wide";
    const int lineHeight = panels[0]->fontMetrics().lineSpacing();

    main->resize(1600, 600);
    // Less than two line heights means one line: with a spacing of 16 px the panel must stay under
    // 32 px.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->width() == 1600 && panels[0]->contentsRect().height() < 2 * lineHeight; }));
    EXPECT_TRUE(std::ranges::all_of(panels, shownWhole));
}

TEST_F(LoggedInTest, RestoredMainWindowHasAUsableSizeAndKeepsTheDealers)
{
    ASSERT_TRUE(main->isMaximized());
    main->showNormal();
    testing_ui::runEventLoopOnce();
    const QSize area = main->screen()->availableGeometry().size();
    // The wanted minimum is 1024 x 700, cut down to the screen: on an available area of 800 x 600
    // the limits here and below meet, so the window must fill it exactly.
    EXPECT_GE(main->width(), std::min(1024, area.width()));
    EXPECT_GE(main->height(), std::min(700, area.height()));
    EXPECT_LE(main->width(), area.width());
    EXPECT_LE(main->height(), area.height());

    // Deliberately below the 1024 x 700 minimum, so a login that applied that minimum again would
    // be noticed.
    main->resize(700, 500);
    testing_ui::runEventLoopOnce();
    main->ApplySettings();
    EXPECT_EQ(main->size(), QSize(700, 500));
}

// The program closed and started again: restored, the main window takes the place it had.
TEST_F(LoggedInTest, RestoredMainWindowKeepsTheDealersPlaceThroughARestart)
{
    main->showNormal();
    testing_ui::runEventLoopOnce();
    const QRect area = main->screen()->availableGeometry();
    // Offset from the corner and narrower than the usual restored size, so that neither a default
    // position nor a default size passes for the remembered place.
    const QRect place(area.topLeft() + QPoint(30, 20), QSize(760, 560));
    main->setGeometry(place);
    testing_ui::runEventLoopOnce();
    main->exitMaintenance = nullptr;
    // close() asks for confirmation, so the answer must be waiting before the call.
    testing_ui::queueAnswer(testing_ui::Answer::Yes);
    main->close();
    ASSERT_FALSE(main->isVisible());

    // The old window object is gone after this, so the place can come only from what was stored.
    // The fixture's pointer must be set to the new instance before anything uses it.
    FrmAnaMenu::destroy();
    main = FrmAnaMenu::instance();
    main->show();
    testing_ui::runEventLoopOnce();
    EXPECT_TRUE(main->isMaximized());
    main->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->geometry() == place; }, 3000))
        << main->geometry().x() << "," << main->geometry().y() << " " << main->width() << " x " << main->height();
}

// A maximised screen of a blank caption adds nothing behind the main window's caption.
TEST_F(LoggedInTest, AMaximisedScreenNamesItselfOnceInTheCaption)
{
    main->menuItem("mnuCariHesapTanitimi")->trigger();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    // Qt adds a maximised child's title in brackets to the main window's title, on top of the
    // caption the program sets; the exact comparison below catches a second bracket.
    sub->showMaximized();
    testing_ui::runEventLoopOnce();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->windowTitle() == "Velmora - [CARİ HESAP TANITIMI]"; }, 3000))
        << main->windowTitle().toStdString();
}
