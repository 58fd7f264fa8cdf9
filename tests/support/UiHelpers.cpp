/*
 * Lets tests act on screens as a user does and read back what is shown: keys and toolbar clicks go
 * in, cell texts, alignment and positions come out. Dialogs are answered and logged by ui::script,
 * which UiTest resets around each test and checks for leftovers at the end. Further helpers deal
 * with background work, by waiting for its end, by changing the time a quick read gets, or by
 * repeating an action while it runs.
 */
#include "tests/support/UiHelpers.h"

#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"

#include <QAction>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace testing_ui {

namespace {

void click(QWidget* w, const ui::KeyStroke& stroke)
{
    ASSERT_NE(stroke.key, 0) << "no key for this code";
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(stroke.key), stroke.text, stroke.modifiers);
}

} // namespace

void pressKey(QWidget* w, int windowsKeyCode, int shift)
{
    click(w, ui::keyStroke(windowsKeyCode, shift));
}

void pressQtKey(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(w, Qt::Key(qtKey), modifiers);
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        ui::KeyStroke stroke;
        // QChar::toUpper ignores language and would turn i into I, so the Turkish pair is mapped
        // by hand. Typing i sends the key İ with the text i.
        const QChar upper = c == u'i' ? QChar(u'İ') : c == u'ı' ? QChar(u'I') : c.toUpper();
        stroke.key = upper.unicode();
        stroke.text = c; // capitals come from Caps Lock, which the program keeps on
        click(w, stroke);
    }
}

QWidget* findWidget(QWidget* root, const QString& name)
{
    // Control array names are accepted as written in code: "txtAdi(3)" looks for the object name
    // "txtAdi_3".
    static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    QString objectName = name;
    if (const auto m = indexed.match(name); m.hasMatch())
        objectName = m.captured(1) + '_' + m.captured(2);
    // findChild searches below root but does not consider root itself.
    if (root->objectName() == objectName)
        return root;
    return root->findChild<QWidget*>(objectName);
}

QVariant cellValue(const QAbstractItemView* grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::DisplayRole);
}

QString cellText(const QAbstractItemView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    const QVariant value = index.data(Qt::DisplayRole);
    // The delegate may format the value, so its text is what the user sees; the plain value serves
    // other delegates.
    if (auto delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(index)))
        return delegate->displayText(value, grid->locale());
    return value.toString();
}

bool standsUnderColumn(const QWidget* figure, const QAbstractItemView* grid, int column)
{
    const QHeaderView* header = ui::ColumnFit::header(grid);
    auto label = qobject_cast<const QLabel*>(figure);
    if (!header || !label || !figure->isVisible())
        return false;
    // Inside the column, within the few pixels of margin its cells keep.
    const int left = header->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)).x();
    const int x = figure->mapToGlobal(QPoint(0, 0)).x();
    // With a column from 100 to 180, the label must lie within those bounds and be at least 68
    // wide. It must also start lower than the header, have room for its whole text and be
    // right-aligned.
    return x >= left && x + figure->width() <= left + header->sectionSize(column)
        && figure->width() >= header->sectionSize(column) - 12
        && figure->mapToGlobal(QPoint(0, 0)).y() > header->mapToGlobal(QPoint(0, 0)).y()
        && label->sizeHint().width() <= figure->width() && (label->alignment() & Qt::AlignRight);
}

bool wholeInView(const QAbstractItemView* grid, int column)
{
    const QHeaderView* header = ui::ColumnFit::header(grid);
    // sectionPosition does not count scrolling, so the column must fit with the grid at its left
    // end: one at 500, 100 wide, needs a viewport of 600.
    return header && !header->isSectionHidden(column) && header->sectionSize(column) > 0
        && header->sectionPosition(column) + header->sectionSize(column) <= grid->viewport()->width();
}

