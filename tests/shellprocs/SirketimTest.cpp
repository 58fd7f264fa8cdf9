/*
 * Drives the company details screen against the row in tblSirketim and checks what ends up in the
 * table and in the global strSirket... values. A test usually fills the row with setRow(), shows
 * the screen through open(), edits its public controls and closes it by key or toolbar button. It
 * then reads columns back with stored(), so storing is judged by the database and not by the
 * screen. Closing destroys the screen, so a test that goes on must call open() again and drop the
 * old pointer.
 */
#include "goods/frmMalHareket.h"
#include "platform/ui/KeyCodes.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlFirmaAc.h"
#include "shell/frmSirketim.h"
#include "shell/mdlToolbar.h"
#include "tests/support/CompanyFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

using namespace testing_ui;

namespace {

class SirketimTest : public CompanyTest {
protected:
    void TearDown() override
    {
        // The base teardown runs while the main window still exists. Destroying the window
        // afterwards keeps its menu state, status bar and open screens from reaching the next
        // test.
        CompanyTest::TearDown();
        FrmAnaMenu::destroy();
    }
    frmSirketim* open()
    {
        auto f = Screens::get<frmSirketim>();
        f->Show();
        return f;
    }
    dao::Value stored(const char* field)
    {
        // A placeholder can bind a value but not a column name, so the name is pasted into the
        // text; pass only literal column names. There is no WHERE, so the answer relies on the
        // table holding a single row.
        return db().scalar(QStringLiteral("SELECT %1 FROM tblSirketim").arg(QLatin1String(field)));
    }
    void setRow()
    {
        // An UPDATE without WHERE needs the row to be there already, and the fixture supplies it.
        // Fax is not set and stays NULL, which a later check relies on. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(db().execute("UPDATE tblSirketim SET SirketAdi = ?, Yetkili = ?, IzinTarihi = ?, BelgeNo = ?, "
                                 "Telefon1 = ?, Adres = ?, Mail = ?",
                                 {"AKIN TARIM", "Ömer Işık", QDate(2019, 3, 4), "B-12", "0322 111 22 33",
                                  "Atatürk Cd. 5\r\nSeyhan", "info@akin.example"}));
    }
};

TEST_F(SirketimTest, OwnCompanyWithoutItsRowFailsAndKeepsTheLoadedValues)
{
    setRow();
    ASSERT_TRUE(LoadOwnCompany(db()).ok());
    EXPECT_EQ(strSirketAdi, "AKIN TARIM");
    // Two different failures follow. With the row deleted the query works but finds nothing, which
    // gives the fixed message; with the table dropped the query itself fails, and its error has to
    // name the table.
    ASSERT_TRUE(db().execute("DELETE FROM tblSirketim"));
    const failure::Result<> empty = LoadOwnCompany(db());
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), "Geçerli kayıt yok.");
    // The name from the earlier successful load is still there: a failed load must not blank the
    // globals.
    EXPECT_EQ(strSirketAdi, "AKIN TARIM");
    ASSERT_TRUE(db().execute("DROP TABLE tblSirketim"));
    const failure::Result<> gone = LoadOwnCompany(db());
    EXPECT_FALSE(gone.ok());
    EXPECT_TRUE(gone.error().contains("tblSirketim")) << gone.error().toStdString();
}

TEST_F(SirketimTest, LoadsTheRowAndEscLeavesItUnchanged)
{
    setRow();
    auto f = open();
    EXPECT_EQ(f->txtFields[0]->text(), "AKIN TARIM");
    EXPECT_EQ(f->txtFields[1]->text(), "Ömer Işık");
    EXPECT_EQ(f->txtFields[3]->text(), "B-12");
    EXPECT_EQ(f->txtFields[6]->text(), "0322 111 22 33");
    EXPECT_EQ(f->txtFields[13]->text(), "info@akin.example");
    // QPlainTextEdit hands its lines back joined by \n, so the stored \r\n shows as \n here. The
    // check after Esc reads the column itself and expects \r\n again.
    EXPECT_EQ(f->txtAdres->toPlainText(), "Atatürk Cd. 5\nSeyhan");
    EXPECT_EQ(f->dtIzin->date(), QDate(2019, 3, 4));
    f->LocalToolBar();
    EXPECT_EQ(strToolBarKeys, QStringList({"separator", "Kaydet", "separator", "Kapat"}));

    pressKey(f, KeyEscape);
    EXPECT_EQ(Screens::find<frmSirketim>(), nullptr);
    EXPECT_EQ(stored("Adres").asString(), "Atatürk Cd. 5\r\nSeyhan"); // untouched
    EXPECT_EQ(stored("IzinTarihi").asDate(), QDate(2019, 3, 4));
    // An empty box for a NULL column must not turn the column into an empty string when the screen
    // closes.
    EXPECT_TRUE(stored("Fax").isNull());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblSirketim").asInt(), 1);
}

