#pragma once

#include "platform/report/ReportLayout.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

namespace report {

class ReportPreview;

// Where a run sends the report (the first output setting).
enum class Destination { Window = 0, Printer = 1, File = 2 };
// How the preview window opens (the second output setting).
enum class PreviewState { Normal = 0, Minimized = 1, Maximized = 2 };

struct ReportResult {
    enum Code { Ok = 0, FormulaInvalid, ReportFileMissing, DefinitionInvalid, DataFileInvalid, DataSourceFailed,
                FieldMissing, OutputFailed, Stopped /* Esc: no message */ };
    Code code = Ok;
    QString message;      // Turkish, as shown to the user
    int pages = 0;
    bool ok() const { return code == Ok; }
};

// The program's report control: report file, formulas by slot, data file, two output settings, run.
class ReportControl {
public:
    static constexpr int FormulaSlots = 51;   // slots 0 to 50

    ReportControl() = default;
    ~ReportControl();
    ReportControl(const ReportControl&) = delete;
    ReportControl& operator=(const ReportControl&) = delete;

    void setReportFileName(const QString& path) { m_reportFile = path; }
    QString reportFileName() const { return m_reportFile; }
    // A formula as its name, "=", and its value between double quotes: Criteria="BÜTÜN KAYITLAR".
    // Slots outside 0..50 are refused.
    bool setFormula(int slot, const QString& text);
    QString formula(int slot) const;
    // The database the report reads (the open company database's file).
    void setDataFile(const QString& path) { m_dataFile = path; }
    QString dataFile() const { return m_dataFile; }
    // The statement a report that reads a stored query runs in its place, given as text: the run
    // reads what its screen asked for, whatever the stored query holds by the time the rows are
    // read. Empty (as after reset()): the stored query's own text.
    void setQuerySql(const QString& sql) { m_querySql = sql; }
    QString querySql() const { return m_querySql; }

    void setDestination(Destination d) { m_destination = d; }
    Destination destination() const { return m_destination; }
    void setWindowState(PreviewState s) { m_windowState = s; }
    PreviewState windowState() const { return m_windowState; }
    // The PDF file written when the destination is File.
    void setPrintFileName(const QString& path) { m_printFile = path; }
    QString printFileName() const { return m_printFile; }
    // Caption of the preview window; empty shows the report's title.
    void setWindowTitle(const QString& title) { m_windowTitle = title; }
    // Money columns and totals are shown with this pattern (the program's strTutarFormat).
    void setMoneyFormat(const QString& pattern) { m_options.moneyFormat = pattern; }
    QString moneyFormat() const { return m_options.moneyFormat; }
    // Print date in the page footers; an invalid date means today.
    void setPrintDate(const QDate& date) { m_printDate = date; }

    // The report reset: destination back to Window, slots 0 to 50 emptied, preview state Maximized,
    // no statement given (querySql).
    void reset();
    // Runs the report. What fails before any row is read (a formula, the report file, its
    // definition, no data file) is shown in a message box here and returned; nothing is output
    // then. Otherwise the run starts and returns Ok at once: the rows are read on a thread of their
    // own (a data::Work, on a connection of its own), and the pages are counted on the screens'
    // thread a few milliseconds at a time as the rows come; the preview opens as they come and shows
    // page 1 as soon as it is whole, a printout or PDF file is written on the work's thread once
    // every page is counted. Esc in the window the run began from or in the preview stops it
    // (Stopped, without a message), and the preview closes. What fails later is shown as it fails.
    // Callers need not show the message again. While a run (or any other work) is under way,
    // another run starts nothing and gives Stopped.
    ReportResult run();
    // Whether the last run is still under way, and how it ended once it has.
    bool running() const;
    const ReportResult& lastResult() const { return m_lastResult; }

    // Of the last successful run (tests and callers that want the pages); a preview's goes, with its
    // rows, when the preview closes.
    const ReportDocument& lastDocument() const { return m_lastDocument; }
    ReportPreview* lastPreview() const;

    // Name and value of a formula text; false when it has no name or no "=".
    static bool parseFormula(const QString& text, QString& name, QString& value);

private:
    struct Run;
    ReportResult start();
    void countSome();
    void finish(const failure::Result<>& outcome);
    ReportPreview* openPreview(const ReportDocument& doc);

    QString m_reportFile;
    QString m_dataFile;
    QString m_querySql;
    QString m_printFile;
    QString m_windowTitle;
    std::array<QString, FormulaSlots> m_formulas;
    Destination m_destination = Destination::Window;
    PreviewState m_windowState = PreviewState::Maximized;
    LayoutOptions m_options;
    QDate m_printDate;
    ReportDocument m_lastDocument;
    QPointer<ReportPreview> m_preview;
    QMetaObject::Connection m_released;
    std::shared_ptr<Run> m_run;          // the run under way
    std::unique_ptr<QTimer> m_counter;   // counts its pages, a few milliseconds a time
    bool m_openedPreview = false;
    ReportResult m_lastResult;
};

} // namespace report
