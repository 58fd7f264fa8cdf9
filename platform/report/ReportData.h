#pragma once

#include "platform/report/ReportDefinition.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace dao {
class Database;
}

namespace report {

// The rows a report prints: only the fields its definition reads, in ReportDefinition::fields() order.
struct ReportData {
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;

    int fieldIndex(const QString& field) const;
};

// Runs the definition's source on an open database and keeps the fields it needs. Fails (with a
// Turkish message) when the source cannot be run or lacks a field; missingField tells the latter.
bool fetchReportData(dao::Database& db, const ReportDefinition& def, ReportData& out, QString* error,
                     bool* missingField = nullptr);

// Orders the rows by the group fields, then by the sort fields (stable; text in Turkish order).
void sortReportData(const ReportDefinition& def, ReportData& data);

} // namespace report
