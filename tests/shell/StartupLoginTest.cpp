/*
 * Walks the whole way from Main() to a working main window by keys, then switches company from the
 * menu and walks it again. The dialogs are answered by callbacks that have to be queued before the
 * step that opens them; the test then waits on the event loop until loggedIn() holds. Both rounds
 * share the global login flag and the global company database, so these are put back to a known
 * state before each round.
 */
#include "tests/shell/ShellFixture.h"

#include "shell/frmFirmaSec.h"
#include "shell/frmSirketim.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>

using namespace testing_ui;

namespace {

class StartupLoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        dbAktifFirma.close(); // the start-up opens the company itself
    }

    // The next company selection shows TEST, chooses it and logs in with an empty password;
    // check runs first, while the selection is on the screen.
    void queueChoiceAndLogin(std::function<void()> check = {})
    {
        queueModal([this, check](QWidget* w) {
            auto sec = qobject_cast<frmFirmaSec*>(w);
            ASSERT_NE(sec, nullptr);
            if (check)
                check();
            EXPECT_EQ(sec->lsFirma->currentItem() ? sec->lsFirma->currentItem()->text() : QString(), FirmaID);
            // Queued before Enter is pressed below, because that key leads on to the login, whose
            // callback must already be waiting.
            queueModal([](QWidget* login) {
                auto password = findControl<QLineEdit>(login, "txtPassword");
                ASSERT_NE(password, nullptr);
                password->setFocus();
                pressKey(password, KeyEnter);
            });
            pressKey(sec->lsFirma, KeyEnter);
        });
    }
    // The flag alone is not enough: both dialogs must also be gone before the main window is
    // examined.
    static bool loggedIn() { return blnGirisYapildi && !Screens::find<frmFirmaSec>() && !Screens::find<frmLogin>(); }
};

TEST_F(StartupLoginTest, StartChooseLoginAndSwitchCompany)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().width() < 1024)
        queueAnswer(Answer::No); // keep the display mode
    queueChoiceAndLogin();

    Main();
    ASSERT_TRUE(QTest::qWaitFor(loggedIn, 10000));
    FrmAnaMenu* main = FrmAnaMenu::existing();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(dbAktifFirma.isOpen());
    EXPECT_EQ(aktifFirma.files().code, FirmaID);
    EXPECT_TRUE(main->menuItem("mnuStokTanitimi")->isEnabled());
    EXPECT_TRUE(main->menuItem("mnuAktifFirmaDegistir")->isEnabled());
    EXPECT_EQ(ends, 0);

    // The switch closes every screen and the database before the selection shows again.
    main->menuItem("mnuSirketBilgilerim")->trigger();
    ASSERT_NE(Screens::find<frmSirketim>(), nullptr);
    // Still true from the first login; left so, the wait below could end before the second login
    // has taken place.
    blnGirisYapildi = false;
    queueChoiceAndLogin([] {
        EXPECT_FALSE(dbAktifFirma.isOpen());
        for (const Screen* s : Screens::all())
            EXPECT_NE(qobject_cast<const frmFirmaSec*>(s), nullptr) << s->metaObject()->className();
    });
    main->menuItem("mnuAktifFirmaDegistir")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(loggedIn, 5000));
    EXPECT_TRUE(dbAktifFirma.isOpen());
    // Nothing left in the queue means that the expected dialogs did come up.
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_EQ(ends, 0);
}

} // namespace
