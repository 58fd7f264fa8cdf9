#include "LargeCompany.h"

#include "platform/dao/Schema.h"
#include "platform/dao/WorkState.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Script.h"
#include "communication/frmTopluSMS.h"
#include "goods/frmMalHareketBul.h"
#include "payments/frmCekSenetIslemleri.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DatePicker.h"
#include "shell/mdlGenel.h"
#include "stock/frmStokBul.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/MdlAcilisMain.h"
#include "shell/MdlFirmaAc.h"
#include "shell/frmBackUpDatabase.h"
#include "shell/frmFirmaSec.h"
#include "shell/frmLogOut.h"
#include "shell/frmWarnings.h"
#include "stockreports/frmAktarim.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/mdlAktarim.h"
#include "yearend/frmFirmaAktarim.h"
#include "yearend/mdlDevirListeleri.h"
#include "yearend/mdlYilSonu.h"
#include "Measure.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// Works that run off the screens' thread, on a copy of the large company: the longest time the
// screens' thread goes without handling an event while each runs (held_ms), and, for those that
// Esc stops, the time from Esc to the work's end (esc_ms). Medians of the runs.

namespace {

// A copy of the large company of its own as the active company: another benchmark's copy may be
// the one open.
class Company {
public:
    explicit Company(bench::Scale scale = bench::Scale::Large) : m_scale(scale) {}
    bool open()
    {
        static bench::CompanyCopy large(QStringLiteral("ISLER"));
        static bench::CompanyCopy ten(QStringLiteral("ISLER10"), bench::Scale::TenTimesTheLines);
        bench::CompanyCopy& copy = m_scale == bench::Scale::Large ? large : ten;
        if (!copy.open())
            return false;
        if (dbAktifFirma.path() != aktifFirma.files().dbPath) {
            dbAktifFirma.close();
            return copy.open();
        }
        return true;
    }
    // Where a benchmark's own files go (a year-end run's registry and new companies).
    QString folder() const { return m_dir.path(); }
    ~Company() { data::Work::stopAndWait(); }

private:
    bench::Scale m_scale;
    QTemporaryDir m_dir;
};

using bench::median;


// Handles events until done() holds or a minute has passed.
bool handleUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool workEnded()
{
    return !data::Work::running();
}

// Esc in window, as the dealer presses it.
void pressEscape(QWidget* window)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Figures of the runs of one work.
struct Figures {
    std::vector<double> held, esc;
    void report(benchmark::State& state) const
    {
        state.counters["held_ms"] = median(held);
        if (!esc.empty())
            state.counters["esc_ms"] = median(esc);
    }
};

// Runs start (which starts the work) to the work's end; with escAfterMs, presses Esc in window
// that long after the start and times the rest.
bool measure(Figures& figures, const std::function<void()>& start, QWidget* escWindow = nullptr, int escAfterMs = 0)
{
    bench::LoopWatch held;
    held.start();
    start();
    if (escWindow) {
        QElapsedTimer since;
        since.start();
        handleUntil([&] { return workEnded() || since.elapsed() >= escAfterMs; });
        if (workEnded())
            return false;
        QElapsedTimer esc;
        esc.start();
        pressEscape(escWindow);
        if (!handleUntil(workEnded))
            return false;
        figures.esc.push_back(double(esc.nsecsElapsed()) / 1e6);
    } else if (!handleUntil(workEnded)) {
        return false;
    }
    figures.held.push_back(held.stopMs());
    return true;
}

// Scripted answers for the boxes the works ask before they start; never a window that waits.
struct Scripted {
    Scripted()
    {
        ui::script::setEnabled(true);
        ui::script::reset();
    }
    ~Scripted()
    {
        ui::script::reset();
        ui::script::setEnabled(false);
    }
};

} // namespace

// The exit maintenance from its window's first tick to its end.
static void BM_WorkExitMaintenance(benchmark::State& state)
{
    Company company;
    const Scripted scripted;
    SetQuitProgramHandler([] {});
    Figures figures;
    for (auto _ : state) {
        if (!company.open()) {
            state.SkipWithError("no large company");
            return;
        }
        bench::LoopWatch held;
        ui::script::queueModal([&](QWidget* w) {
            auto* screen = static_cast<frmLogOut*>(w);
            held.start();
            handleUntil([&] { return screen->done(); });
            figures.held.push_back(held.stopMs());
        });
        ShowLogOut();
    }
    SetQuitProgramHandler({});
    figures.report(state);
    bench::closeScreens();
}
BENCHMARK(BM_WorkExitMaintenance)->Unit(benchmark::kMillisecond)->Iterations(3);

