#pragma once

#include "platform/ui/Script.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace data {
class RecordSource;
}

namespace testing_ui {

// Presses and releases a key on w, by Windows key code (KeyCommand, KeyCode, letters) and shift
// state, or by Qt key.
void pressKey(QWidget* w, int windowsKeyCode, int shift = 0);
void pressQtKey(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text into w one key at a time, as a Turkish Q keyboard would.
void typeText(QWidget* w, const QString& text);

// The control named as the screens name it: "txtFields_3" or "txtFields(3)"; nullptr if missing.
QWidget* findWidget(QWidget* root, const QString& name);
template <class W>
W* findControl(QWidget* root, const QString& name)
{
    return qobject_cast<W*>(findWidget(root, name));
}

// A grid cell as the user sees it (through the column's delegate), and its raw value.
QString cellText(const QAbstractItemView* grid, int row, int column);
QVariant cellValue(const QAbstractItemView* grid, int row, int column);
int rowCount(const QAbstractItemView* grid);
// Every cell of one column, top to bottom, as the user sees them.
QStringList columnTexts(const QAbstractItemView* grid, int column);

// A figure under a grid stands under the column: the column's left edge and width, its text whole
// and right-aligned.
bool standsUnderColumn(const QWidget* figure, const QAbstractItemView* grid, int column);
// The column is whole in view with the grid scrolled to its left edge.
bool wholeInView(const QAbstractItemView* grid, int column);

// The words of a PDF file, page by page (from 1), with their heights in points, as pdftotext
// reads them back.
struct PdfWord {
    int page;
    double height;
    QString text;
};
QList<PdfWord> pdfWords(const QString& pdf);
// The column's cells stand right-aligned (every row; a column without rows is not).
bool rightAligned(const QAbstractItemView* grid, int column);

// Lets the event loop run once over what waits now (posted events, paints, placings): for a test
// that drives the loop on purpose; a test waiting for something waits for it with QTest::qWaitFor.
void runEventLoopOnce();

// The user asks once more for the work that runs: again() runs the first time the screens' thread
// lets events run while long work runs. Afterwards asked() says that it came, started() that it
// started something: let events run from within (work of its own) or asked with a box.
class AgainDuringLongWork {
public:
    explicit AgainDuringLongWork(std::function<void()> again);
    ~AgainDuringLongWork();
    AgainDuringLongWork(const AgainDuringLongWork&) = delete;
    AgainDuringLongWork& operator=(const AgainDuringLongWork&) = delete;
    bool asked() const { return m_asked; }
    bool started() const { return m_started; }
    // Asks at once, when a work runs and the user has not asked yet (a work that may end before
    // the screens' thread lets events run).
    void askNow();

private:
    std::function<void()> m_again;
    std::unique_ptr<QTimer> m_watch;
    bool m_asked = false;
    bool m_started = false;
};

// Ticks of a timer on the screens' thread while a condition holds: they stop when the thread is held.
struct Ticking {
    explicit Ticking(std::function<bool()> whileThis) : during(std::move(whileThis))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { ticks += during() ? 1 : 0; });
        timer.start();
    }
    std::function<bool()> during;
    QTimer timer;
    int ticks = 0;
};

// The moment a list's read is waited for, in the suite: long enough for a small list on a busy
// machine, so that its rows are there when the call returns.
constexpr int kSuiteReadMomentMs = 5000;
// Another moment for a scope: data::Work::kQuickMs (the program's) or 0 (every read late), for a
// test of reads that go on past the call.
class ReadMoment {
public:
    explicit ReadMoment(int ms);
    ~ReadMoment();
    ReadMoment(const ReadMoment&) = delete;
    ReadMoment& operator=(const ReadMoment&) = delete;

private:
    int m_previous;
};

// Waits until no data::Work runs (the work a test started has told its end); false past ms.
bool waitForWorkEnd(int ms = 10000);

// Moves a list to its last row, waiting for a read of its last rows that goes on past the call.
bool moveToLast(data::RecordSource* source);

// Clicks the button of a screen's toolbar that carries key ("Kaydet"), waiting until the
// screen's activation has built it; fails the test when it never appears.
void clickToolbarButton(QWidget* screen, const QString& key);

// Scripted answers to the next boxes and dialogs, and the texts they showed.
using ui::Answer;
using ui::script::queueAnswer;
using ui::script::queueEnter;
using ui::script::queueModal;
using ui::script::queuePath;
using ui::script::queueText;
QStringList shownTexts();
QString lastShownText();

// Base fixture of screen tests: starts with an empty script, fails on boxes nobody expected or
// replies nobody used, and closes every screen at the end.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A temporary program folder set as AppPath(), removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace testing_ui
