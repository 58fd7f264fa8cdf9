#pragma once

#include <QString>
#include <QStringList>

namespace testing_ui {

// An archive with the given entry names, each holding a short text, built directly so that any
// name can be written (absolute paths, "..").
void writeArchive(const QString& path, const QStringList& names);

} // namespace testing_ui
