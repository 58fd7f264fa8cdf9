/*
 * Builds one temporary SQLite database and a report definition, then times three stages over the
 * same rows: the bare read, the whole run to a PDF, and the layout alone. The benchmarks share
 * that fixture, which the first one to ask for it builds before its timed loop starts. Comparing
 * their rows per second shows what the report adds to the plain read.
 */
#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportMessage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Must equal the limit of the recursive SELECT in the SQL below: the read benchmark fails on any
// other count, and all three base their rates on it.
constexpr int Rows = 10000;

// A data file with 10,000 transfers in Genel and a grouped report over them.
struct ReportBenchData {
    // Declared first because the paths below are initialised from it; its destructor removes the
    // files.
    QTemporaryDir dir;
    QString dataFile = dir.filePath("Bench.mdb");
    QString reportFile = dir.filePath("rptBench.rpt");
    // The same text as the Genel entry in QueryDefs, so the bare read and the report go over the
    // same rows.
    QString genel = QStringLiteral("SELECT * FROM tblHareket");

    ReportBenchData()
    {
        QFile sql(dir.filePath("bench.sql"));
        sql.open(QIODevice::WriteOnly);
        // The remainders fix the report's shape: i % 6 gives six Depo groups of 1,666 or 1,667
        // rows, and i % 365 keeps every date within 2026, so many rows tie on Tarih. Miktar runs
        // from 0.5 (i = 50) to 49.5 (i = 49).
        sql.write(R"(
CREATE TABLE QueryDefs (Name TEXT PRIMARY KEY, SQL LONGTEXT);
INSERT INTO QueryDefs VALUES ('Genel', 'SELECT * FROM tblHareket');
CREATE TABLE tblHareket (HareketID INTEGER PRIMARY KEY AUTOINCREMENT, Tarih DATETIME, Adi TEXT(90), Depo TEXT(50),
  Miktar DOUBLE, Tutar CURRENCY, Aciklama TEXT(255));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO tblHareket (Tarih, Adi, Depo, Miktar, Tutar, Aciklama)
SELECT date('2026-01-01', '+' || (i % 365) || ' days'), 'İlaç ' || (i % 700), 'DEPO ' || (i % 6), i % 50 + 0.5,
       i * 12345, 'Açıklama ' || i FROM n;
)");
        // Closing flushes the script to disk before it is read back by name.
        sql.close();
        static_cast<void>(dao::createDatabaseFromSqlFile(sql.fileName(), dataFile));
        QFile def(reportFile);
        def.open(QIODevice::WriteOnly);
        def.write(R"rpt(title "HAREKET RAPORU"
orientation landscape
source query Genel
heading "{Criteria}"
group Depo "DEPO : {value}" "{value} TOPLAMI ({count})"
sort Tarih
column Tarih "TARİH" 10 date
column Adi "STOK ADI" 30
column Miktar "MİKTAR" 12 number sum
column Tutar "TUTAR" 14 money sum
column Aciklama "AÇIKLAMA" 30
)rpt");
    }
};

ReportBenchData& data()
{
    static ReportBenchData d;
    return d;
}

// The floor: the same rows read from SQLite, each value taken as the report takes it.
void BM_ReadRows(benchmark::State& state)
{
    ReportBenchData& d = data();
    for (auto _ : state) {
        // Opened inside the loop, so each pass pays for the opening as well as the read.
        dao::Database db = dao::Database::open(d.dataFile, nullptr, dao::Database::NoCheck);
        dao::Query q = db.query(d.genel);
        qint64 n = 0;
        while (q.next()) {
            for (int c = 0; c < q.columnCount(); ++c)
                benchmark::DoNotOptimize(q.value(c).variant());
            ++n;
        }
        if (n != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

// The whole report: read, sort, lay out and write the PDF.
void BM_ReportToPdf(benchmark::State& state)
{
    ReportBenchData& d = data();
    // The handler holds a reference to this call's state, so it is replaced by an empty one before
    // the function returns.
    report::setReportMessageHandler([&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); });
    report::ReportControl rpt;
    int pages = 0;
    for (auto _ : state) {
        rpt.reset();
        rpt.setFormula(0, QStringLiteral("Criteria=\"BÜTÜN KAYITLAR\""));
        rpt.setDataFile(d.dataFile);
        rpt.setReportFileName(d.reportFile);
        rpt.setDestination(report::Destination::File);
        rpt.setPrintFileName(d.dir.filePath("bench.pdf"));
        if (!rpt.run().ok())
            break;
        // The run can outlast run(), so events are handled until it ends; the pass thus includes
        // the finished PDF, and lastResult() is read only afterwards.
        while (rpt.running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pages = rpt.lastResult().pages;
    }
    report::setReportMessageHandler({});
    state.SetItemsProcessed(state.iterations() * Rows);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// Of the whole: laying the read rows out on pages, without reading or writing.
void BM_ReportLayout(benchmark::State& state)
{
    ReportBenchData& d = data();
    const failure::Result<report::ReportDefinition> loaded = report::loadReportDefinition(d.reportFile);
    const report::ReportDefinition& def = loaded.value();
    // Filled once before the loop and shared by every pass, which keeps the read out of the
    // timing.
    auto rows = std::make_shared<report::ReportData>();
    dao::Database db = dao::Database::open(d.dataFile, nullptr, dao::Database::NoCheck);
    if (!loaded.ok() || !report::fetchReportData(db, def, *rows).ok())
        state.SkipWithError("no report data");
    // Every page counted and laid out once, as a PDF would take them.
    for (auto _ : state) {
        const report::ReportDocument doc = report::layoutReport(def, rows, {});
        for (int i = 0; i < doc.pageCount(); ++i)
            benchmark::DoNotOptimize(doc.page(i));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMillisecond);

} // namespace
