#include "LargeCompany.h"

#include "accounts/frmCariHareketRaporu.h"
#include "accounts/frmCariMizan.h"
#include "accounts/frmVadeliOdemeTahsilatlar.h"
#include "cashbank/frmBankaDefteri.h"
#include "cashbank/frmKasaIslemleri.h"
#include "payments/frmCekSenetIslemleri.h"
#include "platform/data/Work.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmStokTanitimi.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "stockreports/frmStokMaliyetKarRaporu.h"
#include "stockreports/frmStokRaporu.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <initializer_list>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

// A long report's preview on the large company, each in a process of its own so that its memory
// is the report's alone: the stock ledger of every line, and a year's official sales record,
// previewed three times, closed each time; then each stock report once from F9 on its screen.
//   first_page_ms       from the run until page 1 is on the screen
//   page_count_ms       until the page count is known (the run returns then)
//   all_pages_pdf_ms    the preview's every page written to a PDF file
//   longest_still_ms    the longest the windows went without handling events during the run
//   peak_rss_mb         the process's peak resident memory over the three
//   rss_after_close_mb  resident memory once the third preview is closed

namespace {

constexpr const char* kPreviewVariable = "VELMORA_BENCH_PREVIEW";

double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

report::ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

struct Run {
    double firstPage = 0, pageCount = 0, pdf = 0, longestStill = 0;
    int pages = 0;
};

// The stock reports, from their screens (below).
bool startStockReport(const QString& which);

// ---- Account reports -------------------------------------------------------------------------
// The account movement reports (move0 .. move2: general, dated, per item) of every account, the due
// items of every date, the trial balance of every account, the cheque and bond register, and the
// cash book and bank ledger of every box and account, each as its screen opens.

bool accountReport(const QString& which)
{
    return which.startsWith(QStringLiteral("move")) || which == QStringLiteral("due") || which == QStringLiteral("mizan")
        || which == QStringLiteral("cheques") || which == QStringLiteral("cash") || which == QStringLiteral("bank");
}

void settle()
{
    QCoreApplication::processEvents();
    while (data::Work::running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The screen opened and filled in as the dealer leaves it before F9 (the trial balance computed);
// the screen that F9 goes to.
Screen* prepareAccountReport(const QString& which)
{
    if (which.startsWith(QStringLiteral("move"))) {
        auto screen = Screens::get<frmCariHareketRaporu>();
        screen->Show();
        screen->optRapor[size_t(std::clamp(which.mid(4).toInt(), 0, 2))]->setChecked(true);
        return screen;
    }
    if (which == QStringLiteral("due")) {
        auto screen = Screens::get<frmVadeliOdemeTahsilatlar>();
        screen->Show();
        screen->dtTarih[0]->setDate(QDate(2000, 1, 1));
        screen->dtTarih[1]->setDate(QDate(2099, 12, 31));
        return screen;
    }
    if (which == QStringLiteral("mizan")) {
        auto screen = Screens::get<frmCariMizan>();
        screen->Show();
        screen->optMizan[2]->setChecked(true);
        screen->CalcMizan();
        settle();
        return screen;
    }
    if (which == QStringLiteral("cash") || which == QStringLiteral("bank")) {
        Screen* screen = which == QStringLiteral("cash") ? static_cast<Screen*>(Screens::get<frmKasaIslemleri>())
                                                         : static_cast<Screen*>(Screens::get<frmBankaDefteri>());
        screen->Show();
        settle();
        return screen;
    }
    auto screen = Screens::get<frmCekSenetIslemleri>();
    screen->Show();
    settle();
    return screen;
}

Screen* g_accountScreen = nullptr;

// Runs the report as the dealer does; true when it was shown.
bool startReport(const QString& which)
{
    if (accountReport(which)) {
        g_accountScreen->SendKey(KeyF9);
        return true;
    }
    if (which.startsWith(QStringLiteral("stock")))
        return startStockReport(which);
    const bool ledger = which == QStringLiteral("ledger");
    const QString sql = ledger ? StokDefteriSql({})
                               : IlacSatisKayitSql(JoinConditions(DateConditions(QStringLiteral("tblMalHareketUst.Tarih"),
                                                                                 QDate(2025, 1, 1), QDate(2025, 12, 31))));
    const ReportFormulas formulas = ledger ? ReportFormulas{{QStringLiteral("Criteria"), QString()}, {QStringLiteral("Net"), QStringLiteral("0,00")}}
                                           : ReportFormulas{{QStringLiteral("Criteria"), QStringLiteral("BÜTÜN KAYITLAR")}};
    return RunReport(ledger ? QStringLiteral("rptstokdefteri.rpt") : QStringLiteral("rptilacsatiskayitraporu.rpt"), formulas, sql).value();
}

bool previewOnce(const QString& which, const QString& pdf, Run& run)
{
    QElapsedTimer clock;
    QTimer watch;
    watch.setInterval(1);
    qint64 lastTick = 0;
    run = {};
    if (accountReport(which))
        g_accountScreen = prepareAccountReport(which);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.longestStill = std::max(run.longestStill, double(now - lastTick) / 1e6);
        lastTick = now;
        report::ReportPreview* p = openPreview();
        const QLabel* label = p ? p->findChild<QLabel*>(QStringLiteral("lblPage")) : nullptr;
        if (!label)
            return;
        if (run.firstPage == 0 && label->text().startsWith(QStringLiteral("Sayfa 1 /")))
            run.firstPage = double(now) / 1e6;
        if (run.pageCount == 0 && run.firstPage > 0 && !label->text().contains(QStringLiteral("…")))
            run.pageCount = double(now) / 1e6;
    });
    clock.start();
    watch.start();
    const bool ok = startReport(which);
    // The run goes on as a work: the loop runs until it has ended.
    while (ok && data::Work::running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double returned = double(clock.nsecsElapsed()) / 1e6;
    watch.stop();
    report::ReportPreview* p = openPreview();
    if (!ok || !p)
        return false;
    if (run.firstPage == 0)
        run.firstPage = returned;
    if (run.pageCount == 0)
        run.pageCount = returned;
    run.longestStill = std::max(run.longestStill, double(clock.nsecsElapsed() - lastTick) / 1e6);
    run.pages = p->pageCount();
    QElapsedTimer t;
    t.start();
    if (!p->saveAsPdf(pdf))
        return false;
    while (data::Work::running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.pdf = double(t.nsecsElapsed()) / 1e6;
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return true;
}

void runPreviewBench(benchmark::State& state, const char* which)
{
    Run run;
    double peak = 0, after = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPreviewVariable), QString::fromLatin1(which));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the preview run failed");
            return;
        }
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        if (out.size() < 8) {
            state.SkipWithError("no figures");
            return;
        }
        run = {out[0].toDouble(), out[1].toDouble(), out[2].toDouble(), out[3].toDouble(), out[4].toInt()};
        peak = out[5].toDouble();
        after = out[6].toDouble();
    }
    state.counters["first_page_ms"] = run.firstPage;
    state.counters["page_count_ms"] = run.pageCount;
    state.counters["all_pages_pdf_ms"] = run.pdf;
    state.counters["longest_still_ms"] = run.longestStill;
    state.counters["pages"] = run.pages;
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_after_close_mb"] = after;
}

