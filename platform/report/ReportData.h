#pragma once

#include "platform/dao/Database.h"
#include "platform/report/ReportDefinition.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace report {

// The rows a report prints: only the fields its definition reads, in ReportDefinition::fields() order.
struct ReportData {
    QStringList fields;
    std::vector<dao::FieldType> types;  // declared column type of each field (Unknown for an expression)
    std::vector<std::vector<QVariant>> rows;

    int fieldIndex(const QString& field) const;
    // Whether a field's values are ten-thousandths: a money column says so by its declared type
    // whatever the definition's format; an expression is taken at its format's word (money).
    bool holdsCurrency(int field, CellFormat format) const;
};

// Runs the definition's source on an open database and keeps the fields it needs. Fails (with a
// Turkish message) when the source cannot be run or lacks a field; missingField tells the latter.
bool fetchReportData(dao::Database& db, const ReportDefinition& def, ReportData& out, QString* error,
                     bool* missingField = nullptr);

// Orders the rows by the group fields, then by the sort fields (stable; text in Turkish order).
void sortReportData(const ReportDefinition& def, ReportData& data);

} // namespace report
