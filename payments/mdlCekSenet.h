#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QDate>
#include <QString>
#include <optional>

// The cheque and bond register: the list statement over the money movements of kind 1 and 2, its
// totals, and the status changes with the endorsement.

// The filters of the register; an empty text or an invalid date adds no condition.
struct CekSenetFiltresi {
    QString Grup;
    QString CariAdi;
    QString Semt;
    QString BankaAdi;
    QString CariTipi;
    QString Durum;     // compared on its first five characters
    int EvrakTipi = 0; // 1 cheques, 2 bonds, 0 both
    QDate TarihIlk, TarihSon;
    QDate VadeIlk, VadeSon;
};

// The list statement, texts as quoted literals and dates as DateValue('dd.mm.yyyy'), kept as text
// for the stored query Genel, in the order the documents were entered. Columns: TahsilatTarihi, HareketID, Aciklama, Tarih, CariAdi,
// BelgeNo, EvrakTipi, Durumu, Vade, Alinan, Verilen, BankaAdi, Cikis. The bank of a given document
// is the dealer's bank account, of a received one and of an endorsed copy the name in the bank list.
QString CekSenetSql(const CekSenetFiltresi& f);

struct CekSenetToplami {
    dao::Currency Alinan;
    dao::Currency Verilen;
    int Satir = 0; // the documents of the list
    dao::Currency Net() const { return Alinan - Verilen; }
};
// The statement of the totals of a list of CekSenetSql.
QString CekSenetToplamSql(const QString& listSql);
// The totals of a list statement, with its count.
failure::Result<CekSenetToplami> ReadCekSenetToplami(dao::Database& db, const QString& listSql);

struct DurumSonucu {
    enum Kind { Saved, Refused, Failed };
    Kind kind = Saved;
    QString message;
    qint32 KopyaID = 0; // the endorsed copy
    bool ok() const { return kind == Saved; }
};

// Sets the status of one cheque or bond; "TAHSİL EDİLDİ" also stamps today as its collection date.
// Any status may follow any status.
DurumSonucu ChangeEvrakDurumu(dao::Database& db, qint32 HareketID, const QString& durum, const QDate& bugun);

// Endorses a received document to the account of that name (the first one found): a given copy for
// that account with the status "VADEDE" dated today, and the document itself becomes "CİRO
// EDİLDİ", both in one transaction. The document is read again here and must still be a received
// cheque or bond that is neither endorsed nor bounced.
DurumSonucu CiroEt(dao::Database& db, qint32 HareketID, const QString& cariAdi, const QDate& bugun);
