/*
 * Turns SQLite result codes and errno values into fixed Turkish sentences, with the technical text
 * appended in brackets by withDetail. The mapping also runs backwards: errnoOfText finds an errno
 * from the end of a detail, and the tells functions recognise a finished message by building the
 * sentence again and comparing its start. The sentence must therefore stay first and the system's
 * reason last.
 */
#include "platform/errors/Failure.h"
#include "platform/errors/Result.h"

#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace failure {

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The whole extended code is tried first, then its low byte, which is SQLite's primary code. A NOT
// NULL violation, 1299, matches nothing in the first switch; 1299 & 0xff is 19, SQLITE_CONSTRAINT,
// so it gets the general constraint sentence.
QString databaseSentence(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return s("Bu kodla bir kayıt zaten var; aynı kod ikinci kez kaydedilemez. Başka bir kod giriniz.");
    default: break;
    }
    switch (code & 0xff) {
    case SQLITE_FULL:
        return s("Diskte yer kalmadığı için değişiklik kaydedilemedi. Diskte yer açıp işlemi yeniden deneyiniz.");
    case SQLITE_READONLY:
        return s("Veritabanı dosyası salt okunur olduğu için değişiklik kaydedilemedi. Dosyanın yazma iznini "
                 "denetleyip işlemi yeniden deneyiniz.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return s("Veritabanı şu anda başka bir işlem tarafından kullanılıyor. Biraz bekleyip işlemi yeniden deneyiniz.");
    case SQLITE_IOERR:
        return s("Veritabanı dosyası okunurken ya da yazılırken disk hatası oluştu. Diski denetleyip işlemi yeniden "
                 "deneyiniz.");
    case SQLITE_CANTOPEN:
        return s("Veritabanı dosyası açılamadı. Dosyanın yerinde olduğunu ve erişim izni bulunduğunu denetleyiniz.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return s("Veritabanı dosyası bozuk. Veritabanını onarınız ya da yedekten geri yükleyiniz.");
    case SQLITE_NOMEM:
        return s("Bellek yetmediği için işlem yapılamadı. Açık programları kapatıp işlemi yeniden deneyiniz.");
    case SQLITE_CONSTRAINT:
        return s("Kayıt, veritabanının kurallarına uymadığı için kaydedilemedi. Eksik ya da hatalı alanları "
                 "düzeltip yeniden deneyiniz.");
    default:
        return s("Veritabanı işlemi yapılamadı. İşlemi yeniden deneyiniz; hata sürerse programı yeniden başlatınız.");
    }
}

// The errno values that have a case in file(). One added there but not here would not be
// recognised from text, and fileText would use the general sentence for it.
const int kFileErrors[] = {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, EIO};

} // namespace

QString withDetail(const QString& sentence, const QString& detail)
{
    // Both places are filled in one pass, so a %1 inside the detail, as in an odd file name, is
    // left as it is.
    return detail.isEmpty() ? sentence : QStringLiteral("%1 (%2)").arg(sentence, detail);
}

QString database(int extendedCode, const QString& detail)
{
    return withDetail(databaseSentence(extendedCode), detail);
}

QString damagedDatabase(const QString& detail)
{
    return database(SQLITE_CORRUPT, detail);
}

QString unexplained()
{
    return withDetail(s("İşlem yapılamadı. İşlemi yeniden deneyiniz; hata sürerse programı yeniden başlatınız."),
                      QStringLiteral("no cause given"));
}

QString databaseClosed()
{
    return withDetail(s("Veritabanı açık değil. Firmayı yeniden açıp işlemi tekrar deneyiniz."),
                      QStringLiteral("database is not open"));
}

QString file(int errnum, const QString& detail, const QString& general)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return withDetail(s("Diskte yer kalmadığı için dosya yazılamadı. Diskte yer açıp yeniden deneyiniz."), detail);
    case EACCES:
    case EPERM:
        return withDetail(s("Klasöre ya da dosyaya yazma izni yok. Klasörün izinlerini denetleyiniz ya da yazılabilir "
                            "bir klasör kullanınız."),
                          detail);
    case EROFS:
        return withDetail(s("Disk salt okunur olduğu için dosya yazılamadı. Yazılabilir bir disk kullanınız."), detail);
    case ENOENT:
        return withDetail(s("Dosya ya da klasör bulunamadı. Dosyanın yolunu denetleyip yeniden deneyiniz."), detail);
    case EIO:
        return withDetail(s("Disk okunurken ya da yazılırken hata oluştu. Diski denetleyip yeniden deneyiniz."), detail);
    default:
        return withDetail(general, detail);
    }
}

int errnoOfText(const QString& detail)
{
    // The detail may carry Qt's wording or the C library's, so both are tried. In an English
    // locale "cannot create /d/a: No space left on device" gives ENOSPC.
    for (int errnum : kFileErrors)
        if (detail.endsWith(qt_error_string(errnum)) || detail.endsWith(QString::fromLocal8Bit(std::strerror(errnum))))
            return errnum;
    return 0;
}

QString fileText(const QString& detail, const QString& general)
{
    const int errnum = errnoOfText(detail);
    return errnum ? file(errnum, detail, general) : withDetail(general, detail);
}

bool tellsDiskFull(const QString& text)
{
    return text.startsWith(databaseSentence(SQLITE_FULL)) || text.startsWith(file(ENOSPC, {}, {}));
}

bool tellsOutsideCause(const QString& text)
{
    // SQLITE_LOCKED shares the sentence of SQLITE_BUSY, so one code covers both; likewise EACCES
    // below covers EPERM, and ENOSPC covers EDQUOT.
    for (int code : {SQLITE_BUSY, SQLITE_FULL, SQLITE_READONLY, SQLITE_CANTOPEN})
        if (text.startsWith(databaseSentence(code)))
            return true;
    // Each value here needs its own case in file(): the default would return the empty general
    // text, and any non-null text starts with that.
    for (int errnum : {ENOSPC, EACCES, EROFS})
        if (text.startsWith(file(errnum, {}, {})))
            return true;
    return false;
}

QString caseDuplicate(const QString& table, const QString& first, const QString& second, const QString& detail)
{
    // The names are filled in before the detail is added, so a %1 in the detail is not taken for a
    // place to fill.
    return withDetail(s("%1 tablosundaki \"%2\" ve \"%3\" kodları yalnızca büyük-küçük harf farkıyla ayrılıyor; "
                        "programın bu sürümü ikisini aynı kod sayar. Programın önceki sürümüyle kodlardan birini "
                        "değiştirip firmayı yeniden açınız.")
                          .arg(table, first, second),
                      detail);
}

} // namespace failure
