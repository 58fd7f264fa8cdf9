#pragma once

#include "goods/LineValue.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// Data procedures of the goods entry: the line rules, the stock lookup with its batch choice, the
// totals, the account's earlier movements and the reading of a stored goods document.

// Placeholders the goods documents store for values left empty.
inline constexpr char kBelirtilmemis[] = "BELİRTİLMEMİŞ";
inline constexpr char kBosNo[] = "0";

// A line of the goods entry grid, its cells numbered as the grid numbers its columns.
enum GoodsColumn : int {
    colKod = 1,  // "BARKOD/KODU": the stock code
    colAdi,      // "İLAÇ ADI"
    colAdet,     // "ADET"
    colFiyatNo,  // "FİY. NO": price level 0 (Alis) to 4 (Fiyat4)
    colFiyat,    // "FİYATI"
    colKdv,      // "KDV" rate
    colKD,       // "KD": "D" VAT included, "H" not
    colTutar,    // "TUTARI": unit price x quantity, computed
    colZararli,  // "ZARARLI ADI"
    colImal,     // "İMAL TAR"
    colMiad,     // "MİADI"
    colSarj,     // "ŞARJI"
    colSeri,     // "SERİ NO"
};
inline constexpr int kGoodsColumns = 13;
inline constexpr int kGoodsRows = 250;
// The most characters the stored columns of a line (and the card's name) take.
inline constexpr int kStokIDLength = 20;
inline constexpr int kStokAdiLength = 90;
inline constexpr int kLineTextLength = 50; // pest, batch, serial number
inline constexpr int kDateLength = 10;     // "dd.mm.yyyy"
// The values of a line, a member to a column; an empty member is an empty cell.
struct GoodsLine {
    QString StokID;
    QString Adi;
    LineNumber Adet;
    std::optional<int> FiyatNo;   // 0 to 4
    LineAmount Fiyat;
    LineNumber Kdv;
    std::optional<bool> KDVDahil; // "D" true, "H" false
    LineAmount Tutar;             // in the money format
    QString Zararli, ImalTarihi, Miadi, SarjNo, SeriNo;

    friend bool operator==(const GoodsLine&, const GoodsLine&) = default;
};

// A cell's text as the grid shows it (amounts in the money format).
QString GoodsCellText(const GoodsLine& line, int column, const QString& tutarFormat);

// Code, name, quantity, price level and price are all filled.
bool IsCompleteLine(const GoodsLine& line);
bool IsEmptyLine(const GoodsLine& line);

// Puts an editor's text into a cell after the column's check: a quantity that is not a number
// becomes "1,00", a price or VAT rate "0,00", a price level outside 0..4 "1" (a level is kept as a
// whole number), "KD" anything but "D" or "H" "D"; a manufacture date also sets the expiry date two
// years later. A number is shown as typed; other columns take the text as typed.
void CommitText(GoodsLine& line, int column, const QString& text);

// The total and the VAT of one line from its quantity, price, VAT rate and "KD", through the
// shared goods line total (no document discount); an empty cell counts as 0.
struct LineFigures {
    double adet = 0;
    dao::Currency toplam; // with VAT, as the balance counts the line
    dao::Currency kdv;    // the VAT part of it
};
LineFigures FiguresOf(const GoodsLine& line);

// Running totals of the lines from the first down to the first incomplete one.
struct GoodsTotals {
    double adet = 0;
    dao::Currency brut;
    dao::Currency kdv;
};
GoodsTotals SumLines(const std::vector<GoodsLine>& lines);
// The money limits of a document: every line with a code, and the sum of them, stay within
// dao::MaxAmount. The message that refuses the lines, or empty when they pass.
QString GoodsLimitMessage(const std::vector<GoodsLine>& rows);

// A stock card as the goods entry reads it.
struct StokKarti {
    QString StokID;
    QString Adi;
    std::array<std::optional<dao::Currency>, 5> fiyat; // level 0 Alis, 1..4 Fiyat1..Fiyat4
    std::optional<double> Kdv;
    bool KdvDahil = false;

    // The price of a level: Alis at 0 or below, Fiyat1..Fiyat4 above; 0 when the card has none.
    dao::Currency FiyatOf(int level) const;
};

// The cards matching a typed code (StokID equal) or name (Adi equal when one card has it exactly,
// otherwise Adi beginning with it): how many matched, and the first of them, the card of the code
// preferred when it is among them; exact when the name is a card's name.
enum class StockKey { Code, Name };
struct StockMatch {
    int count = 0;
    std::optional<StokKarti> first;
    bool exact = false;
};
failure::Result<StockMatch> FindStockCards(dao::Database& db, StockKey key, const QString& text,
                                           const QString& preferred = {});
