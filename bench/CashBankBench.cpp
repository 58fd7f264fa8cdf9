#include "LargeCompany.h"

#include "accounts/mdlCalculatings.h"
#include "cashbank/frmGunlukKasaRaporu.h"
#include "cashbank/frmKasaIslemleri.h"
#include "cashbank/mdlGunlukKasa.h"
#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DatePicker.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "Measure.h"

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QDate kGun(2026, 6, 1);

// The large company copied once, with its cash movements collected on their day as the payment
// screen stores them, opened as the active company in a program folder with the report files.
bool openCashCompany()
{
    static QTemporaryDir dir;
    static bool ready = [] {
        if (!QFile::copy(bench::largeCompanyPath(), dir.filePath("CASH.mdb")))
            return false;
        dao::Database db = dao::Database::open(dir.filePath("CASH.mdb"));
        const bool ok = db.execute("UPDATE tblCariHareket SET TahsilatTarihi = Tarih WHERE Tipi = 0");
        db.close();
        QDir(dir.path()).mkpath("Reports");
        for (const char* name : {"rptkasadefteri.rpt", "rptGunSonuRaporu.rpt"})
            QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + name, dir.filePath(QStringLiteral("Reports/") + name));
        return ok;
    }();
    if (!ready)
        return false;
    SetAppPath(dir.path());
    SetFirmaContext(QStringLiteral("CASH"), dir.path());
    dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath);
    return dbAktifFirma.isOpen();
}

using bench::median;

double timeMs(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

// The cash of every box and of one box, and the money of every bank account and of one, before a
// day, on 200.000 money movements, 20.000 income and expense entries and 10.000 bank movements;
// against one indexed SUM of the money movements before the day.
static void BM_CashAndBankBalances(benchmark::State& state)
{
    if (!openCashCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database& db = dbAktifFirma;
    std::vector<double> kasaAll, kasaOne, bankaAll, bankaOne;
    QString error;
    // The balance, the failure's text kept for the end.
    const auto balance = [&error](const failure::Result<dao::Currency>& r) {
        if (!r.ok())
            error = r.error();
        return r.value();
    };
    for (auto _ : state) {
        kasaAll.push_back(timeMs([&] { benchmark::DoNotOptimize(balance(CalcKasaBalance(db, kGun, 0))); }));
        kasaOne.push_back(timeMs([&] { benchmark::DoNotOptimize(balance(CalcKasaBalance(db, kGun, 2))); }));
        bankaAll.push_back(timeMs([&] { benchmark::DoNotOptimize(balance(CalcBankaBalance(db, kGun, 0))); }));
        bankaOne.push_back(timeMs([&] { benchmark::DoNotOptimize(balance(CalcBankaBalance(db, kGun, 3))); }));
    }
    if (!error.isEmpty())
        state.SkipWithError(qPrintable(error));
    std::vector<double> sums;
    for (int i = 0; i < 20; ++i)
        sums.push_back(timeMs([&] {
            benchmark::DoNotOptimize(db.scalar("SELECT SUM(Miktar) FROM tblCariHareket WHERE TahsilatTarihi < ?", {kGun}));
        }));
    const double sum = median(sums);
    state.counters["kasa_all_median_ms"] = median(kasaAll);
    state.counters["kasa_one_median_ms"] = median(kasaOne);
    state.counters["banka_all_median_ms"] = median(bankaAll);
    state.counters["banka_one_median_ms"] = median(bankaOne);
    state.counters["money_sum_median_ms"] = sum;
    state.counters["kasa_all_ratio_to_sum"] = sum > 0 ? median(kasaAll) / sum : 0;
    dbAktifFirma.close();
}
BENCHMARK(BM_CashAndBankBalances)->Unit(benchmark::kMillisecond)->Iterations(20);

// One refresh of the cash ledger with a cash box and a first date set (totals, carried cash and the
// grid), and with no criterion (every cash row listed).
static void BM_CashLedgerRefresh(benchmark::State& state)
{
    if (!openCashCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto ledger = Screens::get<frmKasaIslemleri>();
    ledger->Load();
    std::vector<double> narrowed, everything;
    for (auto _ : state) {
        ledger->dtTarih[0]->setChecked(false);
        ledger->dbcListe[0]->setEditText(QString());
        everything.push_back(timeMs([&] { ledger->SuckDatas(); }));
        ledger->dbcListe[0]->setEditText(QStringLiteral("KASA 2"));
        ledger->dtTarih[0]->setDate(kGun);
        ledger->dtTarih[0]->setChecked(true);
        narrowed.push_back(timeMs([&] { ledger->SuckDatas(); }));
    }
    state.counters["rows_all"] = ledger->datKasa->recordCount();
    state.counters["all_rows_median_ms"] = median(everything);
    state.counters["box_and_date_median_ms"] = median(narrowed);
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_CashLedgerRefresh)->Unit(benchmark::kMillisecond)->Iterations(10);

// The daily cash report: its figures alone, and the whole run of the screen with the report.
static void BM_DailyCashReport(benchmark::State& state)
{
    if (!openCashCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto screen = Screens::get<frmGunlukKasaRaporu>();
    screen->Load();
    screen->dtTarih->setDate(kGun);
    std::vector<double> figures, runs;
    for (auto _ : state) {
        figures.push_back(timeMs([&] { benchmark::DoNotOptimize(GunlukKasaRaporuHesapla(dbAktifFirma, kGun, {})); }));
        runs.push_back(timeMs([&] { screen->cmdRapor->click(); }));
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
    }
    state.counters["figures_median_ms"] = median(figures);
    state.counters["screen_run_median_ms"] = median(runs);
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_DailyCashReport)->Unit(benchmark::kMillisecond)->Iterations(10);
