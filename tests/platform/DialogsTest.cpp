/*
 * Checks the message, input, file and modal dialog helpers, mostly in scripted mode: a test queues
 * answers, each call takes a fitting one instead of waiting for a user, and the log keeps what was
 * asked. A call that finds no fitting answer falls back to a default and is listed as unexpected.
 * Two tests switch the script off to look at real boxes. The pointer and the focus colour are
 * checked at the end.
 */
#include "platform/ui/Colors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace testing_ui;
using ui::script::Kind;

using DialogsTest = UiTest;

TEST_F(DialogsTest, QueuedAnswersAreTakenInOrderAndEveryBoxIsLogged)
{
    queueAnswer(Answer::No);
    queueAnswer(Answer::Cancel);
    EXPECT_EQ(ui::MsgBox("Silinsin mi?", ui::Buttons::YesNo, ui::Icon::Question, "UYARI"), Answer::No);
    EXPECT_EQ(ui::MsgBox("Kaydedilsin mi?", ui::Buttons::YesNoCancel, ui::Icon::Exclamation), Answer::Cancel);

    const auto& log = ui::script::log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].title, "UYARI");
    EXPECT_EQ(log[0].text, "Silinsin mi?");
    EXPECT_EQ(log[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(log[0].icon, ui::Icon::Question);
    EXPECT_EQ(log[1].title, "Velmora"); // no title: the program's
    EXPECT_EQ(shownTexts(), (QStringList{"Silinsin mi?", "Kaydedilsin mi?"}));
}

// A box as the dealer sees it: Alt with the first letter of "Evet" or "Hayır" answers it.
TEST_F(DialogsTest, YesAndNoHaveTheirAltLetters)
{
    // The destructor switches the script on again however the test ends, so later tests do not
    // open real boxes that wait for a user.
    struct Unscripted {
        Unscripted() { ui::script::setEnabled(false); }
        ~Unscripted() { ui::script::setEnabled(true); }
    } unscripted;
    struct Case {
        Qt::Key key;
        const char* text;
        Answer answer;
    };
    for (const Case& c : {Case{Qt::Key_H, "h", Answer::No}, Case{Qt::Key_E, "e", Answer::Yes}}) {
        SCOPED_TRACE(c.text);
        // MsgBox blocks until it is answered, so the key has to come from a timer that runs in the
        // box's own event loop. Capturing c by reference holds because MsgBox returns before the
        // loop moves on.
        QTimer::singleShot(0, [&c] {
            QWidget* box = nullptr;
            // Being visible is not enough here: Alt shortcuts work only in the active window.
            const bool active = QTest::qWaitFor([&] {
                box = QApplication::activeModalWidget();
                return box && box->isActiveWindow();
            });
            EXPECT_TRUE(active);
            if (!box)
                return;
            QTest::sendKeyEvent(QTest::Click, box, c.key, QString::fromLatin1(c.text), Qt::AltModifier);
            if (!QTest::qWaitFor([&] { return !box->isVisible(); }))
                box->close(); // the letter did nothing: the box must not stay open
        });
        EXPECT_EQ(ui::MsgBox("Silinsin mi?", ui::Buttons::YesNo, ui::Icon::Question), c.answer);
    }
}

// A message box and a label show a text from outside as it stands, never as markup.
TEST_F(DialogsTest, BoxesAndLabelsShowMarkupAsPlainText)
{
    struct Unscripted {
        Unscripted() { ui::script::setEnabled(false); }
        ~Unscripted() { ui::script::setEnabled(true); }
    } unscripted;
    const QString markup = "<h1 style=\"color:red\">HESABINIZ KAPATILDI</h1><a href=\"http://x\">tıkla</a>";
    QList<Qt::TextFormat> formats;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        // No key is sent this time, so a visible box will do.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) && box->isVisible(); }));
        if (!box)
            return;
        // Only labels holding the exact markup are collected. The one-entry list expected below
        // therefore also fails if the text was altered or no label shows it.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == markup)
                formats << label->textFormat();
        box->close();
    });
    ui::MsgBox(markup);
    EXPECT_EQ(formats, QList<Qt::TextFormat>({Qt::PlainText}));

    QWidget window;
    // Qt's own default is AutoText, which would render these tags; the test sets no format itself
    // and still expects plain text after the window is shown.
    auto* label = new QLabel("<i><u>0555</u></i>", &window);
    window.show();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// A peer's text is cut to a few short lines for a box; a short one stays as it is.
TEST_F(DialogsTest, OutsideTextIsCutToAFewLines)
{
    EXPECT_EQ(ui::FewLines("Hata 12"), "Hata 12");
    // 1 << 20 is 1,048,576 characters on a single line, cut to 80 and an ellipsis. The repeated
    // text below tests the other limit, the number of lines: four breaks are left.
    const QString huge(1 << 20, QChar('A'));
    const QString cut = ui::FewLines(huge);
    EXPECT_EQ(cut, QString(80, QChar('A')) + QStringLiteral("…"));
    const QString many = QString("satır\n").repeated(1000);
    EXPECT_EQ(ui::FewLines(many).count('\n'), 4);
    EXPECT_TRUE(ui::FewLines(many).endsWith(QStringLiteral("…")));
}

