// What a dealer cannot read on a window: cut headers and values, grids squeezed below a few rows,
// boxes that show the end of their value; and the report of it a shown screen writes.

#include "platform/ui/ColumnFit.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Screen.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace testing_ui;

namespace {

QStringList findings(QWidget* window)
{
    QStringList out;
    for (const ui::LayoutFinding& f : ui::LayoutFindings(window))
        out << f.control + ": " + f.what;
    return out;
}

// A window whose fixed box leaves its grid little height.
template <class Base>
class Crowded : public Base {
public:
    Crowded()
    {
        this->setWindowTitle("KALABALIK");
        auto layout = new QVBoxLayout(this);
        notes = new QPlainTextEdit(this);
        notes->setFixedHeight(300);
        layout->addWidget(notes);
        grid = new QTableWidget(8, 1, this);
        grid->setObjectName("grList");
        grid->setHorizontalHeaderLabels({"TUTAR"});
        layout->addWidget(grid);
        this->resize(400, 400);
    }
    QPlainTextEdit* notes;
    QTableWidget* grid;
};

class CrowdedScreen : public Crowded<Screen> {
public:
    CrowdedScreen() { setWindowTitle("KALABALIK"); }
};

class LayoutCheckTest : public UiTest {};

TEST_F(LayoutCheckTest, AGridTheLayoutSqueezesIsFoundUnlessItsHeightIsCapped)
{
    Crowded<QWidget> window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList found = findings(&window);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found[0].startsWith("grList: shows ")) << found[0].toStdString();

    window.notes->setFixedHeight(40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findings(&window).isEmpty(); }, 3000)) << "room for the rows";

    window.notes->setFixedHeight(300);
    window.grid->setMaximumHeight(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findings(&window).isEmpty(); }, 3000)) << "a grid kept small on purpose";
}

// A screen grows itself until its grid shows the rows.
TEST_F(LayoutCheckTest, AScreenGivesItsGridRoomForFiveRows)
{
    auto screen = new CrowdedScreen;
    screen->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->grid->viewport()->height() / screen->grid->rowHeight(0) >= ui::kLeastGridRows; }, 3000))
        << screen->grid->viewport()->height() << " px";
    EXPECT_TRUE(findings(screen).isEmpty()) << findings(screen).join('\n').toStdString();
}

// Without a fit of its own a narrow column cuts its values: an amount, a code or a status word is a
// fault, a name is not; a cut header is one in any column.
TEST_F(LayoutCheckTest, CutValuesAreFaultsUnlessTheyAreFreeText)
{
    const struct {
        const char* value;
        bool fault;
    } cases[] = {{"1.234.567,50", true}, {"A-000123-2026", true}, {"ALACAKLI", true}, {"ÇİFTÇİ MEHMET ALİ KARADENİZLİOĞLU", false}};
    for (const auto& c : cases) {
        QTableWidget table(1, 2);
        table.setHorizontalHeaderLabels({"X", "ÇOK UZUN BAŞLIK"});
        table.setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(c.value)));
        table.horizontalHeader()->resizeSection(0, 30);
        table.horizontalHeader()->resizeSection(1, 30);
        table.resize(300, 200);
        table.show();
        testing_ui::runEventLoopOnce();
        const QStringList found = findings(&table);
        EXPECT_EQ(found.filter("value").size(), c.fault ? 1 : 0) << c.value;
        EXPECT_EQ(found.filter("header \"ÇOK UZUN BAŞLIK\" is cut").size(), 1);
        EXPECT_TRUE(found.filter("header \"X\"").isEmpty());
    }
}

// Sideways: a grid that scrolls while its free text keeps more than its least width, and a column
// that cannot be shortened cut by the grid's right edge.
TEST_F(LayoutCheckTest, ColumnsKeptOutOfViewAreFound)
{
    const QString name = "ÇİFTÇİ MEHMET ALİ KARADENİZLİOĞLU TARIM ÜRÜNLERİ VE NAKLİYAT";
    QTableWidget table(1, 4);
    table.setHorizontalHeaderLabels({"KODU", "ADI", "TUTAR", "TARİH"});
    const QStringList row{"C0001", name, "1.234.567,50", "05.01.2026"};
    for (int c = 0; c < 4; ++c)
        table.setItem(0, c, new QTableWidgetItem(row[c]));
    table.resize(400, 200);
    table.show();
    testing_ui::runEventLoopOnce();
    const int room = table.viewport()->width();
    QHeaderView* header = table.horizontalHeader();
    header->resizeSection(0, 80);
    header->resizeSection(1, room - 120); // the amount runs past the right edge
    header->resizeSection(2, 120);
    EXPECT_EQ(findings(&table).filter("out of view"), QStringList{"QTableWidget: column \"TUTAR\" is partly out of view"});
    header->resizeSection(1, room - 80); // the amount starts at the edge: scrolled to, not cut
    EXPECT_TRUE(findings(&table).filter("out of view").isEmpty()) << findings(&table).join('\n').toStdString();

    // Fitted, the name gives way; kept at its whole width, the grid scrolls for nothing.
    ui::ColumnFit::attach(&table);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findings(&table).isEmpty(); }, 3000)) << findings(&table).join('\n').toStdString();
    {
        const ui::ColumnFit::Hold hold(&table);
        header->resizeSection(1, ui::ColumnFit::cellWidth(&table, name));
        EXPECT_EQ(findings(&table), QStringList{"QTableWidget: scrolls sideways while free text could give way"});
    }
}

