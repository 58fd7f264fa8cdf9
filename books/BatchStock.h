#pragma once

#include <QString>

// Stock per batch, summed from the goods lines again on every call (no quantity is stored).
//
// One grouped statement over the goods lines a (tblMalHareketAlt) with a batch number and their
// headers u (tblMalHareketUst) that satisfy lines, a condition on a and u: one row per item and
// batch (StokID, SarjNo, compared as their columns compare) with what was bought (Giren) and sold
// (Cikan), the quantity left (Net) and the number of purchase lines (Alislar, 0 for a batch only
// ever sold). A line without a direction counts as bought; a line without a header counts nowhere.
QString BatchStockSql(const QString& lines);
// The same for the one item given as its parameter (?), grouped by batch alone.
QString ItemBatchStockSql();
// Their columns by position.
enum BatchStockColumn : int { BatchStokID, BatchSarjNo, BatchGiren, BatchCikan, BatchNet, BatchAlislar };
