#include "platform/report/ReportControl.h"

#include "platform/data/LongWork.h"

#include "platform/dao/Database.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportMessage.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QDir>
#include <QFileInfo>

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
    if (!r.ok())
        reportMessage(r.message);
    return r;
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
    ReportDefinition def;
    QString error;
    if (!loadReportDefinition(reportFile, def, &error))
        return failure(ReportResult::DefinitionInvalid, error);

    if (m_dataFile.trimmed().isEmpty())
        return failure(ReportResult::DataFileInvalid, QStringLiteral("Raporun veri dosyası belirtilmemiş."));
    dao::OpenError openError;
    dao::Database db = dao::Database::open(localPath(m_dataFile), &openError, dao::Database::NoCheck);
    if (!db.isOpen())
        return failure(ReportResult::DataFileInvalid,
                       QStringLiteral("Raporun veri dosyası açılamadı: %1\n%2").arg(m_dataFile, openError.message));
    ReportData data;
    bool missingField = false;
    bool fetched = false;
    // The report reads through a connection of its own: on a thread of its own, while the windows paint.
    data::LongWork().inThread([&] { fetched = fetchReportData(db, def, data, &error, &missingField); });
    if (!fetched)
        return failure(missingField ? ReportResult::FieldMissing : ReportResult::DataSourceFailed, error);
    db = dao::Database();

    LayoutOptions options = m_options;
    options.printDate = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    ReportDocument doc = layoutReport(def, data, formulas, options);

    switch (m_destination) {
    case Destination::File:
        if (m_printFile.trimmed().isEmpty())
            return failure(ReportResult::OutputFailed, QStringLiteral("Raporun yazılacağı dosyanın adı belirtilmemiş."));
        if (!writePdf(doc, localPath(m_printFile), &error))
            return failure(ReportResult::OutputFailed, error);
        break;
    case Destination::Printer:
        if (!printWhereChosen(doc, &error))
            return failure(ReportResult::OutputFailed, error);
        break;
    case Destination::Window: {
        auto* preview = new ReportPreview(doc);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        if (!m_windowTitle.isEmpty())
            preview->setWindowTitle(m_windowTitle);
        if (m_windowState == PreviewState::Maximized)
            preview->showMaximized();
        else if (m_windowState == PreviewState::Minimized)
            preview->showMinimized();
        else
            preview->show();
        m_preview = preview;
        break;
    }
    }
    ReportResult r;
    r.pages = int(doc.pages.size());
    m_lastDocument = std::move(doc);
    return r;
}

} // namespace report
