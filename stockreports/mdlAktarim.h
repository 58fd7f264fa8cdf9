#pragma once

#include "platform/dao/Database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The plant-protection transfer file for the district agriculture directorate: "Aktarim Dosyasi.txt"
// in the folder "Ilce Tarim" of the program folder. Windows-1254 text, one record a line, fields
// separated by one TAB, every line ending in CR LF: one "01" record of the dealer, then for every
// official goods document of the date range its "02" record followed by one "03" record per line.

inline constexpr const char* AktarimKlasoru = "Ilce Tarim";
inline constexpr const char* AktarimDosyasi = "Aktarim Dosyasi.txt";

struct AktarimResult {
    enum Kind {
        Written,     // the file is complete under its final name
        NoDocuments, // nothing to send: no folder and no file were made
        Failed       // message holds why; the file under its final name is as it was before the run
    };
    Kind kind = Written;
    QString message;
    QStringList warnings; // shown after a written file: characters replaced, quantities cut
    int documents = 0;
    QString path;         // the file written
    QDateTime earlier;    // Failed: when the file left from an earlier run was written; invalid when there is none
};

// What a failed run tells the dealer: why, that no new file was written and, when one is there,
// that the file in the folder is the one of an earlier run.
QString AktarimHataMetni(const AktarimResult& result);

// Called before each document with its position (from 0) and the number of documents.
using AktarimProgress = std::function<void(int position, int count)>;

// Writes the file for the official documents dated from ilk to son, both included. Null values get
// their placeholders, today stands for a missing document or manufacture date. Documents come in
// number order, their lines in the order they were stored. The file is written under a
// temporary name and takes its final name only when complete.
AktarimResult WriteAktarimDosyasi(dao::Database& db, const QString& programFolder, const QDate& ilk, const QDate& son,
                                  const QDate& today, const AktarimProgress& progress = {});

// One field as the file holds it: TAB, CR and LF become blanks, then the text is cut to width
// characters (0: no cut).
QString AktarimAlani(const QString& text, int width);

// Windows-1254 bytes of a text; a character the code page cannot hold becomes "?" and sets
// *replaced.
QByteArray ToCp1254(const QString& text, bool* replaced = nullptr);