// The card of a code, nullopt when no card has it.
failure::Result<std::optional<StokKarti>> LoadStock(dao::Database& db, const QString& StokID);

// The batch to offer for an item: the greatest batch number (in text order) whose purchases less its
// sales, each rounded to a whole number, reach the needed quantity; "0" when none does.
failure::Result<QString> ChooseBatch(dao::Database& db, const QString& StokID, int needed);

// Pest, manufacture and expiry date to offer for an item's batch: the pest of the item's first
// purchase line, the dates of the first purchase line of that batch; "BELİRTİLMEMİŞ", today and
// today plus two years where there is none.
struct BatchInfo {
    QString Zararli;
    QString ImalTarihi;
    QString Miadi;
};
failure::Result<BatchInfo> GetBatchInfo(dao::Database& db, const QString& StokID, const QString& SarjNo, const QDate& today);

// Completes a line from its card: code and the values the line lacks (quantity "1", the account's
// price level or "1", the level's price, batch, pest, dates, serial "0"); name, VAT rate, "KD" and
// total are always rewritten. Amounts in the money format. A batch look-up that fails fills the line
// as for an item never bought, and its failure is given.
failure::Result<> FillLineFromCard(dao::Database& db, GoodsLine& line, const StokKarti& card, const QString& fiyatGrubu,
                                   const QString& tutarFormat, const QDate& today);

// The line's code changed from the item previous to another one: what the program had filled in
// from previous (the price of the line's level, batch, pest, dates, serial number), each cell still
// holding what FillLineFromCard gives for previous, is emptied, so that filling the line from the
// new card fills it again; what was typed by hand over it stays, and so does the quantity. A batch
// look-up that fails counts as for an item never bought, and its failure is given.
failure::Result<> ForgetFilledFromCard(dao::Database& db, GoodsLine& line, const StokKarti& previous,
                                       const QString& tutarFormat, const QDate& today);

// Keeps price and total in step after a quantity, price level or price was committed or passed: a
// new level re-prices the line from the card; the price is shown in the money format, a typed one
// rounded to it, one the line held already (a stored line's) keeping its value; the total recomputed.
void RepriceLine(GoodsLine& line, const StokKarti& card, bool levelChanged, const QString& tutarFormat);
// Only the total ("TUTARI"): unit price x quantity, in the money format.
void UpdateLineTotal(GoodsLine& line, const QString& tutarFormat);

// The account's earlier goods, money and stockless movements (stored query tblMalHareketCariDefter)
// and their totals (tblMalHareketCariDefterToplam); a sum is empty when the account has no movement.
struct EarlierMovements {
    dao::Recordset rows;
    std::optional<dao::Currency> borc;
    std::optional<dao::Currency> alacak;
    std::optional<double> adet;
};
failure::Result<EarlierMovements> ReadEarlierMovements(dao::Database& db, const QString& CariID);

// The tblCari row of an account (read-only); no row when no account has the code.
dao::Recordset OpenCari(dao::Database& db, const QString& CariID);

// Only an account that owes the dealer more than a limit above zero is warned about.
bool OverCreditLimit(dao::Currency balance, const std::optional<dao::Currency>& maxBakiye);
QString CreditWarningText(dao::Currency maxBakiye, const QString& tutarFormat);

// A stored goods document read back for correction: its account and its lines in stored order,
// each with the current name of its stock card (empty when the card is gone).
struct StoredLine {
    QString StokID;
    QString Adi;
    double Adet = 0;
    int FiyatSeviyesi = 0;
    dao::Currency Fiyat;
    double Kdv = 0;
    bool KDVDahil = false;
    QString Zararli, ImalTarihi, Miadi, SarjNo, SeriNo;
};
struct StoredDocument {
    bool found = false;
    QString CariID;
    std::vector<StoredLine> lines;
};
failure::Result<StoredDocument> ReadStoredDocument(dao::Database& db, qint32 HareketID);
// The grid line of a stored line: every value as stored, quantity and price shown in the money
// format, the total recomputed.
GoodsLine LineOfStored(const StoredLine& stored, const QString& tutarFormat);

// The number of a new goods document: the highest HareketID plus 1, or 1.
failure::Result<qint32> GetNextHareketID(dao::Database& db);

// The values a goods line is stored with: the line's values, "BELİRTİLMEMİŞ" for an empty pest, "0"
// for an empty batch or serial number, today (manufacture) and today plus two years (expiry) for a
// date cell that holds no date.
struct MalHareketAltKaydi {
    QString StokID;
    double Adet = 0;
    int FiyatSeviyesi = 0;
    dao::Currency Fiyat;
    double Kdv = 0;
    bool KDVDahil = false;
    QString Zararli, ImalTarihi, Miadi, SarjNo, SeriNo;
};
MalHareketAltKaydi StoredValuesOf(const GoodsLine& line, const QDate& today);
