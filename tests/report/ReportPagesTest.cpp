#include "ReportFixture.h"

#include "platform/data/Work.h"
#include "platform/printer/CharPrinter.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>

using namespace report;

namespace {

// Rows whose remarks grow a letter a row up to 95 letters and start again: in the narrow column
// some stand on one line in their own type, some in a smaller one, some on two or three lines.
const QByteArray Rows = R"(
CREATE TABLE tblKayit (KayitID INTEGER PRIMARY KEY, Kod TEXT(10), Grup TEXT(10), Aciklama TEXT(255), Tutar CURRENCY);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO tblKayit SELECT i, printf('R%06d', i), 'G' || (i * 7 % 5),
  substr('Çiftçi İsmail Ağa ödemesini Şubat ayında yaptı; kalan borç ılık bir günde görüşülecek, Işıklı.', 1, i % 96),
  i * 10000 FROM n;
)";

const QByteArray Plain = R"rpt(title "KAYITLAR"
orientation landscape
source query Genel
heading "{Criteria}"
column Kod "KOD" 8
column Aciklama "AÇIKLAMA" 12
column Tutar "TUTAR" 10 money sum
total "TOPLAM"
)rpt";

const QByteArray Grouped = R"rpt(title "KAYITLAR"
source query Genel
group Grup "GRUP : {value}" "{value} TOPLAMI ({count})"
sort Kod
column Kod "KOD" 8
column Aciklama "AÇIKLAMA" 12
column Tutar "TUTAR" 10 money sum
total "TOPLAM"
)rpt";

class ReportPages : public ReportFixture {
protected:
    void makeRows(int count)
    {
        makeDatabase(QString::fromLatin1(Rows).arg(count).toUtf8());
        setGenel("SELECT * FROM tblKayit");
    }

    // A run to the preview with what it showed each time the windows were painted meanwhile.
    struct Seen {
        QStringList labels;
        bool barShown = false;
        bool pageShown = false;   // the page's picture while the count was not known
    };
    ReportResult runToPreview(const QString& reportFile, Seen& seen, const std::function<void(ReportPreview*)>& meanwhile = {})
    {
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<ReportPreview*>(w);
                if (!preview || !preview->isVisible())
                    continue;
                const QString label = preview->findChild<QLabel*>("lblPage")->text();
                if (seen.labels.isEmpty() || seen.labels.last() != label)
                    seen.labels << label;
                const bool counting = label.endsWith("…");
                seen.barShown = seen.barShown || (counting && preview->progressBar()->isVisible());
                const QPixmap shown = qobject_cast<QLabel*>(preview->findChild<QScrollArea*>()->widget())->pixmap();
                seen.pageShown = seen.pageShown || (counting && label.startsWith("Sayfa 1 /") && !shown.isNull());
                if (meanwhile && counting)
                    meanwhile(preview);
            }
        });
        watch.start();
        rpt.reset();
        rpt.setFormula(0, "Criteria=\"BÜTÜN KAYITLAR\"");
        rpt.setDataFile(dataFile);
        rpt.setReportFileName(reportFile);
        rpt.setWindowState(PreviewState::Normal);
        return ended(rpt.run());
    }
};

