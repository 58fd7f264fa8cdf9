/*
 * Times two account calculations on one private copy of the large company: the trial balance of
 * all accounts and the ledger of the busy customer. The trial balance is also reported as a ratio
 * to a plain SQL pass over the movements, which depends less on the machine than milliseconds do.
 * Both benchmarks share the connection that ledgerCompany opens once per process. The ledger
 * benchmark adds rows to that copy for good, so whatever runs after it in the same process sees
 * them as well.
 */
#include "LargeCompany.h"

#include "accounts/mdlCalculatings.h"
#include "accounts/mdlCariDefter.h"
#include "accounts/mdlCariRaporlari.h"
#include "platform/dao/Database.h"
#include "Measure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// A copy of the large company of its own: the ledger's account gets movements added.
dao::Database& ledgerCompany()
{
    // Declared before db, so it is destroyed after it: the connection is gone before the folder is
    // removed. If the copy fails, db stays a database that is not open, which callers must test
    // with isOpen.
    static QTemporaryDir dir;
    static dao::Database db = [] {
        const QString path = dir.filePath("BIGLEDGER.mdb");
        if (!QFile::copy(bench::largeCompanyPath(), path))
            return dao::Database();
        return dao::Database::open(path);
    }();
    return db;
}

const QString kLedgerAccount = QString::fromLatin1(bench::BigAccount);

using bench::median;

} // namespace

// The trial balance of every account with interest, against one full grouped pass over the
// movement tables (the same rows, summed per account and day, read to the end).
static void BM_TrialBalanceAllAccounts(benchmark::State& state)
{
    dao::Database& db = ledgerCompany();
    if (!db.isOpen()) {
        state.SkipWithError("no large company");
        return;
    }
    MizanKriteri k;
    k.Secim = MizanSecimi::Hepsi;
    k.SifirGizle = false;
    std::vector<double> runs;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const failure::Result<MizanSonucu> r = CalcMizan(db, k);
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok()) {
            state.SkipWithError(qPrintable(r.error()));
            return;
        }
        rows = r.value().Satir;
    }
    // The movement query becomes the table m, whose column list renames its columns by position;
    // the query must therefore yield exactly four, in this order.
    const QString grouped = QStringLiteral("WITH m(mCariID, mTarih, Borc, Alacak) AS (%1) "
                                               "SELECT mCariID, mTarih, SUM(Borc), SUM(Alacak) FROM m GROUP BY mCariID, mTarih")
                                .arg(CariHareketleriSql());
    const dao::Params params = CariHareketleriParams(kAcikBaslangic, kAcikBitis, QDate::currentDate());
    std::vector<double> passes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        dao::Query q = db.query(grouped, params);
        qint64 n = 0;
        // SQLite hands out rows as they are asked for, so the pass is complete only when the last
        // one has been read.
        while (q.next())
            ++n;
        // Keeps the compiler from dropping the count as unused.
        benchmark::DoNotOptimize(n);
        passes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double trial = median(runs);
    const double pass = median(passes);
    state.counters["accounts"] = rows;
    state.counters["trial_balance_median_ms"] = trial;
    state.counters["grouped_pass_median_ms"] = pass;
    // A trial balance of 300 ms against a pass of 150 ms gives 2; a pass of 0 gives 0 instead of a
    // division by zero.
    state.counters["ratio_to_grouped_pass"] = pass > 0 ? trial / pass : 0;
}
BENCHMARK(BM_TrialBalanceAllAccounts)->Unit(benchmark::kMillisecond)->Iterations(5);

// The ledger of one account with 5.000 movements: the work table built with interest, and its
// running balance written.
static void BM_LedgerBuild5000(benchmark::State& state)
{
    dao::Database& db = ledgerCompany();
    if (!db.isOpen()) {
        state.SkipWithError("no large company");
        return;
    }
    // The rows stay in the shared copy, so they are added once even if the benchmark function is
    // called again.
    static bool filled = false;
    if (!filled) {
        // Counts the account's four kinds of movement, goods and stockless documents by their
        // lines. The generated customer has 600 + 360 + 120 + 120 = 1200 at the default size,
        // which leaves 3800 to add.
        const int have = db.scalar("SELECT (SELECT COUNT(*) FROM tblCariHareket WHERE CariID = :c) + "
                                   "(SELECT COUNT(*) FROM tblMalHareketUst u JOIN tblMalHareketAlt a ON a.HareketID = u.HareketID "
                                   "WHERE u.CariID = :c) + (SELECT COUNT(*) FROM tblBankaHareket WHERE CariID = :c AND Tipi = 2) + "
                                   "(SELECT COUNT(*) FROM tblStoksuzHareketUst u JOIN tblStoksuzHareketAlt a ON a.HareketID = u.HareketID "
                                   "WHERE u.CariID = :c)",
                                   dao::Params().set(QStringLiteral("c"), kLedgerAccount))
                             .asInt();
        dao::Transaction tx(db);
        // The recursive query counts i upwards from 1 and derives each row from it without any
        // randomness. Row 100 falls 100 days after 1 January 2020, on 10 April, with the amount
        // 10000 * (3 + 1) = 40000 and Cikis 0. Dates repeat after 1,800 rows, amounts after 97.
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Cikis, Tipi) "
                                  "SELECT date('2020-01-01', '+' || (i % 1800) || ' days'), ?, 10000 * (i % 97 + 1), i % 2, 0 FROM n"),
                   {std::max(0, 5000 - have), kLedgerAccount});
        tx.commit();
        filled = true;
    }
    CariDefterKriteri k;
    k.CariID = kLedgerAccount;
    k.AylikFaiz = 3;
    std::vector<double> runs;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const failure::Result<VadeFarkiSonucu> r = FillCariDefter(db, k);
        // Takes no account: it numbers what FillCariDefter has just built on the same connection,
        // so the order matters, and both calls count as one run.
        const failure::Result<DefterToplami> shown = NumberCariDefter(db, DefterSuzme::Hepsi, QStringLiteral("##,##0.00"));
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok() || !shown.ok()) {
            state.SkipWithError(qPrintable(r.error() + shown.error()));
            return;
        }
        rows = shown.value().Satir;
    }
    state.counters["ledger_rows"] = rows;
    state.counters["ledger_median_ms"] = median(runs);
}
BENCHMARK(BM_LedgerBuild5000)->Unit(benchmark::kMillisecond)->Iterations(10);
