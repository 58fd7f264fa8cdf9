#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A folder of the fuzz run's own, removed when the run ends, and the input written there as a file
// for the readers that read files.
namespace fuzz {

inline QString scratchPath(const QString& name)
{
    static const QTemporaryDir folder;
    return folder.path() + QLatin1Char('/') + name;
}

inline void writeInput(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz
