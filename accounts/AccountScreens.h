#pragma once

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Currency.h"

#include <QDate>
#include <QString>

// What the account screens share on the screen side.

// The balance engine on the open company with the program's compound-interest switch; sets the
// program-wide results curBorcToplam, curAlacakToplam, curVadeFarki, curOdenenVadeFarki and
// curBakiye (to the figures reached so far when it fails) and returns curBakiye. error, when
// given, receives the database's message on failure ("" on success).
dao::Currency CalcCariBalance(const QString& strCariID, const QDate& dtmBaslangic, const QDate& dtmBitis, bool blnVadeFarki,
                              QString* error = nullptr);

// Opens the account ledger on one account.
void ShowCariDefteri(const QString& CariID);
