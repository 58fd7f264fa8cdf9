/*
 * Reads a book's next number from its header table without reserving it: two calls with no insert
 * in between return the same number.
 */
#include "books/NextNumber.h"

failure::Result<qint32> NextDocumentNumber(dao::Database& db, DocumentBook book)
{
    const dao::Value next = db.scalar(book == DocumentBook::Goods
                                          ? QStringLiteral("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblMalHareketUst")
                                          : QStringLiteral("SELECT IFNULL(MAX(HareketID), 0) + 1 FROM tblStoksuzHareketUst"));
    // IFNULL turns an empty book into 1, so null is left to mean failure.
    if (next.isNull())
        return failure::Failed{db.lastError()};
    return qint32(next.asLong());
}
