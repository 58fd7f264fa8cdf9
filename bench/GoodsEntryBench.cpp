/*
 * Times the goods movement screen in two ways: barcodes typed key by key into its grid, and one
 * busy account loaded with its earlier movements. Both benchmarks begin with openBusyCompany,
 * which prepares a private copy of the large company once per process and opens it on each call as
 * the global dbAktifFirma. A run that got its company closes its screens and then that database at
 * the end, so the next benchmark starts without either. The scans use another account than the
 * busy one, and their time runs until the line's name shows, not just until the keys are
 * delivered.
 */
#include "LargeCompany.h"

#include "goods/LineGrid.h"
#include "goods/frmMalHareket.h"
#include "platform/dao/Dates.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "Measure.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const QString kBusyAccount = QStringLiteral("YOGUN");

// The large company with one more account that has 2,000 earlier movements: 100 sales of 10 lines
// and 1,000 payments. Copied once and opened as the active company.
bool openBusyCompany()
{
    // Static, so that the copied file outlives this call and serves later benchmarks; the folder
    // is removed when the process ends.
    static QTemporaryDir dir;
    // The lambda runs on the first call only. Its result is kept either way: after a failed copy
    // or insert, later calls return false without trying again.
    static bool ready = [] {
        const QString path = dir.filePath(QStringLiteral("GOODS.mdb"));
        if (!QFile::copy(bench::largeCompanyPath(), path))
            return false;
        dao::Database db = dao::Database::open(path);
        dao::Transaction tx(db);
        bool ok = db.execute("INSERT INTO tblCari (CariID, Adi, FiyatGrubu, Silindi) VALUES (?, 'YOĞUN ÇİFTÇİ', '2', 0)",
                             {kBusyAccount});
        // Document ids are given here, not by the database, because the lines below need them. In
        // the default company the highest id is 50072, so the new documents get 50073 to 50172.
        const qint64 first = db.scalar("SELECT MAX(HareketID) FROM tblMalHareketUst").asLong() + 1;
        // The fixed seed gives the same cards, quantities and prices in every process, which keeps
        // runs comparable.
        QRandomGenerator r(2026);
        for (int d = 0; ok && d < 100; ++d) {
            const QString day = dao::isoDate(QDate(2025, 1, 1).addDays(d * 7));
            ok = db.execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Tarih, Cikis, OdemeTipi) VALUES (?, ?, 1, ?, 1, 'AÇIK HESAP')",
                            {first + d, kBusyAccount, day});
            // bounded(20000) gives 0 to 19999, so the card number is 1 to 20000, padded to ten
            // digits behind 869: card 42 becomes 8690000000042, the form the generated stock cards
            // have.
            for (int l = 0; ok && l < 10; ++l)
                ok = db.execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, FiyatSeviyesi, Fiyat, Kdv, KDVDahil, SarjNo) "
                                "VALUES (?, ?, ?, 2, ?, 18, 1, 'S1')",
                                {first + d, QStringLiteral("869%1").arg(1 + r.bounded(20000), 10, 10, QLatin1Char('0')),
                                 1 + r.bounded(5), QVariant::fromValue(dao::Currency::fromUnits(10 + r.bounded(90)))});
        }
        // p / 2 puts two payments on each day, 500 days from 2 January 2025.
        for (int p = 0; ok && p < 1000; ++p)
            ok = db.execute("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, KasaID, Cikis, Tipi, TahsilatTarihi) "
                            "VALUES (?, ?, ?, 0, 1, 0, 0, ?)",
                            {dao::isoDate(QDate(2025, 1, 2).addDays(p / 2)), kBusyAccount,
                             QVariant::fromValue(dao::Currency::fromUnits(25)), dao::isoDate(QDate(2025, 1, 2).addDays(p / 2))});
        return ok && tx.commit();
    }();
    if (!ready)
        return false;
    // Opened on every call, not just the first, since each benchmark closes dbAktifFirma when it
    // ends.
    dbAktifFirma = dao::Database::open(dir.filePath(QStringLiteral("GOODS.mdb")));
    return dbAktifFirma.isOpen();
}


// Keys as the scanner types them, each to whatever has the focus on the screen.
void typeKeys(frmMalHareket* f, const QString& keys)
{
    for (QChar c : keys) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.unicode());
        // Asked for anew at each character, as handling the one before may have moved the focus.
        QWidget* target = f->focusWidget() ? f->focusWidget() : f;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // sendEvent returns only after the widget has handled the key, so that work falls inside
        // the caller's measured time.
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

} // namespace

// One barcode scanned into the next line: the keys, the card look-up, the batch choice, the line's
// total and the running totals of the screen.
static void BM_GoodsEntryScan(benchmark::State& state)
{
    if (!openBusyCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto f = Screens::get<frmMalHareket>();
    f->Show();
    f->LoadAccount(QStringLiteral("C00042"));
    QRandomGenerator r(7);
    std::vector<double> scans;
    for (auto _ : state) {
        state.PauseTiming();
        // Runs with the timer paused. From row 250 on the grid is set up again, and if the cursor
        // is still out of range it goes to cell 1,1, so a scan starts between rows 1 and 249.
        if (f->Grid->Row() >= 250)
            f->GridTasarla();
        if (f->Grid->Row() >= 250 || f->Grid->Row() < 1)
            f->Grid->setCell(1, 1);
        // Kept before typing, because the Return may move the cursor on; the wait below must watch
        // the row that was scanned into.
        const int row = f->Grid->Row();
        const QString code = QStringLiteral("869%1").arg(1 + r.bounded(20000), 10, 10, QLatin1Char('0'));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        typeKeys(f, code + QLatin1Char('\r'));
        // The line is complete once its name shows; on a busy machine that may take a few turns of
        // the event loop.
        const QDeadlineTimer deadline(10000);
        // The name is tested before any turn of the event loop, so a line completed while the
        // Return was handled adds no waiting to its time.
        while (f->Grid->TextMatrix(row, 2).isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        scans.push_back(double(t.nsecsElapsed()) / 1e6);
        if (f->Grid->TextMatrix(row, 2).isEmpty()) {
            // Left with break, not return, so that the counters are still set and the screens and
            // the database still closed.
            state.SkipWithError("the scanned line was not completed within 10 s");
            break;
        }
    }
    state.counters["scan_median_ms"] = bench::median(scans);
    state.counters["scan_max_ms"] = scans.empty() ? 0 : *std::max_element(scans.begin(), scans.end());
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_GoodsEntryScan)->Unit(benchmark::kMillisecond)->Iterations(200);

// Loading an account with 2,000 earlier movements: the card, the balance, the earlier movements and
// their totals.
static void BM_GoodsEntryLoadAccount(benchmark::State& state)
{
    if (!openBusyCompany()) {
        state.SkipWithError("no large company");
        return;
    }
    auto f = Screens::get<frmMalHareket>();
    f->Show();
    std::vector<double> loads;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        f->LoadAccount(kBusyAccount);
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        // 100 sales of 10 lines and 1,000 payments make 2,000 records; any other count means the
        // time belongs to a different amount of work.
        if (f->datDefter->recordCount() != 2000) {
            state.SkipWithError("the earlier movements are not all there");
            break;
        }
    }
    state.counters["load_median_ms"] = bench::median(loads);
    bench::closeScreens();
    dbAktifFirma.close();
}
BENCHMARK(BM_GoodsEntryLoadAccount)->Unit(benchmark::kMillisecond)->Iterations(20);
