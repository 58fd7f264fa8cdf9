#include "platform/ui/Mnemonics.h"
#include "tests/support/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

using namespace testing_ui;

namespace {

class MenuMnemonicsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ui::MenuMnemonics::install();
    }
    // The caption of the item that the key picked in a menu of these items, "" for none.
    QString picked(const QStringList& items, int key, const QString& text, Qt::KeyboardModifiers mods = {})
    {
        auto menu = std::make_unique<QMenu>();
        for (const QString& item : items)
            menu->addAction(item);
        QString chosen;
        QObject::connect(menu.get(), &QMenu::triggered, [&](QAction* a) { chosen = a->text(); });
        menu->popup(QPoint(10, 10));
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QTest::sendKeyEvent(QTest::Click, menu.get(), Qt::Key(key), text, mods);
        return chosen;
    }
};

} // namespace

// A letter picks the item whose mnemonic is that letter as a Turkish keyboard types it: "i" and
// "İ" are one key, "ı" and "I" another, and C, O, S, U are not Ç, Ö, Ş, Ü.
TEST_F(MenuMnemonicsTest, OpenMenuPicksTheItemOfTheTypedLetter)
{
    const QStringList items = {"&Işık", "&İlaç", "&Şube", "&Cari", "&Çek", "&Özet", "&Uç", "&Üye"};
    struct Case {
        int key;
        const char* text;
        Qt::KeyboardModifiers mods;
        const char* item;
    };
    const Case cases[] = {
        {Qt::Key_I, "i", {}, "&İlaç"},
        {0x130, "İ", Qt::ShiftModifier, "&İlaç"},
        {Qt::Key_I, "İ", {}, "&İlaç"}, // Caps Lock on
        {Qt::Key_I, "i", Qt::AltModifier, "&İlaç"},
        {Qt::Key_I, "ı", {}, "&Işık"},
        {Qt::Key_I, "I", Qt::ShiftModifier, "&Işık"},
        {0x15E, "ş", {}, "&Şube"},
        {Qt::Key_C, "c", {}, "&Cari"},
        {0xC7, "ç", {}, "&Çek"},
        {0xD6, "Ö", {}, "&Özet"},
        {Qt::Key_U, "u", {}, "&Uç"},
        {0xDC, "ü", Qt::AltModifier, "&Üye"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(picked(items, c.key, QString::fromUtf8(c.text), c.mods), QString::fromUtf8(c.item));
    }
    // A letter that no item has picks nothing, though Qt's own upper-casing would take "i" for I.
    EXPECT_EQ(picked({"&Işık", "&Kapat"}, Qt::Key_I, "i"), "");
    EXPECT_EQ(picked({"&İlaç", "&Kapat"}, Qt::Key_I, "ı"), "");
}

// The menu bar of a main window: Alt with the typed letter opens the menu that has it, and Qt's
// own match, which takes "i" for I, opens no other; in keyboard mode a plain letter does the same.
// An I or İ that no menu has opens the menu of the other one: Caps Lock, or a keyboard without the
// Turkish layout, types I for i.
TEST_F(MenuMnemonicsTest, MenuBarOpensTheMenuOfTheTypedLetter)
{
    struct Case {
        QStringList menus;
        int key;
        const char* text;
        Qt::KeyboardModifiers mods;
        const char* opened;
    };
    const Case cases[] = {
        {{"&Işık", "&İlaç"}, Qt::Key_I, "i", Qt::AltModifier, "&İlaç"},
        {{"&Işık", "&İlaç"}, Qt::Key_I, "ı", Qt::AltModifier, "&Işık"},
        {{"&Işık", "&Kapat"}, Qt::Key_I, "i", Qt::AltModifier, "&Işık"},
        {{"&İlaç", "&Kapat"}, Qt::Key_I, "I", Qt::AltModifier | Qt::ShiftModifier, "&İlaç"},
        {{"&İlaç İşlemleri", "&Kapat"}, Qt::Key_I, "I", Qt::AltModifier, "&İlaç İşlemleri"}, // Caps Lock
        {{"&Kapat"}, Qt::Key_I, "I", Qt::AltModifier, ""},
        {{"&Şube", "&Sil"}, 0x15E, "ş", Qt::AltModifier, "&Şube"},
        {{"&Işık", "&İlaç"}, Qt::Key_I, "i", {}, "&İlaç"}, // sent to the bar: keyboard mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QMainWindow window;
        for (const QString& title : c.menus)
            window.menuBar()->addMenu(title)->addAction("Kapat");
        auto field = new QLineEdit(&window);
        window.setCentralWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QWidget* target = c.mods ? static_cast<QWidget*>(field) : window.menuBar();
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.key), QString::fromUtf8(c.text), c.mods);
        auto popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(popup ? popup->title() : QString(), QString::fromUtf8(c.opened));
        if (popup)
            popup->close();
    }
}
