#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>

#include <functional>

class QProgressBar;

// Opening the chosen company after its login, and the registry procedures the login shares.

// The company registry Firma.mdb of the program folder.
QString RegistryPath();

// Stores password (as a salted hash, "" when empty) in the registry row of firmaId.
failure::Result<> WriteCompanyPassword(dao::Database& registry, const QString& firmaId, const QString& password);

// Opens the company of the context into dbAktifFirma, tidies it, loads the own-company record and
// the switches, installs a waiting updater and applies the main window's settings. True when the
// opening completed (blnGirisYapildi); otherwise the reason was shown, the restore from the rolling
// copy offered where it fits, and no company is left open. Everything runs on this thread, with no
// events handled.
bool OpenActiveCompany();
// The same for the login screen: the long checks (a large file's check, the upgrade, the clean-up)
// run off the screens' thread on a connection of their own, to their end (Esc stops nothing), bar
// (optional) shown meanwhile; done hears on the screens' thread whether the opening completed.
void OpenActiveCompany(QProgressBar* bar, std::function<void(bool opened)> done);

// Reads the own-company record of tblSirketim into the own-company variables that the status bar,
// the printouts and the reports use; fails with why it could not.
failure::Result<> LoadOwnCompany(dao::Database& db);

// Removes what the program's own interrupted operations left behind (the scratch files of a killed
// zip backup and of a settings write); OpenActiveCompany runs it first.
void RemoveInterruptedLeftovers();

