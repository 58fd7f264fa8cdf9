#pragma once

#include "platform/dao/Database.h"

#include <QString>

#include <functional>

// Upkeep of the company database file: the check, the compaction through Temp.mdb, the rolling
// backup copy, the exit maintenance and the restore from a backup archive.
//
// The database file is never removed or overwritten before its replacement is complete and has
// passed the check: a replacement is written beside it and renamed over it in one step.

// The points the maintenance passes, in order, for the screen that shows its progress.
enum class MaintenanceStep {
    Repairing,   // the database is closed and about to be checked
    Checked,     // the check is done
    Compacting,  // the compaction starts
    Compacted,   // the compacted copy is written
    Replacing,   // the checked compacted copy is about to take the database's place
    BackingUp,   // the rolling copy is about to be refreshed
    BackedUp,    // the rolling copy is done
    Finished,
};
using MaintenanceProgress = std::function<void(MaintenanceStep)>;

// A company database: opens, passes the full integrity check and holds the table TBLCARIDEFTER2.
bool CheckCompanyDatabase(const QString& path, QString* error = nullptr);

// Checks the closed database strDbPath, compacts it into strTempDbPath (a leftover Temp.mdb is
// removed first), checks the compacted file and renames it over the database. On any failure the
// database stays as it was and the result is false. Reports Repairing to Replacing.
// checked (optional) tells whether the database passed its check.
bool CompactCompanyDatabase(const MaintenanceProgress& progress = {}, QString* error = nullptr,
                            bool* checked = nullptr);

// Refreshes the rolling copy strYedekPath/strDbName from the closed database through a temporary
// file in the backup folder, which is created when missing. The previous copy stays on failure.
bool RefreshRollingCopy(QString* error = nullptr);

// A second connection to the open company database: while it lives, the database's lock file stays
// in place, also while dbAktifFirma is closed and opened again, so a crash in between never
// leaves a half-written lock file behind. Closed when dbAktifFirma is not open.
dao::Database HoldCompanyLock();

// Opens strDbPath into dbAktifFirma.
bool ReopenCompanyDatabase();

// The exit maintenance: empties tblCariDefter, closes dbAktifFirma, checks and compacts the
// database and, when a login was completed and the database passed its check, refreshes the
// rolling copy. A failing step is skipped without a message.
void ExitMaintenance(const MaintenanceProgress& progress = {});

// Replaces the company database with the one held in a backup archive the user picks.
void RestoreDatabase();

// Ends the program at once, without the exit maintenance. Tests put their own handler in place.
void QuitProgram();
void SetQuitProgramHandler(std::function<void()> handler);
