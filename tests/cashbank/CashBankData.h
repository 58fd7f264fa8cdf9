#pragma once

#include "platform/dao/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Cash boxes, bank accounts and the rows of their movements written straight into a company
// database; amounts in units, dates as QDate (an invalid one leaves the column empty).
namespace cashbank_test {

QVariant money(double amount);
QVariant date(const QDate& d);

void addKasa(dao::Database& db, int id, const QString& name, bool isDefault = false);
void addBanka(dao::Database& db, int id, const QString& name, const QString& hesapNo, bool isDefault = false);

struct Money {
    QDate tarih;
    int tipi = 0;
    bool cikis = false;
    double miktar = 0;
    double iskonto = 0;
    QString durumu;
    QDate tahsilat;
    int kasa = 1;
    bool kasasiz = false;
    bool maas = false;
    bool vadeFarki = false;
    int bankalar = 0;
    int pos = 0;
    QString cari = QStringLiteral("C1");
};
// Gives the row's HareketID.
qint64 addMoney(dao::Database& db, const Money& m);

qint64 addKasaIslem(dao::Database& db, const QDate& tarih, int kasa, const QString& islem, double gelir, double gider);
qint64 addBankaHareket(dao::Database& db, const QDate& tarih, int tipi, int banka, double yatan, double cekilen,
                       double masraf = 0, const QVariant& kasa = {}, const QVariant& cari = {});
qint64 addPos(dao::Database& db, int banka, double tutar, double kesinti);

} // namespace cashbank_test