TEST_F(LayoutCheckTest, BoxesShowTheBeginningOfALongValue)
{
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    auto name = new QLineEdit(&window);
    name->setObjectName("txtAdi");
    auto other = new QLineEdit(&window);
    layout->addWidget(name);
    layout->addWidget(other);
    window.resize(120, 80);
    const QString value = "GÜNEŞ TARIM ÜRÜNLERİ BAYİLİĞİ";
    name->setText(value);
    window.show();
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 3000));
    EXPECT_EQ(findings(&window), QStringList{"txtAdi: shows the end of \"" + value + "\""}) << "as a plain line box shows it";

    ui::ShowValueBeginnings(&window);
    EXPECT_TRUE(findings(&window).isEmpty());
    name->setText(value + " ÖDEMİŞ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->cursorPosition() == 0; }, 3000)) << "a value the program sets";

    // Typed into: the cursor stays where the dealer types; leaving the box shows the beginning.
    name->setCursorPosition(name->text().size());
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 3000));
    QTest::keyClicks(name, "X");
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 3000));
    EXPECT_EQ(name->cursorPosition(), 0);

    // An editable combo box entered and left by Tab: entering selects its whole text, from the end
    // back to the beginning, so that the beginning shows.
    auto combo = new QComboBox(&window);
    combo->setEditable(true);
    layout->addWidget(combo);
    combo->show();
    ui::ShowValueBeginnings(&window);
    combo->setEditText(value);
    testing_ui::runEventLoopOnce();
    combo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->lineEdit()->cursorPosition() == 0; }, 3000));
    EXPECT_EQ(combo->lineEdit()->selectedText(), value);
    EXPECT_TRUE(findings(&window).isEmpty()) << findings(&window).join('\n').toStdString();
    combo->lineEdit()->setSelection(0, int(value.size())); // the cursor at the end, as Qt leaves it
    EXPECT_EQ(findings(&window), QStringList{"QComboBox: shows the end of \"" + value + "\""});
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->lineEdit()->cursorPosition() == 0; }, 3000));
}

// A long text in a status panel neither widens its window nor runs past the panel's edge: it shows
// its beginning, the whole text in the tool tip, and the whole text again once there is room.
TEST_F(LayoutCheckTest, AStatusPanelShowsTheBeginningOfALongText)
{
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    auto bar = new ui::PanelBar(2, &window);
    layout->addWidget(bar);
    window.resize(300, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int least = window.minimumSizeHint().width();
    const QString name = "GÜÇLÜ YAPRAK BİTİ İLACI 250 ML ŞİŞE KÖY DEPOSUNDAN MERKEZ DEPOYA";
    bar->setPanelText(1, name);
    auto panel = bar->findChild<QLabel*>("Panel_1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(bar->panelText(1), name);
    EXPECT_EQ(window.minimumSizeHint().width(), least);
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    EXPECT_TRUE(panel->text().endsWith(QChar(0x2026))) << panel->text().toStdString();
    EXPECT_EQ(panel->toolTip(), name);

    window.resize(2 * panel->fontMetrics().horizontalAdvance(name) + 100, 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text() == name; }, 3000)) << panel->text().toStdString();
    EXPECT_TRUE(panel->toolTip().isEmpty());
}

// A dialog of a fixed border that may be resized wears the window system's resize strip; a screen
// of a fixed border keeps the size it opens with, grown to its layout.
TEST_F(LayoutCheckTest, AWindowOfAFixedBorderTakesNoResizeStrip)
{
    const QString strip = "KALABALIK: has a fixed border but a resize strip";
    QWidget plain;
    plain.setObjectName("KALABALIK");
    plain.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    plain.resize(200, 100);
    EXPECT_TRUE(findings(&plain).contains(strip));
    plain.setFixedSize(200, 100);
    EXPECT_FALSE(findings(&plain).contains(strip));

    auto screen = new CrowdedScreen;
    screen->setObjectName("KALABALIK");
    screen->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    screen->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    EXPECT_EQ(screen->minimumSize(), screen->maximumSize());
    EXPECT_GE(screen->height(), 300);
    EXPECT_FALSE(findings(screen).contains(strip)) << findings(screen).join('\n').toStdString();
    delete screen;
}

TEST_F(LayoutCheckTest, AShownScreenWritesItsFindingsOnceToTheNamedFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("layout.txt");
    qputenv("VELMORA_LAYOUT_REPORT", file.toUtf8());
    // An amount in a column kept too narrow.
    auto screen = new CrowdedScreen;
    screen->grid->setItem(0, 0, new QTableWidgetItem("1.234.567,50"));
    screen->grid->horizontalHeader()->resizeSection(0, 60);
    screen->Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 5000));
    screen->hide();
    screen->Show();
    QFile report(file);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(report.readAll()).split('\n', Qt::SkipEmptyParts);
    qunsetenv("VELMORA_LAYOUT_REPORT");
    EXPECT_EQ(lines, QStringList{"KALABALIK\tgrList\tvalue \"1.234.567,50\" of column \"TUTAR\" is cut"});
}

} // namespace