void BM_ReportPreview_StockLedger(benchmark::State& state)
{
    runPreviewBench(state, "ledger");
}
BENCHMARK(BM_ReportPreview_StockLedger)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReportPreview_SalesRecordYear(benchmark::State& state)
{
    runPreviewBench(state, "sales");
}
BENCHMARK(BM_ReportPreview_SalesRecordYear)->Unit(benchmark::kSecond)->Iterations(1);

// Registers a preview benchmark BM_ReportPreview_<name> for each report, run once.
bool registerPreviews(std::initializer_list<std::pair<const char*, const char*>> reports)
{
    for (const auto& [name, which] : reports)
        benchmark::RegisterBenchmark((std::string("BM_ReportPreview_") + name).c_str(),
                                     [which = which](benchmark::State& state) { runPreviewBench(state, which); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}

// The account reports, once each.
const bool kAccountReportsRegistered = registerPreviews({{"AccountMovementGeneral", "move0"}, {"AccountMovementDated", "move1"},
                                                         {"AccountMovementItems", "move2"},   {"DuePayments", "due"},
                                                         {"TrialBalance", "mizan"},           {"ChequeRegister", "cheques"},
                                                         {"CashBook", "cash"},                {"BankLedger", "bank"}});

} // namespace

namespace bench {

bool previewRequested()
{
    return qEnvironmentVariableIsSet(kPreviewVariable);
}

int runPreview()
{
    const QString which = qEnvironmentVariable(kPreviewVariable);
    QTemporaryDir dir;
    const QString code = QStringLiteral("BUYUK");
    const QString folder = dir.filePath(code);
    QDir().mkpath(folder);
    if (!QFile::copy(largeCompanyPath(), QDir(folder).filePath(code + QStringLiteral(".mdb"))))
        return 1;
    SetAppPath(QStringLiteral(VELMORA_BENCH_DIR "/../program"));
    SetFirmaContext(code, folder);
    strTutarFormat = QStringLiteral("##,##0.00");
    dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath);
    if (!dbAktifFirma.isOpen())
        return 2;
    // VELMORA_BENCH_KEEP_PDF: one preview, its PDF kept there (to compare the text of two builds).
    const QString keep = qEnvironmentVariable("VELMORA_BENCH_KEEP_PDF");
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("rapor.pdf")) : keep;
    Run first, run;
    const int times = keep.isEmpty() && (which == QStringLiteral("ledger") || which == QStringLiteral("sales")) ? 3 : 1;
    for (int i = 0; i < times; ++i) {
        if (!previewOnce(which, pdf, run))
            return 3;
        if (i == 0)
            first = run;
        std::fprintf(stderr, "%s preview %d: %d pages, first page %.0f ms, count %.0f ms, pdf %.0f ms, peak %.0f MB, now %.0f MB\n",
                     qPrintable(which), i + 1, run.pages, run.firstPage, run.pageCount, run.pdf, statusMb("VmHWM:"),
                     statusMb("VmRSS:"));
    }
    std::printf("%.1f %.1f %.1f %.1f %d %.1f %.1f end\n", first.firstPage, first.pageCount, first.pdf, first.longestStill,
                first.pages, statusMb("VmHWM:"), statusMb("VmRSS:"));
    return 0;
}

} // namespace bench

