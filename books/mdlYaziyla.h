#pragma once

#include "platform/errors/Result.h"

#include <QString>
#include <QtGlobal>

// Amounts in words and Turkish text conversion. Pure text work: no database, no screen.
// Case rules are those of the Turkish Windows code page (i/İ and ı/I kept apart); amounts are
// Turkish number texts ("1.234,56", leading minus).

// The amount in words, lira and kuruş: "Bin İkiyüz Otuzdört YTL Ellialtı Ykr". The kuruş are the
// first two decimals (one decimal counts as tenths), further decimals cut; no comma gives the lira
// part only, ending in a blank. Fails with "Geçersiz sayı: ..." for a text that holds no number.
failure::Result<QString> FormatAmountText(const QString& amount);

// Mode 0: Roman numerals (1 to 3999, otherwise ""); mode 1: Turkish words in title case of the whole
// part (fraction dropped); any other mode: "". Fails as FormatAmountText for a text in mode 0 or 1
// that holds no number.
failure::Result<QString> NumberToText(const QString& number, qint32 mode);
QString NumberToText(qint64 number, qint32 mode);

// Mode 0 title case, 1 trimmed and cut at the first NUL, 2 lower case, 3 upper case, 4 reversed;
// any other mode "".
QString ConvertText(const QString& text, qint32 mode);

// Every carriage return and line feed becomes a blank; a text of blanks only becomes "".
QString RemoveLineBreaks(const QString& text);

// The character that the key of a key code types on a Turkish Q keyboard, letters as capitals
// ("I" for 73, "İ" for 222, "," for 188, "5" for the keypad's 101); "" for a key that types nothing.
QString KeyCodeToChar(qint16 keyCode);

// The character of a Turkish Windows code page (1254) code.
QChar Cp1254ToChar(quint8 code);
