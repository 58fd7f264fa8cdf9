#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>
#include <QStringList>

// Figures the company file keeps beside its goods lines, right on every write by its triggers:
// each document's lines and their total (tblMalHareketToplam) and each card and batch's lines,
// quantity on hand in millionths and purchase prices (tblStokPartiToplam). A line counts once its
// document's header is there.

// The quantity on hand of a tblStokPartiToplam row's Miktar (in millionths), as a figure.
inline constexpr double kKeptQuantityScale = 1000000.0;

// The figures as a full pass over every line gives them, in the kept tables' columns:
// HareketID, Satir, Toplam; and StokID, SarjNo, Satir, Miktar, AlisToplam, AlisSayisi.
QString DocumentTotalsSql();
QString BatchTotalsSql();
// One line's quantity in millionths, signed by its header u's direction c (an expression).
QString KeptQuantitySql(const QString& cikis);

// Fills both tables afresh from the lines.
failure::Result<> RebuildKeptFigures(dao::Database& db);

// For a write of many lines at once (the year-end's emptying, the benchmarks' company): the
// triggers are taken off and their statements returned; RestoreKeptFigures fills the tables
// afresh and puts the triggers back. Both run inside the caller's transaction.
failure::Result<QStringList> SuspendKeptFigures(dao::Database& db);
failure::Result<> RestoreKeptFigures(dao::Database& db, const QStringList& triggers);

// The rows where the kept tables and a full pass differ, one text each; none when they agree.
failure::Result<QStringList> KeptFiguresDiffer(dao::Database& db);
