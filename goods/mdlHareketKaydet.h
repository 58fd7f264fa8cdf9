#pragma once

#include "goods/mdlMalHareket.h"
#include "payments/mdlOdeme.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "books/DocumentDelete.h"
#include "books/PrintedDocuments.h"

#include <QDate>
#include <QString>
#include <optional>

#include <vector>

// Confirming, storing and removing a goods document: the figures of the confirmation, its checks,
// the save of header, lines and down payment in one transaction, and the delete of a document.

// Payment types in list order.
enum OdemeTipiIndex : int { OdemeAcikHesap = 0, OdemeNakit, OdemeCek, OdemeSenet, OdemePos };
QString OdemeTipiText(int index);

// The lines of the entry grid that a document consists of: row 1 down to the first row whose code
// cell is empty.
std::vector<GoodsLine> DocumentLines(const std::vector<GoodsLine>& rows);

// The document's figures as the books count them (GoodsLineTotal at the discount rate), with each
// line named by its name (the printouts pass NamedByCards): what the confirmation shows, the invoice
// and the delivery note print and the balance counts. Lines are taken down to the first incomplete one.
GoodsDocumentFigures DocumentFigures(const std::vector<GoodsLine>& lines, double iskontoOrani);

// The lines named as the books name them: each by the name of its code's stock card, by its code
// when no card has it (what the printouts print).
failure::Result<std::vector<GoodsLine>> NamedByCards(dao::Database& db, std::vector<GoodsLine> lines);

// The discount rate for an amount typed on a base (the net total, 1 when it is 0): amount / base x
// 100, rounded to 2 decimals, halves to even.
double DiscountRateOf(dao::Currency amount, dao::Currency base);

// Next invoice and waybill numbers: the largest number formed by the leading digits of the stored
// ones, plus 1; "1" when there is none.
struct BelgeNumaralari {
    QString FaturaNo;
    QString IrsaliyeNo;
};
failure::Result<BelgeNumaralari> ProposeBelgeNo(dao::Database& db);

// Field size and crop proposed for an account: those of its latest goods document, each falling back
// to the card's value and then to "BELİRTİLMEMİŞ".
struct TarlaBilgisi {
    QString Donum;
    QString Urun;
};
failure::Result<TarlaBilgisi> FieldDefaults(dao::Database& db, const QString& CariID, const QString& cardTarla,
                                            const QString& cardUrun);

// What the confirmation's checks decide before a document is stored.
struct GoodsCheckResult {
    enum Outcome {
        Pass,     // store it
        StayOpen, // a required field is missing: the confirmation stays open
        Close,    // a line is refused: the confirmation closes, nothing is stored
    };
    Outcome outcome = Pass;
    QString message;
    bool information = false; // the message carries the information icon
    int row = 0;              // the refused line (1-based), 0 for a field
};
struct GoodsCheckInput {
    bool editMode = false;
    bool satis = true;
    QString Donum;
    QString Urun;
    std::vector<GoodsLine> lines; // DocumentLines of the grid
    QString tutarFormat;          // the quantities in the messages as the grid shows them
};
// A new purchase refuses a line whose batch cell holds "0"; a new sale needs field size and crop and
// enough stock of every line's batch, the document's quantities of one item and batch summed; an
// edited document passes. The database's message when it could not answer.
failure::Result<GoodsCheckResult> CheckGoodsDocument(dao::Database& db, const GoodsCheckInput& input);

// A goods document as the confirmation describes it.
struct GoodsDocumentInput {
    QString CariID;
    bool editMode = false;
    qint32 HareketID = 0; // the stored document's number (edit mode)
    bool satis = true;
    int odemeTipi = OdemeAcikHesap;
    QDate Tarih;
    QDate IrsaliyeTarihi;
    QDate Vade;
    QString FaturaNo;
    QString IrsaliyeNo;
    double IskontoOrani = 0;
    dao::Currency Iskonto;
    QString Referans;
    QString Aciklama;
    QString Donum;
    QString Urun;
    dao::Currency Pesinat; // as typed; a cash document books its grand total instead
    bool Resmi = true;
    bool Kasasiz = false;
    QString KasaAdi;
    QString PersonelAdi;
    QString DepoAdi;
    std::vector<GoodsLine> lines; // DocumentLines of the grid
    QDate today;
    // The cheque, bond or card documents of the invoice, confirmed in the invoice payment dialog:
    // written with the document, in its transaction.
    std::optional<FaturaOdemeGirdisi> OdemeBelgesi;
};
struct GoodsSaveResult {
    qint32 HareketID = 0;
    dao::Currency Pesinat; // the down payment booked
};
// Stores the document in one transaction: for an edited one its old lines and its old down-payment
// movement go; the down-payment movement (open account or cash, above 0), the header and the lines
// are written. All of it is stored, or nothing: then the reason, or the database's message.
failure::Result<GoodsSaveResult> SaveGoodsDocument(dao::Database& db, const GoodsDocumentInput& doc);

// The stored header as the confirmation shows it when a document is corrected.
struct StoredHeader {
    bool found = false;
    bool Cikis = true;
    QString OdemeTipi;
    QDate Tarih, IrsaliyeTarihi, Vade;
    QString FaturaNo, IrsaliyeNo, Referans, Aciklama, PersonelID;
    double IskontoOrani = 0;
    dao::Currency Iskonto;
    dao::Currency Pesinat;
    bool Resmi = false;
    QString KasaAdi, PersonelAdi, DepoAdi; // empty when the row named by the header is gone
};
failure::Result<StoredHeader> ReadStoredHeader(dao::Database& db, qint32 HareketID);
