/*
 * Writes a zip archive through libzip itself, giving every listed name the same short content and
 * checking none of the names.
 */
#include "tests/backup/RawArchive.h"

#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

namespace testing_ui {

void writeArchive(const QString& path, const QStringList& names)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    // libzip reads the buffer only in zip_close, so the text must outlive the loop.
    static const char text[] = "içerik";
    for (const QString& name : names) {
        zip_source_t* source = zip_source_buffer(za, text, sizeof text - 1, 0);
        ASSERT_GE(zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

} // namespace testing_ui
