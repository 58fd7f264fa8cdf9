#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <QStringList>

namespace testing_ui {

// The rows a shipped layout (assets/Reports/<reportFile>) prints, in the order it prints them, each
// as its fields' texts joined by '|'. sql, when given, stands for the layout's source. shipped: read
// as the layout reads its source (a source it says is ordered in its order, each row checked);
// otherwise the report engine sorts the rows by the layout's groups and sort fields.
QStringList printedRows(dao::Database& db, const QString& reportFile, const QString& sql, bool shipped);

} // namespace testing_ui
