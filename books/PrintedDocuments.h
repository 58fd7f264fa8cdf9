#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What the printed documents print, as their callers hand it over (the printing itself is
// printing/MdlPrintings), and the figures of a stored goods document for them.

// One line of a delivery note or an invoice, printed as given.
struct PrintLine {
    QString Adi;         // item name
    double Adet = 0;     // quantity, printed in the money format
    dao::Currency Fiyat; // unit price
    dao::Currency Tutar; // line amount
};
using PrintLines = std::vector<PrintLine>;

// Where a stored document is opened again to be printed once more; the message of a printout that
// failed tells it.
enum class BelgeYeri {
    EskiCariHareketler, // goods documents: the old documents finder
    CariHesapDefteri,   // stockless documents and payments: the account ledger
};

// The delivery note ("MAL TESLİM FİŞİ") or waybill note ("İRSALİYE FİŞİ") of a sale or purchase.
// The goods save fills the lines and the four totals from GoodsDocumentForPrint (its own figures as
// booked); the stockless save passes its free-text lines with quantity x price as Tutar, a discount
// and VAT of 0 and the document's Tutar as curGenelToplam.
struct TeslimFisiBilgisi {
    PrintLines rstSatirlar;
    QDate dtmTarih;                // document date
    QString strCariAdi;            // account name
    QString strSemt = QStringLiteral("-");    // the account's district, "-" when it has none
    QString strTelefon = QStringLiteral("-"); // the account's phone, "-" when it has none
    dao::Currency curIskonto;      // discount amount of the document
    dao::Currency curKdv;          // VAT amount of the document
    dao::Currency curGenelToplam;  // grand total, discount and VAT included
    dao::Currency curCariBakiye;   // the account's balance after the document; printed without its sign
    QString strBakiyeBaslik;       // BakiyeBaslik(curCariBakiye)
    bool blnFiyatsiz = false;      // every unit price and line amount prints as zero
    QDate dtmVade;                 // due date, printed on every line
    quint8 bytKopya = 1;           // copies, each a print job of its own
    bool blnSatis = true;          // false only for a purchase ("ALIŞ") printed as a note: "İRSALİYE FİŞİ"
    BelgeYeri yer = BelgeYeri::EskiCariHareketler; // where the stored document is opened again
};

// The copies of a delivery note as typed or remembered: a whole number from 0 to 255; nullopt for
// any other text (an empty one included).
std::optional<quint8> CopiesOf(const QString& text);

// "Bakiye (BORÇLU) :" for a balance above zero, "Bakiye (ALACAKLI) :" otherwise.
QString BakiyeBaslik(dao::Currency balance);

// The collection ("TAHSİLAT MAKBUZU") or payment ("TEDİYE MAKBUZU") receipt of one money movement;
// the payment screen fills it from its boxes after the movement is stored.
struct MakbuzBilgisi {
    QString strCariAdi;      // account name
    QString strAdres;        // account address
    QString strTelefon;      // account phone
    QDate dtmTarih;          // date of the movement
    QString strCariAciklama = QStringLiteral("-"); // the account card's note, "-" when it has none
    dao::Currency curTutar;  // amount of the movement
    QString strAciklama;     // the movement's own description
    QString strOdemeTipi;    // "NAKİT", "ÇEK", "SENET", ...
    bool blnTahsilat = true; // true when the dealer collects, false when the dealer pays
};

// The values printed on the pre-printed invoice form, at the places of the invoice layout.
struct FaturaBilgisi {
    PrintLines rstSatirlar;     // unit price and amount without VAT
    QString strFirma;           // customer name
    QString strAdres;           // customer address on one line (RemoveLineBreaks)
    QString strVergiDairesi;    // tax office
    QString strVergiNo;         // tax number
    QString strTarih;           // invoice date as text
    QString strIrsaliyeTarihi = QStringLiteral("__.__.____"); // waybill date as text; the empty mask means none
    dao::Currency curBrut;      // gross total without VAT
    dao::Currency curIskonto;   // discount amount
    dao::Currency curKdv;       // VAT amount
    dao::Currency curGenelToplam;
    QString strKdvOrani;        // VAT rate in percent as text
    QString strAciklama;        // the document's note
    bool blnKayitli = true;     // false for the invoice alone ("SADECE FATURA"): nothing of the sale is stored
};

// The figures of a stored goods document as the books count them (GoodsLineTotal): each line with
// its unit price and amount net of VAT (a price that includes VAT divided by 1 + VAT/100), the
// gross total of those amounts, the discount at the document's rate, the VAT and the grand total,
// so that gross - discount + VAT = grand total = what the document adds to the account's balance.
// The VAT rate is VAT over (gross - discount) in percent, a whole number (halves to even), "0" when
// that base is 0. Lines are in the order they were entered; a line whose stock card is gone carries
// its stock code as its name.
struct GoodsDocumentFigures {
    PrintLines lines;
    dao::Currency curBrut;
    dao::Currency curIskonto;
    dao::Currency curKdv;
    dao::Currency curGenelToplam;
    QString strKdvOrani;
};
// One goods line as the figures count it.
struct GoodsFigureLine {
    QString Adi;
    double Adet = 0;
    dao::Currency Fiyat;
    double Kdv = 0;
    bool KdvDahil = false;
};
// The same figures from lines held in memory (a document not stored, or read back).
GoodsDocumentFigures GoodsFiguresOf(const std::vector<GoodsFigureLine>& lines, double iskontoOrani);
// nullopt when the document is not stored; the database's message when it fails.
failure::Result<std::optional<GoodsDocumentFigures>> GoodsDocumentForPrint(dao::Database& db, qint32 HareketID);

// The amount in words as the documents print it: FormatAmountText of the amount rounded as the
// money format (pattern) shows it, whole part in digits and, when there are kuruş, a comma and the
// first two decimals. 1234,5 gives lira and fifty kuruş, 1234 the lira alone.
QString AmountInWords(dao::Currency amount, const QString& pattern);
