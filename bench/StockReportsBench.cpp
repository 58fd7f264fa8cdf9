/*
 * Times two heavy stock jobs on a private copy of the large company: loading the ledger screen
 * with every goods line, and writing one year's transfer file. Each benchmark opens its copy
 * through openCompany, which sets the global dbAktifFirma that the later statements run on, and
 * closes it at the end. After the timed loop, each also times plainer database work on the same
 * data, so the cost of the statements can be told from the cost of what is built on them. The
 * results leave as counters on the benchmark state.
 */
#include "LargeCompany.h"

#include "platform/data/RecordSource.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/mdlAktarim.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The caller owns dir and must keep it alive while the database is open, since the copy is deleted
// with it. QFile::copy does not overwrite, so a second call with the same dir returns false.
bool openCompany(QTemporaryDir& dir)
{
    if (!QFile::copy(bench::largeCompanyPath(), dir.filePath("BIG.mdb")))
        return false;
    dbAktifFirma = dao::Database::open(dir.filePath("BIG.mdb"));
    return dbAktifFirma.isOpen();
}

} // namespace

// The stock movement ledger opened with no criteria: every goods line of the large company in the
// grid with the three totals (the screen's load, list and totals together).
static void BM_StokDefteriAllLines(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!openCompany(dir)) {
        state.SkipWithError("no large company");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        auto ledger = Screens::get<frmStokDefteri>();
        ledger->Load();
        rows = ledger->datDefter->recordCount();
        benchmark::DoNotOptimize(rows);
        // Taking the screen down stays outside the measured time. The row count was read before
        // this, while the screen still existed.
        state.PauseTiming();
        Screens::destroyAll();
        state.ResumeTiming();
    }
    // The parts: the totals statement, and the list statement read to its last row.
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(StokDefteriToplamlari(dbAktifFirma, {}).ok());
    state.counters["totals_ms"] = double(t.nsecsElapsed()) / 1e6;
    // Restarting the clock keeps the totals' time out of list_query_ms.
    t.restart();
    dao::Query q = dbAktifFirma.query(StokDefteriSql({}));
    int read = 0;
    while (q.next())
        ++read;
    state.counters["list_query_ms"] = double(t.nsecsElapsed()) / 1e6;
    state.counters["rows"] = rows;
    state.counters["limit_ms"] = 2000;
    dbAktifFirma.close();
}
BENCHMARK(BM_StokDefteriAllLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The transfer file for one year of official documents of the large company.
static void BM_AktarimDosyasiOneYear(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!openCompany(dir)) {
        state.SkipWithError("no large company");
        return;
    }
    int documents = 0;
    qint64 bytes = 0;
    std::vector<double> runs, first;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // -1 means the callback has not run yet. Later calls leave the first time in place, and a
        // run without a call records -1.
        double firstMs = -1; // until the bar's first word: the first document
        const AktarimResult r = WriteAktarimDosyasi(dbAktifFirma, dir.path(), QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2026, 1, 1),
                                                    [&](int, int) {
                                                        if (firstMs < 0)
                                                            firstMs = double(t.nsecsElapsed()) / 1e6;
                                                    });
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        first.push_back(firstMs);
        if (r.kind != AktarimResult::Written) {
            state.SkipWithError(qPrintable(r.message));
            // SkipWithError does not leave a range-for loop by itself, so the break is needed.
            break;
        }
        documents = r.documents;
        bytes = QFile(r.path).size();
    }
    // The bare read: the same documents and lines, every value written to a file as it comes, with
    // no layout.
    std::vector<double> bare;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // WriteOnly truncates the file, so each of the three passes starts from an empty one.
        QFile out(dir.filePath(QStringLiteral("bare.txt")));
        if (!out.open(QIODevice::WriteOnly))
            break;
        // The end is exclusive: a document dated 2025-12-31 with a time of day is still inside,
        // one dated 2026-01-01 is not.
        const dao::Params range{QStringLiteral("2025-01-01"), QStringLiteral("2026-01-01")};
        // Both statements share this condition and its two parameters, so they cover the same
        // documents. In SQLite the unary plus keeps the date terms from being looked up through an
        // index.
        const QString selected = QStringLiteral("u.Resmi AND +u.Tarih >= ? AND +u.Tarih < ?");
        for (const QString& sql :
             {QStringLiteral("SELECT u.HareketID, u.Cikis, c.CariID, c.Adi, c.Adres, c.Telefon, c.Fax, c.Tipi, c.UrunAdi, "
                             "c.TarlaMiktari, u.Tarih, u.FaturaNo FROM tblMalHareketUst AS u LEFT JOIN tblCari AS c "
                             "ON c.CariID = u.CariID WHERE ") + selected + QStringLiteral(" ORDER BY u.HareketID"),
              QStringLiteral("SELECT a.HareketID, a.StokID, s.Adi, s.Birimi, a.Adet, u.Urun, a.Zararli, s.AktifMadde, "
                             "s.IlacGrubu, s.Ambalaji, s.Formulasyonu, s.Firma, s.RuhsatTarihi, a.SarjNo, a.ImalTarihi "
                             "FROM (tblMalHareketUst AS u CROSS JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID) "
                             "INNER JOIN tblStok AS s ON s.StokID = a.StokID WHERE ") + selected
                  + QStringLiteral(" ORDER BY u.HareketID, a.HareketAltID")}) {
            dao::Query q = dbAktifFirma.query(sql, range);
            const int n = q.columnCount();
            while (q.next()) {
                QString line;
                for (int c = 0; c < n; ++c)
                    line += q.value(c).asString() + QLatin1Char('\t');
                out.write(line.toUtf8() + "\r\n");
            }
        }
        // Closing flushes the buffered text, so the write is counted in the pass's time.
        out.close();
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::sort(bare.begin(), bare.end());
    // The middle of the sorted times: with 90, 100 and 400 ms, index 3 / 2 = 1 gives 100, so one
    // slow run does not shift the result.
    const double file = runs.empty() ? 0 : runs[runs.size() / 2];
    const double bareMs = bare.empty() ? 0 : bare[bare.size() / 2];
    state.counters["documents"] = documents;
    state.counters["file_bytes"] = double(bytes);
    state.counters["file_median_ms"] = file;
    std::sort(first.begin(), first.end());
    state.counters["first_document_ms"] = first.empty() ? 0 : first[first.size() / 2];
    state.counters["bare_median_ms"] = bareMs;
    // A file median of 300 ms over a bare 100 ms gives 3; with no bare time the ratio is 0 instead
    // of a division by zero.
    state.counters["ratio_to_bare"] = bareMs > 0 ? file / bareMs : 0;
    state.counters["limit_ms"] = 2000;
    dbAktifFirma.close();
}
BENCHMARK(BM_AktarimDosyasiOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);
