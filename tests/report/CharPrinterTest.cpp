/*
 * Checks a printer that places text on a grid of columns and rows, without needing paper: a
 * recording output keeps each printed piece with its document, page, place, size and weight, and a
 * PDF output writes files that are examined afterwards. The usual course is to pick the output,
 * set paper, font and position, print, and close the document with endDocument(), which is also
 * when the PDF appears and a failure is reported. The grid does not change with the font: 12
 * columns and 6 rows to the inch, so a character of 10 points is exactly one column wide.
 */
#include "platform/printer/CharPrinter.h"
#include "platform/printer/PointMetrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using printer::CharPrinter;
using printer::PrintedItem;

namespace {

TEST(CharPrinter, RecordsTextAtGridPositionsInItsSize)
{
    CharPrinter p;
    p.setOutput(CharPrinter::Output::Recording);
    p.setFontSize(12);
    p.setBold(true);
    // A print() ends its line, so the next text would start at column 0. The step down depends on
    // the font and not on the grid: 12-point text is about 1.13 rows high, which takes the
    // position from row 2 to about 3.13.
    p.setPosition(10, 2);
    p.print("FATURA");
    EXPECT_EQ(p.column(), 0);
    EXPECT_NEAR(p.row(), 2 + p.textHeight(), 1e-9) << "the next line is one text height lower";
    EXPECT_NEAR(p.textHeight(), 1.13, 0.02);

    p.setBold(false);
    p.setFontSize(10);
    // The blanks that fill the field are recorded as an item of their own. A 10-point character is
    // one column wide, so the 8 blanks from column 40 put the amount at 48.
    p.printRight(40, 5, "1.234,50", 16);
    p.printRight(40, 6, "yirmi karakterlik ya", 16);
    p.setFontSize(9);
    p.setPosition(0, 8);
    // The true flag sends a piece to the next zone; a piece without it follows directly on the one
    // before. CD therefore goes to 14 * 0.9 = 12.6, and EF to 12.6 + 2 * 0.9 = 14.4.
    p.print({{"AB"}, {"CD", true}, {"EF"}});
    p.setPosition(20, 9);
    // Zones are counted from the left edge, not from where the line began. Column 20 is 20 / 0.9 =
    // 22.2 characters in, so the next zone begins at character 28, which is column 28 * 0.9 =
    // 25.2.
    p.print({{"X"}, {"Y", true}});
    // A new page goes back to column 0, row 0 but keeps the font, so the rule is still recorded in
    // 9 points.
    p.newPage();
    p.print(CharPrinter::rule(5));
    // What is printed after this belongs to the next document, whose pages start again at 1.
    EXPECT_TRUE(p.endDocument());
    p.setPosition(1, 1);
    p.print("SONRAKİ");

    struct Expected { int document; int page; double column; double row; double size; bool bold; const char* text; };
    const Expected expected[] = {
        {0, 1, 10, 2, 12, true, "FATURA"},
        {0, 1, 40, 5, 10, false, "        "},
        {0, 1, 48, 5, 10, false, "1.234,50"},            // right-aligned in 16: 8 blanks first
        {0, 1, 40, 6, 10, false, "yirmi karakterlik ya"}, // longer than the field: from its left column
        {0, 1, 0, 8, 9, false, "AB"},
        {0, 1, 12.6, 8, 9, false, "CD"},                  // zones every 14 characters of 0.9 columns
        {0, 1, 14.4, 8, 9, false, "EF"},
        {0, 1, 20, 9, 9, false, "X"},
        {0, 1, 25.2, 9, 9, false, "Y"},
        {0, 2, 0, 0, 9, false, "-----"},
        {1, 1, 1, 1, 9, false, "SONRAKİ"},
    };
    const auto& items = p.recorded();
    // Fatal on purpose: the loop below indexes both lists with the same i, and a longer recording
    // would read past the end of the table.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        const PrintedItem& it = items[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(it.document, e.document);
        EXPECT_EQ(it.page, e.page);
        EXPECT_NEAR(it.column, e.column, 0.01);
        EXPECT_NEAR(it.row, e.row, 1e-9);
        EXPECT_EQ(it.fontSize, e.size);
        EXPECT_EQ(it.bold, e.bold);
        EXPECT_EQ(it.text, QString::fromUtf8(e.text));
    }
    // The document begun by the last print() is still open and does not count.
    EXPECT_EQ(p.documentsEnded(), 1);
}

