#include "LargeCompany.h"

#include "accounts/frmCariBul.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "cashbank/frmBankaDefteri.h"
#include "cashbank/frmKasaIslemleri.h"
#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmStokBul.h"
#include "stockreports/frmStokDefteri.h"
#include "tests/support/TourData.h"
#include "shell/mdlVeritabani.h"
#include "yearend/frmFirmaAktarim.h"
#include "Measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The large company with 20,000 warehouse transfers added, copied once.
QString listCompanyPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString target = dir.filePath(QStringLiteral("LISTS.mdb"));
        if (!QFile::copy(bench::largeCompanyPath(), target))
            return QString();
        dao::Database db = dao::Database::open(target);
        dao::Transaction tx(db);
        const bool ok = db.execute(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
            "INSERT INTO tblDepoIslem (Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
            "SELECT date('2024-01-01', '+' || (i % 700) || ' days'), 1 + i % 3, 2 + i % 3, "
            "'869' || substr('0000000000' || (1 + i % 20000), -10), 10000 * (1 + i % 50), 'AKTARMA ' || i FROM n");
        return ok && tx.commit() ? target : QString();
    }();
    return path;
}

// The tour's data has two or three rows a list. Each list gets forty more, so that the small
// company's first screen is as full as the large one's and the two differ only in the data behind.
bool fillScreenful(dao::Database& db)
{
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QStringList statements{
        n.arg(40) + "INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Silindi) "
                    "SELECT '86900020000' || substr('0' || i, -2), 'EGE ZİRAİ', 'İLAÇ ' || i, 'FUNGİSİT', 'ADET', 18, 0, "
                    "10000 * i, 15000 * i, 0 FROM n",
        n.arg(40) + "INSERT INTO tblCari (CariID, Adi, Grup, Tipi, FiyatGrubu, GunlukFaiz, Silindi) "
                    "SELECT 'K' || substr('000' || i, -4), 'ÇİFTÇİ ' || i || ' İŞLETMESİ', 'MÜŞTERİ', 'MÜŞTERİ', '1', 0.1, 0 FROM n",
        n.arg(8) + "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, KasaID, Tarih, FaturaNo, Vade, Cikis, OdemeTipi, "
                   "Pesinat, Resmi) SELECT 100 + i, 'C0001', 1, 1, date('2026-03-01', '+' || i || ' days'), 'S-' || i, "
                   "date('2026-04-01', '+' || i || ' days'), i % 4 <> 0, 'AÇIK HESAP', 0, 1 FROM n",
        n.arg(40) + "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, FiyatSeviyesi, Fiyat, Kdv, KDVDahil, Miadi, SarjNo) "
                    "SELECT 101 + (i - 1) / 5, '86900020000' || substr('0' || i, -2), 1 + i % 7, 1, 15000 * i, 18, 0, '01.03.2028', "
                    "'S' || i FROM n",
        n.arg(20) + "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, Aciklama, KasaID, Cikis, Tipi) "
                    "SELECT date('2026-03-01', '+' || i || ' days'), 'C0001', 25000 * i, date('2026-05-01', '+' || i || ' days'), "
                    "NULL, 'TAHSİLAT', 1, i % 2, i % 3 FROM n",
        n.arg(40) + "INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Aciklama, Gelir, Gider) "
                    "SELECT 1, date('2026-03-01', '+' || i || ' days'), CASE WHEN i % 2 THEN 'GELİR' ELSE 'GİDER' END, 'MASRAF', "
                    "CASE WHEN i % 2 THEN 10000 * i ELSE 0 END, CASE WHEN i % 2 THEN 0 ELSE 10000 * i END FROM n",
        n.arg(40) + "INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi) "
                    "SELECT date('2026-03-01', '+' || i || ' days'), 1, CASE WHEN i % 2 THEN 30000 * i ELSE 0 END, "
                    "CASE WHEN i % 2 THEN 0 ELSE 30000 * i END, 0, 'HAVALE', i % 2 FROM n",
        n.arg(40) + "INSERT INTO tblDepoIslem (Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
                    "SELECT date('2026-03-01', '+' || i || ' days'), 1, 2, '86900020000' || substr('0' || i, -2), 10000 * i, "
                    "'AKTARMA ' || i FROM n",
    };
    dao::Transaction tx(db);
    for (const QString& sql : statements)
        if (!db.execute(sql))
            return false;
    return tx.commit();
}

