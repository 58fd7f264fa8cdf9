#pragma once

#include "platform/ini/IniFile.h"

#include <QString>

// Settings files. Each call takes the file's path anew and keeps no state.
// Company file: aktifFirma.files().iniPath. Program file: talnix.ini in the program folder (also read by Update).
// A read gives at most 254 characters and "" for a missing file, section, key or value.
// A failed write shows "Beklenmeyen bir hata oluştu. İni dosyasına yazılamıyor." and returns;
// the caller goes on either way.

QString ReadFirmaIni(const QString& section, const QString& key);
void WriteFirmaIni(const QString& section, const QString& key, const QString& value);
// Several keys in one write of the company file: all of them are stored or none; false when not.
bool WriteFirmaIni(const QList<ini::Entry>& entries);

QString ReadProgramIni(const QString& section, const QString& key);
void WriteProgramIni(const QString& section, const QString& key, const QString& value);

// While one lives (they nest), a failed write is told only when no failure was told yet: the
// settings writes of one piece of work (a login, the exit) that fail alike give one box.
class OneIniFailureBox {
public:
    OneIniFailureBox();
    ~OneIniFailureBox();
    OneIniFailureBox(const OneIniFailureBox&) = delete;
    OneIniFailureBox& operator=(const OneIniFailureBox&) = delete;
};

// While one lives (they nest), a failed write shows nothing: the first failure's box text is kept
// for the one box that tells how a piece of work ended (the exit), which reads it with HeldIniFailure().
class IniFailureHeld {
public:
    IniFailureHeld();
    ~IniFailureHeld();
    IniFailureHeld(const IniFailureHeld&) = delete;
    IniFailureHeld& operator=(const IniFailureHeld&) = delete;
};
QString HeldIniFailure();

// Full path of the program settings file.
QString ProgramIniPath();