TEST(CharPrinter, FontSizesAndWidths)
{
    CharPrinter p;
    p.setOutput(CharPrinter::Output::Recording);
    struct Case { double asked; double size; double columnsPerCharacter; };
    // The width of a character is a tenth of its size in columns, so ten characters at 14 points
    // take 14 columns. The sizes asked as 8 and 20 become 9 and 14, and the width must follow the
    // size taken, not the one asked.
    const Case cases[] = {{9, 9, 0.9}, {10, 10, 1.0}, {12, 12, 1.2}, {14, 14, 1.4}, {8, 9, 0.9}, {20, 14, 1.4}};
    for (const Case& c : cases) {
        p.setFontSize(c.asked);
        EXPECT_EQ(p.fontSize(), c.size) << c.asked;
        EXPECT_NEAR(p.textWidth("ABCDEFGHIJ"), 10 * c.columnsPerCharacter, 0.01) << c.asked;
        p.setBold(true);
        EXPECT_NEAR(p.textWidth("ABCDEFGHIJ"), 10 * c.columnsPerCharacter, 0.01) << "bold keeps the pitch";
        p.setBold(false);
    }
}

// A work's printout measures on its own thread while the screens lay out a preview: the metrics a
// thread measures with are never another thread's, and they measure the same.
TEST(CharPrinter, EachThreadMeasuresWithMetricsOfItsOwn)
{
    const printer::PointMetrics& here = printer::pointMetrics(CharPrinter::fontFamily(), 10, true);
    EXPECT_EQ(&here, &printer::pointMetrics(CharPrinter::fontFamily(), 10, true)) << "kept for the next measure";
    // Starts as true so that the check below can pass only if the thread really made its
    // comparison.
    bool shared = true;
    double width = 0;
    std::thread([&] {
        const printer::PointMetrics& there = printer::pointMetrics(CharPrinter::fontFamily(), 10, true);
        // Compared and measured inside the thread, with only the results carried out, so nothing
        // here relies on the thread's metrics outliving it. The join() makes both results readable
        // afterwards.
        shared = &there == &here;
        width = there.width(QStringLiteral("ÇİĞNENMİŞ"));
    }).join();
    EXPECT_FALSE(shared);
    EXPECT_DOUBLE_EQ(width, here.width(QStringLiteral("ÇİĞNENMİŞ")));
}

TEST(CharPrinter, PageWidthInColumns)
{
    CharPrinter p;
    p.setOutput(CharPrinter::Output::Recording);
    p.setFontSize(10);
    // 7.77 inches at 12 columns each are 93.2, and only whole columns are given.
    EXPECT_EQ(p.pageWidth(), 93);   // A4 less 1/4 inch each side: 7.77 inches
    EXPECT_GE(p.printableWidth() / p.textWidth("A"), 70);
    // Less half an inch of margins, 214 mm leave 7.93 inches, or 95.1 columns, and 140 mm leave
    // 5.01 inches, or 30.07 rows. Unlike the page width, the height keeps its fraction.
    p.setPaper(QPageSize(QSizeF(214, 140), QPageSize::Millimeter));
    EXPECT_EQ(p.pageWidth(), 95);
    EXPECT_NEAR(p.printableHeight(), 30.07, 0.02) << "rows of the 140 mm side";
    p.setPaper(QPageSize(QSizeF(140, 214), QPageSize::Millimeter), QPageLayout::Landscape);
    EXPECT_EQ(p.pageWidth(), 95) << "the same sheet turned on its side";
    EXPECT_NEAR(p.printableHeight(), 30.07, 0.02);
    // With 50 mm gone on the left and on the right, 114 mm remain, about 54 characters of 10
    // points.
    p.setMargins(QMarginsF(50, 0, 50, 0));
    EXPECT_LT(p.printableWidth() / p.textWidth("A"), 62) << "too narrow for a delivery note";
}