// Every page laid out on its own gives each row once, in order, above the footer and each text
// within its box: the count's
// page breaks are the layout's, whether the rows come as read or sorted, and whatever the order
// in which the pages are asked for.
TEST_F(ReportPages, EachRowStandsOnceOnThePagesTheCountFound)
{
    makeRows(1000);
    struct Case {
        const char* name;
        const QByteArray& definition;
    } cases[] = {{"as read", Plain}, {"grouped and sorted", Grouped}};
    for (const Case& c : cases) {
        const failure::Result<ReportDefinition> loaded = loadReportDefinition(writeDefinition("rptKayit", c.definition));
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        const ReportDefinition& def = loaded.value();
        auto data = std::make_shared<ReportData>();
        const failure::Result<> fetched = fetchReportData(db, def, *data);
        ASSERT_TRUE(fetched.ok()) << fetched.error().toStdString();
        const ReportDocument doc = layoutReport(def, data, {}, {});
        ASSERT_TRUE(doc.complete());
        const int count = doc.pageCount();
        ASSERT_GT(count, 10) << c.name;
        std::vector<ReportPage> pages(static_cast<size_t>(count));
        for (int i = count - 1; i >= 0; --i)   // from the last one: no page leans on the one before
            pages[size_t(i)] = doc.page(i);
        QStringList codes;
        for (int i = 0; i < count; ++i) {
            const ReportPage& p = pages[size_t(i)];
            ASSERT_GE(p.texts.size(), 2u);
            EXPECT_EQ(p.texts.back().text, QString("Sayfa %1 / %2").arg(i + 1).arg(count)) << c.name;
            const double footer = p.lines.back().line.y1();
            // Whatever way a text was fitted (counted quickly or measured), it stays inside its box.
            for (const PageText& t : p.texts)
                EXPECT_LE(textWidth(t.text, t.size, t.bold), t.rect.width() + 0.01) << c.name << ": " << t.text.toStdString();
            for (size_t k = 0; k + 2 < p.texts.size(); ++k) {
                EXPECT_LE(p.texts[k].rect.bottom(), footer + 0.01) << c.name << " page " << i + 1 << ": " << p.texts[k].text.toStdString();
                if (QRegularExpression("^R\\d{6}$").match(p.texts[k].text).hasMatch())
                    codes << p.texts[k].text;
            }
        }
        QStringList sorted = codes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(codes.size(), 1000) << c.name;
        EXPECT_EQ(sorted.removeDuplicates(), 0) << c.name;
        if (&c.definition == &Plain) {
            EXPECT_EQ(codes, sorted) << "in the order read";
        }
    }
}

// A report of a small type (the account statement's 8 points): what does not fit its column goes
// into a smaller type and on to more lines, never below 6.5 points, and stays inside its box.
TEST_F(ReportPages, NoTextIsUnderSixAndAHalfPoints)
{
    makeRows(200);
    const failure::Result<ReportDefinition> loaded = loadReportDefinition(writeDefinition("rptKayit", "font 8\n" + Plain));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    auto data = std::make_shared<ReportData>();
    ASSERT_TRUE(fetchReportData(db, loaded.value(), *data).ok());
    const ReportDocument doc = layoutReport(loaded.value(), data, {}, {});
    ASSERT_TRUE(doc.complete());
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const PageText& t : doc.page(i).texts) {
            EXPECT_GE(t.size, 6.5) << t.text.toStdString();
            EXPECT_LE(textWidth(t.text, t.size, t.bold), t.rect.width() + 0.01) << t.text.toStdString();
        }
}

