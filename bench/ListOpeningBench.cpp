#include "LargeCompany.h"
#include "ListTiming.h"

#include "accounts/frmCariYenidenFiyatlandir.h"
#include "cashbank/frmBankaTanitimi.h"
#include "cashbank/frmKasaTanitimi.h"
#include "platform/dao/Database.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmDepoTanitimi.h"
#include "stock/frmHizliFiyatlandir.h"
#include "stockreports/frmAktifMaddeListesi.h"
#include "Measure.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalBlocker>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// The openings and re-reads of the card, price and warehouse lists on the large company (with
// 20,000 warehouse transfers added): held_ms, how long the call that opens holds the screens'
// thread; rows_ms, until the list has its rows.

namespace {

bench::CompanyCopy& company()
{
    static bench::CompanyCopy c(QStringLiteral("LISTE"));
    return c;
}

bool openCompany()
{
    static bool filled = false;
    if (!company().open())
        return false;
    if (!filled) {
        dao::Transaction tx(dbAktifFirma);
        filled = dbAktifFirma.execute(
                     "WITH RECURSIVE t(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM t WHERE k < 20000) "
                     "INSERT INTO tblDepoIslem (Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
                     "SELECT date('2025-01-01', '+' || (k % 650) || ' days'), 1 + k % 4, 2 + k % 4, "
                     "'869' || printf('%010d', 1 + (k * 7) % 20000), 5000 * (1 + k % 40), 'DEPO AKTARIM ' || k FROM t")
            && tx.commit();
    }
    return filled;
}

using bench::median;

using bench::msSince;

struct Timed {
    std::vector<double> held, rows;
};

// step opens or re-reads source's list; held until it returns, rows until the list is read.
void timeRead(Timed& into, data::RecordSource* source, const std::function<void()>& step)
{
    const bench::ListRead read = bench::timeListRead(source, step);
    into.held.push_back(read.held);
    into.rows.push_back(read.rows);
}

void report(benchmark::State& state, const std::string& name, const Timed& t)
{
    state.counters[name + "_held_ms"] = median(t.held);
    state.counters[name + "_rows_ms"] = median(t.rows);
}

template <class S>
S* shown()
{
    S* s = Screens::get<S>();
    s->Show();
    return s;
}

} // namespace

// The card screens (cash boxes, banks, warehouses): the opening, then a click on the name header.
static void BM_ListOpening_Cards(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open, sort;
    for (auto _ : state) {
        for (const std::function<Screen*()>& make : std::vector<std::function<Screen*()>>{
                 [] { return static_cast<Screen*>(Screens::get<frmKasaTanitimi>()); },
                 [] { return static_cast<Screen*>(Screens::get<frmBankaTanitimi>()); },
                 [] { return static_cast<Screen*>(Screens::get<frmDepoTanitimi>()); }}) {
            Screen* s = make();
            auto* source = s->findChild<data::RecordSource*>();
            auto* grid = s->findChild<data::DataGrid*>();
            timeRead(open, source, [&] { s->Show(); });
            timeRead(sort, source, [&] { emit grid->HeadClick(1); });
            bench::closeScreens();
        }
    }
    report(state, "open", open);
    report(state, "sort", sort);
}
BENCHMARK(BM_ListOpening_Cards)->Unit(benchmark::kMillisecond)->Iterations(3);

// The warehouse ledger with no criteria (read when its window becomes active), then sorted by the
// stock name.
static void BM_ListOpening_WarehouseLedger(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open, sort;
    for (auto _ : state) {
        frmDepoDefteri* s = Screens::get<frmDepoDefteri>();
        timeRead(open, s->datDefter, [&] {
            s->Show();
            QCoreApplication::processEvents(); // its activation reads
        });
        timeRead(sort, s->datDefter, [&] { emit s->grDepo->HeadClick(2); });
        state.counters["rows"] = s->datDefter->recordCount();
        bench::closeScreens();
    }
    report(state, "open", open);
    report(state, "sort", sort);
}
BENCHMARK(BM_ListOpening_WarehouseLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

// The repricing list of the busiest account over every date, then read again by a date change.
static void BM_ListOpening_Repricing(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open, again;
    for (auto _ : state) {
        frmCariYenidenFiyatlandir* s = shown<frmCariYenidenFiyatlandir>();
        {
            const QSignalBlocker b(s->dtTarih1);
            s->dtTarih1->setDate(QDate(2000, 1, 1));
        }
        s->txtFields_0->setText(QString::fromLatin1(bench::BigAccount));
        timeRead(open, s->datStok, [&] { s->txtFields_KeyPress(0, '\r'); });
        timeRead(again, s->datStok, [&] { s->dtTarih1->setDate(QDate(2001, 1, 1)); });
        state.counters["rows"] = s->datStok->recordCount();
        bench::closeScreens();
    }
    report(state, "open", open);
    report(state, "again", again);
}
BENCHMARK(BM_ListOpening_Repricing)->Unit(benchmark::kMillisecond)->Iterations(3);

// The quick pricing screen: its opening (the cards in hand), a typed letter, and every card (the
// box of cards in hand cleared).
static void BM_ListOpening_QuickPricing(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open, typed, all;
    for (auto _ : state) {
        frmHizliFiyatlandir* s = Screens::get<frmHizliFiyatlandir>();
        timeRead(open, s->datStok, [&] { s->Show(); });
        timeRead(typed, s->datStok, [&] { s->txtBul->setText(QStringLiteral("İ")); });
        timeRead(all, s->datStok, [&] { s->chkEldeki->click(); });
        state.counters["rows"] = s->datStok->recordCount();
        bench::closeScreens();
    }
    report(state, "open", open);
    report(state, "typed", typed);
    report(state, "all", all);
}
BENCHMARK(BM_ListOpening_QuickPricing)->Unit(benchmark::kMillisecond)->Iterations(3);

// The active-substance list's opening.
static void BM_ListOpening_ActiveSubstances(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    Timed open;
    for (auto _ : state) {
        frmAktifMaddeListesi* s = Screens::get<frmAktifMaddeListesi>();
        timeRead(open, s->datStok, [&] { s->Show(); });
        state.counters["rows"] = s->datStok->recordCount();
        bench::closeScreens();
    }
    report(state, "open", open);
}
BENCHMARK(BM_ListOpening_ActiveSubstances)->Unit(benchmark::kMillisecond)->Iterations(3);
