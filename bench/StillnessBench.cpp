#include "LargeCompany.h"

#include "platform/dao/Database.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "stockreports/frmBakanlikformu.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "goods/frmMalHareketBul.h"
#include "payments/frmCekSenetIslemleri.h"
#include "stockreports/frmStokDefteri.h"
#include "platform/ui/PanelBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

// How long the windows stay still (no paint) during work that grows with the large company: a
// small window that asks for its next paint at each paint, and the longest gap between two paints
// while the work runs (still_ms), with the work's whole time (work_ms).

namespace {

const QString kCode = QStringLiteral("BUYUK");

bool openCompany()
{
    static QTemporaryDir dir;
    static const QString folder = dir.filePath(kCode);
    static bool made = false;
    if (!made) {
        QDir().mkpath(folder);
        made = QFile::copy(bench::largeCompanyPath(), QDir(folder).filePath(kCode + QStringLiteral(".mdb")));
        if (!made)
            return false;
    }
    SetAppPath(QStringLiteral(VELMORA_BENCH_DIR "/../program"));
    SetFirmaContext(kCode, folder);
    strTutarFormat = QStringLiteral("##,##0.00");
    if (!dbAktifFirma.isOpen())
        dbAktifFirma = dao::Database::open(strDbPath);
    return dbAktifFirma.isOpen();
}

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
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    std::string m_name;
    Painter m_painter;
    std::vector<double> m_still, m_total;
};

} // namespace

// The expiry report's F6, lines expiring on or after a day in the middle of the company's years.
static void BM_Still_ExpirySearch(benchmark::State& state)
{
    if (!openCompany()) {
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
        f6.run([&] { screen->SendKey(KeyF6); });
    f6.report(state);
    state.counters["rows"] = screen->datStok->recordCount();
    bench::closeScreens();
}
BENCHMARK(BM_Still_ExpirySearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ministry control form: its purchase list at opening, then a move to the next purchase,
// which reads the detail panes.
static void BM_Still_MinistryForm(benchmark::State& state)
{
    if (!openCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmBakanlikformu>();
    screen->Show();
    screen->tmrStart->stop();
    QCoreApplication::processEvents();
    Stillness list("list_"), move("move_"), last("last_");
    for (auto _ : state) {
        list.run([&] { screen->LoadGirisler(); });
        move.run([&] {
            for (int i = 0; i < 10; ++i)
                screen->datGiris->moveNext();
        });
        last.run([&] { screen->datGiris->moveLast(); });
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
    if (!openCompany()) {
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
    if (!openCompany()) {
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
    if (!openCompany()) {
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