TEST_F(SirketimTest, EditsAreStoredWhicheverWayItCloses)
{
    setRow();
    // A stale name that is neither in the row nor typed later, so the check after F5 passes only
    // if closing has refreshed the global.
    strSirketAdi = "ESKİ AD";
    auto f = open();
    f->txtFields[6]->setText("0322 999 88 77");
    pressKey(f, KeyEscape); // Esc does not discard
    EXPECT_EQ(stored("Telefon1").asString(), "0322 999 88 77");

    f = open();
    f->txtFields[0]->setText("YENİ AD");
    f->txtAdres->setPlainText("Yeni\nadres");
    f->dtIzin->setDate(QDate(2021, 12, 31));
    pressKey(f, KeyF5);
    EXPECT_EQ(Screens::find<frmSirketim>(), nullptr);
    EXPECT_EQ(stored("SirketAdi").asString(), "YENİ AD");
    // The way back of the line break: "Yeni\nadres" in the control is stored as "Yeni\r\nadres".
    EXPECT_EQ(stored("Adres").asString(), "Yeni\r\nadres");
    EXPECT_EQ(stored("IzinTarihi").asDate(), QDate(2021, 12, 31));
    // The stored record is the one the status bar and the printouts use at once.
    EXPECT_EQ(strSirketAdi, "YENİ AD");
    // This number was stored by the first closing, with Esc, and read again by the second screen,
    // so the global must hold it beside the new name.
    EXPECT_EQ(strSirketTelefon, "0322 999 88 77");
    EXPECT_EQ(strSirketAdres, "Yeni\r\nadres");
    EXPECT_EQ(strSirketYetkili, "Ömer Işık");
    EXPECT_EQ(Panels(FrmAnaMenu::instance()->Bar).value(0)->text(), "YENİ AD");
    EXPECT_EQ(FrmAnaMenu::instance()->windowTitle(), "Velmora");
}

TEST_F(SirketimTest, EmptyNameIsRefusedOnF5ButEscStoresIt)
{
    setRow();
    auto f = open();
    f->txtFields[0]->clear();
    // The answer has to be queued before the key is pressed, because the message box opens and
    // takes its answer while the key is being handled.
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    EXPECT_EQ(lastShownText(), "ŞİRKET ADI BOŞ GEÇİLEMEZ. LÜTFEN ŞİRKET ADINI BELİRLEYİNİZ");
    EXPECT_EQ(ui::script::log().last().icon, ui::Icon::Critical);
    EXPECT_NE(Screens::find<frmSirketim>(), nullptr);
    EXPECT_EQ(stored("SirketAdi").asString(), "AKIN TARIM");

    // Only a text of length zero is refused. Three blanks are accepted and stored as they are,
    // without trimming.
    f->txtFields[0]->setText("   "); // blanks pass
    pressKey(f, KeyF5);
    EXPECT_EQ(Screens::find<frmSirketim>(), nullptr);
    EXPECT_EQ(stored("SirketAdi").asString(), "   ");

    f = open();
    f->txtFields[0]->clear();
    pressKey(f, KeyEscape);
    EXPECT_EQ(stored("SirketAdi").asString(), "");
}

// From the menu over the maximised goods entry: the screen opens on the company's name, and the
// entry is still maximised under it and after it closes.
TEST_F(SirketimTest, OpensOnTheNameOverAMaximisedScreenThatStaysMaximised)
{
    setRow();
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    main->SetCompanyMenusEnabled(true);
    // QApplication::focusWidget() is null while no window of the program is active, so both the
    // shortcut and the focus check below need this.
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto goods = Screens::get<frmMalHareket>();
    goods->Show();
    auto entry = qobject_cast<QMdiSubWindow*>(goods->parentWidget());
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isMaximized(); }));
    // The key goes to the widget that has the focus, as a user's would, and to the main window if
    // there is none.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmSirketim>() != nullptr; }));
    auto f = Screens::find<frmSirketim>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->txtFields[0]; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_EQ(f->txtFields[0]->cursorPosition(), 0) << "the name shows from its beginning";
    // By default QMdiArea carries the maximised state over to the next window that is activated.
    // Here the entry must keep it and the company screen must not take it.
    EXPECT_TRUE(entry->isMaximized());
    EXPECT_FALSE(qobject_cast<QMdiSubWindow*>(f->parentWidget())->isMaximized());
    pressKey(f, KeyEscape);
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmSirketim>() == nullptr; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screens::mdiArea()->activeSubWindow() == entry; }));
    EXPECT_TRUE(entry->isMaximized());
    // The goods screen is closed here, before TearDown() destroys the main window around it.
    goods->Unload();
}

TEST_F(SirketimTest, RowWithoutPermitDateGetsToday)
{
    // Without setRow() the fixture's row has neither a name nor a permit date. The date box then
    // shows today, and F5 stores that date although nobody touched the box.
    auto f = open();
    EXPECT_EQ(f->dtIzin->date(), QDate::currentDate());
    EXPECT_TRUE(f->txtFields[0]->text().isEmpty());
    // F5 refuses an empty name, so one is needed for the screen to close and store.
    f->txtFields[0]->setText("AD");
    pressKey(f, KeyF5);
    EXPECT_EQ(stored("IzinTarihi").asDate(), QDate::currentDate());
}

TEST_F(SirketimTest, EnterMovesOnAndNeverBreaksTheAddress)
{
    setRow();
    auto f = open();
    f->txtAdres->setFocus();
    const QString before = f->txtAdres->toPlainText();
    // A plain text box would insert a line break on Enter. Here the text must stay the same and
    // the focus must leave the box.
    pressKey(f->txtAdres, KeyEnter);
    EXPECT_EQ(f->txtAdres->toPlainText(), before);
    EXPECT_FALSE(f->txtAdres->hasFocus());
}

TEST_F(SirketimTest, ToolbarCloseButtonStoresAndCloses)
{
    setRow();
    auto f = open();
    f->txtFields[6]->setText("0322 999 88 77");
    clickToolbarButton(f, "Kapat");
    EXPECT_EQ(Screens::find<frmSirketim>(), nullptr);
    EXPECT_EQ(stored("Telefon1").asString(), "0322 999 88 77");
}

} // namespace