// A text brought into its box breaks at blanks only: a word wider than the box at the first type
// goes into a smaller one or on to the next line whole, and only a word too wide even in the
// least type is broken.
TEST_F(ReportPages, FittedTextBreaksWordsOnlyWhereNoTypeHoldsThem)
{
    const QString word = QStringLiteral("KÜÇÜKÇEKMECE");
    const double size = 10;
    const double wide = textWidth(word, size, false);
    struct Case {
        QString text;
        double width;
        bool breakFirst; // a column's caption
    };
    const Case cases[] = {
        {word, wide * 0.85, true},
        {word + QStringLiteral(" 34"), wide * 0.95, false},
        {QStringLiteral("ATATÜRK CAD. NO 5 ") + word + QStringLiteral(" İSTANBUL"), wide * 0.85, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const FittedText fitted = fitText(c.text, c.width, size, false, c.breakFirst);
        EXPECT_EQ(fitted.lines.join(' ').toStdString(), c.text.toStdString());
        for (const QString& line : fitted.lines)
            EXPECT_LE(textWidth(line, fitted.size, false), c.width + 0.01) << line.toStdString();
    }
    // Too wide even in the least type: broken, all of it printed.
    const FittedText broken = fitText(word, wide * 0.3, size, false);
    EXPECT_EQ(broken.lines.join(QString()).toStdString(), word.toStdString());
}

// Rows past the bound of a report's memory stop the reading with a sentence, and what was kept
// goes with the rows.
TEST_F(ReportPages, RowsPastTheMemoryBoundStopTheReport)
{
    makeRows(50);
    setGenel("SELECT KayitID, Kod, Grup, hex(zeroblob(50000)) AS Aciklama, Tutar FROM tblKayit");
    const failure::Result<ReportDefinition> loaded = loadReportDefinition(writeDefinition("rptKayit", Plain));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    auto data = std::make_shared<ReportData>();
    data->rows.setMostBytes(1 << 20);
    const failure::Result<> fetched = fetchReportData(db, loaded.value(), *data);
    ASSERT_FALSE(fetched.ok()) << data->rows.appended();
    EXPECT_TRUE(fetched.error().startsWith(QStringLiteral("Rapor verisi bir raporun tutabileceğinden büyük (en çok 1 MB)")))
        << fetched.error().toStdString();
    EXPECT_TRUE(data->rows.complete());
    EXPECT_LE(data->rows.appended(), 11);
}

// Rows past what a report keeps in memory go to its scratch file and read back the same, in the
// order read and sorted, while memory holds only a few chunks of them.
TEST_F(ReportPages, RowsPastTheResidentBoundReadBackFromTheScratchFile)
{
    makeRows(200000);
    for (const QByteArray* definition : {&Plain, &Grouped}) {
        const failure::Result<ReportDefinition> loaded = loadReportDefinition(writeDefinition("rptKayit", *definition));
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        ReportData inMemory, spilled;
        spilled.rows.setResidentBytes(64 << 10);
        ASSERT_TRUE(fetchReportData(db, loaded.value(), inMemory).ok());
        ASSERT_TRUE(fetchReportData(db, loaded.value(), spilled).ok());
        ASSERT_EQ(spilled.rows.size(), 200000);
        std::vector<QVariant> a, b;
        qint64 differing = 0;
        for (qint64 i = 0; i < 200000; ++i) {
            inMemory.rows.row(i, a);
            spilled.rows.row(i, b);
            differing += a == b ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_LT(spilled.rows.residentBytes() * 4, inMemory.rows.residentBytes());
    }
}

// One value of three million characters lays out every page measuring no more of it than its
// box can show; the rows keep no more of it than a page's widest box shows.
TEST_F(ReportPages, ALongValueIsCutToWhatItsBoxShowsBeforeItIsMeasured)
{
    makeRows(3);
    setGenel("SELECT KayitID, Kod, Grup, CASE KayitID WHEN 2 THEN substr(replace(hex(zeroblob(600000)), '00', 'Çiftçi ağa '), "
             "1, 3000000) ELSE Aciklama END AS Aciklama, Tutar FROM tblKayit");
    const failure::Result<ReportDefinition> loaded = loadReportDefinition(writeDefinition("rptKayit", Plain));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    auto data = std::make_shared<ReportData>();
    ASSERT_TRUE(fetchReportData(db, loaded.value(), *data).ok());
    EXPECT_EQ(data->rows.value(1, data->fieldIndex("Aciklama")).toString().size(), ReportRows::CellChars);
    const qint64 before = charactersMeasured();
    const ReportDocument doc = layoutReport(loaded.value(), data, {}, {});
    std::vector<ReportPage> pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages.push_back(doc.page(i));
    EXPECT_LT(charactersMeasured() - before, 100000);
    const bool shown = std::any_of(pages.begin(), pages.end(), [](const ReportPage& p) {
        return std::any_of(p.texts.begin(), p.texts.end(), [](const PageText& t) { return t.text.startsWith("Çiftçi ağa Çiftçi ağa"); });
    });
    EXPECT_TRUE(shown) << "the value's beginning is printed";
}

// The preview opens while the pages are counted, with its bar, and shows the first page at once;
// the count comes into the page bar and the footer once it is known.
TEST_F(ReportPages, PreviewShowsThePageFirstAndTheCountWhenKnown)
{
    makeRows(8000);   // long enough to count that the windows are painted meanwhile
    Seen seen;
    const ReportResult r = runToPreview(writeDefinition("rptKayit", Plain), seen);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    QPointer<ReportPreview> preview = rpt.lastPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(seen.labels.contains("Sayfa 1 / …")) << seen.labels.join(" | ").toStdString();
    EXPECT_TRUE(seen.barShown);
    EXPECT_TRUE(seen.pageShown);
    EXPECT_EQ(preview->findChild<QLabel*>("lblPage")->text(), QString("Sayfa 1 / %1").arg(r.pages));
    EXPECT_FALSE(preview->progressBar()->isVisible());
    EXPECT_TRUE(preview->document().page(0).texts.back().text == QString("Sayfa 1 / %1").arg(r.pages));
    preview->close();
}

// Esc while the pages are counted stops the report: no message, the preview goes, and its rows too.
TEST_F(ReportPages, EscStopsTheCountAndClosesThePreview)
{
    makeRows(8000);   // long enough to count that the windows are painted meanwhile
    Seen seen;
    const ReportResult r = runToPreview(writeDefinition("rptKayit", Plain), seen, [](ReportPreview* preview) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(preview, &esc);
    });
    EXPECT_EQ(r.code, ReportResult::Stopped);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ReportPreview*>(w) && w->isVisible()) << "the preview is closed";
    EXPECT_EQ(rpt.lastDocument().pageCount(), 0);
}

