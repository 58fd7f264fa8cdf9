#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Every figure of one day's cash report, in the order of the report's formulas.
struct GunlukKasaRaporu {
    dao::Currency PesinSatislar, PesinAlislar, KrediliSatislar, KrediliAlislar, SatislarToplami, AlislarToplami,
        TaksitTahsilatlari, TaksitOdemeleri, MusteriTahsilatlari, CariHesapOdemeleri, VadeFarkiTahsilatlari,
        VadeFarkiOdemeleri, SatisDisiGelirler, AlisDisiGiderler, PersonelOdemeleri, TahsilatlarToplami,
        OdemelerToplami, HesabaGirenler, HesaptanCikanlar, PosCihaziGelirleri, CekOdemeleri, HesapGiderleri,
        BankaGelirleriToplami, BankaGiderleriToplami, GelirlerToplami, GiderlerToplami, GunlukKasa, DevredenKasa,
        KasaToplami, BrutBanka, DevredenBanka, BankaToplami, GenelKasaToplami;
    // Cash carried from a bank account into the box and from the box into a bank account; they
    // enter GelirlerToplami and GiderlerToplami, so that the day's cash is what the box gained.
    dao::Currency BankadanKasaya, KasadanBankaya;
};

// The day's figures; with a cash box name every cash figure concerns that box alone (a name that
// names no box gives no cash movement and the carried cash of every box), the bank figures every
// account. step is called after each gathering step (17 in all). A failing statement gives the
// database's message.
failure::Result<GunlukKasaRaporu> GunlukKasaRaporuHesapla(dao::Database& db, const QDate& gun, const QString& kasaAdi,
                                          const std::function<void()>& step = {});
// The formula names from slot 1 on, and the figure of each: the 33 of the report's table, then
// BankadanKasaya and KasadanBankaya.
QList<QPair<QString, dao::Currency>> GunlukKasaFormulleri(const GunlukKasaRaporu& r);