TEST_F(DialogsTest, BoxWithoutFittingAnswerTakesItsDefaultAndIsFlagged)
{
    queueAnswer(Answer::Cancel); // not a button of a Yes/No box: left in the queue
    // The last argument makes the second button the default, which is No in a Yes/No box. The
    // queued Cancel fits neither this box nor the OK box after it, so it is still pending at the
    // end while both boxes are flagged.
    EXPECT_EQ(ui::MsgBox("?", ui::Buttons::YesNo, ui::Icon::Critical, {}, 2), Answer::No);
    EXPECT_EQ(ui::MsgBox("!"), Answer::OK);
    EXPECT_EQ(ui::script::pending(), 1);
    ASSERT_EQ(ui::script::unexpected().size(), 2);
    EXPECT_EQ(ui::script::unexpected()[0].defaultButton, 2);
    ui::script::reset();
}

TEST_F(DialogsTest, InputBoxGivesTextProposalOrEmpty)
{
    queueText("12345");
    queueAnswer(Answer::Cancel);
    queueAnswer(Answer::OK);
    // The three calls take the queue in order: a queued text is returned as typed, Cancel gives an
    // empty string, and OK accepts the proposed "0".
    EXPECT_EQ(ui::InputBox("Stok seri numarasını giriniz..?", "Seri No", "0"), "12345");
    EXPECT_EQ(ui::InputBox("Stok seri numarasını giriniz..?", "Seri No", "0"), "");
    EXPECT_EQ(ui::InputBox("Stok seri numarasını giriniz..?", "Seri No", "0"), "0");
    EXPECT_EQ(ui::script::log()[0].kind, Kind::InputBox);
    EXPECT_EQ(ui::script::log()[0].proposed, "0");
}

TEST_F(DialogsTest, FileAndFolderDialogsTakeQueuedPaths)
{
    queuePath("/yedek/TALNIXF01.zip");
    queueAnswer(Answer::Cancel);
    queuePath("/yedek");
    // The third value is a filter in the form of a description and a pattern parted by a bar.
    const ui::FileDialog zip{"Veritabanı yedek dosyasını seçiniz...", "/", "Sıkıştırılmış Dosya (*.zip)|*.zip", "zip"};
    EXPECT_EQ(ui::GetOpenFileName(nullptr, zip), "/yedek/TALNIXF01.zip");
    // Cancel comes back as an empty path, so callers have to check for that before using it.
    EXPECT_EQ(ui::GetSaveFileName(nullptr, zip), "");
    EXPECT_EQ(ui::GetFolder(nullptr, "Yedek almak istediğiniz directoy'i seçiniz.."), "/yedek");
    EXPECT_EQ(ui::script::log()[0].title, "Veritabanı yedek dosyasını seçiniz...");
    EXPECT_EQ(ui::script::log()[1].kind, Kind::SaveFile);
    EXPECT_EQ(ui::script::log()[2].kind, Kind::Folder);
}

TEST_F(DialogsTest, ModalShowRunsTheQueuedActionAndNeverBlocks)
{
    QDialog dialog;
    // The object name is what identifies the dialog in the list of unexpected shows below.
    dialog.setObjectName("frmOnay");
    bool sawItOpen = false;
    // The action runs while the dialog is open and has to end it; accept() here becomes the result
    // of ShowModal.
    queueModal([&](QWidget* w) {
        sawItOpen = w->isVisible() && w->isModal();
        static_cast<QDialog*>(w)->accept();
    });
    EXPECT_EQ(ui::ShowModal(&dialog), QDialog::Accepted);
    EXPECT_TRUE(sawItOpen);
    EXPECT_FALSE(dialog.isVisible());

    // Nobody expected the second show: it is closed at once and flagged.
    EXPECT_EQ(ui::ShowModal(&dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(ui::script::unexpected().size(), 1);
    EXPECT_EQ(ui::script::unexpected()[0].text, "frmOnay");
    ui::script::reset();
}

TEST_F(DialogsTest, HourglassIsNotCounted)
{
    ui::Hourglass();
    ui::Hourglass();
    EXPECT_TRUE(ui::IsHourglass());
    // One call undoes both Hourglass calls. Qt's own override cursors are stacked and would need
    // one restore for each.
    ui::NormalPointer();
    EXPECT_FALSE(ui::IsHourglass());
}

TEST_F(DialogsTest, FocusColourIsDecodedFromItsWindowsNumber)
{
    // Windows colour numbers keep red in the lowest byte: 121 + 168 x 256 + 238 x 65536 =
    // 15640697. Read the other way round, red and blue would change places.
    EXPECT_EQ(ui::focusColor(), QColor(121, 168, 238));
}
