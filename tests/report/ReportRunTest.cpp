/*
 * Runs reports end to end: a text definition and a small sales table go in, and the resulting PDF
 * text, result codes, messages and preview window are checked. A shared fixture creates the table,
 * stores the query named Genel, writes the definition and picks an output path before each test.
 * From there a test either goes straight to a PDF through runReport, or sets up rpt itself and
 * runs to a printer or a preview window. Reading and output can go on after a call returns, so the
 * preview tests wait for the work to end before they look at files, and some hold it back on
 * purpose to ask for output early.
 */
#include "ReportFixture.h"

#include "platform/data/Work.h"
#include "platform/printer/CharPrinter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/SlowRows.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace report;

namespace {

// The names in braces that are not {value} or {count} are filled by formulas given to the run,
// such as Criteria="...". One test derives its own definition by replacing the text of the source
// line, spaces included, so a change to the spacing here must be made there too.
const QByteArray SalesDefinition = R"rpt(# test report
title       "SATIŞ LİSTESİ"
source      query Genel
heading     "{Sirketim}" bold 12 center
heading     "{Adresim}" center
heading     "KRİTER : {Criteria}"
group       Grup "GRUP : {value}" "{value} TOPLAMI ({count})"
sort        Adi
column      Tarih   "TARİH"   10 date
column      Adi     "ADI"     30
column      Tutar   "TUTAR"   14 money sum
column      Miktar  "MİKTAR"  10 number sum
total       "GENEL TOPLAM ({count})"
)rpt";

// Fixture for the tests below. GoogleTest builds a new object for each test, so what one test does
// to the members declared here does not reach the next.
class ReportRun : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines after it use the members and helpers inherited
        // from it.
        ReportFixture::SetUp();
        // Tutar is held in ten-thousandths of a lira: 12345000 prints as 1.234,50 and 5000 as
        // 0,50. The İNSEKTİSİT row stands between the two HERBİSİT rows, so the table's own order
        // is not the grouped order the report has to print.
        makeDatabase(R"(
CREATE TABLE tblSatis (SatisID INTEGER PRIMARY KEY AUTOINCREMENT, Tarih DATETIME, Adi TEXT(50), Grup TEXT(20),
  Tutar CURRENCY, Miktar DOUBLE);
INSERT INTO tblSatis (Tarih, Adi, Grup, Tutar, Miktar) VALUES
  ('2026-01-05', 'Ali Çiftçi', 'HERBİSİT', 12345000, 2.5),
  ('2026-02-10', 'Şükrü Işık', 'İNSEKTİSİT', 5000, 1),
  ('2026-03-15', 'İsmail Ağa', 'HERBİSİT', 10000000, 10);
)");
        // No ORDER BY here: putting the rows in group and name order is left to the report.
        setGenel("SELECT * FROM tblSatis");
        reportFile = writeDefinition("rptSatis", SalesDefinition);
        pdf = dir.filePath("out.pdf");
    }

    // Runs the sales report to its preview window; null when it did not open.
    QPointer<ReportPreview> runToPreview()
    {
        // The reset has to come before the setters, since it clears what an earlier run left. It
        // also puts the destination back to Window, which is why no destination is set here.
        rpt.reset();
        rpt.setDataFile(dataFile);
        rpt.setReportFileName(reportFile);
        // Waits only until the window exists, not until the report is complete. The tests that ask
        // for output while rows are still being read rely on this early return; others wait for
        // the work to end themselves.
        if (!rpt.run().ok() || !QTest::qWaitFor([&] { return rpt.lastPreview() != nullptr; }))
            return nullptr;
        // Handed out as a QPointer because the preview deletes itself when closed; the pointer
        // then turns null instead of dangling.
        return rpt.lastPreview();
    }

    // Path of the sales definition that SetUp writes as rptSatis.
    QString reportFile;
    // Where a run to PDF writes. Nothing is there when a test starts, so finding a file at this
    // path shows that a run produced it.
    QString pdf;
};

