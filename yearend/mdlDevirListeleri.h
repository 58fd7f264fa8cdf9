#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"

#include <QDate>
#include <QString>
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

struct DevirCariListesi {
    std::vector<DevirCariBilgisi> satirlar; // by name
    QString error;
};

// Both lists and every carry-over hold what the company held at the start of the day of the
// transfer: the movements dated before that day.

// Every account by name with its balance before the day of the transfer, computed for all accounts
// in one pass; the interest runs up to the day before, as for a ledger's carried balance.
DevirCariListesi CariListesiOku(dao::Database& db, bool blnBilesik, const QDate& devirGunu);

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

struct DevirIlacListesi {
    std::vector<DevirIlacBilgisi> satirlar;
    QString error;
};

// Every stock card (deleted ones included), one row per batch that appeared in its lines of documents
// dated before the day of the transfer (or undated), and one row with no quantity for a card without
// such lines. The average price is taken over every purchase line.
DevirIlacListesi IlacListesiOku(dao::Database& db, const QDate& devirGunu);

// The stock on hand of every stock card together at the start of the day, over every warehouse.
std::optional<double> StokToplami(dao::Database& db, const QDate& gun, QString* error);

