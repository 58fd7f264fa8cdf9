/*
 * Times two account operations on a private copy of the large company: an account's balance with
 * interest, and one keystroke in the account finder. Each benchmark opens the copy as the global
 * active company and closes it at its end, so the two must run one after the other. Single runs
 * are timed by a QElapsedTimer and published as medians in the counters, beside the time the
 * library reports itself.
 */
#include "LargeCompany.h"

#include "accounts/frmCariBul.h"
#include "accounts/mdlCalculatings.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The large company copied once into a temporary folder and opened as the active company.
bool openLargeCompany()
{
    // Both statics live until the program ends, so the copy is made on the first call only, and a
    // failed copy is not tried again: later calls return false at once.
    static QTemporaryDir dir;
    static bool copied = QFile::copy(bench::largeCompanyPath(), dir.filePath("BIGACC.mdb"));
    if (!copied)
        return false;
    dbAktifFirma = dao::Database::open(dir.filePath("BIGACC.mdb"));
    return dbAktifFirma.isOpen();
}

// times must be at least 1, as an empty list has no middle element. After sorting, a few slow runs
// barely move the figure; with 50 runs the result is v[25], the 26th smallest.
double medianMs(const std::function<void()>& run, int times)
{
    std::vector<double> v;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const QString kBig = QString::fromLatin1(bench::BigAccount);

// The account's rows of every source summed by one statement, each source through its index.
const char* const kAllRowsSum =
    "SELECT SUM(t) FROM ("
    "SELECT a.Adet * a.Fiyat AS t FROM tblMalHareketUst u JOIN tblMalHareketAlt a ON a.HareketID = u.HareketID WHERE u.CariID = :c "
    "UNION ALL SELECT Miktar FROM tblCariHareket WHERE CariID = :c "
    "UNION ALL SELECT Yatan - Cekilen FROM tblBankaHareket WHERE CariID = :c "
    "UNION ALL SELECT a.Adet * a.Fiyat FROM tblStoksuzHareketUst u JOIN tblStoksuzHareketAlt a ON a.HareketID = u.HareketID "
    "WHERE u.CariID = :c)";

} // namespace

// The balance with interest of the busy customer (1.200 movements), against one indexed SUM over
// its rows: of the money movements alone, and of all four sources in one statement.
static void BM_CalcCariBalanceInterest(benchmark::State& state)
{
    if (!openLargeCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    dao::Database& db = dbAktifFirma;
    const dao::Params account = dao::Params().set(QStringLiteral("c"), kBig);
    // Goods movements are counted by line, stockless ones by document; the figure is only shown as
    // a counter and enters no ratio.
    const int movements = db.scalar("SELECT (SELECT COUNT(*) FROM tblCariHareket WHERE CariID = :c) + "
                                    "(SELECT COUNT(*) FROM tblMalHareketUst u JOIN tblMalHareketAlt a ON a.HareketID = u.HareketID WHERE u.CariID = :c) + "
                                    "(SELECT COUNT(*) FROM tblBankaHareket WHERE CariID = :c) + "
                                    "(SELECT COUNT(*) FROM tblStoksuzHareketUst WHERE CariID = :c)",
                                    account)
                              .asInt();
    std::vector<double> runs;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const failure::Result<CariBakiyeSonucu> r = CalcCariBalance(db, kBig, kAcikBaslangic, kAcikBitis, true, false);
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok()) {
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError(qPrintable(r.error()));
            break;
        }
        benchmark::DoNotOptimize(r.value().Bakiye);
    }
    std::sort(runs.begin(), runs.end());
    const double balance = runs.empty() ? 0 : runs[runs.size() / 2];
    const double moneySum = medianMs([&] { benchmark::DoNotOptimize(db.scalar("SELECT SUM(Miktar) FROM tblCariHareket WHERE CariID = :c", account)); }, 50);
    const double allSum = medianMs([&] { benchmark::DoNotOptimize(db.scalar(kAllRowsSum, account)); }, 50);
    state.counters["movements"] = movements;
    state.counters["balance_median_ms"] = balance;
    state.counters["money_sum_median_ms"] = moneySum;
    state.counters["all_rows_sum_median_ms"] = allSum;
    // How many times the plain sum's cost the balance takes: 6 ms against 2 ms gives 3. A sum of
    // zero gives 0 instead of a division by zero.
    state.counters["ratio_to_money_sum"] = moneySum > 0 ? balance / moneySum : 0;
    state.counters["ratio_to_all_rows_sum"] = allSum > 0 ? balance / allSum : 0;
    dbAktifFirma.close();
}
// The 50 iterations match the 50 runs of each sum, so the medians compared rest on equally many
// samples.
BENCHMARK(BM_CalcCariBalanceInterest)->Unit(benchmark::kMillisecond)->Iterations(50);

// The account finder on 5.000 accounts: its opening, and one typed character on the name column
// ("Ç" matches every generated name), the list statement run again with the search.
static void BM_CariBulKeystroke(benchmark::State& state)
{
    if (!openLargeCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    QElapsedTimer opening;
    opening.start();
    auto finder = Screens::get<frmCariBul>();
    finder->Load();
    state.counters["opening_ms"] = double(opening.nsecsElapsed()) / 1e6;
    finder->grCari->setCol(1);
    std::vector<double> keystrokes;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        finder->SendKey(220); // Ç
        keystrokes.push_back(double(t.nsecsElapsed()) / 1e6);
        // The character is taken back outside the library's time, so that each iteration types
        // into the same search; the keystroke's own figure is already stored.
        state.PauseTiming();
        benchmark::DoNotOptimize(finder->datCari->recordCount());
        finder->SendKey(KeyBack);
        state.ResumeTiming();
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    // Read after the last Backspace, so this counts the list without the typed character.
    state.counters["rows"] = finder->datCari->recordCount();
    state.counters["keystroke_median_ms"] = keystrokes.empty() ? 0 : keystrokes[keystrokes.size() / 2];
    // The screens are closed while their database is still open.
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_CariBulKeystroke)->Unit(benchmark::kMillisecond)->Iterations(30);
