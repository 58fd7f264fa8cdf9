#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QHash>
#include <QString>
#include <optional>
#include <span>

// The sheets the documents are printed on and the invoice layout record tblFaturaAyar: reading it,
// checking its positions against the sheet and storing it. Positions are character-grid places:
// rows of 1/6 inch and columns of 1/12 inch from the top-left corner of the printable area.

// A sheet as it lies in the printer: width and height in millimetres, margins all round.
struct Sheet {
    double widthMm = 0;
    double heightMm = 0;
    bool landscape = false; // the half sheet: a 140 x 214 mm page turned on its side
};
inline constexpr double SheetMarginMm = 6.35;
inline constexpr Sheet FullSheet{210, 297, false};
inline constexpr Sheet HalfSheet{214, 140, true};

// Whole columns and rows inside the printable area of a sheet with the standard margins.
int SheetColumns(const Sheet& sheet);
int SheetRows(const Sheet& sheet);

// The paper texts of Kagit; only KagitTam is tested for, anything else is the half sheet.
inline const QString KagitTam = QStringLiteral("Tam Kağıt");
inline const QString KagitYarim = QStringLiteral("Yarım Kağıt");

// The one row of tblFaturaAyar. A position without a value is nullopt.
struct FaturaAyar {
    QString Kagit;
    std::optional<int> TarihSat, TarihSut, firmasat, firmasut, adressat, adressut, vdairesat, vdairesut, vnosat,
        vnosut, IrsaliyeTarihiSat, IrsaliyeTarihiSut, IrsaliyeSaatSat, IrsaliyeSaatSut, CinsiSat, CinsiSut, MiktarSut,
        fiyatsut, tutarsut, BrutSat, BrutSut, iskontoSat, iskontoSut, KdvSat, KdvSut, ToplamSat, ToplamSut, YaziSat,
        YaziSut, AciklamaSat, AciklamaSut;
    bool IrsaliyeTarihiV = false;
    bool IrsaliyeSaatV = false;
    bool AciklamaV = false;

    const Sheet& sheet() const { return Kagit == KagitTam ? FullSheet : HalfSheet; }
};

// One position field: its name in the table, its member, the caption of its item on the layout
// screen, and whether it holds a row (else a column).
struct FaturaAyarPosition {
    const char* field;
    std::optional<int> FaturaAyar::*member;
    const char* caption;
    bool row;
};
// Every position field, in the order the layout screen lists its items.
std::span<const FaturaAyarPosition> FaturaAyarPositions();

// The row; nullopt when the table has none, the database's message when it cannot be read.
failure::Result<std::optional<FaturaAyar>> ReadFaturaAyar(dao::Database& db);

// The layout as typed on the screen: the paper text, the text of each position box by field name
// (a field that is not given counts as an empty box) and the three switches.
struct FaturaAyarInput {
    QString Kagit;
    QHash<QString, QString> positions;
    bool IrsaliyeTarihiV = false;
    bool IrsaliyeSaatV = false;
    bool AciklamaV = false;
};

struct FaturaAyarSaveResult {
    enum Kind {
        Saved,
        Refused, // a position is not a whole number or lies outside the sheet: message, field
        Failed   // nothing stored: message is the database's error, or says that the row is missing
    };
    Kind kind = Saved;
    QString message;
    QString field;
};

// Every position must be a whole number on the sheet that Kagit chooses; then the row is stored.
FaturaAyarSaveResult SaveFaturaAyar(dao::Database& db, const FaturaAyarInput& input);