TEST_F(ReportRun, GenelToPdfHoldsTitleFormulasRowsAndTotals)
{
    // These three formulas fill the three headings of the definition. The Criteria value itself
    // contains a colon and a semicolon, which have to come through as plain text.
    const ReportResult r = runReport(reportFile, {"Sirketim=\"YEŞİL TARIM LTD.\"", "Adresim=\"MERKEZ / KONYA - 0332 111 22 33\"",
                                                  "Criteria=\"GRUP : HERBİSİT ; \""}, pdf);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(messages.isEmpty());
    const QString text = pdfText(pdf);
    // 04.05.2026 is not the date of any row (those are 05.01, 10.02 and 15.03), so finding it
    // shows that the page carries a date of its own.
    for (const char* expected : {"SATIŞ LİSTESİ", "YEŞİL TARIM LTD.", "MERKEZ / KONYA - 0332 111 22 33",
                                 "KRİTER : GRUP : HERBİSİT ;", "GRUP : HERBİSİT", "GRUP : İNSEKTİSİT", "Sayfa 1 / 1",
                                 "04.05.2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // Each row on one line with its date, money and quantity in Turkish formats; groups in order.
    expectInOrder(text, {
        "05.01.2026 +Ali Çiftçi +1.234,50 +2,50",
        "15.03.2026 +İsmail Ağa +1.000,00 +10,00",
        "HERBİSİT TOPLAMI \\(2\\) +2.234,50 +12,50",
        "10.02.2026 +Şükrü Işık +0,50 +1,00",
        "İNSEKTİSİT TOPLAMI \\(1\\) +0,50 +1,00",
        "GENEL TOPLAM \\(3\\) +2.235,00 +13,50",
    });
}

// A source that gives the report's order prints as the sorted one does; one that does not keep to
// it fails, naming the row, and prints nothing.
TEST_F(ReportRun, OrderedSourcePrintsAsItComesAndRefusesARowOutOfOrder)
{
    // The run that sorts for itself gives the text against which the ordered run is compared.
    const ReportResult sorted = runReport(reportFile, {}, pdf);
    ASSERT_TRUE(sorted.ok()) << sorted.message.toStdString();
    const QString expected = pdfText(pdf);
    // Removed so that the comparison further down can't read the first run's file by mistake.
    QFile::remove(pdf);
    QByteArray definition = SalesDefinition;
    // QByteArray::replace changes nothing when the text is not found, so the searched text must
    // match the definition exactly. The added word "ordered" makes the report rely on the order of
    // the source.
    definition.replace("source      query Genel", "source      query Genel ordered");
    const QString ordered = writeDefinition("rptSirali", definition);
    // The same order the definition asks for: its group field first, then its sort field.
    setGenel("SELECT * FROM tblSatis ORDER BY Grup, Adi");
    const ReportResult r = runReport(ordered, {}, pdf);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(pdfText(pdf), expected);

    // Without this removal the check that no file exists would find the PDF of the run before.
    QFile::remove(pdf);
    messages.clear();
    // Descending order puts İNSEKTİSİT first and HERBİSİT second. The second row therefore steps
    // back against the ascending group order, which is why the message names row 2.
    setGenel("SELECT * FROM tblSatis ORDER BY Grup DESC");
    const ReportResult refused = runReport(ordered, {}, pdf);
    EXPECT_EQ(refused.code, ReportResult::DataSourceFailed);
    EXPECT_TRUE(refused.message.contains("Rapor verisi raporun sırasıyla gelmedi (rptSirali, 2. satır).")) << refused.message.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportRun, MoneyFormatFollowsTheSetting)
{
    // The pattern is written with a comma for thousands and a point for decimals, yet the output
    // keeps the Turkish signs: 1234.5 comes out as 1.234,500. The format is set before runReport
    // and is expected to still hold during the run.
    rpt.setMoneyFormat("##,##0.000");
    ASSERT_TRUE(runReport(reportFile, {}, pdf).ok());
    const QString text = reportText(rpt.lastDocument());
    EXPECT_TRUE(text.contains("1.234,500")) << text.toStdString();
    EXPECT_TRUE(text.contains("2.235,000"));
}

TEST_F(ReportRun, ThousandRowsBreakIntoPagesWithRepeatedHeaders)
{
    // Row i costs i * 10000 ten-thousandths, that is i lira, with a quantity of 1. The name is
    // padded to four digits so that no name is the beginning of another: unpadded, "Kayıt 1" would
    // also be found inside "Kayıt 10".
    ASSERT_TRUE(db.execute(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
        INSERT INTO tblSatis (Tarih, Adi, Grup, Tutar, Miktar)
        SELECT '2026-04-01', printf('Kayıt %04d', i), 'TOPLU', i * 10000, 1 FROM n)"));
    const ReportResult r = runReport(reportFile, {}, pdf);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_GT(r.pages, 10);
    // The extracted text has a form feed between pages, so the split gives one string per page.
    const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    // Stops the test here if there are too few parts, since the loop indexes pages up to r.pages.
    ASSERT_GE(pages.size(), r.pages);
    QString all;
    // Title, column headings and page number are looked for on each page separately; the pages are
    // also joined so that rows can be counted over the whole report.
    for (int i = 0; i < r.pages; ++i) {
        EXPECT_TRUE(pages[i].contains("SATIŞ LİSTESİ")) << "page " << i + 1;
        EXPECT_TRUE(QRegularExpression("TARİH +ADI +TUTAR +MİKTAR").match(pages[i]).hasMatch()) << "page " << i + 1;
        EXPECT_TRUE(pages[i].contains(QString("Sayfa %1 / %2").arg(i + 1).arg(r.pages))) << "page " << i + 1;
        all += pages[i];
    }
    // A count of exactly one catches both a row lost at a page break and a row printed on two
    // pages.
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(all.count(QString("Kayıt %1").arg(i, 4, 10, QChar('0'))), 1) << i;
    // 1 + 2 + ... + 1000 lira plus the three fixture rows.
    EXPECT_TRUE(all.contains("TOPLU TOPLAMI (1.000)"));
    // The numbers 1 to 1000 add up to 500.500, and the fixture rows add 2.235, giving 502.735,00.
    // The quantities are 1000 + 13,50 = 1.013,50, and the count is 1000 + 3 rows.
    EXPECT_TRUE(QRegularExpression("GENEL TOPLAM \\(1.003\\) +502.735,00 +1.013,50").match(all).hasMatch());
}

TEST_F(ReportRun, ResetEmptiesEveryFormulaOfThePreviousReport)
{
    QStringList many;
    // Both %1 marks take the same number, so i = 8 gives F8="ESKİ8". The definition uses only F0,
    // F1, F5 and F8, spread over the range.
    for (int i = 0; i < 9; ++i)
        many << QString("F%1=\"ESKİ%1\"").arg(i);
    const QString def = writeDefinition("rptF", "title \"F\"\nsource query Genel\nheading \"{F0}\"\nheading \"{F1} {F5} {F8}\"\n"
                                                "column Adi \"ADI\" 10\n");
    ASSERT_TRUE(runReport(def, many, pdf).ok());
    EXPECT_TRUE(reportText(rpt.lastDocument()).contains("ESKİ8"));
    // Destination and window state are moved away from the values that reset is expected to
    // restore; otherwise the checks after it would pass even if it did nothing.
    rpt.setDestination(Destination::Printer);
    rpt.setWindowState(PreviewState::Normal);
    rpt.reset();
    EXPECT_EQ(rpt.destination(), Destination::Window);
    EXPECT_EQ(rpt.windowState(), PreviewState::Maximized);
    for (int i = 0; i < ReportControl::FormulaSlots; ++i)
        EXPECT_TRUE(rpt.formula(i).isEmpty()) << i;
    // A slot number out of range is refused with false, although the formula text itself is well
    // formed.
    EXPECT_FALSE(rpt.setFormula(51, "X=\"1\""));

    // Only F0 is given this time, so an old value surviving in F1, F5 or F8 would show up as
    // "ESKİ" in the text.
    ASSERT_TRUE(runReport(def, {"F0=\"YENİ\""}, pdf).ok());
    const QString text = reportText(rpt.lastDocument());
    EXPECT_TRUE(text.contains("YENİ"));
    EXPECT_FALSE(text.contains("ESKİ")) << text.toStdString();
}

TEST_F(ReportRun, FormulaTexts)
{
    // One formula text with the expected outcome; name and value are compared only where ok is
    // true.
    struct Case { const char* text; bool ok; const char* name; const char* value; };
    const Case cases[] = {
        {"Criteria=\"BÜTÜN KAYITLAR\"", true, "Criteria", "BÜTÜN KAYITLAR"},
        {"Criteria=\"\"", true, "Criteria", ""},
        {" Adresim = \"A \"B\" C\" ", true, "Adresim", "A \"B\" C"},   // inner quotes stay as they are
        {"Toplam=12", true, "Toplam", "12"},
        {"Criteria", false, "", ""},
        {"=\"x\"", false, "", ""},
    };
    // The table shows the rules of parsing: spaces around the name and around the value's quotes
    // are dropped, only the outer quotes are removed, an unquoted value is accepted, and an empty
    // value is valid. A text without "=" or without a name before it is refused.
    for (const Case& c : cases) {
        QString name, value;
        EXPECT_EQ(ReportControl::parseFormula(QString::fromUtf8(c.text), name, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.text;
            EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.text;
        }
    }
}

TEST_F(ReportRun, BadInputGivesOneClearMessageAndNoOutput)
{
    // One way for a run to fail. The message is matched as a part of the real one, so a case may
    // give only its beginning.
    struct Case {
        const char* what;
        // Called inside the loop, after the defaults are restored, so a case can break one thing,
        // such as Genel or dataFile, just before its own run.
        std::function<QString()> prepare;   // returns the report file
        QStringList formulas;
        ReportResult::Code code;
        const char* message;
    };
    const Case cases[] = {
        {"missing report file", [&] { return dir.filePath("Reports/rptYok.rpt"); }, {}, ReportResult::ReportFileMissing,
         "Rapor dosyası bulunamadı"},
        {"malformed definition", [&] { return writeDefinition("rptBozuk", "title \"X\"\nsource query Genel\ncolumn Adi \"ADI\"\n"); },
         {}, ReportResult::DefinitionInvalid, "Rapor tanımı hatalı (rptBozuk.rpt), satır 3: \"column\" için değer eksik."},
        {"column the data lacks", [&] { return writeDefinition("rptAlan", "title \"X\"\nsource query Genel\ncolumn Fiyat \"F\" 9\n"); },
         {}, ReportResult::FieldMissing, "Rapor verisinde \"Fiyat\" alanı yok (rptAlan)."},
        {"failing statement", [&] { setGenel("SELECT * FROM tblYok"); return reportFile; }, {}, ReportResult::DataSourceFailed,
         "Rapor verisi okunamadı: Veritabanı işlemi yapılamadı. İşlemi yeniden deneyiniz; hata sürerse programı yeniden "
         "başlatınız. (no such table: tblYok)"},
        {"empty Genel", [&] { setGenel(""); return reportFile; }, {}, ReportResult::DataSourceFailed, "\"Genel\" sorgusu yok ya da boş"},
        {"missing data file", [&] { dataFile = dir.filePath("Yok.mdb"); return reportFile; }, {}, ReportResult::DataFileInvalid,
         "Raporun veri dosyası açılamadı"},
        {"formula without a name", [&] { return reportFile; }, {"Criteria"}, ReportResult::FormulaInvalid,
         "Rapor formülü hatalı (0. sıra): Criteria"},
    };
    // Kept because the "missing data file" case overwrites dataFile; the loop puts it back before
    // the next case.
    const QString goodData = dataFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        dataFile = goodData;
        setGenel("SELECT * FROM tblSatis");
        // Called in a statement of its own before runReport, so that the change it makes is in
        // place when the run starts.
        const QString file = c.prepare();
        const ReportResult r = runReport(file, c.formulas, pdf);
        EXPECT_EQ(r.code, c.code);
        // Exactly one message, with the same text as the result: a failure must not be told twice,
        // nor told differently from what the caller gets. The ASSERT also guards the index on the
        // next line.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], r.message);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(ReportRun, StatementThatWritesIsRefusedAndTheDataStays)
{
    // A statement that must not run, placed either in the definition's own source line or in the
    // stored query. An empty genel leaves Genel as the harmless SELECT.
    struct Case {
        const char* what;
        QByteArray source;   // the definition's source line
        QString genel;
    };
    // The path named by the ATTACH case; the loop checks that no file has appeared there.
    const QString attached = dir.filePath("Ek.mdb");
    // RETURNING makes an UPDATE or DELETE give back rows just as a SELECT does, so getting rows
    // from a statement does not prove that it only reads.
    const Case cases[] = {
        {"update in the template", "source sql \"UPDATE tblSatis SET Adi = 'X' RETURNING *\"", {}},
        {"update in Genel", "source query Genel", "UPDATE tblSatis SET Adi = 'X' RETURNING *"},
        {"delete in the template", "source sql \"DELETE FROM tblSatis RETURNING *\"", {}},
        {"transaction left open", "source sql \"BEGIN\"", {}},
        {"attach that makes a file", "source sql \"ATTACH '" + attached.toUtf8() + "' AS ek\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        if (!c.genel.isEmpty())
            setGenel(c.genel);
        const QString file = writeDefinition("rptYazan", "title \"X\"\n" + c.source + "\ncolumn Adi \"ADI\" 20\n");
        const ReportResult r = runReport(file, {}, pdf);
        EXPECT_EQ(r.code, ReportResult::DataSourceFailed);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QString::fromUtf8("Rapor verisi okunamadı: \"rptYazan\" içindeki komut verileri "
                                                 "değiştirebilir; yalnızca okuyan komutlar çalıştırılır."));
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(attached));
        // The two counts cover different damage: the first would show an UPDATE that went through,
        // the second a DELETE.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblSatis WHERE Adi = 'X'").asLong(), 0);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblSatis").asLong(), 3);
        // Puts the reading query back, so that a case which changed Genel does not affect the next
        // one.
        setGenel("SELECT * FROM tblSatis");
    }
    // A stored query opened as rows is held to the same.
    setGenel("DELETE FROM tblSatis RETURNING *");
    // Opens the stored query directly, without a report. The refusal shows as a recordset that is
    // not open and carries the reason in lastError.
    const dao::Recordset rs = db.queryDef("Genel").openRecordset();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(rs.lastError(), QString::fromUtf8("\"Genel\" içindeki komut verileri değiştirebilir; yalnızca okuyan "
                                                "komutlar çalıştırılır."));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblSatis").asLong(), 3);
}

TEST_F(ReportRun, UnwritablePdfLeavesNoFile)
{
    // The folders yok and klasor are not created by the test, so the output file can't be opened
    // for writing.
    const QString target = dir.filePath("yok/klasor/out.pdf");
    const ReportResult r = runReport(reportFile, {}, target);
    EXPECT_EQ(r.code, ReportResult::OutputFailed);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ReportRun, WindowsStylePathsAreFound)
{
    // Built with backslashes on purpose; the run has to find the same file that SetUp wrote.
    const QString windowsStyle = dir.path() + "\\Reports\\rptSatis.rpt";
    ASSERT_TRUE(runReport(windowsStyle, {}, pdf).ok()) << messages.join("\n").toStdString();
}

TEST_F(ReportRun, PrinterWithoutDefaultPrinterSaysSo)
{
    // With a default printer installed the run could succeed and really print, so the test applies
    // only where there is none.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed";
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(reportFile);
    rpt.setDestination(Destination::Printer);
    const ReportResult r = ended(rpt.run());
    EXPECT_EQ(r.code, ReportResult::OutputFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("yazıcı"));
}

TEST_F(ReportRun, PreviewPagesZoomAndSave)
{
    // 150 more rows on top of the three fixture rows make the report long enough for at least
    // three pages, so that next, last and first lead to different pages.
    ASSERT_TRUE(db.execute(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
        INSERT INTO tblSatis (Tarih, Adi, Grup, Tutar, Miktar) SELECT '2026-04-01', 'Satır ' || i, 'X', i, 1 FROM n)"));
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(reportFile);
    rpt.setWindowTitle("Raporlar");
    const ReportResult r = ended(rpt.run());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    QPointer<ReportPreview> preview = rpt.lastPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    // Maximized is the state that reset restores; this test sets no window state of its own.
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview->windowTitle(), "Raporlar");
    ASSERT_GE(preview->pageCount(), 3);
    auto* label = preview->findChild<QLabel*>("lblPage");
    EXPECT_EQ(label->text(), QString("Sayfa 1 / %1").arg(preview->pageCount()));

    preview->findChild<QToolButton*>("cmdNext")->click();
    // currentPage counts from 0 while the label counts from 1: after one step the page is 1 and
    // the label would read 2.
    EXPECT_EQ(preview->currentPage(), 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(preview, &end);
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1);
    preview->findChild<QToolButton*>("cmdNext")->click();
    EXPECT_EQ(preview->currentPage(), preview->pageCount() - 1) << "stays on the last page";
    preview->findChild<QToolButton*>("cmdFirst")->click();
    EXPECT_EQ(label->text(), QString("Sayfa 1 / %1").arg(preview->pageCount()));

    // One step in and two steps out from 1.0 end at 0.75. These values are exact in binary.
    preview->setZoom(1.0);
    preview->zoomIn();
    EXPECT_DOUBLE_EQ(preview->zoom(), 1.25);
    preview->zoomOut();
    preview->zoomOut();
    EXPECT_DOUBLE_EQ(preview->zoom(), 0.75);

    // Saved where a link points nowhere, under an open mask: the link is replaced, never followed,
    // and the file is the dealer's alone.
    const QString saved = dir.filePath("kopya.pdf"), nowhere = dir.filePath("yok.pdf");
    ASSERT_TRUE(QFile::link(nowhere, saved));
    // With a mask of 0 the system takes away no permission bits, so the narrow permissions checked
    // below must come from the saving code. The mask belongs to the whole process and is put back
    // before the ASSERT, because a failing ASSERT leaves the function at once.
    const mode_t previous = ::umask(0);
    const bool written = preview->saveAsPdf(saved) && testing_ui::waitForWorkEnd();
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_TRUE(pdfText(saved).contains(QString("Sayfa %1 / %1").arg(preview->pageCount())));
    EXPECT_FALSE(QFileInfo(saved).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // On Unix, Qt reports the current user's rights in the User flags besides the Owner flags.
    // Those are masked out, and what remains must be exactly owner read and write, with nothing
    // for group or others.
    EXPECT_EQ(QFileInfo(saved).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    preview->close();
    // A deferred delete waits for the event loop, which the test does not return to here; sending
    // those events by hand lets the preview go before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview) << "the preview deletes itself when closed";
}

// With a PDF file chosen for every printout, the preview's Yazdır writes there, by keys alone:
// Ctrl+P, Tab to the command and Enter, Alt+Y; a file already there is never written over.
TEST_F(ReportRun, PreviewPrintsWhereChosenByKeys)
{
    printer::CharPrinter& out = printer::defaultPrinter();
    const QString chosen = dir.filePath("rapor.pdf");
    // The name is already taken, so the first printout must go to rapor-2.pdf, and the next two to
    // -3 and -4.
    writeFile(chosen, "önceki");
    out.setOutput(printer::CharPrinter::Output::PdfFile, chosen);
    rpt.reset();
    rpt.setDataFile(dataFile);
    rpt.setReportFileName(reportFile);
    ASSERT_TRUE(ended(rpt.run()).ok());
    QPointer<ReportPreview> preview = rpt.lastPreview();
    ASSERT_TRUE(preview);
    preview->activateWindow();
    // Key presses and focus checks depend on the window being active, so the test does not go on
    // before it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));

    EXPECT_EQ(preview->focusWidget(), preview) << "the page has the focus";
    QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    EXPECT_EQ(out.lastFile(), dir.filePath("rapor-2.pdf"));
    QTest::keyClick(preview, Qt::Key_Y, Qt::AltModifier);
    // A button's Alt key presses it as a click seen on the screen, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !data::Work::running() && out.lastFile() == dir.filePath("rapor-3.pdf"); }));
    QTest::keyClick(preview, Qt::Key_Tab);
    ASSERT_TRUE(preview->focusWidget());
    EXPECT_EQ(preview->focusWidget()->objectName(), "cmdPrint") << "Tab reaches Yazdır first";
    QTest::keyClick(preview->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    EXPECT_EQ(out.lastFile(), dir.filePath("rapor-4.pdf"));
    // Starts from the widget that has the focus now, the print button, and so checks the tab order
    // one step further.
    QTest::keyClick(preview->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(preview->focusWidget()->objectName(), "cmdPdf") << "then PDF Olarak Kaydet";

    QFile old(chosen);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "önceki");
    const QString text = pdfText(dir.filePath("rapor-4.pdf"));
    EXPECT_TRUE(text.contains("SATIŞ LİSTESİ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("Sayfa 1 / %1").arg(preview->pageCount())));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // The output choice was made through a reference to the object that defaultPrinter() hands
    // out, so it is set back for whatever uses it next.
    out.setOutput(printer::CharPrinter::Output::DefaultPrinter);
    preview->close();
}

// Ctrl+P pressed while the preview still counts its pages is heard: the report prints once they
// are counted, whole.
TEST_F(ReportRun, PreviewPrintsWhatWasAskedForWhileItCounted)
{
    // Slowed reads keep the document incomplete long enough for the key press to come first; the
    // check after the preview opens makes sure this was really so.
    ASSERT_TRUE(testing_engine::slowReads(db, "tblSatis"));
    printer::CharPrinter& out = printer::defaultPrinter();
    const QString chosen = dir.filePath("rapor.pdf");
    out.setOutput(printer::CharPrinter::Output::PdfFile, chosen);
    QPointer<ReportPreview> preview = runToPreview();
    ASSERT_TRUE(preview);
    ASSERT_FALSE(preview->document().complete()) << "the rows are still read";
    QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
    // Both conditions are needed: work may be idle for a moment before the print has started, and
    // lastFile names the chosen path only once it has been printed to.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !data::Work::running() && out.lastFile() == chosen; }, 20000));
    EXPECT_TRUE(pdfText(chosen).contains("Sayfa 1 / 1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    out.setOutput(printer::CharPrinter::Output::DefaultPrinter);
    preview->close();
}

// Yazdır and a PDF asked for while another work is ending (its job done, its end not yet told)
// are done once it has ended, not refused.
TEST_F(ReportRun, PreviewOutputAskedForWhileAnotherWorkRunsIsDoneAfterIt)
{
    printer::CharPrinter& out = printer::defaultPrinter();
    const QString chosen = dir.filePath("rapor.pdf");
    const QString asked = dir.filePath("kayit.pdf");
    out.setOutput(printer::CharPrinter::Output::PdfFile, chosen);
    QPointer<ReportPreview> preview = runToPreview();
    ASSERT_TRUE(preview);
    // The preview's own reading must be over first, so that the work started below is the only one
    // standing in the way.
    ASSERT_TRUE(QTest::qWaitFor([] { return !data::Work::running(); }));
    ASSERT_TRUE(preview->document().complete());
    // Lives on the test's stack and is read by the job through a reference, so the test must not
    // return while the job still runs.
    std::atomic<bool> release = false;
    ASSERT_TRUE(data::Work::start<bool>(
        nullptr, nullptr,
        [&release](dao::WorkState&) -> failure::Result<bool> {
            // The job spins until released, which keeps it running while both requests are made.
            while (!release)
                std::this_thread::yield();
            return true;
        },
        {}));
    // Both calls must accept the request although they can't write yet. They are EXPECTs for a
    // reason: a failing ASSERT would return before release is set, leaving the job spinning on a
    // variable that is gone.
    EXPECT_TRUE(preview->print());
    EXPECT_TRUE(preview->saveAsPdf(asked));
    release = true;
    // Waits for both files as well as for idle work, since one output being finished says nothing
    // about the other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked) && out.lastFile() == chosen && !data::Work::running(); }, 20000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    out.setOutput(printer::CharPrinter::Output::DefaultPrinter);
    preview->close();
}

TEST_F(ReportRun, PreviewSavesThePdfAskedForWhileItCounted)
{
    ASSERT_TRUE(testing_engine::slowReads(db, "tblSatis"));
    const QString asked = dir.filePath("kayit.pdf");
    // Returns while the slowed rows are still being read, so the save below comes before the page
    // total is known; "Sayfa 1 / 1" in the file shows that it was written after the count.
    QPointer<ReportPreview> preview = runToPreview();
    ASSERT_TRUE(preview);
    ASSERT_FALSE(preview->document().complete()) << "the rows are still read";
    EXPECT_TRUE(preview->saveAsPdf(asked));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !data::Work::running() && QFile::exists(asked); }, 20000));
    EXPECT_TRUE(pdfText(asked).contains("Sayfa 1 / 1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    preview->close();
}

// PDF Olarak Kaydet on a file that is there asks first: No leaves it and shows the dialog again,
// Evet writes over it.
TEST_F(ReportRun, PdfOverAnExistingFileIsWrittenOnlyOnYes)
{
    const QString there = dir.filePath("eski.pdf"), other = dir.filePath("yeni.pdf");
    {
        // The block closes the file, so its content is on disk before the preview comes to ask
        // about it.
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ESKI");
    }
    QPointer<ReportPreview> preview = runToPreview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    auto* save = preview->findChild<QToolButton*>("cmdPdf");
    // Gives empty bytes when the file can't be opened, so a missing file fails the comparison with
    // "ESKI" instead of stopping the test.
    const auto contentOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Answers are queued before the click, in the order the dialogs will use them: the taken path,
    // No to the question, then a free path for the dialog that is shown again.
    ui::script::queuePath(there);
    ui::script::queueAnswer(ui::Answer::No);
    ui::script::queuePath(other);
    save->click();
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    const QString asked = QDir::toNativeSeparators(there) + " isimli dosya zaten var. Üzerine kaydedeyim mi?";
    EXPECT_EQ(ui::script::texts(), (QStringList{"PDF Olarak Kaydet", asked, "PDF Olarak Kaydet"}));
    EXPECT_EQ(contentOf(there), "ESKI");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pdfText(other).contains("Sayfa 1 / 1"); }, 20000));

    // The same path again, now with Yes: the old content must give way to the report, and no
    // second path is needed.
    ui::script::queuePath(there);
    ui::script::queueAnswer(ui::Answer::Yes);
    save->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !data::Work::running() && pdfText(there).contains("Sayfa 1 / 1"); }, 20000));
    // Nothing left in the queue means that the dialogs came up exactly as often as they were
    // scripted.
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    preview->close();
}

} // namespace
