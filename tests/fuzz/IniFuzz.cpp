// A settings file: its keys read, one written, and the written value read back.
#include "Scratch.h"
#include "platform/ini/IniFile.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(QStringLiteral("Ayarlar.ini"));
    fuzz::writeInput(path, data, size);
    // The section and key looked for come from the file's first line, so the fuzzer can match them.
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    const QString section = first.section(QLatin1Char('='), 0, 0).trimmed();
    const QString key = first.section(QLatin1Char('='), 1, 1).trimmed();
    (void)ini::read(path, section, key);
    (void)ini::read(path, QStringLiteral("Parametre"), QStringLiteral("Kusurat"));
    // The program writes names of letters and digits only.
    static const QRegularExpression name(QStringLiteral("^\\w+$"));
    if (!name.match(section).hasMatch() || !name.match(key).hasMatch())
        return 0;
    const QString value = QStringLiteral("değer 1");
    if (!ini::write(path, section, key, value).ok())
        return 0;
    if (ini::read(path, section, key) != value)
        qFatal("the value written is not read back");
    return 0;
}
