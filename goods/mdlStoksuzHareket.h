#pragma once

#include "goods/LineValue.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "books/DocumentDelete.h"
#include "books/PrintedDocuments.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Data procedures of the stockless sales and purchases: the line rules of the entry grid, the last
// price of an item name, reading, storing and deleting a stockless document (tblStoksuzHareketUst,
// its lines in tblStoksuzHareketAlt and its down payment in tblCariHareket).

// A line of the stockless grid, its cells numbered as the grid numbers its columns.
enum StoksuzColumn : int {
    colStkAdi = 1, // "STOK ADI": free-text item name
    colStkMiktar,  // "MİKTAR"
    colStkFiyat,   // "BİRİM FİYATI"
    colStkTutar,   // "TUTARI": quantity x unit price, never typed
};
inline constexpr int kStoksuzColumns = 4;
inline constexpr int kStoksuzRows = 250;
inline constexpr int kStoksuzAdiLength = 100; // the most characters a stored name takes
// The values of a line, a member to a column; an empty member is an empty cell.
struct StoksuzLine {
    QString Adi;
    LineNumber Miktar;
    LineAmount Fiyat; // in the money format
    LineAmount Tutar; // in the money format

    friend bool operator==(const StoksuzLine&, const StoksuzLine&) = default;
};

// Payment types of a stockless document.
inline constexpr char kAcikHesap[] = "AÇIK HESAP";
inline constexpr char kNakit[] = "NAKİT";

// A cell's text as the grid shows it.
QString StoksuzCellText(const StoksuzLine& line, int column, const QString& tutarFormat);
// All four cells are filled.
bool IsCompleteStoksuzLine(const StoksuzLine& line);

// Puts an editor's text into its cell: a quantity that is not a number becomes "1,00" (a number
// is shown as typed), a unit price that is not a number 0, a price is shown (and rounded) in the
// money format; the name as typed.
void CommitStoksuzText(StoksuzLine& line, int column, const QString& text, const QString& tutarFormat);
// Quantity x unit price of the line, in the money format; an empty cell counts as 0.
LineAmount StoksuzLineAmount(const StoksuzLine& line, const QString& tutarFormat);

// Totals of the lines from the first down to the first one that is not complete: the quantities
// (a running single-precision sum of the quantities as money values) and the line amounts as
// shown.
struct StoksuzTotals {
    float adet = 0;
    dao::Currency tutar;
};
StoksuzTotals SumStoksuzLines(const std::vector<StoksuzLine>& lines);

// The unit price of the item name's line on the latest stored document (of several lines on the
// same day the most recently stored one); nullopt when no stored line has exactly this name. An
// empty stored price gives 0.
failure::Result<std::optional<dao::Currency>> FindLastPrice(dao::Database& db, const QString& Adi);

// One stored line.
struct StoksuzAltKaydi {
    QString Adi;
    double Adet = 0;
    dao::Currency Fiyat;
};
// The stored lines of grid lines: from the first row down to the first one without a name; an
// empty quantity or price is stored as 0.
std::vector<StoksuzAltKaydi> StoksuzLinesOf(const std::vector<StoksuzLine>& lines);
// The money limits of a document: every line's amount and their sum stay within dao::MaxAmount.
// The message that refuses the lines, or empty when they pass.
QString StoksuzLimitMessage(const std::vector<StoksuzAltKaydi>& lines);

// A stockless document as it is stored.
struct StoksuzBelge {
    QString CariID;
    std::optional<qint32> KasaID; // none: a new document has none, an edited one keeps its own
    QDate Tarih;
    QDate Vade;                   // invalid: not written
    QString Referans;
    QString Aciklama;             // as typed; the header keeps it without line breaks
    bool Cikis = true;            // a sale
    QString OdemeTipi = QString::fromUtf8(kAcikHesap);
    dao::Currency Tutar;
    dao::Currency Pesinat;        // a cash down payment row is written when above 0
    std::vector<StoksuzAltKaydi> lines;
};

// A stored document read back: its header, its lines in stored order.
struct StoredStoksuzBelge {
    bool found = false;
    qint32 HareketID = 0;
    StoksuzBelge belge;
};
failure::Result<StoredStoksuzBelge> ReadStoksuzBelge(dao::Database& db, qint32 HareketID);

// The number of a new stockless document: the highest HareketID plus 1, or 1.
failure::Result<qint32> GetNextStoksuzHareketID(dao::Database& db);

// Stores a document in one transaction: all of it or nothing. A new one (HareketID 0) gets the
// next number and, with a down payment, its down payment row. A stored one (HareketID given) keeps
// its number: its lines are replaced, and its earlier down payment row (the cash row of its
// account, date and amount as the header kept them) is replaced by one for the down payment now
// given; a document that is no longer stored is refused. The number of the document stored.
failure::Result<qint32> SaveStoksuzHareket(dao::Database& db, const StoksuzBelge& belge, qint32 HareketID = 0);

// The lines of a stored document as its delivery or waybill note prints them.
failure::Result<PrintLines> StoksuzPrintLines(dao::Database& db, qint32 HareketID);
