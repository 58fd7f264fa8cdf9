#pragma once

#include <QString>

// Stock per batch, summed from the goods lines again on every call.

// The figures of a batch, and the columns of the statements below by position: what was bought
// (Giren) and sold (Cikan), the quantity left (Net) and the number of purchase lines (Alislar, 0
// for a batch only ever sold). A line without a direction counts as bought.
enum BatchStockColumn : int { BatchStokID, BatchSarjNo, BatchGiren, BatchCikan, BatchNet, BatchAlislar };

// One figure as an aggregate over the goods lines a and their headers u of BatchLinesSql, for a
// statement that picks one batch's lines itself.
QString BatchFigureSql(BatchStockColumn figure);
// The FROM clause of those lines: tblMalHareketAlt a with its header u; a line without a header
// counts nowhere.
QString BatchLinesSql();

// One grouped statement over the lines with a batch number that satisfy lines, a condition on a
// and u: one row per item and batch (StokID, SarjNo, compared as their columns compare) with its
// figures.
QString BatchStockSql(const QString& lines);
// The same for the one item given as its parameter (?), grouped by batch alone.
QString ItemBatchStockSql();
