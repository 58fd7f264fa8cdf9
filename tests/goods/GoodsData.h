#pragma once

#include "goods/mdlMalHareket.h"
#include "platform/dao/Database.h"

#include <QString>
#include <array>
#include <initializer_list>

namespace goods_test {

// A goods line's cells as the grid shows them, numbered as its columns (index 0 is unused).
using GridTexts = std::array<QString, kGoodsColumns + 1>;

// A stock card with its prices (Alis, Fiyat1..Fiyat4), VAT rate and VAT-included flag.
struct Card {
    const char* code;
    const char* name;
    double alis = 0, fiyat1 = 0, fiyat2 = 0, fiyat3 = 0, fiyat4 = 0;
    double kdv = 18;
    bool dahil = true;
};
void addCard(dao::Database& db, const Card& card);

// An account with its price level and credit limit (0: none).
void addAccount(dao::Database& db, const QString& code, const QString& name, const QString& fiyatGrubu = {},
                double maxBakiye = 0);

// One goods line of a stored document.
struct Line {
    const char* stokId;
    double adet;
    const char* sarj = nullptr;
    const char* zararli = nullptr;
    const char* imal = nullptr;
    const char* miad = nullptr;
    double fiyat = 10;
    bool dahil = true;
};
// A stored goods document (number = highest + 1): a sale when cikis is true; gives its number.
int addDocument(dao::Database& db, const QString& cariId, bool cikis, std::initializer_list<Line> lines,
                const QString& tarih = QStringLiteral("2026-01-10"));

} // namespace goods_test
