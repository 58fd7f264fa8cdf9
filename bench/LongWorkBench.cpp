#include "LargeCompany.h"

#include "accounts/frmCariMizan.h"
#include "goods/frmMalHareketBul.h"
#include "payments/frmCekSenetIslemleri.h"
#include "platform/dao/Database.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlFirmaAc.h"
#include "shell/frmWarnings.h"
#include "shell/mdlVeritabani.h"
#include "stockreports/frmBakanlikformu.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/frmStokRaporu.h"
#include "Measure.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// The screens whose work grows with the company, each timed as the dealer waits for it, on a copy
// of the large company opened as the active company (program folder: the staged one).

namespace {

const QString kCode = QStringLiteral("BUYUK");

bench::CompanyCopy& company()
{
    static bench::CompanyCopy c(kCode);
    return c;
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

using bench::median;

// Handles events until done() holds or ms (ten seconds) have passed.
bool waitFor(const std::function<bool()>& done, qint64 ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreview*>(w))
            w->close();
    QCoreApplication::processEvents();
}

int previews()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreview*>(w) && w->isVisible())
            ++n;
    return n;
}

// How long the windows stay still (no paint) while work runs: a small window that asks for its
// next paint at each paint, and the longest gap between two paints (still_ms), with the work's whole
// time (work_ms).
class Painter : public QWidget {
public:
    Painter()
    {
        resize(20, 20);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        show();
    }
    qint64 longest = 0;
    void start()
    {
        longest = 0;
        m_clock.start();
        m_last = 0;
        update();
    }
    qint64 still() const { return std::max(longest, m_clock.elapsed() - m_last); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qint64 now = m_clock.elapsed();
        longest = std::max(longest, now - m_last);
        m_last = now;
        update();
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

// Times work with the painter watching, into the counters still_ms and work_ms after name (medians
// of the runs).
class Stillness {
public:
    explicit Stillness(const char* name = "") : m_name(name) { QCoreApplication::processEvents(); }
    ~Stillness() = default;
    void run(const std::function<void()>& work)
    {
        m_painter.start();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        work();
        m_total.push_back(double(t.elapsed()));
        m_still.push_back(double(m_painter.still()));
    }
    void report(benchmark::State& state)
    {
        state.counters[m_name + "still_ms"] = median(m_still);
        state.counters[m_name + "work_ms"] = median(m_total);
    }

private:
    std::string m_name;
    Painter m_painter;
    std::vector<double> m_still, m_total;
};

} // namespace

// "Elimdeki İlaç Raporu": F9 on the stock report screen until its preview is up.
static void BM_StockReport(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmStokRaporu>();
    screen->bytRunMode = 0;
    screen->Show();
    QCoreApplication::processEvents();
    const qint64 sizeBefore = QFileInfo(aktifFirma.files().dbPath).size();
    std::vector<double> runs;
    for (auto _ : state) {
        closePreviews();
        // The closed preview's run ends before the next F9, which would otherwise start nothing.
        waitFor([] { return !data::Work::running(); });
        QElapsedTimer t;
        t.start();
        screen->SendKey(KeyF9);
        if (!waitFor([] { return previews() > 0; })) {
            state.SkipWithError("no preview");
            return;
        }
        runs.push_back(msSince(t));
    }
    closePreviews();
    state.counters["report_median_ms"] = median(runs);
    state.counters["file_growth_mb"] = double(QFileInfo(aktifFirma.files().dbPath).size() - sizeBefore) / (1 << 20);
    bench::closeScreens();
}
BENCHMARK(BM_StockReport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The trial balance of every account, from F6 until its rows and totals are on the screen.
static void BM_TrialBalanceScreen(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmCariMizan>();
    screen->Show();
    screen->tmrStarter->stop();
    screen->optMizan[2]->setChecked(true);
    QCoreApplication::processEvents();
    std::vector<double> runs;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        screen->SendKey(KeyF6);
        waitFor([] { return !data::Work::running(); });
        screen->grDefter->viewport()->repaint();
        runs.push_back(msSince(t));
        rows = screen->datCariDefter->recordCount();
    }
    state.counters["accounts_listed"] = rows;
    state.counters["screen_median_ms"] = median(runs);
    bench::closeScreens();
}
BENCHMARK(BM_TrialBalanceScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The login of the large company until its overdue list is filled: the company opened, checked and
// tidied (company_open_median_ms), then the list (its fill waits the screen's own 400 ms first). The
// first login of the copy mends the lines the generator left without pest, dates and numbers
// (first_login_ms). Three logins follow on the file as the generator left it, without statistics and
// never checked at an exit (unchecked_login_median_ms); the exit maintenance then checks the file and
// gathers its statistics, as the program's exit does, so the timed logins after it open a file noted
// as checked (still_noted_checked: no login wrote it).
static void login(benchmark::State& state, bench::CompanyCopy& copy)
{
    if (!copy.open()) {
        state.SkipWithError("no large company");
        return;
    }
    dbAktifFirma.close();
    std::vector<double> opening;
    // The login box's bar: how long after Enter it is first shown (the login still until then), or
    // the whole opening when it never is.
    struct FirstShown : QObject {
        QElapsedTimer* clock = nullptr;
        double ms = -1;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && ms < 0)
                ms = msSince(*clock);
            return false;
        }
    };
    std::vector<double> untilBar, held;
    const auto login = [&]() -> double {
        QElapsedTimer t;
        t.start();
        QProgressBar bar;
        FirstShown shown;
        shown.clock = &t;
        bar.installEventFilter(&shown);
        bool ended = false, opened = false;
        bench::LoopWatch watch;
        watch.start();
        OpenActiveCompany(&bar, [&](bool ok) {
            opened = ok;
            ended = true;
        });
        if (!waitFor([&] { return ended; }, 120000) || !opened)
            return -1;
        held.push_back(watch.stopMs());
        opening.push_back(msSince(t));
        untilBar.push_back(shown.ms < 0 ? opening.back() : shown.ms);
        auto warnings = Screens::get<frmWarnings>();
        warnings->Show();
        if (!waitFor([&] { return warnings->lswWarnings->model()->rowCount() > 0 && !warnings->tmrInitalize->isActive(); }, 120000))
            return -1;
        const double ms = msSince(t);
        Screens::destroyAll();
        dbAktifFirma.close();
        return ms;
    };
    // One more login into times; false (the bench skipped) when it did not reach its list.
    const auto timed = [&](std::vector<double>& times) {
        const double ms = login();
        if (ms < 0)
            state.SkipWithError("the login did not reach its overdue list");
        else
            times.push_back(ms);
        return ms >= 0;
    };
    std::vector<double> first, unchecked;
    if (!timed(first))
        return;
    state.counters["first_login_until_bar_ms"] = untilBar.back();
    untilBar.clear();
    for (int i = 0; i < 3; ++i)
        if (!timed(unchecked))
            return;
    state.counters["unchecked_login_until_bar_ms"] = median(untilBar);
    // The file as the program leaves it: checked at its exit, so that the next opening need not.
    opening.clear();
    copy.open();
    static_cast<void>(ExitMaintenance(dbAktifFirma, false));
    std::vector<double> runs;
    for (auto _ : state)
        if (!timed(runs))
            return;
    state.counters["first_login_ms"] = first.front();
    state.counters["unchecked_login_median_ms"] = median(unchecked);
    state.counters["login_median_ms"] = median(runs);
    state.counters["company_open_median_ms"] = median(opening);
    // The longest the screens' thread went without an event during an opening, of every login.
    state.counters["opening_longest_held_ms"] = held.empty() ? 0 : *std::max_element(held.begin(), held.end());
    state.counters["opening_held_median_ms"] = median(held);
    state.counters["still_noted_checked"] = dao::checkedSinceWritten(aktifFirma.files().dbPath) ? 1 : 0;
    state.counters["peak_rss_mb"] = bench::peakRssMb();
    bench::closeScreens();
}
static void BM_Login(benchmark::State& state)
{
    login(state, company());
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same on a decade of a big dealer: ten times the lines.
static void BM_Login_TenTimesTheLines(benchmark::State& state)
{
    static bench::CompanyCopy copy(QStringLiteral("BUYUK10"), bench::Scale::TenTimesTheLines);
    login(state, copy);
}
BENCHMARK(BM_Login_TenTimesTheLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The expiry report's F6, lines expiring on or after a day in the middle of the company's years.
static void BM_Still_ExpirySearch(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmMiadiGecenlerRapori>();
    screen->Show();
    screen->mskTarih->setText(QStringLiteral("01.01.2027"));
    screen->cmdOlcut->setText(QStringLiteral("SONRA"));
    QCoreApplication::processEvents();
    Stillness f6;
    for (auto _ : state)
        f6.run([&] {
            screen->SendKey(KeyF6);
            waitFor([] { return !data::Work::running(); }); // a longer read ends off the screens' thread
        });
    f6.report(state);
    state.counters["rows"] = screen->datStok->recordCount();
    bench::closeScreens();
}
BENCHMARK(BM_Still_ExpirySearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ministry control form: its purchase list at opening, then a move to the next purchase,
// which reads the detail panes.
static void BM_Still_MinistryForm(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmBakanlikformu>();
    screen->Show();
    screen->tmrStart->stop();
    QCoreApplication::processEvents();
    Stillness list("list_"), move("move_"), last("last_");
    for (auto _ : state) {
        list.run([&] {
            screen->LoadGirisler();
            waitFor([] { return !data::Work::running(); });
        });
        move.run([&] {
            for (int i = 0; i < 10; ++i)
                screen->datGiris->moveNext();
        });
        last.run([&] {
            screen->datGiris->moveLast();
            waitFor([] { return !data::Work::running(); });
        });
    }
    list.report(state);
    move.report(state);
    last.report(state);
    bench::closeScreens();
}
BENCHMARK(BM_Still_MinistryForm)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stock ledger of every line, from its opening until its totals are in the status bar.
static void BM_Still_StockLedgerOpening(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    Stillness opening;
    for (auto _ : state) {
        opening.run([&] {
            auto screen = Screens::get<frmStokDefteri>();
            screen->Show();
            QElapsedTimer t;
            t.start();
            while (screen->stbBar->panelText(3).isEmpty() && t.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        });
        bench::closeScreens();
    }
    opening.report(state);
}
BENCHMARK(BM_Still_StockLedgerOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cheque and bond register from the menu: all documents ("Bütün"), and those at their due date
// (Ctrl+W), until the list is shown.
static void BM_Still_ChequeRegister(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    Stillness all("all_"), due("due_");
    for (auto _ : state) {
        all.run([&] { Screens::get<frmCekSenetIslemleri>()->Show(); });
        bench::closeScreens();
        due.run([&] { Screens::get<frmCekSenetIslemleri>()->ShowStatus(1); });
        bench::closeScreens();
    }
    all.report(state);
    due.report(state);
}
BENCHMARK(BM_Still_ChequeRegister)->Unit(benchmark::kMillisecond)->Iterations(3);

// The finder of old documents ("Eski Cari Hareketler"), from the menu until its list is shown.
static void BM_Still_OldDocumentsFinder(benchmark::State& state)
{
    if (!company().open()) {
        state.SkipWithError("no large company");
        return;
    }
    Stillness opening;
    for (auto _ : state) {
        opening.run([&] { Screens::get<frmMalHareketBul>()->Show(); });
        bench::closeScreens();
    }
    opening.report(state);
    // Each criterion's list read alone, as a statement.
    const char* lists[] = {"Select Adi from  tblCari order BY Adi", "Select Adi from  tblStok order BY Adi",
                           "Select distinct(Zararli) from tblMalHareketAlt order by Zararli",
                           "Select distinct(SarjNo) from tblMalHareketAlt order by SarjNo"};
    for (size_t i = 0; i < std::size(lists); ++i) {
        QElapsedTimer t;
        t.start();
        dao::Query q = dbAktifFirma.query(QString::fromLatin1(lists[i]));
        int n = 0;
        while (q.next())
            ++n;
        state.counters["list_ms_" + std::to_string(i)] = double(t.elapsed());
    }
}
BENCHMARK(BM_Still_OldDocumentsFinder)->Unit(benchmark::kMillisecond)->Iterations(3);
