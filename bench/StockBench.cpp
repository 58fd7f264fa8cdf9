#include "LargeCompany.h"

#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "stock/frmStokBul.h"
#include "stock/mdlStok.h"
#include "Measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The large company copied once into a temporary folder and opened as the active company.
bool openLargeCompany()
{
    static QTemporaryDir dir;
    static bool copied = QFile::copy(bench::largeCompanyPath(), dir.filePath("BIG.mdb"));
    if (!copied)
        return false;
    dbAktifFirma = dao::Database::open(dir.filePath("BIG.mdb"));
    return dbAktifFirma.isOpen();
}


} // namespace

// The finder's list after one typed character on the name column ("İ" matches every card), against
// one indexed LIKE query on tblStok.
static void BM_StokBulKeystroke(benchmark::State& state)
{
    if (!openLargeCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    QElapsedTimer opening;
    opening.start();
    auto finder = Screens::get<frmStokBul>();
    finder->Load();
    state.counters["opening_ms"] = double(opening.nsecsElapsed()) / 1e6;
    finder->grStok->setCol(2);
    std::vector<double> keystrokes;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        finder->SendKey(222); // İ
        keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        benchmark::DoNotOptimize(finder->datStok->recordCount());
        finder->SendKey(KeyBack);
        state.ResumeTiming();
    }
    std::vector<double> queries;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        dao::Query q = dbAktifFirma.query("SELECT * FROM tblStok WHERE Adi LIKE ? ESCAPE '\\'", {QStringLiteral("İ%")});
        int rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        queries.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double keystroke = bench::median(keystrokes), query = bench::median(queries);
    state.counters["keystroke_median_ms"] = keystroke;
    state.counters["like_query_median_ms"] = query;
    state.counters["ratio_to_like_query"] = query > 0 ? keystroke / query : 0;
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_StokBulKeystroke)->Unit(benchmark::kMillisecond)->Iterations(30);

// Opening the finder as an opener does: the list with every card's quantities on screen
// (opening_ms), and until its one-shot completion has run (ready_ms, which holds the completion's
// fixed 100 ms delay); list_query_ms is the list statement alone, read to its last row.
static void BM_StokBulOpening(benchmark::State& state)
{
    if (!openLargeCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    std::vector<double> opening, ready;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto finder = Screens::get<frmStokBul>();
        finder->Show();
        opening.push_back(double(t.nsecsElapsed()) / 1e6);
        while (finder->tmrFormInitalize->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ready.push_back(double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(finder->datStok->recordCount());
        state.PauseTiming();
        Screens::destroyAll();
        state.ResumeTiming();
    }
    std::vector<double> queries;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        dao::Query q = dbAktifFirma.query(StokListesiSql());
        int rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        queries.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["opening_ms"] = bench::median(opening);
    state.counters["ready_ms"] = bench::median(ready);
    state.counters["list_query_ms"] = bench::median(queries);
    dbAktifFirma.close();
}
BENCHMARK(BM_StokBulOpening)->Unit(benchmark::kMillisecond)->Iterations(5);

// One item's quantities in one warehouse.
static void BM_GetDepoStock(benchmark::State& state)
{
    if (!openLargeCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    const QString code = QStringLiteral("869%1").arg(4242, 10, 10, QLatin1Char('0'));
    for (auto _ : state) {
        const dao::Recordset rs = GetDepoStock(dbAktifFirma, code, 1);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    dbAktifFirma.close();
}
BENCHMARK(BM_GetDepoStock)->Unit(benchmark::kMicrosecond);
