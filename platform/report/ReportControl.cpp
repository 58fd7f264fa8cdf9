#include "platform/report/ReportControl.h"

#include "platform/data/LongWork.h"

#include "platform/dao/Database.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportMessage.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace report {

namespace {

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
    ReportResult r = produce();
    if (!r.ok() && r.code != ReportResult::Stopped)
        reportMessage(r.message);
    return r;
}

ReportControl::~ReportControl()
{
    QObject::disconnect(m_released);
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

ReportResult ReportControl::produce()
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
    const failure::Result<ReportDefinition> loaded = loadReportDefinition(reportFile);
    if (!loaded.ok())
        return failure(ReportResult::DefinitionInvalid, loaded.error());
    const ReportDefinition& def = loaded.value();

    if (m_dataFile.trimmed().isEmpty())
        return failure(ReportResult::DataFileInvalid, QStringLiteral("Raporun veri dosyası belirtilmemiş."));
    dao::OpenError openError;
    dao::Database db = dao::Database::open(localPath(m_dataFile), &openError, dao::Database::NoCheck);
    if (!db.isOpen())
        return failure(ReportResult::DataFileInvalid,
                       QStringLiteral("Raporun veri dosyası açılamadı: %1\n%2").arg(m_dataFile, openError.message));
    // The rows are read on a thread of their own, through the report's own connection, while the
    // pages are counted here as they come, in steps: the windows paint, the bar moves, Esc stops.
    auto data = std::make_shared<ReportData>();
    LayoutOptions options = m_options;
    options.printDate = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    ReportDocument doc = startLayout(def, data, formulas, options);
    m_lastDocument = {};
    bool missingField = false;
    failure::Result<> fetched;
    std::atomic<bool> read{false};
    std::thread reader([&] {
        fetched = fetchReportData(db, def, *data, &missingField);
        read = true;
    });
    QPointer<ReportPreview> preview;
    bool openedPreview = false;
    bool counted = false;
    {
        data::LongWork work;
        counted = work.steps([&] {
            // A failed read, or the preview closed meanwhile, ends it.
            if ((read && !fetched.ok()) || (preview.isNull() != !openedPreview) || (preview && !preview->isVisible()))
                return false;
            const bool more = doc.count(25);
            if (m_destination == Destination::Window && !openedPreview && data->rows.started()) {
                preview = openPreview(doc);
                openedPreview = true;
            }
            // How far: the rows counted of those read, once the read has ended.
            if (preview)
                preview->pagesCounted(doc.rowsCounted(), data->rows.complete() ? data->rows.size() : 0);
            return more;
        });
    }
    if (!counted)
        data->rows.requestStop();
    reader.join();
    db = dao::Database();
    if (!fetched.ok() || !counted) {
        if (preview)
            preview->close();
        doc = {};
        data.reset();
        releaseMemory();
        if (!fetched.ok())
            return failure(missingField ? ReportResult::FieldMissing : ReportResult::DataSourceFailed, fetched.error());
        return failure(ReportResult::Stopped, {});
    }

    switch (m_destination) {
    case Destination::File: {
        if (m_printFile.trimmed().isEmpty())
            return failure(ReportResult::OutputFailed, QStringLiteral("Raporun yazılacağı dosyanın adı belirtilmemiş."));
        data::LongWork work;
        const failure::Result<bool> written = writePdf(doc, localPath(m_printFile), [&work](int done, int count) {
            work.progress(done, count);
            return !work.stopRequested();
        });
        if (!written.ok())
            return failure(ReportResult::OutputFailed, written.error());
        if (!written.value())
            return failure(ReportResult::Stopped, {});
        break;
    }
    case Destination::Printer: {
        data::LongWork work;
        work.holdEscape();
        const failure::Result<> printed = printWhereChosen(doc, [&work](int done, int count) {
            work.progress(done, count);
            return true;
        });
        if (!printed.ok())
            return failure(ReportResult::OutputFailed, printed.error());
        break;
    }
    case Destination::Window:
        if (!preview)
            preview = openPreview(doc);
        preview->pagesCounted(1, 1);
        break;
    }
    ReportResult r;
    r.pages = doc.pageCount();
    m_lastDocument = std::move(doc);
    return r;
}

} // namespace report
