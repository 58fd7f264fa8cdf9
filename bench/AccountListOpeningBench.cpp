#include "LargeCompany.h"
#include "ListTiming.h"
#include "Measure.h"

#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/frmCariMizan.h"
#include "cashbank/frmBankaDefteri.h"
#include "payments/frmCekSenetIslemleri.h"
#include "payments/mdlCekSenet.h"
#include "platform/dao/Database.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// The openings and re-reads of the account ledger, the bank book, the cheque and bond register and
// the trial balance's list on the large company: held_ms, how long the call that opens (or sorts)
// holds the screens' thread; rows_ms, until the list has its rows; list_ms, the list's own opening
// (its statement to its first rows) alone; worst_* the slowest column's header click; totals_ms,
// the register's totals read alone.

namespace {

bench::CompanyCopy& company()
{
    static bench::CompanyCopy c(QStringLiteral("HESAPLAR"));
    return c;
}

using bench::msSince;

struct Timed {
    std::vector<double> held, rows, list;
};

// The statement of source's list opened alone, on the screens' connection, to its first rows.
double listMs(const data::RecordSource* source)
{
    data::RecordSource alone;
    QElapsedTimer t;
    t.start();
    alone.open(dbAktifFirma, source->recordset().sql(), dao::Database::Snapshot, source->recordset().params());
    return msSince(t);
}

// step opens or re-reads source's list; held until it returns, rows until the list is read.
void timeRead(Timed& into, data::RecordSource* source, const std::function<void()>& step)
{
    const bench::ListRead read = bench::timeListRead(source, step);
    into.held.push_back(read.held);
    into.rows.push_back(read.rows);
    QCoreApplication::processEvents();
    into.list.push_back(listMs(source));
}

void report(benchmark::State& state, const std::string& name, const Timed& t)
{
    state.counters[name + "_held_ms"] = bench::median(t.held);
    state.counters[name + "_rows_ms"] = bench::median(t.rows);
    state.counters[name + "_list_ms"] = bench::median(t.list);
}

// Each shown column's header clicked in turn: the slowest click's figures.
void worstSort(benchmark::State& state, data::DataGrid* grid, data::RecordSource* source)
{
    Timed worst;
    double held = -1;
    for (int column = 0; column < grid->gridModel()->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        Timed one;
        timeRead(one, source, [&] { emit grid->HeadClick(column); });
        if (one.held[0] > held)
            held = one.held[0], worst = one;
    }
    report(state, "worst_sort", worst);
}

} // namespace

// The account ledger of the busiest account: the code and Enter, then the same account again (as
// the return from a document reads it).
static void BM_ListOpening_AccountLedger(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed load, again;
    for (auto _ : state) {
        auto* f = Screens::get<frmCariHesapDefteriGenel>();
        f->Show();
        QCoreApplication::processEvents();
        timeRead(load, f->datDefter, [&] { f->LoadAccount(QString::fromLatin1(bench::BigAccount)); });
        timeRead(again, f->datDefter, [&] { f->txtFields_KeyDown(0, KeyEnter, 0); });
        state.counters["rows"] = f->datDefter->recordCount();
        bench::closeScreens();
    }
    report(state, "load", load);
    report(state, "again", again);
}
BENCHMARK(BM_ListOpening_AccountLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// A register read when its window becomes active (with no criteria), then each header clicked;
// between the two, measured runs what else the bench times of the screen opened.
template <class S>
void registerBench(benchmark::State& state, data::DataGrid* S::*grid, data::RecordSource* S::*source,
                   const std::function<void(S*)>& measured = {})
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open;
    for (auto _ : state) {
        S* f = Screens::get<S>();
        timeRead(open, f->*source, [&] {
            f->Show();
            QCoreApplication::processEvents(); // its activation reads
        });
        if (measured)
            measured(f);
        state.counters["rows"] = (f->*source)->recordCount();
        worstSort(state, f->*grid, f->*source);
        bench::closeScreens();
    }
    report(state, "open", open);
}

} // namespace

// The bank book with no criteria, then each header clicked.
static void BM_ListOpening_BankBook(benchmark::State& state)
{
    registerBench<frmBankaDefteri>(state, &frmBankaDefteri::grKasa, &frmBankaDefteri::datDefter);
}
BENCHMARK(BM_ListOpening_BankBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cheque and bond register from the menu (all documents), then each header clicked.
static void BM_ListOpening_ChequeRegister(benchmark::State& state)
{
    std::vector<double> totals;
    registerBench<frmCekSenetIslemleri>(state, &frmCekSenetIslemleri::grCekSenet, &frmCekSenetIslemleri::datCekSenet,
                                        [&](frmCekSenetIslemleri* f) {
                                            QElapsedTimer t;
                                            t.start();
                                            benchmark::DoNotOptimize(
                                                ReadCekSenetToplami(dbAktifFirma, f->datCekSenet->recordset().sql()).ok());
                                            totals.push_back(msSince(t));
                                        });
    state.counters["totals_ms"] = bench::median(totals);
}
BENCHMARK(BM_ListOpening_ChequeRegister)->Unit(benchmark::kMillisecond)->Iterations(3);

// The trial balance of every account once its work has ended: each header clicked (the list read
// again in that order).
static void BM_ListOpening_TrialBalance(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    for (auto _ : state) {
        auto* f = Screens::get<frmCariMizan>();
        f->Show();
        f->tmrStarter->stop();
        QCoreApplication::processEvents();
        f->SendKey(KeyF6);
        QElapsedTimer t;
        t.start();
        while ((data::Work::running() || !f->datCariDefter->isOpen() || f->datCariDefter->reading()) && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["rows"] = f->datCariDefter->recordCount();
        worstSort(state, f->grDefter, f->datCariDefter);
        bench::closeScreens();
    }
}
BENCHMARK(BM_ListOpening_TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(3);
