#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>
#include <utility>
#include <vector>

class QWidget;

// Small procedures shared by the screens of every subsystem, and the report reset.

// Screen sizes are given in twips; 15 twips make one pixel at the usual 96 dots per inch.
int Twips(int twips);

// Places a screen: left edge centred, top edge at (free height / divisor). The free space is the
// main window's MDI area for its children, the desktop otherwise. A divisor of 0 leaves the top edge.
void CenterForm(QWidget* screen, quint8 divisor);

// Keeps a window above all others (on) or puts it back among the ordinary ones, and shows it.
void SetTopMost(QWidget* window, bool on);

// The system's folder picker owned by owner; the chosen folder's full path, "" when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title);

// Where a Windows folder is asked for: the program folder, and the folder of the system's programs.
QString GetWindowsDir();
QString GetSystemDir();

// Thrown by the name look-ups when the company database cannot answer (no open database, no table).
class LookupError : public std::runtime_error {
public:
    explicit LookupError(const QString& message);
};

// Id of the row whose Adi equals name exactly (bound as a parameter). No row or an empty id gives
// 0 / "0"; of several rows with the same name the first one the database returns.
qint32 GetKasaID(const QString& name);
QString GetCariID(const QString& name);
qint32 GetDepoID(const QString& name);
QString GetStokID(const QString& name);

// The members of the shared report control RptGenel that the report convention uses.
class RptGenelControl {
public:
    static constexpr int FormulaSlots = 51; // slots 0 to 50

    virtual ~RptGenelControl() = default;
    virtual void setReportFileName(const QString& path) = 0;
    virtual void setFormula(int slot, const QString& text) = 0;
    virtual void setDataFile(const QString& path) = 0;
    // The two output settings that the reset puts back: destination 0, window state 2.
    virtual void setDestination(int destination) = 0;
    virtual void setWindowState(int state) = 0;
    // Runs the report (action 1); false when it failed (the control has shown why).
    virtual bool run() = 0;
};

// RptGenel of the main window; nullptr until the main window provides one.
RptGenelControl* RptGenel();
void SetRptGenel(RptGenelControl* control);

// Destination 0, formulas 0 to 50 emptied, window state 2; a failing step is skipped.
void ResetReport();

// A formula text: its name, "=", and the value between double quotes.
QString ReportFormula(const QString& name, const QString& value);

// Runs a report the way every report screen does: the statement into the stored query Genel (when
// given), ResetReport, the formulas from slot 0, the company database as data file, the report file
// from the program's Reports folder, run. Failures are thrown to the caller (LookupError for the
// database, std::runtime_error otherwise).
using ReportFormulas = std::vector<std::pair<QString, QString>>;
bool RunReport(const QString& reportFile, const ReportFormulas& formulas, const QString& genelSql = {});