// Esc stops a report whose statement is one endless grouped aggregate: within a fraction of a
// second, with no message, the preview gone.
TEST_F(ReportPages, EscStopsAnEndlessAggregateAtOnce)
{
    makeRows(1);
    setGenel("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
             "SELECT 'R' || (i % 7) AS Kod, '' AS Aciklama, count(*) AS Tutar FROM n GROUP BY 1");
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(writeDefinition("rptKayit", Plain));
    rpt.setWindowState(PreviewState::Normal);
    ASSERT_TRUE(rpt.run().ok());
    // The preview opens once the statement runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rpt.lastPreview() != nullptr; }, 10000));
    QElapsedTimer sinceEscape;
    sinceEscape.start();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(rpt.lastPreview(), &esc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rpt.running(); }, 10000));
    EXPECT_LT(sinceEscape.elapsed(), 1000);
    EXPECT_EQ(rpt.lastResult().code, ReportResult::Stopped);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// A run whose work the program stopped and dropped unheard (as at its end) leaves the control free:
// the next run starts and ends.
TEST_F(ReportPages, ARunDroppedUnheardLeavesTheControlFree)
{
    makeRows(8000);
    const QString file = writeDefinition("rptKayit", Plain);
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(file);
    rpt.setWindowState(PreviewState::Normal);
    ASSERT_TRUE(rpt.run().ok());
    data::Work::stopAndWait();
    EXPECT_FALSE(rpt.running());
    const ReportResult r = ended(rpt.run());
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_GT(r.pages, 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w))
            w->close();
}

