#pragma once

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>

// The account ledger: one account's movements in a date range written into the report work table
// tblCariDefter (rows read back in the order written), their running balance, and the deletes of a
// ledger line's source document.

// The line kinds of the ledger (tblCariDefter.mIslemTipi).
enum DefterIslemTipi : int {
    DefterMal = 1,      // goods document (a line, or one row per document and VAT rate)
    DefterPara = 2,     // money movement
    DefterBanka = 3,    // bank transfer with the account
    DefterMaas = 4,     // salary accrual of a staff account
    DefterFaiz = 6,     // late-payment interest
    DefterDevreden = 7, // balance carried over from before the range
    DefterStoksuz = 8,  // stockless document (a line, or the document)
};

struct CariDefterKriteri {
    QString CariID;
    QDate Baslangic;          // null: open
    QDate Bitis;              // null: open
    bool VadeFarki = true;    // charge late-payment interest
    double GunlukFaiz = 0;    // the account's rates as loaded with the screen
    double AylikFaiz = 0;
    bool Bilesik = false;     // compound interest
    bool Genel = false;       // one row per document instead of one per line
    QDate Bugun = QDate::currentDate();
};

// Empties tblCariDefter and writes, in one transaction and block by block, the carried balance
// (with a start date: the engine's balance up to the day before, without the salary, which the
// salary line carries whole), the goods documents, the money movements and bank transfers by date,
// the stockless documents, a staff account's salary accrual and the interest line. An empty code
// leaves the table as it is. Gives the interest of the range and the part of it covered by payments;
// on failure (the database's message) the table keeps its previous rows.
failure::Result<VadeFarkiSonucu> FillCariDefter(dao::Database& db, const CariDefterKriteri& k);

// Which rows the ledger shows.
enum class DefterSuzme { Borclar, Alacaklar, Hepsi };
// The condition of a filter on tblCariDefter ("" for all rows).
QString DefterSuzmeSql(DefterSuzme suzme);

struct DefterToplami {
    dao::Currency Borc;
    dao::Currency Alacak;
    int Satir = 0;
    dao::Currency Net() const { return Borc - Alacak; }
};
// Sums the rows the filter shows.
failure::Result<DefterToplami> SumCariDefter(dao::Database& db, DefterSuzme suzme);
// Sums the rows the filter shows and writes into each of them, in stored order, its running
// balance as text (the absolute balance in the money format, then " (B)", " (A)" or " ") and its
// position Sno from 0, in one statement.
failure::Result<DefterToplami> NumberCariDefter(dao::Database& db, DefterSuzme suzme, const QString& tutarFormat);
// The rows the filter shows, in stored order, each with the mTipi and Sno that NumberCariDefter
// writes, computed as read; the money format is bound as :pFormat.
QString CariDefterSql(DefterSuzme suzme);

// The delete of a ledger line's source document, by line kind and source key: a goods or
// stockless document with its lines and its down-payment movement, a money movement (a card
// instalment with the rest of its voucher), each in one transaction. Salary, interest, carried
// balance and bank transfer lines are refused. A source that no longer exists deletes nothing.
struct DefterSilmeSonucu {
    enum Kind { Deleted, Refused, Failed };
    Kind kind = Deleted;
    QString message; // "Bu satırı silemezsiniz" when refused, the database's message when failed
};
DefterSilmeSonucu DeleteDefterKaynagi(dao::Database& db, int mIslemTipi, qint64 mIslemKodu);

// Goods and stockless documents go through their own screens' deletes; a money movement:
DefterSilmeSonucu DeleteCariHareket(dao::Database& db, qint64 HareketID);
