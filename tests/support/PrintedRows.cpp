/*
 * Loads a report layout, fetches its rows through the report engine and flattens each row to one
 * line of text, so that two ways of reading the same report can be compared as string lists.
 */
#include "tests/support/PrintedRows.h"

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <gtest/gtest.h>

namespace testing_ui {

QStringList printedRows(dao::Database& db, const QString& reportFile, const QString& sql, bool shipped)
{
    failure::Result<report::ReportDefinition> def =
        report::loadReportDefinition(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + reportFile);
    EXPECT_TRUE(def.ok()) << def.error().toStdString();
    if (!def.ok())
        return {};
    report::ReportDefinition definition = def.value();
    // A given sql replaces the source but keeps the layout's own ordered flag, which the next step
    // still needs.
    if (!sql.isEmpty())
        definition.source = {report::ReportSource::Sql, sql, definition.source.ordered};
    // The flag can only be lowered here: shipped does not make an unordered layout count as
    // ordered.
    definition.source.ordered = shipped && definition.source.ordered;
    report::ReportData data;
    const failure::Result<> fetched = report::fetchReportData(db, definition, data);
    EXPECT_TRUE(fetched.ok()) << fetched.error().toStdString();
    QStringList out;
    std::vector<QVariant> row;
    for (qint64 i = 0; i < data.rows.size(); ++i) {
        data.rows.row(i, row);
        QStringList values;
        // Null gets its own sign to differ from empty text: null, "" and 0.1 + 0.2 give "∅||0.3".
        for (const QVariant& v : row)
            // A sum of reals may differ in its last bit with the order it was added in.
            values << (v.isNull() ? QStringLiteral("∅") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace testing_ui
