#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <optional>

// The document books numbered by HareketID.
enum class DocumentBook {
    Goods,     // tblMalHareketUst
    Stockless, // tblStoksuzHareketUst
};

// The number a new document of the book gets: one above the highest stored, 1 for an empty book.
// nullopt, with error set, when the database cannot answer.
std::optional<qint32> NextDocumentNumber(dao::Database& db, DocumentBook book, QString* error = nullptr);
