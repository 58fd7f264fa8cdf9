#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>

// The document books numbered by HareketID.
enum class DocumentBook {
    Goods,     // tblMalHareketUst
    Stockless, // tblStoksuzHareketUst
};

// The number a new document of the book gets: one above the highest stored, 1 for an empty book.
// The database's message when it cannot answer.
failure::Result<qint32> NextDocumentNumber(dao::Database& db, DocumentBook book);
