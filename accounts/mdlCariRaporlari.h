#pragma once

#include "accounts/mdlCariBakiyeleri.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>
#include <optional>

// The account reports: the trial balance, the due payments and collections, the goods movement
// report's statement, and the re-pricing of an account's stored goods lines.

// ---- Trial balance ----------------------------------------------------------------------------

enum class MizanSecimi { Borclular, Alacaklilar, Hepsi };

struct MizanKriteri {
    std::array<QString, 4> Liste; // Grup, Grup2, Donem, Semt: each selects by prefix when not empty
    QString HesapTipi;            // Tipi equal, when not empty
    QString FiyatGrubu;           // FiyatGrubu equal, when not empty
    bool VadeFarki = true;        // add the late-payment interest
    bool SifirGizle = true;       // "HEPSİ" leaves out zero balances
    bool Bilesik = false;         // compound interest
    MizanSecimi Secim = MizanSecimi::Borclular;
    QDate Bugun = QDate::currentDate();
};

// One listed account of the trial balance, as its row of tblCariDefter holds it.
struct MizanSatiri {
    QString CariID, Adi, Adres; // Adres " " when the account has none
    dao::Currency Borc, Alacak, VadeFarki, Net; // Net: |debit - credit + interest|
    QString Durumu;                             // "BORÇLU", "ALACAKLI" or none
};

struct MizanSonucu {
    int Secilen = 0; // accounts that match the criteria
    int Satir = 0;   // rows listed
    dao::Currency Borc, Alacak, VadeFarki, Net;
    bool durduruldu = false; // stopped by its progress
    std::vector<MizanSatiri> Satirlar; // the rows listed, by name (Turkish order), ties by code
};

// The trial balance's rows, one per listed account, in the order the printout prints them (by
// name, ties by code): name, address or " ", code, the engine's debit and credit totals over the
// whole history, the interest up to today (VadeFarki), the net balance |debit - credit + interest|
// and its side from its sign, "BORÇLU" or "ALACAKLI", none for a zero net. Every figure comes from
// one grouped pass over the movement tables, the same rows and walk as CalcCariBalance. Debtors
// have a net above zero, creditors below. Reads only: the rows go into the shared work table
// tblCariDefter by WriteMizanSatirlari, on the screen that shows them (a work may run this while
// another screen's rows stand in the table). ilerleme (optional) is told how far the pass over the
// movements is, in selected accounts, and may stop it. Fails with the database's message.
failure::Result<MizanSonucu> CalcMizan(dao::Database& db, const MizanKriteri& k, const Ilerleme& ilerleme = {});

// Puts the rows of a computed trial balance into tblCariDefter (emptied first, in one
// transaction), in their order: name (mHesapAdi), address (mIslem), code (mCariID), Borc, Alacak,
// VadeFarki, the net (Kdvsiz) and the side (mAciklama). The work table is shared; the trial
// balance's grid and printout read it.
failure::Result<> WriteMizanSatirlari(dao::Database& db, const std::vector<MizanSatiri>& satirlar);

// ---- Due payments and collections -------------------------------------------------------------

struct VadeliKriteri {
    bool HesapSecili = false;                  // one account only
    QString CariID;                            // its code ("" when no account bears the name)
    std::array<bool, 4> Turler{true, true, true, true}; // cheques and bonds, open-account documents, card instalments, kind 3
    int Secim = 2;                             // 0 amounts to pay, 1 amounts to collect, 2 both
    QDate Ilk, Son;                            // due dates, both days included
};

// The condition on the due items' columns (CariID, Vade, Odenecek, Alinacak, Tipi) that selects
// those that match, values quoted into it as literals.
QString VadeliKosulu(const VadeliKriteri& k);
// The due items that match, as the report prints them (mTarih, mTipi, mHesapAdi, mIslem, Borc,
// Alacak) and in its order, values quoted into it as literals; every row is kept, goods lines
// counted with VAT and the document's discount. The report reads it on its own work.
QString VadeliRaporSql(const VadeliKriteri& k);
// Empties tblCariDefter and writes the due items that match, in one transaction.
failure::Result<> FillVadeliIslemler(dao::Database& db, const VadeliKriteri& k);

// ---- Goods movement report --------------------------------------------------------------------

enum class HareketRaporu { Genel = 0, Tarihli = 1, Kalemli = 2 };

struct HareketRaporKriteri {
    std::array<QString, 4> Liste; // Grup, Grup2, Donem, Semt: equal
    QString StokAdi;
    QString HesapTipi;
    int Yon = 2;                  // 0 purchases, 1 sales, 2 both
    QDate Ilk, Son;               // null: no bound
    HareketRaporu Rapor = HareketRaporu::Genel;
};

// The report's statement, values quoted into it as literals (it is kept as the text of Genel).
QString BuildHareketSQL(const HareketRaporKriteri& k);
// The report file of a layout.
QString HareketRaporDosyasi(HareketRaporu rapor);

// ---- Account re-pricing -----------------------------------------------------------------------

// The account's goods lines in the range whose item has a card (Tarih, Adi, Adet, FiyatSeviyesi,
// Fiyat), ordered by one of those five fields; parameters of YenidenFiyatParams.
QString SatisListesiSql(const QString& sortField);
dao::Params YenidenFiyatParams(const QString& CariID, const QDate& ilk, const QDate& son);

// Re-prices exactly the lines SatisListesiSql lists, in one transaction: with a level, to the
// card's current price of that level (a line whose card has no price there keeps its price and
// level); without one, by the rate in percent. Gives the number of lines changed.
failure::Result<int> ApplyYenidenFiyat(dao::Database& db, const QString& CariID, const QDate& ilk, const QDate& son,
                                       std::optional<int> seviye, double oran);
