#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Statements and procedures of the stock reports. Criteria texts are typed by the user: they enter
// a statement only through dao::quote. Every statement is one grouped query over the goods lines.

// "column = 'text'" for each filled criterion (column names come from the program, never the user).
struct EqualsCriterion {
    QString column;
    QString text;
};
QStringList EqualsConditions(const std::vector<EqualsCriterion>& criteria);
// Date bounds over a date column: from the first day, up to the end of the last; an invalid date
// sets no bound.
QStringList DateConditions(const QString& column, const QDate& ilk, const QDate& son);
// Conditions joined with AND, "" when none.
QString JoinConditions(const QStringList& conditions);

// ---- Stock movement ledger ------------------------------------------------------------------

// The criteria of the ledger: nine boxes (stock code, manufacturer, stock group, shelf, active
// substance, product group, product name, warehouse name, salesperson name), two optional dates
// and the direction (0 purchases, 1 sales, 2 both).
struct StokDefteriKriter {
    std::array<QString, 9> kutu;
    QDate ilk;
    QDate son;
    int yon = 2;
    bool operator==(const StokDefteriKriter&) const = default;
};
// The conditions of the criteria; a warehouse or salesperson name that names nothing matches no line.
QString StokDefteriKosulu(const StokDefteriKriter& k);
// One row per goods line with its document, stock card and account: Tarih, StokAdi, Tipi ("G" or
// "Ç"), CariAdi, Fiyat, Giren, Cikan, Aciklama, HareketAltID. sortField (one of those names, or "")
// orders it, rows of one value in the order of their card, account or document and their lines.
QString StokDefteriSql(const QString& kosul, const QString& sortField = {});
// Whether the ledger's statement orders every row by a key of its own (every sort field, and the
// whole ledger without one in the order of its lines), so that its end can be read backwards.
bool StokDefteriSirasiTam(const QString& kosul, const QString& sortField);
// The fields the ledger may be sorted by.
bool IsStokDefteriField(const QString& field);

struct StokDefteriToplam {
    dao::Currency giren;
    dao::Currency cikan;
    int satir = 0; // rows of the ledger's list: the lines whose document has its account card
    dao::Currency net() const { return giren - cikan; }
};
// Quantities in and out over the lines that meet the criteria (the account card is not needed),
// and the rows the ledger lists for them, in one statement.
failure::Result<StokDefteriToplam> StokDefteriToplamlari(dao::Database& db, const StokDefteriKriter& k);

// Deletes one goods line by its HareketAltID in a transaction; the document and its other lines
// stay. Fails with the message when the line is not there or the database fails.
failure::Result<> DeleteStokHareketSatiri(dao::Database& db, qint64 HareketAltID);

// The document that owns a line; 0 when there is none; fails when it cannot be read.
failure::Result<qint32> HareketOfSatir(dao::Database& db, qint64 HareketAltID);

// ---- Official sales record -------------------------------------------------------------------

// Every line of every official sale with its date, farmer, crop, product, field size, quantity,
// pest, batch and dates: HareketAltID, Tarih, CariAdi, Urun, StokAdi, Donum, Adet, Zararli, SarjNo,
// ImalTarihi, Miadi. Sorting by Miadi or ImalTarihi sorts by the date they hold.
QString IlacSatisKayitSql(const QString& kosul, const QString& sortField = {});

// ---- Stock reports --------------------------------------------------------------------------

// Mode 0: one row per stock name, group and serial number (mHesapAdi, mIslem, mAciklama) with the
// quantities in (tBorc), out (tAlacak) and on hand (tNet) as ten-thousandths, over the lines of the
// cards with a name that meet stokKosul (tblStok's columns), in the warehouses named depoAdi (any
// warehouse when empty; one warehouse also counts its transfers in and out). In the report's
// order: group, name, serial number as shown, then as stored (mKart, mSira, mSeriNo order it).
QString ElimdekiStoklarSql(const QString& stokKosul, const QString& depoAdi);
// The lines of the documents of the warehouses with this name (tblMalHareketUst named as such).
QString DepoKosulu(const QString& depoAdi);
// Modes 1 and 3: every stock card meeting stokKosul with its quantity on hand, over every
// warehouse or, with a name, in the warehouses of that name with their transfers; elimdekiler
// keeps only the cards that moved there, whatever their quantity (zero and below included), and
// leaves out the cards that never moved. valuation multiplies each price by the quantity (mode 1),
// otherwise the prices are given as they are. By name; cards of one name by code (elimdekiler) or
// as they were entered.
QString StokDegerSql(const QString& stokKosul, const QString& depoAdi, bool elimdekiler, bool valuation);
// Mode 2: sales per item over an optional date range with the plain average of their prices, by
// name and code.
QString StokHarekatSql(const QString& kosul, const QDate& ilk, const QDate& son);

// ---- Cost and profit ------------------------------------------------------------------------

// The cost pool (Gider less Gelir of the cost entries) and the total movement volume of every line.
struct MaliyetSabitleri {
    dao::Currency gider;
    dao::Currency toplamHacim;
};
failure::Result<MaliyetSabitleri> ReadMaliyetSabitleri(dao::Database& db);
// One row per name, by name.
QString MaliyetKarSql(const QString& kosul, const MaliyetSabitleri& sabit);

// ---- Expiry ---------------------------------------------------------------------------------

// Per item and expiry, the quantities in, out and on hand of the lines whose expiry is on or
// before (once) or on or after the date; a line whose expiry is not a date is left out. By the
// expiry date (MiadTarihi), name, code and the expiry as written.
QString MiadSql(const QDate& tarih, bool once);

// ---- Ministry control form ------------------------------------------------------------------

// Purchase lines with the item's totals over every document: StokID, CariID, Adi, Ambalaji, Tarih,
// Adet, Giren, Cikan, Net, ImalTarihi, SarjNo, FirmaAdi.
QString BakanlikGirisSql(const QString& kosul);
// Official sales of one item and batch: CariID, Adi, Urun, Zararli, Tarih, Adet, Donum.
QString BakanlikCikisSql();
// The crops of one account by year: Yili, Urun.
QString BakanlikUrunSql();
