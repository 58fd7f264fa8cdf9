#pragma once

#include "platform/dao/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>

// Accounts and their movements written straight into a company database's tables.
namespace account_test {

QVariant money(double amount);

// A current account; rates as given (a null QVariant leaves the column empty).
void addAccount(dao::Database& db, const QString& code, const QString& name, const QString& tipi = QStringLiteral("MÜŞTERİ"),
                const QVariant& gunlukFaiz = {}, const QVariant& aylikFaiz = {});

struct GoodsLine {
    double adet;
    double fiyat;
    double kdv;
    bool kdvDahil;
};
// A goods document numbered after the last one: a sale when cikis is true.
void addGoods(dao::Database& db, const QString& cariId, const QDate& tarih, const QDate& vade, bool cikis, double iskontoOrani,
              std::initializer_list<GoodsLine> lines);

// A money movement; iskonto null leaves the column empty.
void addMoney(dao::Database& db, const QString& cariId, const QDate& tarih, int tipi, bool cikis, double miktar,
              const QVariant& iskonto = 0.0, const QString& durumu = {});

void addBankMovement(dao::Database& db, const QString& cariId, const QDate& tarih, int tipi, double yatan, double cekilen);

// A stockless document with one line; an invalid vade leaves the due date empty.
void addStockless(dao::Database& db, const QString& cariId, const QDate& tarih, const QDate& vade, bool cikis, double adet,
                  double fiyat);

// Personnel details; cikis as stored text ("1899-12-30" for the zero date, empty for none).
void addPersonel(dao::Database& db, const QString& cariId, double maasi, const QDate& giris, const QString& cikis = {});

} // namespace account_test
