#pragma once

#include "accounts/mdlCalculatings.h"
#include "platform/dao/Currency.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>

// What the account screens share on the screen side.

// The balance engine on the open company with the program's compound-interest switch; sets the
// program-wide results curBorcToplam, curAlacakToplam, curVadeFarki, curOdenenVadeFarki and
// curBakiye (to zero when it fails) and gives curBakiye, or the database's message.
failure::Result<dao::Currency> CalcCariBalance(const QString& strCariID, const QDate& dtmBaslangic, const QDate& dtmBitis,
                                               bool blnVadeFarki);

// Opens the account ledger on one account.
void ShowCariDefteri(const QString& CariID);
