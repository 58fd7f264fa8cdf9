#include "platform/report/ReportControl.h"

#include "platform/data/Work.h"

#include "platform/dao/Database.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportMessage.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

// The screens' thread counts pages this long at a time, then handles its events.
constexpr int kCountMs = 8;

ReportResult failure(ReportResult::Code code, const QString& message)
{
    ReportResult r;
    r.code = code;
    r.message = message;
    return r;
}

// Report files are named the Windows way ("...\Reports\rptX.rpt"); elsewhere the backslashes are folders.
QString localPath(QString path)
{
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(path))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QDir::cleanPath(path);
}

// Gives the memory of a closed report back to the system: its rows and pages are many small blocks
// that the allocator would otherwise keep for the process.
void releaseMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

bool ReportControl::setFormula(int slot, const QString& text)
{
    if (slot < 0 || slot >= FormulaSlots)
        return false;
    m_formulas[slot] = text;
    return true;
}

QString ReportControl::formula(int slot) const
{
    return slot >= 0 && slot < FormulaSlots ? m_formulas[slot] : QString();
}

bool ReportControl::running() const
{
    return m_run && data::Work::running();
}

ReportPreview* ReportControl::lastPreview() const
{
    return m_preview.data();
}

void ReportControl::reset()
{
    m_destination = Destination::Window;
    for (QString& f : m_formulas)
        f.clear();
    m_windowState = PreviewState::Maximized;
    m_querySql.clear();
}

bool ReportControl::parseFormula(const QString& text, QString& name, QString& value)
{
    const int eq = text.indexOf(QLatin1Char('='));
    name = text.left(eq).trimmed();
    if (eq < 0 || name.isEmpty())
        return false;
    value = text.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return true;
}

ReportResult ReportControl::run()
{
    // A run whose work was stopped and dropped unheard (see data::Work::stopAndWait) is over.
    if (m_run && !data::Work::running()) {
        m_counter->stop();
        m_run.reset();
    }
    ReportResult r = m_run || data::Work::busy() ? failure(ReportResult::Stopped, {}) : start();
    if (!r.ok() && r.code != ReportResult::Stopped)
        reportMessage(r.message);
    if (!r.ok())
        m_lastResult = r;
    return r;
}

ReportControl::~ReportControl()
{
    QObject::disconnect(m_released);
    // A run under way stops here: nobody is left to tell its end.
    if (m_run)
        data::Work::stopAndWait();
}

ReportPreview* ReportControl::openPreview(const ReportDocument& doc)
{
    auto* preview = new ReportPreview(doc);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // The rows and pages go with the preview: the memory goes back when it closes.
    QObject::disconnect(m_released);
    m_released = QObject::connect(preview, &QObject::destroyed, [this, pages = doc.pagination.get()] {
        if (m_lastDocument.pagination.get() == pages)
            m_lastDocument = {};
        releaseMemory();
    });
    m_preview = preview;
    if (!m_windowTitle.isEmpty())
        preview->setWindowTitle(m_windowTitle);
    if (m_windowState == PreviewState::Maximized)
        preview->showMaximized();
    else if (m_windowState == PreviewState::Minimized)
        preview->showMinimized();
    else
        preview->show();
    return preview;
}

// What a run shares with its work's thread: the work reads the rows into data and, once the
// screens' thread has counted every page, writes the printout; the screens' thread counts and
// shows the pages meanwhile.
struct ReportControl::Run {
    ReportDefinition def;
    std::shared_ptr<ReportData> data = std::make_shared<ReportData>();
    ReportDocument doc;
    Destination destination = Destination::Window;
    std::atomic<bool> readFailed{false};
    // Set by the work, read once it has ended.
    ReportResult::Code failedAs = ReportResult::Ok;
    bool missingField = false;
    std::mutex mutex;
    std::condition_variable countedChanged;
    bool counted = false;

    void setCounted()
    {
        {
            const std::lock_guard lock(mutex);
            counted = true;
        }
        countedChanged.notify_all();
    }
    // The work waits for the count, or for its stop.
    bool waitCounted(const dao::WorkState& state)
    {
        std::unique_lock lock(mutex);
        while (!counted && !state.stopped())
            countedChanged.wait_for(lock, std::chrono::milliseconds(10));
        return counted && !state.stopped();
    }
    failure::Result<> failed(ReportResult::Code code, const QString& message)
    {
        failedAs = code;
        readFailed = true;
        return failure::Failed{message};
    }
};

