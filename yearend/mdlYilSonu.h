#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The year-end transfer: a new year's company database made from the open one, emptied, and
// filled with what is carried over, in one transaction; the file takes its place and the company
// is registered only once all of it has succeeded. Every carry-over (accounts, cash, bank, stock)
// takes what the open company held at the start of the day of the transfer: the movements dated
// before that day. The new company's opening rows are dated on that day. Card instalments dated
// before the day that reach the bank on it or later come over whole, with their vouchers, when the
// bank balances are carried: the accounts' openings leave out what they count there.

// The carry-over steps, in the order they run.
enum class DevirAdimi { Kasa, Depo, Banka, Cari, Stok };

struct DevirSecenekleri {
    bool kasa = false, kasaTemizle = false, kasaBakiye = false;
    bool depo = false, depoTemizle = false;
    bool banka = false, bankaTemizle = false, bankaBakiye = false;
    bool cari = false, cariTemizle = false, cariBakiye = false;
    bool stok = false, stokTemizle = false, stokMiktar = false;
};

// A row of the account list as the user left it: the amount without its sign.
struct DevirCariSatiri {
    bool secili = true;
    QString CariID;
    dao::Currency Tutar;
    bool Borclu = false;
};

// A row of the stock list as the user left it.
struct DevirIlacSatiri {
    bool secili = true;
    QString StokID;
    dao::Currency Fiyat;
    double Adet = 0;
    QString SarjNo;
};

struct DevirIstegi {
    QString hedefYol;          // the new database's file (see DevirHedefYolu)
    bool uzerineYaz = false;   // an existing file there is replaced (it is then not registered)
    bool kaydet = false;       // the new company is registered in the registry
    bool aktar = true;         // false: only the emptied copy is made
    QString kayitDefteri;      // the registry file (Firma.mdb)
    QDate gun;                 // the day of the transfer
    QString sirketAdi;         // the own company, named in the carry-over supplier
    QString sirketYetkili;
    DevirSecenekleri secenekler;
    std::vector<DevirCariSatiri> cariler;
    std::vector<DevirIlacSatiri> ilaclar;
    // Told when a step starts and ends (bitti), and now and then while it runs.
    std::function<void(DevirAdimi adim, bool bitti)> ilerleme;
    // Told how far the run is, in percent, now and then; false stops it with nothing written.
    std::function<bool(int yuzde)> yuzde;
    // Whether the run was stopped from outside (its statements interrupted): a run that failed so
    // says that it was stopped.
    std::function<bool()> durduruldu;
    // The work the run goes on (optional): the new database's statements hear its stop too.
    dao::WorkState* durum = nullptr;
};

// What a company holds at the start of a day, every account, cash box, bank account and stock card
// together.
struct DevirToplamlari {
    dao::Currency cari;  // the accounts' balances, debit minus credit
    dao::Currency kasa;  // cash
    dao::Currency banka; // money at the banks
    double stok = 0;     // stock on hand: the batches above zero
    double stokEksi = 0; // the batches below zero (sold beyond what came in), which nothing carries
};

struct DevirSonucu {
    enum Kind {
        Aktarildi,   // stored; atlananlar lists the parts that could not be carried
        Reddedildi,  // the target is the open company's own file: message; nothing was touched
        Basarisiz,   // message tells why; the open company, the registry and the target are as before
    };
    Kind kind = Basarisiz;
    QString message;
    QStringList atlananlar;
    QString hedefYol; // the file written
    // Once stored: the old company before the day of the transfer (its accounts as the account list
    // shows them, every row whether chosen or not) and the new company as the transfer left it (its
    // accounts as the account step opened them, before the stock step's purchase documents).
    DevirToplamlari eski, yeni;
};

extern const QString kAyniVeritabaniMesaji;
// What a run that the user stopped says.
extern const QString kDevirDurduruldu;

// The new database's file as it is written: the name ends in ".mdb" (added, or put in small letters),
// so that the company code is the file's base name.
QString DevirHedefYolu(const QString& path);

// The target names the open company's own file (letter case aside).
bool AyniVeritabani(const QString& kaynakYol, const QString& hedefYol);

// The next number of a goods (true) or stockless document in db: the highest plus one, 1 first.
failure::Result<qint32> YeniHareketNo(dao::Database& db, bool malHareketi);

// Movements of one kind that the open company holds on or after the day of the transfer: no
// carry-over takes them, they stay in the old company (the card instalments carried whole aside).
struct DevirDisiHareket {
    QString tur;    // the kind as the question names it: "mal hareketi", "kasa işlemi", ...
    qint64 adet = 0;
};

// Those movements, counted by kind in one statement, of the kinds whose balance or quantity the
// options carry over; kinds without such movements are left out.
failure::Result<std::vector<DevirDisiHareket>> DevirGunuVeSonrasi(dao::Database& db, const QDate& gun, const DevirSecenekleri& s);

// Removes from folder what interrupted transfers left there: a new year's file being written
// ("<name>.mdb.tmp", its compact copy "<name>.mdb.tmp.part") and its lock file ("<name>.mdb.ldb"),
// unless a running transfer still holds that lock or the company "<name>.mdb" is open (the file is
// then that company's). Gives the names removed.
QStringList YilSonuArtiklariniSil(const QString& folder);

// The same for the company whose database is at kaynakYol: in its own folder and in the folder a
// run noted in the company's settings file before it wrote there (the note goes once nothing is
// left there). The start runs it before it opens the company.
QStringList YarimKalanDevriTemizle(const QString& kaynakYol);

// What a transfer cut off between putting its new company's file in place and registering it left:
// the file it noted in the settings file of the company at kaynakYol is registered in kayitDefteri
// (Firma.mdb) when it is there and its code is not registered yet. Gives the file registered, ""
// when none was due; fails with a sentence that says where the new company's file is.
failure::Result<QString> YarimKalanKaydiTamamla(const QString& kaynakYol, const QString& kayitDefteri);

// Runs the transfer from the open company kaynak.
DevirSonucu YilSonuDevri(dao::Database& kaynak, const DevirIstegi& istek);
