#pragma once

#include <QString>

#include <functional>

// Start-up of the program.

// Turkish for Qt's own dialogs (file, folder, print: qtbase_tr from Qt's translations) and the
// Turkish locale as the program's default for dates and weekday names; false when Qt's Turkish
// translation is not installed. Main runs it first.
bool UseTurkishLanguage();

// Entry point: language, screen check, revision for the updater, title, Caps Lock, splash screen.
void Main();

// The program folder's files that hold the dealer's data and ship open to all (the company
// registry with its password hashes, the caller log) are made his alone. Main runs it.
void KeepDataFilesPrivate();

// Step one of Main: offers the 1024 x 768 mode when the screen is narrower than 1024 pixels.
void CheckScreenWidth(int screenWidth);

// Dates are read and written as "dd.mm.yyyy" by the program itself; the desktop's regional
// settings are left as they are.
void SetDateSeparator();

// Switches Caps Lock to the wanted state when it is not in it already (X11 only).
void SetCapsLock(bool wanted);

// Switches the display mode; true when it was changed.
bool ChangeResolution(int width, int height);

// "Versiyon 1.0.1": major, minor and revision without leading zeros.
QString VersionText();

// The rest of the start-up once the splash has gone: the main window, then the company selection.
void StartCompanySelection();

// Ends the program at once, without the exit maintenance; every open database is closed first, so
// no lock file stays. Tests put a handler in its place.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);

// Ends the program like EndProgram and starts it again. Tests put a handler in its place; without
// one, a handler of EndProgram stands in for it.
void RestartProgram();
void SetRestartProgramHandler(std::function<void()> handler);

// The regular end after the exit maintenance: leaves the event loop. Tests put their own handler
// in place.
void QuitProgram();
void SetQuitProgramHandler(std::function<void()> handler);
