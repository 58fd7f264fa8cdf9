#pragma once

#include "books/NameLookup.h"
#include "platform/errors/Result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <stdexcept>
#include <utility>
#include <vector>

class QWidget;
namespace report {
class ReportControl;
}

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

// The program's one report control, shared by every report screen.
report::ReportControl& RptGenel();

// Destination 0 (window), formulas 0 to 50 emptied, window state 2 (maximised).
void ResetReport();

// A formula text: its name, "=", and the value between double quotes.
QString ReportFormula(const QString& name, const QString& value);

// Runs a report the way every report screen does: the statement into the stored query Genel (when
// given) and to the report as text (its work reads that, see ReportControl::setQuerySql),
// ResetReport, the formulas from slot 0, the company database as data file, the report file from
// the program's Reports folder, run. A failing Genel write gives its failure; a failing report
// has shown its message and gives false. The run goes on as a work once started (true); while
// another work runs nothing starts (false).
using ReportFormulas = std::vector<std::pair<QString, QString>>;
failure::Result<bool> RunReport(const QString& reportFile, const ReportFormulas& formulas, const QString& genelSql = {});