// The backup on request: preparation and archive.
static void BM_WorkBackup(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const Scripted scripted;
    QTemporaryDir target;
    auto* screen = Screens::get<frmBackUpDatabase>();
    screen->Show();
    // Esc 100 ms into the preparation (its check and compaction), to the preparation's end.
    Figures stopped;
    screen->txtPath->setText(target.path());
    screen->lvbButtons[0]->setEnabled(true);
    if (measure(stopped, [&] { screen->lvbButtons[0]->click(); }, screen, 100))
        state.counters["preparation_esc_ms"] = median(stopped.esc);
    Figures figures;
    for (auto _ : state) {
        screen->txtPath->setText(target.path());
        screen->lvbButtons[0]->setEnabled(true);
        screen->cmdBul->setEnabled(true);
        if (!measure(figures, [&] { screen->lvbButtons[0]->click(); })) {
            state.SkipWithError("the backup did not end");
            return;
        }
    }
    figures.report(state);
    bench::closeScreens();
}
BENCHMARK(BM_WorkBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The company selection: the large company's row selected until its line is shown (its file checked),
// the longest the screens' thread goes without an event meanwhile.
static void BM_WorkCompanySelection(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const CompanyFiles files = aktifFirma.files();
    dbAktifFirma.close();
    dao::Database registry = dao::Database::open(RegistryPath());
    if (!registry.execute(QStringLiteral("INSERT OR REPLACE INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, 'BÜYÜK', '', ?, False)"),
                          {files.code, QFileInfo(files.dbPath).absolutePath() + QLatin1Char('/')})) {
        state.SkipWithError("no registry");
        return;
    }
    Figures figures;
    for (auto _ : state) {
        auto* screen = Screens::get<frmFirmaSec>();
        screen->Show();
        handleUntil([&] { return !screen->lsFirma->findItems(files.code, Qt::MatchExactly).isEmpty() && workEnded(); });
        const QList<QListWidgetItem*> row = screen->lsFirma->findItems(files.code, Qt::MatchExactly);
        if (row.isEmpty()) {
            state.SkipWithError("the company is not listed");
            break;
        }
        screen->lsFirma->setCurrentItem(nullptr);
        measure(figures, [&] { screen->lsFirma->setCurrentItem(row.first()); });
        handleUntil([&] { return screen->lblPath->text().contains(files.dbPath); });
        bench::closeScreens();
    }
    registry.execute(QStringLiteral("DELETE FROM tblFirma WHERE FirmaID = ?"), {files.code});
    figures.report(state);
}
BENCHMARK(BM_WorkCompanySelection)->Unit(benchmark::kMillisecond)->Iterations(3);

// The overdue items list from the menu: its whole fill, then Esc 50 ms into a fill.
static void BM_WorkOverdueList(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const Scripted scripted;
    Figures whole, stopped;
    for (auto _ : state) {
        auto* screen = Screens::get<frmWarnings>();
        screen->blnEditMode = true;
        if (!measure(whole, [&] {
                screen->Show();
                handleUntil([&] { return !screen->tmrInitalize->isActive(); });
            })) {
            state.SkipWithError("the list did not fill");
            return;
        }
        screen->tmrInitalize->start(0);
        handleUntil([&] { return !screen->tmrInitalize->isActive(); });
        measure(stopped, [] {}, screen->window(), 20);
        bench::closeScreens();
    }
    whole.report(state);
    state.counters["esc_ms"] = median(stopped.esc);
}
BENCHMARK(BM_WorkOverdueList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The transfer file over every date of the company.
static void BM_WorkTransferFile(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const Scripted scripted;
    auto* screen = Screens::get<frmAktarim>();
    frmAktarim::OpenFolder = [](const QString&) {};
    screen->Show();
    screen->mskText[0]->setText(QStringLiteral("01.01.2000"));
    screen->mskText[1]->setText(QStringLiteral("31.12.2099"));
    Figures figures;
    for (auto _ : state) {
        ui::script::reset();
        ui::script::queueAnswer(ui::Answer::Yes);
        if (!measure(figures, [&] { screen->cmdOlustur->click(); })) {
            state.SkipWithError("the file was not written");
            return;
        }
    }
    frmAktarim::OpenFolder = {};
    state.SetLabel((screen->lblLabels[6]->text() + QStringLiteral(" ") + ui::script::texts().join(QStringLiteral(" | "))).toStdString());
    figures.report(state);
    bench::closeScreens();
}
BENCHMARK(BM_WorkTransferFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The year-end run as its wizard runs it (the run on a work, on a connection of its own), whole
// and with Esc 500 ms in.
static void BM_WorkYearEndRun(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const QDate gun = QDate::currentDate();
    QString error = CariListesiHazirla(dbAktifFirma, false, gun).error();
    if (error.isEmpty())
        error = IlacListesiHazirla(dbAktifFirma, gun).error();
    DevirIstegi istek;
    istek.kayitDefteri = QDir(company.folder()).filePath(QStringLiteral("Firma.mdb"));
    if (!dao::createDatabaseFromSqlFile(QStringLiteral(VELMORA_SCHEMA_DIR "/registry.sql"), istek.kayitDefteri).ok()) {
        state.SkipWithError("no registry");
        return;
    }
    istek.kaydet = true;
    istek.gun = gun;
    istek.sirketAdi = QStringLiteral("BÜYÜK FİRMA");
    istek.secenekler = {true, true, true, true, true, true, true, true, true, true, true, true, true, true};
    if (error.isEmpty())
        error = DevirSatirlariniOku(dbAktifFirma, true, istek.cariler, istek.ilaclar).error();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QWidget window;
    window.show();
    Figures whole, stopped;
    int run = 0;
    QString outcome; // the last run's message
    // The lists are the work's own, as the wizard's run reads them on its work: nothing of them is
    // copied or freed on the screens' thread.
    const auto listeler = std::make_shared<const DevirIstegi>(std::move(istek));
    const auto start = [&](bool keep) {
        const QString hedef = QDir(company.folder()).filePath(QStringLiteral("YIL%1.mdb").arg(++run));
        data::Work::start<DevirSonucu>(
            &window, nullptr,
            [listeler, hedef, path = dbAktifFirma.path()](dao::WorkState& work) -> failure::Result<DevirSonucu> {
                DevirIstegi once = *listeler;
                once.hedefYol = hedef;
                once.yuzde = [&work](int yuzde) {
                    work.setProgress(yuzde, 100);
                    return !work.stopped();
                };
                once.durduruldu = [&work] { return work.stopped(); };
                dao::WorkConnection kaynak(work, path);
                return YilSonuDevri(kaynak.db(), once);
            },
            [keep, path = hedef, &outcome](const failure::Result<DevirSonucu>& r) {
                outcome = r.ok() ? r.value().message : r.error();
                if (!keep)
                    QFile::remove(path);
            });
    };
    for (auto _ : state) {
        if (!measure(whole, [&] { start(false); })) {
            state.SkipWithError("the run did not end");
            return;
        }
        measure(stopped, [&] { start(false); }, &window, 500);
    }
    state.SetLabel(outcome.toStdString());
    whole.report(state);
    state.counters["esc_ms"] = median(stopped.esc);
    bench::closeScreens();
}
BENCHMARK(BM_WorkYearEndRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The year-end screen's "Yıl Sonu Devir": both lists filled one after the other, each on a work
// into its scratch file and then shown (lists_ms, held_ms), and Esc 300 ms into the fill (esc_ms).
static void yearEndLists(benchmark::State& state, bench::Scale scale)
{
    Company company(scale);
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const Scripted scripted;
    Figures figures;
    std::vector<double> lists;
    double rows = 0;
    for (auto _ : state) {
        auto* screen = Screens::get<frmFirmaAktarim>();
        screen->Show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        if (!measure(figures, [&] { screen->optOptions[0]->click(); })) {
            state.SkipWithError("the lists were not filled");
            return;
        }
        lists.push_back(double(t.nsecsElapsed()) / 1e6);
        rows = screen->msIlacGrid->model()->rowCount();
        screen->optOptions[1]->click();
        ui::script::queueAnswer(ui::Answer::OK); // the fill stopped
        measure(figures, [&] { screen->chkChecks[frmFirmaAktarim::IlacBilgileri]->click(); }, screen, 300);
        ui::script::reset();
        bench::closeScreens();
    }
    figures.report(state);
    state.counters["lists_ms"] = median(lists);
    state.counters["stock_rows_shown"] = rows;
    state.counters["peak_rss_mb"] = bench::peakRssMb();
}

static void BM_WorkYearEndLists(benchmark::State& state)
{
    yearEndLists(state, bench::Scale::Large);
}
BENCHMARK(BM_WorkYearEndLists)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_WorkYearEndLists_TenTimesTheLines(benchmark::State& state)
{
    yearEndLists(state, bench::Scale::TenTimesTheLines);
}
BENCHMARK(BM_WorkYearEndLists_TenTimesTheLines)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// The SMS gateway on loopback (the tests' peer): each request takes the next of the answers given.
class GatewayPeer {
public:
    GatewayPeer()
    {
        m_process.start(QStringLiteral("python3"), {QStringLiteral(VELMORA_SOURCE_DIR "/tests/smsgateway/gateway_peer.py"),
                                                    QStringLiteral("--dir"), m_dir.path()});
        while (m_process.waitForStarted() && !m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~GatewayPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool up() const { return m_port > 0; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Answers (body, delay) for the next requests in turn.
    void answers(const QList<std::pair<QString, int>>& list)
    {
        QJsonArray array;
        for (const auto& [body, delay] : list)
            array.append(QJsonObject{{"status", 200}, {"body", body}, {"delay_ms", delay}});
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("answer.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(array).toJson());
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace

// Bulk SMS with a balance message to every account: the balance pass and the send to a gateway
// that answers at once (held_ms), and to one that keeps silent, Esc pressed once the balance pass
// is long over (esc_ms).
static void BM_WorkBulkSms(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    const Scripted scripted;
    GatewayPeer gateway;
    if (!gateway.up()) {
        state.SkipWithError("no gateway peer");
        return;
    }
    gateway.answers({{QStringLiteral("1500\nVELMORA!"), 0}});
    WriteProgramIni(ProgramIni::Sms::Section, ProgramIni::Sms::Adres, gateway.address());
    auto* f = Screens::get<frmTopluSMS>();
    f->Show();
    handleUntil([&] { return f->lwView->topLevelItemCount() > 0 && workEnded(); });
    f->txtSMS_1->setText(QStringLiteral("bayi"));
    f->txtSMS_2->setText(QStringLiteral("gizli"));
    f->cmdLogin->click();
    handleUntil(workEnded);
    f->optRapor[1]->setChecked(true);
    f->chkHesapAdi->setChecked(false);
    const auto send = [f] {
        int key = KeyF10;
        f->Form_KeyDown(key, 0);
    };
    Figures whole, stopped;
    for (auto _ : state) {
        gateway.answers({{QStringLiteral("QUEUE-1"), 0}, {QStringLiteral("1499\nVELMORA!"), 0}});
        ui::script::reset();
        for (ui::Answer a : {ui::Answer::Yes, ui::Answer::OK, ui::Answer::OK})
            ui::script::queueAnswer(a);
        if (!measure(whole, send)) {
            state.SkipWithError("the send did not end");
            return;
        }
        // Silent past Esc; the peer takes the next request once this one's wait is over.
        gateway.answers({{QStringLiteral("QUEUE-2"), 8000}, {QStringLiteral("1498\nVELMORA!"), 0}});
        ui::script::queueAnswer(ui::Answer::Yes);
        ui::script::queueAnswer(ui::Answer::OK);
        measure(stopped, send, f->window(), 4000);
        QThread::msleep(4500);
    }
    state.counters["accounts"] = f->lwView->topLevelItemCount();
    whole.report(state);
    state.counters["esc_ms"] = median(stopped.esc);
    bench::closeScreens();
}
BENCHMARK(BM_WorkBulkSms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stock ledger of every line, as a big list: its opening until its totals are in, Ctrl+End to
// its last line, a sort by the item's name, and Esc 20 ms into a sort by the account's name.
static void BM_WorkListStockLedger(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    Figures opening, last, sorted, stopped;
    for (auto _ : state) {
        auto* screen = Screens::get<frmStokDefteri>();
        bench::LoopWatch held;
        held.start();
        screen->Show();
        if (!handleUntil([&] { return !screen->stbBar->panelText(3).isEmpty() && workEnded(); })) {
            state.SkipWithError("the ledger's totals did not come");
            return;
        }
        opening.held.push_back(held.stopMs());
        measure(last, [&] {
            QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(screen->grStok, &ctrlEnd);
        });
        measure(sorted, [&] { emit screen->grStok->HeadClick(1); });
        measure(stopped, [&] { emit screen->grStok->HeadClick(3); }, screen->window(), 20);
        state.counters["rows"] = screen->datDefter->recordCount();
        bench::closeScreens();
    }
    opening.report(state);
    state.counters["last_held_ms"] = median(last.held);
    state.counters["sort_held_ms"] = median(sorted.held);
    if (!stopped.esc.empty())
        state.counters["esc_ms"] = median(stopped.esc);
}
BENCHMARK(BM_WorkListStockLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

// The expiry search (F6) over every line, expiring on or after a day in the middle of the
// company's years, and Esc 20 ms into the search.
static void BM_WorkListExpirySearch(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    Figures search, stopped;
    for (auto _ : state) {
        auto* screen = Screens::get<frmMiadiGecenlerRapori>();
        screen->Show();
        screen->mskTarih->setText(QStringLiteral("01.01.2027"));
        screen->cmdOlcut->setText(QStringLiteral("SONRA"));
        measure(search, [&] { screen->SendKey(KeyF6); });
        measure(stopped, [&] { screen->SendKey(KeyF6); }, screen->window(), 20);
        bench::closeScreens();
    }
    search.report(state);
    if (!stopped.esc.empty())
        state.counters["esc_ms"] = median(stopped.esc);
}
BENCHMARK(BM_WorkListExpirySearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three screens' openings, each until it is whole, the longest the screens' thread goes without an
// event: the register of every cheque and bond with its totals (cheques_held_ms); the stock finder
// until its record label is in (finder_held_ms), and a letter typed into it until its list is read
// again (key_held_ms, two letters typed at once, as a fast hand does, the finder left as a dealer
// keeps it: on the name column, zero stock hidden); and the old documents' finder over every date, F9 until its preview shows
// page 1 (old_f9_held_ms, old_f9_first_page_ms).
static void BM_WorkScreensHeld(benchmark::State& state)
{
    Company company;
    if (!company.open()) {
        state.SkipWithError("no large company");
        return;
    }
    Figures cheques, finder, key, oldF9;
    std::vector<double> firstPage;
    for (auto _ : state) {
        {
            bench::LoopWatch held;
            held.start();
            auto* screen = Screens::get<frmCekSenetIslemleri>();
            screen->Show();
            if (!handleUntil([&] { return !screen->lblNet->text().isEmpty() && workEnded(); })) {
                state.SkipWithError("the register's totals did not come");
                return;
            }
            cheques.held.push_back(held.stopMs());
            bench::closeScreens();
        }
        {
            WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::IsSifirsiz, QStringLiteral("True"));
            WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::StokListeSutun, QStringLiteral("2"));
            bench::LoopWatch held;
            held.start();
            auto* screen = Screens::get<frmStokBul>();
            screen->Show();
            if (!handleUntil([&] { return screen->lblRecords->text().startsWith(QStringLiteral("KAYIT")) && workEnded(); })) {
                state.SkipWithError("the finder's count did not come");
                return;
            }
            finder.held.push_back(held.stopMs());
            measure(key, [&] {
                screen->SendKey('A');
                screen->SendKey('L');
            });
            bench::closeScreens();
        }
        {
            auto* screen = Screens::get<frmMalHareketBul>();
            screen->Show();
            screen->dtTarih[0]->setDate(QDate(2020, 1, 1));
            emit screen->dtTarih[0]->Click();
            handleUntil(workEnded);
            bench::LoopWatch held;
            held.start();
            QElapsedTimer t;
            t.start();
            screen->SendKey(KeyF9);
            const auto pageOne = [] {
                report::ReportPreview* p = RptGenel().lastPreview();
                const QLabel* label = p ? p->findChild<QLabel*>(QStringLiteral("lblPage")) : nullptr;
                return label && label->text().startsWith(QStringLiteral("Sayfa 1 /"));
            };
            if (!handleUntil(pageOne)) {
                state.SkipWithError("no page 1");
                return;
            }
            firstPage.push_back(double(t.nsecsElapsed()) / 1e6);
            oldF9.held.push_back(held.stopMs());
            if (report::ReportPreview* p = RptGenel().lastPreview())
                p->close();
            data::Work::stopAndWait();
            bench::closeScreens();
        }
    }
    state.counters["cheques_held_ms"] = median(cheques.held);
    state.counters["finder_held_ms"] = median(finder.held);
    state.counters["key_held_ms"] = median(key.held);
    state.counters["old_f9_held_ms"] = median(oldF9.held);
    state.counters["old_f9_first_page_ms"] = median(firstPage);
}
BENCHMARK(BM_WorkScreensHeld)->Unit(benchmark::kMillisecond)->Iterations(3);