// A print to a chosen PDF file asked to stop (Esc in the screen or the preview) ends before its
// next page: it says stopped, and neither the file nor its part written is left.
TEST_F(ReportPages, AStoppedPrintEndsBeforeItsNextPageAndLeavesNoFile)
{
    makeRows(2000);
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(writeDefinition("rptKayit", Plain));
    rpt.setWindowState(PreviewState::Normal);
    ASSERT_TRUE(ended(rpt.run()).ok());
    ASSERT_GT(rpt.lastDocument().pageCount(), 3);
    printer::CharPrinter& out = printer::defaultPrinter();
    out.setOutput(printer::CharPrinter::Output::PdfFile, dir.filePath("rapor.pdf"));
    int told = 0;
    const failure::Result<> printed = printWhereChosen(rpt.lastDocument(), [&](int done, int) {
        told = done;
        return done < 2;
    });
    EXPECT_EQ(printed.ended(), failure::Ended::stopped);
    EXPECT_EQ(told, 2) << "no page after the stop";
    EXPECT_TRUE(QDir(dir.path()).entryList({"rapor*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(out.lastFile().isEmpty());
    out.setOutput(printer::CharPrinter::Output::DefaultPrinter);
    if (rpt.lastPreview())
        rpt.lastPreview()->close();
}

// A closed preview lets its rows and pages go: the control keeps none of them.
TEST_F(ReportPages, ClosingThePreviewLetsItsRowsGo)
{
    makeRows(500);
    Seen seen;
    ASSERT_TRUE(runToPreview(writeDefinition("rptKayit", Plain), seen).ok());
    QPointer<ReportPreview> preview = rpt.lastPreview();
    ASSERT_TRUE(preview);
    const std::weak_ptr<Pagination> pages = rpt.lastDocument().pagination;
    EXPECT_GT(rpt.lastDocument().pageCount(), 1);
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
    EXPECT_TRUE(pages.expired()) << "nothing holds the closed report's pages";
    EXPECT_EQ(rpt.lastDocument().pageCount(), 0);
}

} // namespace

// The first rows of a slow statement are readable early: the first chunks are small, and each row
// reads back whole wherever it stands, in the order given at the end too.
TEST(ReportRowsTest, FirstRowsArePublishedSoonAndEveryRowReadsBack)
{
    report::ReportRows rows;
    rows.start(false);
    std::vector<qint64> publishedAt;
    for (qint64 i = 0; i < 9000; ++i) {
        ASSERT_TRUE(rows.append({QVariant(i), QVariant(QString("satır %1").arg(i))}));
        if (rows.size() == i + 1)
            publishedAt.push_back(i + 1);
    }
    EXPECT_EQ(publishedAt, (std::vector<qint64>{64, 128, 256, 512, 1024, 2048, 4096, 8192}));
    std::vector<quint32> order(9000);
    for (quint32 i = 0; i < 9000; ++i)
        order[i] = 8999 - i;
    rows.finish(order);
    ASSERT_EQ(rows.size(), 9000);
    std::vector<QVariant> row;
    for (qint64 i = 0; i < 9000; ++i) {
        rows.row(i, row);
        ASSERT_EQ(row.size(), 2u);
        ASSERT_EQ(row[0].toLongLong(), 8999 - i);
        ASSERT_EQ(row[1].toString(), QString("satır %1").arg(8999 - i));
    }
}

// A text is kept up to CellChars characters, counted as letters and not as bytes: a Turkish
// sentence that fits stays whole, a longer one loses only its end, never half a character.
TEST(ReportRowsTest, TextsAreKeptWholeUpToTheirBoundInCharacters)
{
    using report::ReportRows;
    QString sentence;
    while (sentence.size() < ReportRows::CellChars)
        sentence += QStringLiteral("Şükrü ığdırlı çiftçiye güzel öğüt verdi. ");
    sentence.truncate(ReportRows::CellChars);
    const QString emoji = QStringLiteral("\U0001F33E");
    const struct {
        const char* name;
        QString text;
        QString kept;
    } cases[] = {
        {"fits", sentence, sentence},
        {"a letter more", sentence + QStringLiteral("Ş"), sentence},
        {"a pair across the bound", sentence.left(ReportRows::CellChars - 1) + emoji, sentence.left(ReportRows::CellChars - 1)},
    };
    ReportRows rows;
    rows.start(false);
    for (const auto& c : cases)
        ASSERT_TRUE(rows.append({QVariant(c.text)}));
    rows.finish();
    for (qint64 i = 0; i < qint64(std::size(cases)); ++i)
        EXPECT_EQ(rows.value(i, 0).toString(), cases[i].kept) << cases[i].name;
}
