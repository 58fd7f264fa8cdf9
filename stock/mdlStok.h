#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Stock quantities are never stored: each call sums the goods movement lines again.

// What came into one warehouse (Giren), went out of it (Cikan) and is left there (Net) of one
// item: the goods documents stored with exactly that warehouse id and the transfers into and out
// of it, except the transfer HaricIslemID. The recordset, opened on the stored query Genel, has no
// row when the item has no line or transfer there; callers count with 0.
dao::Recordset GetDepoStock(dao::Database& db, const QString& StokID, qint16 DepoID, qint32 HaricIslemID = 0);

// The same figures over every warehouse.
dao::Recordset GetStokToplam(dao::Database& db, const QString& StokID);

// Net quantity of one item in one warehouse (0 without lines); the database's message when it
// cannot answer.
failure::Result<dao::Currency> GetDepoNet(dao::Database& db, const QString& StokID, qint16 DepoID, qint32 HaricIslemID = 0);

// Transfers as movements of stock (StokID, Giren, Cikan, quantities as goods lines count them):
// one row into the target and one out of the source of every transfer whose warehouse column
// satisfies depo. stok and haric, when given, narrow them to t.StokID satisfying stok and leave
// out the transfer numbered haric. depo and stok are right-hand sides of a condition
// ("= :pDepoID", "IN (...)"), haric an expression.
QString DepoTransferSatirlari(const QString& stok, const QString& depo, const QString& haric = {});

// Every stock card with a code, with its Giren, Cikan and Net over all goods documents (0 when the
// item has no line).
QString StokListesiSql();
// Its two parts: the cards alone, and the select list of the three quantities of the card whose
// row is named cards.
QString StokKartlariSql();
QString StokMiktarSutunlari(const QString& cards);

// The stock card list's printout (rptStokGenel): every card with all its columns, in the order it
// prints them, by group and name, cards that tie in the order they were entered.
QString StokKartRaporuSql();

// The transfer report (rptDepoTransferRaporu): the warehouse ledger's columns (IslemID, Tarih, Adi,
// KaynakDepo, HedefDepo, Miktar, Aciklama) of the transfers that satisfy kosul (the ledger's
// conditions on tblDepoIslem, tblStok, tblDepo the source and tblDepo_1 the target; empty for all),
// in the order it prints them: by source warehouse name, then date and number.
QString DepoTransferRaporuSql(const QString& kosul);

// A warehouse transfer as typed: names as chosen in the lists, the quantity and date as read (nullopt
// or an invalid date when the text did not convert). IslemID 0 stores a new transfer, any other
// number corrects that transfer.
struct DepoTransferInput {
    QString StokAdi;
    QString KaynakDepo;
    QString HedefDepo;
    std::optional<dao::Currency> Miktar;
    QDate Tarih;
    QString Aciklama;
    qint32 IslemID = 0;
};

// Where a refused transfer sends the focus.
enum class TransferField { None, Stock, Source, Target, Quantity, Date };

struct TransferResult {
    enum Kind {
        Saved,    // stored
        Refused,  // a check failed: message is the user's message, field where to go
        BadValue, // field's text did not convert
        Failed    // the database failed: message is its error
    };
    Kind kind = Saved;
    QString message;
    TransferField field = TransferField::None;
    qint32 IslemID = 0; // the stored transfer
};

// Checks a transfer in the order the screen shows them and stores it: names must match a stock
// card and warehouses, the quantity be above zero and on hand in the source warehouse.
TransferResult SaveDepoTransfer(dao::Database& db, const DepoTransferInput& t);


// The stock movement ledger for F12 of the stock card and of the stock finder. A screen above the
// engine: both are defined with the ledger (stockreports/frmStokDefteri.cpp), never called here.
bool HasStockLedger();
// Opens the stock movement ledger on one item.
void ShowStokDefteri(const QString& StokID);
