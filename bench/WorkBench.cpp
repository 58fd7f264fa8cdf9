#include "LargeCompany.h"

#include "accounts/frmCariMizan.h"
#include "cashbank/frmGunlukKasaRaporu.h"
#include "platform/data/Work.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/KeyCodes.h"
#include "stockreports/frmStokRaporu.h"
#include "Measure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// The works that run off the screens' thread, on a copy of the large company: for each, the
// longest time the screens' thread went without handling an event while the work ran (held_ms),
// the work's whole time (work_ms), and for those stopped with Esc the time from Esc until the work
// has ended and its bar or preview is gone (esc_to_end_ms). Medians of the runs.

namespace {

const QString kCode = QStringLiteral("BUYUKW");

bool openCompany()
{
    static bench::CompanyCopy copy(kCode);
    return copy.open();
}

using bench::median;

bool anyPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreview*>(w) && w->isVisible())
            return true;
    return false;
}

void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreview*>(w))
            w->close();
    QCoreApplication::processEvents();
}


void pressEscape(QWidget* on)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : on;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

bool working()
{
    return data::Work::running();
}

} // namespace

// "Elimdeki İlaç Raporu": F9 until every page is counted (whole), and F9 then Esc 0.3 s later.
static void BM_Work_StockReport(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmStokRaporu>();
    screen->bytRunMode = 0;
    screen->Show();
    QCoreApplication::processEvents();
    bench::LoopWatch watch;
    std::vector<double> whole, wholeHeld, stopped, stoppedHeld, escToEnd;
    for (auto _ : state) {
        closePreviews();
        watch.start();
        screen->SendKey(KeyF9);
        whole.push_back(watch.until([] { return !working(); }));
        wholeHeld.push_back(watch.heldMs());
        closePreviews();

        watch.start();
        screen->SendKey(KeyF9);
        QElapsedTimer t;
        t.start();
        watch.until([&] { return t.elapsed() >= 300; });
        pressEscape(screen);
        escToEnd.push_back(watch.until([] { return !working() && !anyPreview(); }));
        stopped.push_back(double(t.elapsed()));
        stoppedHeld.push_back(watch.heldMs());
    }
    closePreviews();
    state.counters["whole_work_ms"] = median(whole);
    state.counters["whole_held_ms"] = median(wholeHeld);
    state.counters["esc_work_ms"] = median(stopped);
    state.counters["esc_held_ms"] = median(stoppedHeld);
    state.counters["esc_to_end_ms"] = median(escToEnd);
    bench::closeScreens();
}
BENCHMARK(BM_Work_StockReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The trial balance of every account: F6 until its rows are shown, and F6 then Esc 0.1 s later
// (which closes the screen, as it always did).
static void BM_Work_TrialBalance(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    bench::LoopWatch watch;
    std::vector<double> whole, wholeHeld, escToEnd, escHeld;
    for (auto _ : state) {
        auto screen = Screens::get<frmCariMizan>();
        screen->Show();
        screen->tmrStarter->stop();
        screen->optMizan[2]->setChecked(true);
        QCoreApplication::processEvents();
        watch.start();
        screen->SendKey(KeyF6);
        whole.push_back(watch.until([] { return !working(); }));
        wholeHeld.push_back(watch.heldMs());

        watch.start();
        screen->SendKey(KeyF6);
        QElapsedTimer t;
        t.start();
        watch.until([&] { return t.elapsed() >= 100; });
        pressEscape(screen);
        escToEnd.push_back(watch.until([] { return !working(); }));
        escHeld.push_back(watch.heldMs());
        bench::closeScreens();
    }
    state.counters["whole_work_ms"] = median(whole);
    state.counters["whole_held_ms"] = median(wholeHeld);
    state.counters["esc_to_end_ms"] = median(escToEnd);
    state.counters["esc_held_ms"] = median(escHeld);
}
BENCHMARK(BM_Work_TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(3);

// The daily cash report of every box: Rapor until its preview shows every page.
static void BM_Work_DailyCashReport(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmGunlukKasaRaporu>();
    screen->Show();
    QCoreApplication::processEvents();
    bench::LoopWatch watch;
    std::vector<double> whole, held;
    for (auto _ : state) {
        closePreviews();
        watch.start();
        screen->cmdRapor->click();
        whole.push_back(watch.until([] { return !working() && anyPreview(); }));
        held.push_back(watch.heldMs());
    }
    closePreviews();
    state.counters["work_ms"] = median(whole);
    state.counters["held_ms"] = median(held);
    bench::closeScreens();
}
BENCHMARK(BM_Work_DailyCashReport)->Unit(benchmark::kMillisecond)->Iterations(3);
