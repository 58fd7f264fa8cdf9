/*
 * Prepares and interprets bulk SMS data without sending anything. The prefix list from OnEkListesi
 * feeds GsmNoKontrol, which SmsHesaplari applies to each row selected by the statement from
 * FiltreHazirla. The other functions compose a balance text and turn gateway answers into Turkish
 * messages or account details. There is no shared mutable state; apart from the database query,
 * results depend on the arguments and the constants in the header.
 */
#include "communication/mdlTopluSMS.h"

#include "platform/dao/Dates.h"
#include "books/mdlYaziyla.h"

#include <QRegularExpression>

namespace sms {

QStringList OnEkListesi(const QString& setting)
{
    // Runs of separators count as one and empty parts are skipped, so "532, 533;" gives 532 and
    // 533, while ",;" or an empty setting falls back to the defaults.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList list = setting.split(separators, Qt::SkipEmptyParts);
    return list.isEmpty() ? kVarsayilanOnEkler : list;
}

QString GsmNoKontrol(const QString& text, const QStringList& prefixes)
{
    QString number = text;
    // Blanks go first so that "0 532..." and "+90 532..." are recognised. Only one prefix is
    // stripped: "+90 532 123 45 67" becomes 5321234567, but "+90 0532..." keeps its 0 and is
    // refused by the length test.
    number.remove(QLatin1Char(' '));
    if (number.startsWith(QLatin1String("+90")))
        number.remove(0, 3);
    else if (number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    if (number.size() != 10 || !number.startsWith(QLatin1Char('5')))
        return {};
    // The explicit range admits ASCII digits only; digits of other scripts, dashes and brackets
    // make the number refused.
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return prefixes.contains(number.left(3)) ? number : QString();
}

QString BakiyeMesaji(const QString& adi, dao::Currency bakiye, const QDate& tarih, const QString& pattern)
{
    // A positive balance is the customer's debt and a negative one is in the customer's favour;
    // zero matches neither test and gets no word.
    const QString kelime = bakiye > dao::Currency() ? QStringLiteral("BORÇLU")
        : bakiye < dao::Currency()                  ? QStringLiteral("ALACAKLI")
                                                    : QString();
    const QString govde = dao::formatDate(tarih) + QStringLiteral(" tarihi itibariyle bakiyeniz : ")
        + dao::formatAmount(bakiye, pattern) + QStringLiteral(" YTL ") + kelime
        + QStringLiteral(" bulunmaktadır. Bilgilerinize..");
    const QString mesaj = QStringLiteral("Sayın ") + adi + QStringLiteral(", ") + govde;
    // The whole text is measured, greeting included: at exactly 160 the name stays, at 161 the
    // generic greeting replaces it.
    if (mesaj.size() > kMesajSiniri)
        return QStringLiteral("Sayın Müşteri, ") + govde;
    return mesaj;
}

QString SonucMesaji(const QString& kod, Istek istek)
{
    bool number = false;
    // " 02 " reads as 2. An answer that is no integer, like a code without a case below, yields an
    // empty string, so callers must treat empty as "no text known".
    const int code = kod.trimmed().toInt(&number);
    if (!number)
        return {};
    switch (code) {
    case 1: return QStringLiteral("Hatalı kullanıcı adı – şifre");
    case 2: return QStringLiteral("Yetersiz kredi");
    case 3: return QStringLiteral("Mesaj henüz işleme girmedi");
    case 4: return QStringLiteral("Gelen XML yok");
    case 5: return QStringLiteral("XML düğümü eksik ya da hatalı");
    case 6: return QStringLiteral("Tanımsız Originator bilgisi");
    case 7: return QStringLiteral("Mesaj kodu (ID) yok");
    case 8: return QStringLiteral("Verilen tarihler arasında SMS gönderimi yok");
    case 9: return QStringLiteral("Tarih alanları boş - hatalı");
    case 10: return QStringLiteral("SMS gönderilemedi");
    case 11: return QStringLiteral("Tanımlanamayan hata");
    case 13: return QStringLiteral("Rapor istenen kullanıcı yok");
    case -2: return QStringLiteral("SMS Sepeti boş");
    case -1:
        if (istek == Istek::Gonderim)
            return QStringLiteral("Gönderimin sonucu bilinmiyor: mesajlar servise ulaşmış olabilir\r\n"
                                  "Tekrar göndermeden önce hesabınızı kontrol ediniz");
        return QStringLiteral("Internet bağlantısında sorun var\r\n"
                              "COM nesnesi bir güvenlik duvarı uygulamasına takıldı\r\n"
                              "SMS paketinin boyutu olması gerekenden fazla");
    default: return {};
    }
}

HesapBilgisi HesapBilgisiOku(const QString& answer)
{
    const qsizetype lineFeed = answer.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        return {answer, {}};
    // "250\nABCX" gives credit "250" and originator "ABC". With nothing after the line feed, chop
    // leaves the text empty.
    QString baslik = answer.mid(lineFeed + 1);
    baslik.chop(1);
    return {answer.left(lineFeed), baslik};
}

Sorgu FiltreHazirla(const Filtre& filtre)
{
    // Column names come from this fixed table and values are bound, so filter text never becomes
    // part of the SQL.
    const std::pair<const char*, const QString*> alanlar[] = {
        {"Grup", &filtre.Grup}, {"Grup2", &filtre.Grup2}, {"Donem", &filtre.Donem},
        {"Semt", &filtre.Semt}, {"Tipi", &filtre.Tipi},
    };
    Sorgu sorgu;
    QStringList conditions;
    for (const auto& [field, value] : alanlar) {
        if (value->isEmpty())
            continue;
        // Condition and parameter are added together, which keeps each "?" in step with its value:
        // Grup and Semt filled give "Where Grup=? AND Semt=?" with two parameters in that order.
        conditions << QString::fromLatin1(field) + QStringLiteral("=?");
        sorgu.params.add(*value);
    }
    sorgu.sql = QStringLiteral("Select * from tblcari");
    if (!conditions.isEmpty())
        sorgu.sql += QStringLiteral(" Where ") + conditions.join(QStringLiteral(" AND "));
    sorgu.sql += QStringLiteral(" order by Adi");
    return sorgu;
}

failure::Result<HesapListesi> SmsHesaplari(dao::Database& db, const Filtre& filtre, const QStringList& prefixes)
{
    const Sorgu sorgu = FiltreHazirla(filtre);
    HesapListesi liste;
    dao::Query q = db.query(sorgu.sql, sorgu.params);
    if (!q.isValid())
        return failure::Failed{q.lastError().isEmpty() ? db.lastError() : q.lastError()};
    while (q.next()) {
        // Counted before the number is checked, so eslesen minus the size of hesaplar is the
        // number of accounts left out for their mobile number.
        ++liste.eslesen;
        const QString mobil = GsmNoKontrol(q.value(QStringLiteral("Mobil")).asString(), prefixes);
        if (mobil.isEmpty())
            continue;
        liste.hesaplar.append({q.value(QStringLiteral("CariID")).asString(), q.value(QStringLiteral("Adi")).asString(),
                               q.value(QStringLiteral("Yetkili")).asString(), mobil,
                               RemoveLineBreaks(q.value(QStringLiteral("Adres")).asString())});
    }
    // next() also returns false when reading fails, so the error is checked after the loop;
    // otherwise a partly read list would pass for a complete one.
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return liste;
}

} // namespace sms
