#pragma once

#include "accounts/mdlCariBakiyeleri.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Result.h"
#include "yearend/mdlYilSonu.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the year-end transfer's two selection lists show, read from the open company.

// One account of the account list: its balance without and its late-payment interest apart, so
// that the list can show the balance with or without the interest.
struct DevirCariBilgisi {
    QString CariID;
    QString Adi;
    QString Yetkili;
    dao::Currency Bakiye;    // debit minus credit over every movement
    dao::Currency VadeFarki; // interest up to today
};

// Both lists and every carry-over hold what the company held at the start of the day of the
// transfer: the movements dated before that day.

// The screen's lists live in work tables, one row per list row numbered by Sira in list order, so
// that the screen reads them on demand and the user's marks and amounts are kept beside the rows;
// the transfer reads them as the user left them. Each table is in a database of its own, attached
// to the connection under the table's schema name: a scratch file (DevirListesiBagla), which a
// work fills on its connection and the screens' connection then reads, or, where none is attached,
// a private temporary one that the fill attaches itself.
//   devircari.tmpDevirCari: Sira, Secili, CariID, Adi, Yetkili, Bakiye, VadeFarki (money as stored)
//   devirilac.tmpDevirIlac: Sira, Secili, StokID, Adi, Ambalaji, Fiyat (money as stored), Adet, SarjNo
extern const QString kDevirCariTablosu;
extern const QString kDevirIlacTablosu;
extern const QString kDevirListesiDurduruldu;

// Fill the work tables afresh (the rows of CariListesiOku and IlacListesiOku, every row chosen);
// fails with the error. A failed or stopped fill leaves the table empty. Each pass tells
// ilerleme (optional) how far it is; when it stops the pass, the error is kDevirListesiDurduruldu.
// The stock list's statements tell it from within (as dao::StepProgress does): it may paint, but
// run no statement on db.
failure::Result<> CariListesiHazirla(dao::Database& db, bool blnBilesik, const QDate& devirGunu, const Ilerleme& ilerleme = {});
failure::Result<> IlacListesiHazirla(dao::Database& db, const QDate& devirGunu, const Ilerleme& ilerleme = {});
// A list's fill as a work runs it: on a connection of the work's own to the company file at path,
// into the scratch file dosya (attached as tablo's database, and taken off again at the end).
failure::Result<> DevirListesiDoldur(dao::WorkState& state, const QString& path, const QString& tablo, const QString& dosya,
                                     bool blnBilesik, const QDate& devirGunu, const Ilerleme& ilerleme);
// Both lists at once, the account list (into cariDosyasi) on a second thread: each on a connection
// of its own, the state told their progress together. Each list's error ("" when filled); a stop
// stops both.
std::array<QString, 2> DevirListeleriniDoldur(dao::WorkState& state, const QString& path, const QString& cariDosyasi,
                                              const QString& ilacDosyasi, bool blnBilesik, const QDate& devirGunu);

// Attaches the scratch file dosya (an SQLite file, or an empty one) as the database of the work
// table tablo (kDevirCariTablosu or kDevirIlacTablosu), the one attached before taken off; and
// takes it off again.
failure::Result<> DevirListesiBagla(dao::Database& db, const QString& tablo, const QString& dosya);
void DevirListesiniAyir(dao::Database& db, const QString& tablo);
// Takes off both lists' databases.
void DevirListeleriniBirak(dao::Database& db);

// The work tables' rows as the transfer takes them: the balance with the interest when faiz; the
// account rows in cariler, the stock rows in ilaclar (one that carries nothing as an empty row not
// chosen); fails with the error.
failure::Result<> DevirSatirlariniOku(dao::Database& db, bool faiz, std::vector<DevirCariSatiri>& cariler,
                            std::vector<DevirIlacSatiri>& ilaclar);

// Every account by name with its balance before the day of the transfer, computed for all accounts
// in one pass; the interest runs up to the day before, as for a ledger's carried balance.
failure::Result<std::vector<DevirCariBilgisi>> CariListesiOku(dao::Database& db, bool blnBilesik, const QDate& devirGunu);

// One stock card and batch of the stock list, with the quantity on hand over every warehouse and
// the plain average of its purchase prices.
struct DevirIlacBilgisi {
    QString StokID;
    QString Adi;
    QString Ambalaji;
    dao::Currency Fiyat;
    std::optional<double> Miktar; // none for a card without movement lines
    QString SarjNo;
};

// Every stock card (deleted ones included), one row per batch that appeared in its lines of documents
// dated before the day of the transfer (or undated), and one row with no quantity for a card without
// such lines. The average price is taken over every purchase line.
failure::Result<std::vector<DevirIlacBilgisi>> IlacListesiOku(dao::Database& db, const QDate& devirGunu);

// The stock on hand of every stock card together at the start of the day, over every warehouse,
// batch by batch: the batches above zero (those the stock list can carry) and, apart, the batches
// below zero (sold beyond what came in).
struct StokToplamlari {
    double eldeki = 0;
    double eksi = 0;
};
failure::Result<StokToplamlari> StokToplami(dao::Database& db, const QDate& gun);