// ---- The stock reports ------------------------------------------------------------------------
// Each from its screen with the criteria it opens with, as the dealer runs it over every card.

namespace {

// Shows the screen and prints from it (F9).
template <class T>
bool printFrom()
{
    auto screen = Screens::get<T>();
    screen->Show();
    screen->SendKey(KeyF9);
    return true;
}

bool startStockReport(const QString& which)
{
    if (which.startsWith(QStringLiteral("stockmode"))) {
        // stockmode0 .. stockmode3: the stock report screen in that mode.
        Screens::get<frmStokRaporu>()->bytRunMode = quint8(which.mid(9).toInt());
        return printFrom<frmStokRaporu>();
    }
    if (which == QStringLiteral("stockcost"))
        return printFrom<frmStokMaliyetKarRaporu>();
    if (which == QStringLiteral("stockcards"))
        return printFrom<frmStokTanitimi>();
    if (which == QStringLiteral("stocktransfers"))
        return printFrom<frmDepoDefteri>();
    if (which == QStringLiteral("stockexpiry")) {
        // The lines whose expiry is before a day some years ahead (all of them): listed (F6), then printed.
        auto screen = Screens::get<frmMiadiGecenlerRapori>();
        screen->Show();
        screen->mskTarih->setText(QStringLiteral("31.12.2030"));
        screen->SendKey(KeyF6);
        screen->SendKey(KeyF9);
        return true;
    }
    return false;
}

const bool kStockReportsRegistered = registerPreviews({
    {"OnHand", "stockmode0"},          {"Valuation", "stockmode1"}, {"StockMovement", "stockmode2"},
    {"PriceList", "stockmode3"},       {"CostProfit", "stockcost"}, {"Expiry", "stockexpiry"},
    {"StockCardList", "stockcards"}, {"WarehouseTransfers", "stocktransfers"},
});

} // namespace
