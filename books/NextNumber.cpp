#include "books/NextNumber.h"

std::optional<qint32> NextDocumentNumber(dao::Database& db, DocumentBook book, QString* error)
{
    const dao::Value next = db.scalar(book == DocumentBook::Goods
                                          ? QStringLiteral("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblMalHareketUst")
                                          : QStringLiteral("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblStoksuzHareketUst"));
    if (next.isNull()) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    return qint32(next.asLong());
}