ReportResult ReportControl::start()
{
    Formulas formulas;
    for (int slot = 0; slot < FormulaSlots; ++slot) {
        if (m_formulas[slot].trimmed().isEmpty())
            continue;
        QString name, value;
        if (!parseFormula(m_formulas[slot], name, value))
            return failure(ReportResult::FormulaInvalid,
                           QStringLiteral("Rapor formülü hatalı (%1. sıra): %2").arg(slot).arg(m_formulas[slot]));
        formulas.insert(name.toLower(), value);
    }

    const QString reportFile = localPath(m_reportFile);
    if (m_reportFile.trimmed().isEmpty() || !QFileInfo(reportFile).isFile())
        return failure(ReportResult::ReportFileMissing, QStringLiteral("Rapor dosyası bulunamadı: %1").arg(m_reportFile));
    failure::Result<ReportDefinition> loaded = loadReportDefinition(reportFile);
    if (!loaded.ok())
        return failure(ReportResult::DefinitionInvalid, loaded.error());
    if (m_dataFile.trimmed().isEmpty())
        return failure(ReportResult::DataFileInvalid, QStringLiteral("Raporun veri dosyası belirtilmemiş."));

    auto run = std::make_shared<Run>();
    run->def = std::move(loaded).value();
    // The statement goes to the work as text.
    if (run->def.source.kind == ReportSource::Query && !m_querySql.trimmed().isEmpty()) {
        run->def.source.kind = ReportSource::Sql;
        run->def.source.text = m_querySql;
    }
    run->destination = m_destination;
    LayoutOptions options = m_options;
    options.printDate = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    run->doc = startLayout(run->def, run->data, formulas, options);
    m_lastDocument = {};
    // The rows are read on the work's thread, through the report's own connection; so is the
    // printout written, once the pages are counted here.
    const bool started = data::Work::start<void>(
        nullptr, nullptr,
        [run, path = localPath(m_dataFile), dataFile = m_dataFile, printFile = m_printFile](dao::WorkState& state) -> failure::Result<> {
            {
                dao::WorkConnection work(state, path);
                if (!work.isOpen())
                    return run->failed(ReportResult::DataFileInvalid,
                                       QStringLiteral("Raporun veri dosyası açılamadı: %1\n%2").arg(dataFile, work.openError()));
                const failure::Result<> fetched = fetchReportData(work.db(), run->def, *run->data, &run->missingField);
                if (!fetched.ok())
                    return run->failed(run->missingField ? ReportResult::FieldMissing : ReportResult::DataSourceFailed, fetched.error());
            }
            if (!run->waitCounted(state))
                return data::Work::stopped();
            switch (run->destination) {
            case Destination::File: {
                if (printFile.trimmed().isEmpty())
                    return run->failed(ReportResult::OutputFailed, QStringLiteral("Raporun yazılacağı dosyanın adı belirtilmemiş."));
                const failure::Result<bool> written = writePdf(run->doc, localPath(printFile), [&state](int done, int count) {
                    state.setProgress(done, count);
                    return !state.stopped();
                });
                if (!written.ok())
                    return run->failed(ReportResult::OutputFailed, written.error());
                if (!written.value())
                    return data::Work::stopped();
                break;
            }
            case Destination::Printer: {
                const failure::Result<> printed = printWhereChosen(run->doc, [&state](int done, int count) {
                    state.setProgress(done, count);
                    return !state.stopped();
                });
                if (printed.ended() == failure::Ended::stopped)
                    return data::Work::stopped();
                if (!printed.ok())
                    return run->failed(ReportResult::OutputFailed, printed.error());
                break;
            }
            case Destination::Window:
                break;
            }
            return {};
        },
        [this](const failure::Result<>& outcome) { finish(outcome); });
    if (!started)
        return failure(ReportResult::Stopped, {});
    m_run = run;
    m_openedPreview = false;
    m_preview = nullptr;
    // Esc in the screen the report was asked from stops it.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        data::Work::current()->hearEscapeIn(app->activeWindow());
    if (!m_counter) {
        m_counter = std::make_unique<QTimer>();
        m_counter->setInterval(0);
        QObject::connect(m_counter.get(), &QTimer::timeout, [this] { countSome(); });
    }
    m_counter->start();
    return {};
}

void ReportControl::countSome()
{
    if (!data::Work::running()) {
        m_counter->stop();
        return;
    }
    Run& run = *m_run;
    // A failed read ends the count; so does the preview closed meanwhile, which stops the run.
    if (run.readFailed) {
        m_counter->stop();
        return;
    }
    if (m_openedPreview && (!m_preview || !m_preview->isVisible())) {
        m_counter->stop();
        if (data::Work* work = data::Work::current())
            work->stop();
        return;
    }
    const bool more = run.doc.count(kCountMs);
    if (run.destination == Destination::Window && !m_openedPreview && run.data->rows.started()) {
        openPreview(run.doc);
        m_openedPreview = true;
        data::Work::current()->hearEscapeIn(m_preview);
    }
    // How far: the rows counted of those read, once the read has ended.
    if (m_preview)
        m_preview->pagesCounted(run.doc.rowsCounted(), run.data->rows.complete() ? run.data->rows.size() : 0);
    if (!more) {
        m_counter->stop();
        run.setCounted();
    }
}

void ReportControl::finish(const failure::Result<>& outcome)
{
    m_counter->stop();
    const std::shared_ptr<Run> run = std::move(m_run);
    if (!outcome.ok()) {
        if (m_preview)
            m_preview->close();
        run->doc = {};
        run->data.reset();
        releaseMemory();
        const bool stopped = outcome.ended() == failure::Ended::stopped;
        m_lastResult = failure(stopped ? ReportResult::Stopped : run->failedAs, stopped ? QString() : outcome.error());
        if (m_lastResult.code != ReportResult::Stopped)
            reportMessage(m_lastResult.message);
        return;
    }
    if (run->destination == Destination::Window) {
        // Closed as the count ended: stopped as any close during it.
        if (m_openedPreview && (!m_preview || !m_preview->isVisible())) {
            m_lastResult = failure(ReportResult::Stopped, {});
            return;
        }
        if (!m_preview)
            openPreview(run->doc);
        m_preview->pagesCounted(1, 1);
    }
    m_lastResult = {};
    m_lastResult.pages = run->doc.pageCount();
    m_lastDocument = std::move(run->doc);
}

} // namespace report