bool rightAligned(const QAbstractItemView* grid, int column)
{
    const int rows = grid->model()->rowCount();
    for (int r = 0; r < rows; ++r)
        if (!(Qt::Alignment::fromInt(grid->model()->index(r, column).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight))
            return false;
    // A grid without rows proves nothing and gives false.
    return rows > 0;
}

int rowCount(const QAbstractItemView* grid)
{
    return grid->model()->rowCount();
}

QStringList columnTexts(const QAbstractItemView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < rowCount(grid); ++r)
        out << cellText(grid, r, column);
    return out;
}

QStringList shownTexts()
{
    return ui::script::texts();
}

QString lastShownText()
{
    const QStringList texts = ui::script::texts();
    return texts.isEmpty() ? QString() : texts.last();
}

void UiTest::SetUp()
{
    ui::script::reset();
}

void UiTest::TearDown()
{
    // Both checks come before the reset below, while the script still holds this test's record.
    for (const ui::script::Shown& s : ui::script::unexpected())
        ADD_FAILURE() << "unexpected box: " << s.title.toStdString() << ": " << s.text.toStdString();
    EXPECT_EQ(ui::script::pending(), 0) << "queued replies were not used";
    Screens::destroyAll();
    ui::script::reset();
}

TempProgramFolder::TempProgramFolder()
{
    m_previous = AppPath();
    SetAppPath(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    SetAppPath(m_previous);
}

void runEventLoopOnce()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

AgainDuringLongWork::AgainDuringLongWork(std::function<void()> again)
    : m_again(std::move(again)), m_watch(std::make_unique<QTimer>())
{
    // With interval 0 the timer fires whenever the event loop turns, so it catches work that lets
    // events run on this thread.
    m_watch->setInterval(0);
    QObject::connect(m_watch.get(), &QTimer::timeout, [this] { askNow(); });
    m_watch->start();
}

void AgainDuringLongWork::askNow()
{
    if (m_asked || !data::Work::running())
        return;
    // Stopped and marked before again() is called, because again() may run events itself and would
    // otherwise re-enter here.
    m_watch->stop();
    m_asked = true;
    // Work started from again() lets events run before it returns; a box is logged.
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [this] { m_started = true; });
    probe.start();
    // A box can be answered without the probe firing, so growth of the log also counts as started.
    const qsizetype boxes = ui::script::log().size();
    m_again();
    if (ui::script::log().size() != boxes)
        m_started = true;
}

AgainDuringLongWork::~AgainDuringLongWork() = default;

ReadMoment::ReadMoment(int ms) : m_previous(data::Work::quickMs())
{
    data::Work::setQuickMs(ms);
}

ReadMoment::~ReadMoment()
{
    data::Work::setQuickMs(m_previous);
}

bool waitForWorkEnd(int ms)
{
    return QTest::qWaitFor([] { return !data::Work::running(); }, ms);
}

bool moveToLast(data::RecordSource* source)
{
    if (source->moveLast())
        return true;
    // A refused move may just mean the rows are still being read. The move is not asked for again:
    // after the wait, success means the read was not stopped and the source is not at its end.
    return source->reading() && waitForWorkEnd() && !source->stopped() && !source->eof();
}

void clickToolbarButton(QWidget* screen, const QString& key)
{
    QAction* button = nullptr;
    // Searched afresh at each try, since the button may be added late; if several share the name,
    // the last one found is used.
    const auto find = [&] {
        for (const QToolBar* toolbar : screen->findChildren<QToolBar*>())
            for (QAction* a : toolbar->actions())
                if (a->objectName() == key)
                    button = a;
        return button != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(find, 2000)) << "no toolbar button " << key.toStdString();
    button->trigger();
}

QList<PdfWord> pdfWords(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    // A missing tool, a timeout and a failed run all give an empty list, just as a document
    // without words does.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return words;
    const QString xml = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // Page tags and words match in document order, so the counter holds the current word's page,
    // starting at 1.
    int page = 0;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // The second figure is the word's height, yMax less yMin: 88.5 to 100.5 gives 12.
        words << PdfWord{page, m.captured(4).toDouble() - m.captured(2).toDouble(), m.captured(5)};
    }
    return words;
}

} // namespace testing_ui
