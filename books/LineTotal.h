#pragma once

#include "platform/dao/Currency.h"

#include <QString>

// The total of one goods line as the books count it: the unit price net of VAT (divided by
// 1 + VAT/100 when the price includes VAT), less the document's discount rate, plus VAT, times the
// quantity; rounded once to money, half away from zero. A missing value counts as 0 (false).
// Balances, the overdue list, goods entry, confirmation and printouts all count a line this way.
dao::Currency GoodsLineTotal(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet);
// Whether the line's total stays within dao::MaxAmount (either sign).
bool GoodsLineWithinLimit(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet);
// The messages that refuse a line, or a document, whose total would pass dao::MaxAmount.
QString LineLimitMessage();
QString DocumentLimitMessage();
// The same line without its VAT (the net unit price, less the discount, times the quantity), rounded
// once; the line's VAT is GoodsLineTotal less this.
dao::Currency GoodsLineNet(dao::Currency fiyat, double kdv, bool kdvDahil, double iskontoOrani, double adet);

// The same total as an SQL expression in ten-thousandths (an integer), over the given column
// expressions: the line's Fiyat (ten-thousandths), Kdv, KDVDahil and Adet, the header's
// IskontoOrani.
QString GoodsLineTotalSql(const QString& fiyat, const QString& kdv, const QString& kdvDahil, const QString& iskontoOrani,
                          const QString& adet);
