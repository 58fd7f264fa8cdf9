/*
 * Makes the program's printer record during each printing test and checks what was recorded. SetUp
 * saves the global texts and switches before setting known ones, and TearDown puts them back, so
 * both must cover the same variables. A recording can be compared as a text listing with a stored
 * file, or word by word with a PDF, for which both sides are turned into words with a page and a
 * position in points.
 */
#include "tests/printing/PrintFixture.h"

#include "platform/printer/PointMetrics.h"
#include "shell/Globals.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using printer::CharPrinter;
using printer::PrintedItem;

namespace testing_print {

namespace {

// SetUp fills this by position, so the member order must match its initializer: two swapped
// strings would still compile and go back to the wrong globals.
struct SavedGlobals {
    QString adi, adres, il, ilce, telefon, format, makbuz;
    bool sade = false, tutarsiz = false;
};
SavedGlobals saved;

// An item at row 4, column 9 starts at x 18 + 9 * 6 = 72 and y 18 + 4 * 12 = 66. The margin must
// agree with the one set in SetUp.
constexpr double MarginPoints = 18; // 6.35 mm
constexpr double ColumnPoints = 6;
constexpr double RowPoints = 12;

QString number(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text;
}

QString expectedPath(const QString& name)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/printing/expected/") + name + QStringLiteral(".txt");
}

struct Word {
    int page = 0;
    QString text;
    double x = 0;
    double y = 0;
};

QString describe(const Word& w)
{
    // The text goes in last, so a percent sign and digit in it are not taken for a place marker.
    return QStringLiteral("page %1 x %2 y %3 |%4|").arg(w.page).arg(number(w.x)).arg(number(w.y)).arg(w.text);
}

// Words as a reader of the page sees them: characters that touch on one row, split at blanks.
std::vector<Word> wordsOf(const std::vector<PrintedItem>& items)
{
    struct Glyph {
        int page;
        double x, y, width;
        QChar ch;
    };
    std::vector<Glyph> glyphs;
    for (const PrintedItem& it : items) {
        // A character's x is the item's column plus the width of the text before it, measured in
        // the item's own size and weight.
        const printer::PointMetrics& m = printer::pointMetrics(CharPrinter::fontFamily(), it.fontSize, it.bold);
        for (qsizetype i = 0; i < it.text.size(); ++i)
            glyphs.push_back({it.page, MarginPoints + it.column * ColumnPoints + m.width(it.text.left(i)),
                              MarginPoints + it.row * RowPoints, m.width(it.text.mid(i, 1)), it.text[i]});
    }
    // Sorting into reading order lets items printed end to end on a row form one word.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
        return std::tie(a.page, a.y, a.x) < std::tie(b.page, b.y, b.x);
    });
    std::vector<Word> words;
    // Points into glyphs, which must not change during the loop. A blank resets it, so the next
    // character starts a new word.
    const Glyph* previous = nullptr;
    for (const Glyph& g : glyphs) {
        if (g.ch.isSpace()) {
            previous = nullptr;
            continue;
        }
        const bool continues = previous && previous->page == g.page && std::abs(previous->y - g.y) < 0.01
                               && std::abs(previous->x + previous->width - g.x) < 0.5;
        if (continues)
            words.back().text += g.ch;
        else
            words.push_back({g.page, QString(g.ch), g.x, g.y});
        previous = &g;
    }
    return words;
}

