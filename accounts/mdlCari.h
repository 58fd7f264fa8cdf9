#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Current accounts (tblCari) and the personnel details of staff accounts (tblPersonel).

// The account types, in the order the card lists them.
const QStringList& CariTipi();
inline const QString kPersonelTipi = QStringLiteral("PERSONEL");
// The price levels an account may have.
const QStringList& FiyatGruplari();

// The personnel details of one staff account. A date not set is a null QDate (stored as the zero
// date 30.12.1899); an empty job title means there is nothing to store.
struct PersonelBilgisi {
    QString Gorevi;
    dao::Currency Maasi;
    double Pirimi = 0;
    QDate GirisTarihi;
    QDate CikisTarihi;
    QString Aciklama;
};

// The details stored under an account code; nullopt when it has none; fails when they cannot be read.
failure::Result<std::optional<PersonelBilgisi>> LoadPersonel(dao::Database& db, const QString& CariID);

// One account as typed on the card. Empty texts are stored as empty (null) values.
struct CariKarti {
    QString CariID, Adi, Yetkili, Grup, Grup2, Donem;
    QDate Vade;
    QString Adres, Semt, Telefon, Mobil, Fax, VergiDairesi, VergiNo, TarlaMiktari, UrunAdi, FiyatGrubu, Tipi;
    std::optional<dao::Currency> MaxBakiye;
    std::optional<double> GunlukFaiz, AylikFaiz;
    QString Aciklama;
    bool AciklamaGoster = false;
    QString BelgeNo, BelgeTarihi;
};

// The proposed code of a new account: the largest number that a code begins with, plus one
// ("7", "12A", "ABC" give "13"); "1" for an empty table. Fails when the table cannot be read.
failure::Result<QString> ProposeCariID(dao::Database& db);

// The checks before a save, in order: an empty code takes the name, the name is required, the type
// must be one of CariTipi, a price level that is none of "0".."4" becomes "1". Fixes k in place.
enum class CariAlani { None, Adi, Tipi };
struct CariKontrolu {
    bool ok = true;
    QString message;
    CariAlani field = CariAlani::None;
};
CariKontrolu CheckCariKarti(CariKarti& k);

// Stores the account (a new one, or the stored account with the same code) and, for a staff
// account with a job title, its personnel details, in one transaction: both or neither.
struct CariKayitSonucu {
    enum Kind {
        Saved,
        Duplicate, // a new account's code is in use: nothing stored, message is the user's message
        Failed     // the database refused: message is its error, nothing stored
    };
    Kind kind = Saved;
    QString message;
};
CariKayitSonucu SaveCariKarti(dao::Database& db, const CariKarti& k, bool yeni, const PersonelBilgisi& personel);

// Deletes the account with this code, through the stored query Genel; its movements,
// documents and personnel details stay. Fails with the database's message when it refuses.
failure::Result<> DeleteCari(dao::Database& db, const QString& CariID);
