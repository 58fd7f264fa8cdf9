// An update package or a restore archive, unpacked as both unpack them: every file it leaves must
// lie inside the target folder, as a plain file or folder.
#include "Scratch.h"
#include "platform/zip/Zip.h"
#include "updater/mdlUpdate.h"

#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString archivePath = fuzz::scratchPath(QStringLiteral("paket.zip"));
    static const QString target = fuzz::scratchPath(QStringLiteral("Extract"));
    fuzz::writeInput(archivePath, data, size);
    update::DeleteFolder(target);
    archive::ZipExtractor zip;
    zip.ArchiveFile = archivePath;
    zip.TargetFolder = target;
    zip.OverwriteFiles = true;
    zip.ExtractOption = 0;
    const int result = zip.ExtractAll();
    if (result != archive::ZipOk && zip.ErrorText().isEmpty())
        qFatal("a failed unpacking without its text");
    const QString inside = QFileInfo(target).canonicalFilePath() + QLatin1Char('/');
    for (const QString& file : zip.ExtractedFiles())
        if (!QFileInfo(file).canonicalFilePath().startsWith(inside))
            qFatal("a file written outside the target folder: %s", qPrintable(file));
    QDirIterator all(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext())
        if (all.nextFileInfo().isSymLink())
            qFatal("a link unpacked");
    return 0;
}
