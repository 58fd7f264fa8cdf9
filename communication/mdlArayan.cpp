/*
 * Turns the text a modem sends into a caller's number, looks that number up and keeps a log of
 * calls. Raw data goes through ModemSatirlari first, because SatirOku expects one whole line with
 * its line break. Lookup compares only trailing digits, so the way a number is written doesn't
 * matter. The log functions work on a database the caller has opened, while CallerSikistir takes a
 * path and needs that log closed. Log errors come back as a Result; a failed lookup just reads as
 * unknown.
 */
#include "communication/mdlArayan.h"

#include "platform/dao/Dates.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFileInfo>

namespace arayan {

QString GetCallerNumber(const QString& data, const QString& marker)
{
    const qsizetype start = data.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype end = data.indexOf(QLatin1String("\r\n"), start);
    if (end < 0)
        return {};
    // Seven is the length of kNumaraIsareti, so that constant and this offset must change
    // together. "NMBR = 0212" plus the line break gives start 0, end 11 and the four characters
    // from 7.
    const qsizetype from = start + 7;
    return end > from ? data.mid(from, end - from) : QString();
}

QStringList ModemSatirlari::ekle(const QString& data)
{
    // Data may break anywhere: "RI" yields no line, and a following "NG\r\n" then yields
    // "RING\r\n".
    m_kalan += data;
    QStringList lines;
    qsizetype from = 0, end;
    while ((end = m_kalan.indexOf(QLatin1Char('\n'), from)) >= 0) {
        lines << m_kalan.mid(from, end + 1 - from);
        from = end + 1;
    }
    m_kalan.remove(0, from);
    // The cap applies to the unfinished rest only, so input without line breaks cannot grow the
    // buffer forever.
    if (m_kalan.size() > SatirSiniri)
        m_kalan = m_kalan.right(SatirSiniri);
    return lines;
}

ModemSatiri SatirOku(const QString& line)
{
    const QString marker = QString::fromLatin1(kNumaraIsareti);
    return {line.contains(marker) ? GetCallerNumber(line, marker) : QString(), line.contains(QLatin1String("RING"))};
}

namespace {

bool allDigits(const QString& text)
{
    // Without this, blank text would count as a number and NumaraDeseni would return empty
    // brackets for it.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString NumaraDeseni(const QString& number)
{
    const QString trimmed = number.trimmed();
    if (!allDigits(trimmed))
        return number;
    QString digits = trimmed;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Pattern groups from the right: ## ## ### and the rest in the brackets.
    const int groups[] = {2, 2, 3};
    QStringList parts;
    // "02121234567" loses its zero, then gives up "67", "45" and "123", leaving "212": "(212) 123
    // 45 67". With seven digits the brackets stay empty.
    for (int size : groups) {
        parts.prepend(digits.right(size));
        digits.chop(std::min<qsizetype>(size, digits.size()));
    }
    return QLatin1Char('(') + digits + QStringLiteral(") ") + parts.join(QLatin1Char(' '));
}

QString SonOnHane(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    // "+90 212 123 45 67" and "0212 123 45 67" both become "2121234567", dropping country code and
    // leading zero.
    return digits.right(10);
}

Musteri ArayanBul(dao::Database& db, const QString& number)
{
    Musteri unknown{false, QString::fromUtf8(kBilinmeyenKod), QString::fromUtf8(kBilinmeyenMusteri),
                    QString::fromUtf8(kBilinmeyenGrup), QString::fromUtf8(kBilinmeyenAdres)};
    const QString key = SonOnHane(number);
    if (key.isEmpty())
        return unknown;
    // The customer table first; then the phone and mobile numbers of the account cards in use.
    const QString sqls[] = {
        QStringLiteral("Select MusteriID, FirmaAdi, grup, Adres from tblMusteri "
                       "where Telefon<>'' and substr(Digits(Telefon), -length(?1))=?1"),
        QStringLiteral("Select CariID, Adi, Grup, Adres from tblCari where not IFNULL(Silindi, 0) "
                       "and (substr(Digits(Telefon), -length(?1))=?1 or substr(Digits(Mobil), -length(?1))=?1) "
                       "order by CariID limit 1"),
    };
    for (const QString& sql : sqls) {
        dao::Query q = db.query(sql, {key});
        // A query that fails is passed over like one without rows, so the account cards are still
        // tried.
        if (q.isValid() && q.next())
            return {true, q.value(0).asString(), q.value(1).asString(), q.value(2).asString(), q.value(3).asString()};
    }
    return unknown;
}

failure::Result<> AramaKaydet(dao::Database& callerDb, const Arama& arama)
{
    if (!callerDb.execute(
            QStringLiteral("Insert into tblCaller (Tarih, Saat, Telefon, Kodu, Adi, Grubu, Adresi) values (?,?,?,?,?,?,?)"),
            {arama.Tarih, arama.Saat, arama.Telefon, arama.Kodu, arama.Adi, arama.Grubu, arama.Adresi}))
        return failure::Failed{callerDb.lastError()};
    return {};
}

failure::Result<> AramalariSil(dao::Database& callerDb, const QDate& ilk, const QDate& son)
{
    // Both ends are included: the same day twice clears that day, and ilk after son removes
    // nothing.
    if (!callerDb.execute(QStringLiteral("Delete from tblCaller where Tarih>=? and Tarih<=?"), {ilk, son}))
        return failure::Failed{callerDb.lastError()};
    return {};
}

failure::Result<QList<Arama>> GunlukAramalar(dao::Database& callerDb, const QDate& gun)
{
    QList<Arama> list;
    dao::Query q = callerDb.query(
        QStringLiteral("Select Tarih, Saat, Telefon, Kodu, Adi, Grubu, Adresi from tblCaller where Tarih=? order by rowid"),
        {gun});
    if (!q.isValid())
        return failure::Failed{q.lastError().isEmpty() ? callerDb.lastError() : q.lastError()};
    // The columns are read in the order of Arama's fields; a day without calls gives an empty
    // list, not a failure.
    while (q.next())
        list.append({q.value(0).asDate(), q.value(1).asString(), q.value(2).asString(), q.value(3).asString(),
                     q.value(4).asString(), q.value(5).asString(), q.value(6).asString()});
    return list;
}

failure::Result<> CallerSikistir(const QString& path)
{
    const QString compacted = QFileInfo(path).dir().filePath(QStringLiteral("Caller2.mdb"));
    if (!files::removeFile(compacted))
        return failure::Failed{QStringLiteral("Caller2.mdb silinemedi")};
    // A failed repair doesn't stop the work; its text is kept for later checks that bring no
    // message of their own.
    QString why = dao::repairDatabase(path).error();
    const auto step = [&why](const failure::Result<>& done) {
        if (!done.ok())
            why = done.error();
        return done.ok();
    };
    // The order matters: evaluation stops at the first failure, so the log is replaced last, after
    // the copy has been made, checked and synced.
    if (!step(dao::compactDatabase(path, compacted)) || dao::checkDatabaseFile(compacted).kind != dao::OpenError::None
        || !files::syncFile(compacted) || dao::hasLeftoverLog(path) || !step(files::replaceFile(compacted, path))) {
        files::removeFile(compacted);
        return failure::Failed{why};
    }
    return {};
}

QStringList PortAygitlari(const QString& setting)
{
    QStringList devices;
    // Blank parts are skipped and take no port number: in "/dev/a;;/dev/b" the second device is
    // port 2.
    for (const QString& part : setting.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            devices << part.trimmed();
    if (devices.isEmpty())
        devices = {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM1"), QStringLiteral("/dev/ttyUSB0"),
                   QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyS0"),   QStringLiteral("/dev/ttyS1"),
                   QStringLiteral("/dev/ttyS2"),   QStringLiteral("/dev/ttyS3"),   QStringLiteral("/dev/ttyS4"),
                   QStringLiteral("/dev/ttyS5")};
    return devices.mid(0, 10);
}

} // namespace arayan