TEST(CharPrinter, EachPdfDocumentIsAFileOfItsOwn)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fis.pdf");
    // The name the second copy would take is already in use, so the numbering has to step over it:
    // the copies become fis.pdf, fis-3.pdf and fis-4.pdf.
    QFile old(dir.filePath("fis-2.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    CharPrinter p;
    p.setOutput(CharPrinter::Output::PdfFile, pdf);
    QStringList files;
    for (int copy = 0; copy < 3; ++copy) {
        p.print("KOPYA");
        ASSERT_TRUE(p.endDocument()) << p.lastError().toStdString();
        files << p.lastFile();
    }
    EXPECT_EQ(files, QStringList({pdf, dir.filePath("fis-3.pdf"), dir.filePath("fis-4.pdf")}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier") << "a file that exists is never written over";

    // A whole page drawn by its caller is a document of its own too, on its own paper.
    bool drawn = false;
    // The landscape sheet holds for this one page only: the printer's own orientation is still
    // portrait afterwards. The file name goes on from the same series, hence fis-5.pdf.
    EXPECT_TRUE(p.printPage(QPageSize(QPageSize::A4), QPageLayout::Landscape, [&](QPainter& painter, const QRect& area) {
        drawn = painter.isActive() && area.width() > area.height();
    }));
    EXPECT_TRUE(drawn);
    EXPECT_EQ(p.lastFile(), dir.filePath("fis-5.pdf"));
    EXPECT_EQ(p.orientation(), QPageLayout::Portrait);

    // The folder "yok" is not there, so the file cannot be opened. The call has to return false
    // and leave its reason in lastError().
    p.setOutput(CharPrinter::Output::PdfFile, dir.filePath("yok/fis.pdf"));
    EXPECT_FALSE(p.printPage(QPageSize(QPageSize::A4), QPageLayout::Landscape, [](QPainter&, const QRect&) {}));
    EXPECT_TRUE(p.lastError().startsWith("PDF dosyası yazılamadı")) << p.lastError().toStdString();
}

// A link at a free name, also one that points nowhere, is passed over: the printout never lands
// where the link points.
TEST(CharPrinter, APdfNeverFollowsALinkAtItsName)
{
    QTemporaryDir dir, elsewhere;
    const QString pointed = elsewhere.filePath("baska.pdf");
    // Both links lead to files that do not exist, and the second one to a folder that does not
    // exist either. QFile::exists() follows links and returns false for such a name, so that test
    // alone would take the name as free and write through the link.
    ASSERT_TRUE(QFile::link(pointed, dir.filePath("fis.pdf")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("yok/ic.pdf"), dir.filePath("fis-2.pdf")));
    CharPrinter p;
    p.setOutput(CharPrinter::Output::PdfFile, dir.filePath("fis.pdf"));
    p.print("GİZLİ");
    ASSERT_TRUE(p.endDocument()) << p.lastError().toStdString();
    EXPECT_EQ(p.lastFile(), dir.filePath("fis-3.pdf"));
    EXPECT_TRUE(QFileInfo(p.lastFile()).isFile() && !QFileInfo(p.lastFile()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(pointed));
    // Covers the second link too: neither a file nor the folder "yok" was made at the far end.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(CharPrinter, PdfHasTheTextWhereTheGridPutsIt)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fis.pdf");
    CharPrinter p;
    p.setOutput(CharPrinter::Output::PdfFile, pdf);
    p.setPaper(QPageSize(QSizeF(214, 140), QPageSize::Millimeter));
    p.setFontSize(10);
    p.setPosition(10, 3);
    p.print("TESLİM FİŞİ");
    p.setFontSize(14);
    p.setPosition(20, 6);
    p.print("TOPLAM");
    EXPECT_FALSE(QFile::exists(pdf)) << "written when the document ends";
    ASSERT_TRUE(p.endDocument()) << p.lastError().toStdString();

    QProcess tool;
    // With -bbox, pdftotext writes the page size and the box of each word in points, and "-" sends
    // it to standard output. The test needs this tool: if it cannot be started, the wait below
    // fails.
    tool.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    const QRegularExpressionMatch page = QRegularExpression("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"").match(html);
    ASSERT_TRUE(page.hasMatch()) << html.toStdString();
    EXPECT_NEAR(page.captured(1).toDouble(), 606.6, 0.5) << "214 mm";
    EXPECT_NEAR(page.captured(2).toDouble(), 396.9, 0.5) << "140 mm";
    // Margin 6.35 mm = 18 points; a column is 6 points, a row 12 points.
    struct Word { const char* text; double x; double y; double width; };
    // TESLİM starts at x = 18 + 60 = 78 and y = 18 + 36 = 54. Its six letters of 6 points make 36,
    // while TOPLAM at 14 points has letters of 8.4 and makes 50.4. The tool splits text at blanks,
    // so only the first word of the title is looked up.
    const Word words[] = {{"TESLİM", 18 + 10 * 6, 18 + 3 * 12, 6 * 6}, {"TOPLAM", 18 + 20 * 6, 18 + 6 * 12, 6 * 8.4}};
    for (const Word& w : words) {
        const QRegularExpression re(QString("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>%1</word>")
                                        .arg(QString::fromUtf8(w.text)));
        const QRegularExpressionMatch m = re.match(html);
        ASSERT_TRUE(m.hasMatch()) << w.text << "\n" << html.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), w.x, 0.5) << w.text;
        EXPECT_NEAR(m.captured(2).toDouble(), w.y, 1.5) << w.text;
        EXPECT_NEAR(m.captured(3).toDouble() - m.captured(1).toDouble(), w.width, 0.5) << w.text;
    }
}

TEST(CharPrinter, NoDefaultPrinterFailsTheDocumentQuietly)
{
    // Without setOutput() the printer goes to the system's default printer, so on a machine that
    // has one this test would print a real page.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed";
    CharPrinter p;
    p.print("X");
    EXPECT_FALSE(p.endDocument());
    EXPECT_FALSE(p.lastError().isEmpty());
    // Choosing an output also drops the earlier failure; otherwise the recording below would end
    // as failed too.
    p.setOutput(CharPrinter::Output::Recording);
    p.print("Y");
    EXPECT_TRUE(p.endDocument()) << "a new output starts clean";
}

} // namespace