// The small company: the screen tours' data with a screenful of rows in each list.
QString smallCompanyPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString target = dir.filePath(QStringLiteral("SMALL.mdb"));
        if (!dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/company.sql"), target).ok())
            return QString();
        dao::Database db = dao::Database::open(target);
        return db.isOpen() && tour::fillCompany(db) && fillScreenful(db) ? target : QString();
    }();
    return path;
}

// Opens path as the active company.
bool openCompany(const QString& path)
{
    if (path.isEmpty())
        return false;
    dbAktifFirma = dao::Database::open(path);
    return dbAktifFirma.isOpen();
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

using bench::median;

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The grid as the dealer sees it: pending events handled and the viewport painted, which reads
// the rows it shows.
void showGrid(data::DataGrid* grid)
{
    // A list's read that goes on off the screens' thread ends first.
    QElapsedTimer waited;
    waited.start();
    while (data::Work::running() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    grid->viewport()->repaint();
}

struct ListScreen {
    data::DataGrid* grid = nullptr;
    data::RecordSource* source = nullptr;
};

// A screen that reads its list when its window becomes active, once it has read it.
ListScreen openedOnActivation(data::DataGrid* grid, data::RecordSource* source)
{
    QElapsedTimer waited;
    waited.start();
    // One pass of the event loop at a time: what the screen leaves for after its paint is not
    // part of its first screen.
    while (!source->isOpen() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ListScreen{grid, source};
}

// A list screen opened as the dealer opens it; account: the account whose ledger a ledger shows.
using ListOpener = std::function<ListScreen(const QString& account)>;

// The screen opened until its first screenful is painted, in ms; -1 when it did not open.
double firstScreenMs(const ListOpener& open, const QString& account, ListScreen* opened)
{
    QElapsedTimer t;
    t.start();
    *opened = open(account);
    if (!opened->grid || !opened->source || !opened->source->isOpen())
        return -1;
    showGrid(opened->grid);
    return msSince(t);
}

void closeListScreens()
{
    Screens::destroyAll();
    QCoreApplication::processEvents();
}

struct SortTimes {
    double first = 0;
    double last = 0;
    QString firstColumn;
    QString lastColumn;
};

// Each shown column's header clicked in turn on the screen opened as the dealer opens it: the first
// screen in that order, then the last (Ctrl+End), each until painted; the slowest column of each.
// A header whose click sorts nothing costs next to nothing.
SortTimes worstSorts(const ListOpener& open, const QString& account)
{
    SortTimes worst;
    ListScreen s;
    if (firstScreenMs(open, account, &s) < 0)
        return worst;
    // The list's totals and count, read once after its first screen, are not part of a sort.
    s.source->moveLast();
    showGrid(s.grid);
    for (int column = 0; column < s.grid->gridModel()->columnCount(); ++column) {
        if (s.grid->isColumnHidden(column))
            continue;
        QElapsedTimer t;
        t.start();
        emit s.grid->HeadClick(column);
        showGrid(s.grid);
        const double first = msSince(t);
        t.restart();
        s.source->moveLast();
        showGrid(s.grid);
        const double last = msSince(t);
        if (first > worst.first)
            worst.first = first, worst.firstColumn = s.grid->columnHeader(column);
        if (last > worst.last)
            worst.last = last, worst.lastColumn = s.grid->columnHeader(column);
    }
    closeListScreens();
    return worst;
}

// Opens a list screen as the dealer does (first_screen_ms: until its first screenful is painted),
// moves to its last row (last_row_ms), and runs the list's own statement alone to its 100th row
// (statement_first_rows_ms). rss_growth_mb: resident memory gained from before the opening to after
// the move to the last row, at most (the first opening: later ones reuse the memory freed).
// worst_sort_first_ms and worst_sort_last_ms: the first and the last screen under the list's
// slowest sortable column (its header in the label).
// The same screen opened on the small company (first_screen_small_ms) tells whether the list's
// cost grows with the company: size_ratio = first_screen_ms / first_screen_small_ms.
void runListBench(benchmark::State& state, const ListOpener& open)
{
    if (!openCompany(listCompanyPath())) {
        state.SkipWithError("no large company");
        return;
    }
    std::vector<double> first, last, statement, growth;
    int rows = 0;
    for (auto _ : state) {
        const double before = residentMb();
        ListScreen s;
        const double ms = firstScreenMs(open, QString::fromLatin1(bench::BigAccount), &s);
        if (ms < 0) {
            state.SkipWithError("the list did not open");
            break;
        }
        first.push_back(ms);
        QElapsedTimer t;
        t.start();
        s.source->moveLast();
        showGrid(s.grid);
        last.push_back(msSince(t));
        growth.push_back(residentMb() - before);
        state.PauseTiming();
        rows = s.source->absolutePosition() + 1;
        const QString sql = s.source->recordset().sql();
        const dao::Params params = s.source->recordset().params();
        closeListScreens();
        t.restart();
        dao::Query q = dbAktifFirma.query(sql, params);
        for (int i = 0; i < 100 && q.next(); ++i) {
        }
        statement.push_back(msSince(t));
        state.ResumeTiming();
    }
    const SortTimes sorts = worstSorts(open, QString::fromLatin1(bench::BigAccount));
    bench::closeScreens();
    dbAktifFirma.close();

    std::vector<double> small;
    if (openCompany(smallCompanyPath())) {
        for (int i = 0; i < 5; ++i) {
            ListScreen s;
            small.push_back(firstScreenMs(open, QStringLiteral("C0001"), &s));
            closeListScreens();
        }
    }
    bench::closeScreens();
    dbAktifFirma.close();
    if (small.empty() || *std::min_element(small.begin(), small.end()) < 0) {
        state.SkipWithError("the list did not open on the small company");
        return;
    }

    const double firstMs = median(first), statementMs = median(statement), smallMs = median(small);
    state.counters["rows"] = rows;
    state.counters["first_screen_ms"] = firstMs;
    state.counters["first_screen_small_ms"] = smallMs;
    state.counters["size_ratio"] = smallMs > 0 ? firstMs / smallMs : 0;
    state.counters["last_row_ms"] = median(last);
    state.counters["statement_first_rows_ms"] = statementMs;
    state.counters["first_screen_to_statement"] = statementMs > 0 ? firstMs / statementMs : 0;
    state.counters["rss_growth_mb"] = growth.empty() ? 0 : *std::max_element(growth.begin(), growth.end());
    state.counters["worst_sort_first_ms"] = sorts.first;
    state.counters["worst_sort_last_ms"] = sorts.last;
    state.SetLabel(QStringLiteral("slowest sort: %1 / %2").arg(sorts.firstColumn, sorts.lastColumn).toStdString());
}

struct ListCase {
    const char* name;
    ListOpener open;
};

// Each list screen opened as the dealer opens it: the stock movement ledger over every goods line,
// in its own order and sorted by date (a click on the date header), the two finders, the account
// ledger of the busiest account, the cash and bank ledgers with no criteria and the warehouse
// transfer ledger.
const std::vector<ListCase> kLists = {
    {"BM_List_frmStokDefteri", [](const QString&) { auto f = Screens::get<frmStokDefteri>(); f->Show(); return ListScreen{f->grStok, f->datDefter}; }},
    {"BM_List_frmStokDefteri_Tarih",
     [](const QString&) {
         auto f = Screens::get<frmStokDefteri>();
         f->Show();
         emit f->grStok->HeadClick(0);
         return ListScreen{f->grStok, f->datDefter};
     }},
    {"BM_List_frmStokBul", [](const QString&) { auto f = Screens::get<frmStokBul>(); f->Show(); return ListScreen{f->grStok, f->datStok}; }},
    {"BM_List_frmCariBul", [](const QString&) { auto f = Screens::get<frmCariBul>(); f->Show(); return ListScreen{f->grCari, f->datCari}; }},
    {"BM_List_frmCariHesapDefteriGenel",
     [](const QString& account) {
         auto f = Screens::get<frmCariHesapDefteriGenel>();
         f->Show();
         f->LoadAccount(account);
         return ListScreen{f->grCari, f->datDefter};
     }},
    {"BM_List_frmKasaIslemleri", [](const QString&) { auto f = Screens::get<frmKasaIslemleri>(); f->Show(); return ListScreen{f->grKasa, f->datKasa}; }},
    {"BM_List_frmBankaDefteri",
     [](const QString&) {
         auto f = Screens::get<frmBankaDefteri>();
         f->Show();
         return openedOnActivation(f->grKasa, f->datDefter);
     }},
    {"BM_List_frmDepoDefteri", [](const QString&) { auto f = Screens::get<frmDepoDefteri>(); f->Show(); return openedOnActivation(f->grDepo, f->datDefter); }},
};

// A finder on the large company as the dealer works it: the first and the second typed character
// on the name column (type_ahead_first_ms, type_ahead_next_ms), then a click on the name header
// (sort_name_ms) and on another text column's header (sort_other_ms), each until the grid is painted;
// of the latter, the list statement alone to its first 128 rows (sort_other_page_ms) and its count
// (sort_other_count_ms).
struct FinderCase {
    const char* name;
    std::function<FinderScreen*()> open;
    int nameColumn;
    int otherColumn;
    int firstKey;
    int nextKey;
};

void runFinderBench(benchmark::State& state, const FinderCase& c)
{
    if (!openCompany(listCompanyPath())) {
        state.SkipWithError("no large company");
        return;
    }
    std::vector<double> first, next, sortName, sortOther, firstPage, count;
    auto timed = [](std::vector<double>& into, FinderScreen* f, const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        step();
        showGrid(f->grid);
        into.push_back(msSince(t));
    };
    for (auto _ : state) {
        state.PauseTiming();
        FinderScreen* f = c.open();
        while (f->tmrFormInitalize->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        showGrid(f->grid);
        f->grid->setCol(c.nameColumn);
        state.ResumeTiming();
        timed(first, f, [&] { f->SendKey(c.firstKey); });
        timed(next, f, [&] { f->SendKey(c.nextKey); });
        f->SendKey(KeyF10); // the search no longer applies
        timed(sortName, f, [&] { emit f->grid->HeadClick(c.nameColumn); });
        timed(sortOther, f, [&] { emit f->grid->HeadClick(c.otherColumn); });
        state.PauseTiming();
        {
            QElapsedTimer t;
            t.start();
            dao::Query q = dbAktifFirma.query(f->source->recordset().sql(), f->source->recordset().params());
            for (int i = 0; i < 128 && q.next(); ++i) {
            }
            firstPage.push_back(msSince(t));
            t.restart();
            benchmark::DoNotOptimize(dbAktifFirma.scalar("SELECT COUNT(*) FROM (" + f->source->recordset().sql() + ")", f->source->recordset().params()).asLong());
            count.push_back(msSince(t));
        }
        state.counters["rows"] = f->source->recordCount();
        Screens::destroyAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["type_ahead_first_ms"] = median(first);
    state.counters["type_ahead_next_ms"] = median(next);
    state.counters["sort_name_ms"] = median(sortName);
    state.counters["sort_other_ms"] = median(sortOther);
    state.counters["sort_other_page_ms"] = median(firstPage);
    state.counters["sort_other_count_ms"] = median(count);
    bench::closeScreens();
    dbAktifFirma.close();
}

const FinderCase kFinders[] = {
    {"BM_Finder_frmStokBul", [] { auto f = Screens::get<frmStokBul>(); f->Show(); return static_cast<FinderScreen*>(f); }, 2, 1,
     222 /* İ */, 'L'},
    {"BM_Finder_frmCariBul", [] { auto f = Screens::get<frmCariBul>(); f->Show(); return static_cast<FinderScreen*>(f); }, 1, 8,
     220 /* Ç */, 222 /* İ */},
};

// The peak resident memory of this process so far, in MB.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

constexpr const char* kSessionVariable = "VELMORA_BENCH_SESSION";

// One program through a dealer's session on the large company (run in a process of its own, so that
// its peak memory is the session's alone): every list opened and sorted by each of its columns, each
// sort to its last row; the year-end screen's lists filled and read to their ends; then the exit's
// maintenance. peak_rss_mb: the process's peak resident memory; session_s: how long it took.
void BM_SessionPeakRss(benchmark::State& state)
{
    double peak = 0, seconds = 0;
    for (auto _ : state) {
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSessionVariable), QStringLiteral("1"));
        session.setProcessEnvironment(env);
        session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        session.start(QCoreApplication::applicationFilePath(), {});
        if (!session.waitForFinished(-1) || session.exitCode() != 0) {
            state.SkipWithError("the session failed");
            return;
        }
        seconds = double(t.elapsed()) / 1000.0;
        const QList<QByteArray> out = session.readAllStandardOutput().trimmed().split('\n');
        peak = out.isEmpty() ? 0 : out.last().toDouble();
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["session_s"] = seconds;
}
BENCHMARK(BM_SessionPeakRss)->Unit(benchmark::kSecond)->Iterations(1);

const bool kListsRegistered = [] {
    for (const ListCase& c : kLists)
        benchmark::RegisterBenchmark(c.name, [open = c.open](benchmark::State& state) { runListBench(state, open); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    for (const FinderCase& c : kFinders)
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { runFinderBench(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    return true;
}();

} // namespace

namespace bench {

bool sessionRequested()
{
    return qEnvironmentVariableIsSet(kSessionVariable);
}

int runSession()
{
    ui::script::setEnabled(true); // a message on the way (a column that cannot be sorted) is answered, not waited on
    if (!openCompany(listCompanyPath()))
        return 1;
    for (const ListCase& c : kLists) {
        ListScreen s;
        if (firstScreenMs(c.open, QString::fromLatin1(BigAccount), &s) < 0)
            return 2;
        for (int column = 0; column < s.grid->model()->columnCount(); ++column) {
            if (s.grid->isColumnHidden(column))
                continue;
            emit s.grid->HeadClick(column);
            showGrid(s.grid);
            s.source->moveLast();
            showGrid(s.grid);
        }
        closeListScreens();
        std::fprintf(stderr, "%s sorted: peak %.1f MB\n", c.name, peakResidentMb());
    }
    {
        frmFirmaAktarim* f = Screens::get<frmFirmaAktarim>();
        f->Show();
        f->optOptions[0]->click(); // every option ticked: both lists filled
        for (QTableView* grid : {f->msCariGrid, f->msIlacGrid}) {
            f->tsTabs->setCurrentIndex(grid == f->msCariGrid ? 0 : 1);
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 1));
            const auto press = [grid](int key, Qt::KeyboardModifiers modifiers) {
                QKeyEvent event(QEvent::KeyPress, key, modifiers);
                QCoreApplication::sendEvent(grid, &event);
                QCoreApplication::processEvents();
            };
            for (int page = 0; page < 50; ++page) // the dealer pages down through the list
                press(Qt::Key_PageDown, Qt::NoModifier);
            press(Qt::Key_End, Qt::ControlModifier);
        }
        closeListScreens();
    }
    std::fprintf(stderr, "year-end lists: peak %.1f MB\n", peakResidentMb());
    closeScreens();
    static_cast<void>(ExitMaintenance(dbAktifFirma, true));
    dbAktifFirma.close();
    std::printf("%.1f\n", peakResidentMb());
    return 0;
}

} // namespace bench