// If pdftotext gives no output the result is empty, and expectPdfMatches stops on that.
std::vector<Word> wordsOfPdf(const QString& pdfPath)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(60000));
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    std::vector<Word> words;
    const QStringList pages = html.split(QStringLiteral("<page "));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    // Part 0 is the text before the first page tag, so a part's index is its page number.
    for (qsizetype page = 1; page < pages.size(); ++page) {
        for (const QRegularExpressionMatch& m : wordRe.globalMatch(pages[page])) {
            QString text = m.captured(3);
            // The ampersand is decoded last; done first, it could form a new entity that the next
            // steps would decode again.
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            words.push_back({int(page), text, m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
    }
    return words;
}

// The clock may move on between the recording and the PDF, so 09:59 matches 10:00.
bool sameText(const QString& a, const QString& b)
{
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    return a == b || (time.match(a).hasMatch() && time.match(b).hasMatch());
}

} // namespace

void PrintTest::SetUp()
{
    // The base class goes first here and last in TearDown, so the globals are saved and restored
    // while its set-up is in place.
    CompanyTest::SetUp();
    saved = {strSirketAdi, strSirketAdres, strSirketIl, strSirketIlce, strSirketTelefon, strTutarFormat,
             strMakbuzAciklama, blnSadeSatisFisi, blnTutarsizFis};
    strSirketAdi = QStringLiteral("AKIN TARIM İLAÇLARI");
    strSirketAdres = QStringLiteral("Atatürk Cd. No:5");
    strSirketIl = QStringLiteral("ADANA");
    strSirketIlce = QStringLiteral("SEYHAN");
    strSirketTelefon = QStringLiteral("0322 111 22 33");
    strTutarFormat = QStringLiteral("##,##0.00");
    strMakbuzAciklama.clear();
    blnSadeSatisFisi = false;
    blnTutarsizFis = false;

    // The printer is shared by the whole program, so paper, font or items left by an earlier test
    // must be cleared away.
    CharPrinter& p = printer();
    p.setOutput(CharPrinter::Output::Recording);
    p.clearRecording();
    p.setPaper(QPageSize(QPageSize::A4));
    p.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    p.setPrinterName(QString());
    p.setFontSize(10);
    p.setBold(false);
}

void PrintTest::TearDown()
{
    CharPrinter& p = printer();
    p.setOutput(CharPrinter::Output::DefaultPrinter);
    p.clearRecording();
    p.setPaper(QPageSize(QPageSize::A4));
    p.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    p.setPrinterName(QString());
    strSirketAdi = saved.adi;
    strSirketAdres = saved.adres;
    strSirketIl = saved.il;
    strSirketIlce = saved.ilce;
    strSirketTelefon = saved.telefon;
    strTutarFormat = saved.format;
    strMakbuzAciklama = saved.makbuz;
    blnSadeSatisFisi = saved.sade;
    blnTutarsizFis = saved.tutarsiz;
    CompanyTest::TearDown();
}

CharPrinter& PrintTest::printer()
{
    return printer::defaultPrinter();
}

const std::vector<PrintedItem>& PrintTest::recorded()
{
    return printer().recorded();
}

QString listing(const std::vector<PrintedItem>& items)
{
    QString out;
    for (const PrintedItem& it : items) {
        if (it.text.trimmed().isEmpty())
            continue;
        // The last five values go in with one call, which fills its markers in a single pass, so
        // percent signs in the printed text stay as they are.
        out += QStringLiteral("d%1 p%2 r%3 c%4 %5%6 |%7|\n")
                   .arg(it.document)
                   .arg(it.page)
                   .arg(number(it.row), number(it.column), number(it.fontSize), it.bold ? QStringLiteral("b") : QString(),
                        it.text);
    }
    return out;
}

void expectListing(const QString& name, const QString& actual)
{
    QFile file(expectedPath(name));
    // Nothing is compared in this mode, so the check passes whatever was printed.
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_EXPECTED") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
        file.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n');
    const QStringList lines = actual.split('\n');
    for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        // Past the end of the shorter side a marker text is used, so missing and surplus lines
        // count as differences too.
        const QString e = expected.value(i, QStringLiteral("<none>"));
        const QString a = lines.value(i, QStringLiteral("<none>"));
        if (e != a) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << "\n  expected: " << e.toStdString()
                          << "\n  printed:  " << a.toStdString() << "\nwhole printout:\n" << actual.toStdString();
            return;
        }
    }
}

std::vector<PrintedItem> itemsOn(const std::vector<PrintedItem>& items, int document, int page)
{
    std::vector<PrintedItem> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out),
                 [&](const PrintedItem& it) { return it.document == document && it.page == page; });
    return out;
}

// Matches part of an item's text and gives one row per matching item, so the list also tells how
// often the text was printed.
QList<double> rowsOf(const std::vector<PrintedItem>& items, const QString& text)
{
    QList<double> rows;
    for (const PrintedItem& it : items)
        if (it.text.contains(text))
            rows << it.row;
    return rows;
}

void expectPdfMatches(const QString& pdfPath, const std::vector<PrintedItem>& items)
{
    ASSERT_TRUE(QFile::exists(pdfPath));
    std::vector<Word> pdf = wordsOfPdf(pdfPath);
    ASSERT_FALSE(pdf.empty()) << "pdftotext read nothing";
    // A recording can hold several documents; the PDF is compared with the one that has the
    // highest number.
    int last = 0;
    for (const PrintedItem& it : items)
        last = std::max(last, it.document);
    std::vector<PrintedItem> document;
    std::copy_if(items.begin(), items.end(), std::back_inserter(document), [&](const PrintedItem& it) { return it.document == last; });

    QStringList missing;
    for (const Word& w : wordsOf(document)) {
        const auto found = std::find_if(pdf.begin(), pdf.end(), [&](const Word& p) {
            // The tolerances are well below a column of 6 and a row of 12 points, so a word one
            // column or row off does not match.
            return p.page == w.page && sameText(p.text, w.text) && std::abs(p.x - w.x) < 1.0 && std::abs(p.y - w.y) < 2.0;
        });
        // A matched word leaves the PDF's list, so a word recorded twice must be there twice, and
        // what remains at the end was not recorded.
        if (found == pdf.end())
            missing << describe(w);
        else
            pdf.erase(found);
    }
    QStringList extra;
    for (const Word& w : pdf)
        extra << describe(w);
    EXPECT_TRUE(missing.isEmpty()) << "not in the PDF where recorded:\n" << missing.join('\n').toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "in the PDF but not recorded:\n" << extra.join('\n').toStdString();
}

} // namespace testing_print
