#pragma once

#include "platform/errors/Result.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace report {

enum class CellFormat { Text, Date, Money, Number, Integer, YesNo };

struct ReportColumn {
    QString field;
    QString caption;
    double width = 10;              // share of the line, in characters of the body font
    Qt::Alignment align = Qt::AlignLeft;
    CellFormat format = CellFormat::Text;
    bool sum = false;               // totalled in group footers and the report totals
};

struct ReportHeading {
    QString text;                   // may hold {Formula} placeholders
    QStringList cells;              // further texts of a line in columns, after text
    double size = 10;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
};

struct ReportGroup {
    QString field;
    QString header;                 // {value} stands for the group's value
    QString footer;                 // {value}, and {count} for the group's number of rows
};

struct ReportSource {
    enum Kind { Query, Table, Sql };
    Kind kind = Query;
    QString text;                   // stored query name, table name or statement
    bool ordered = false;           // the source gives the rows in the report's order
};

struct ReportDefinition {
    QString name;                   // the file's base name
    QString title;
    bool landscape = false;
    double fontSize = 9;
    ReportSource source;
    std::vector<ReportHeading> headings;
    std::vector<ReportGroup> groups;    // outermost first
    QStringList sortFields;
    std::vector<ReportColumn> columns;
    QString totalCaption;           // {count} stands for the number of rows

    bool hasSums() const;
    // Every field the report reads from its data source, without repeats.
    QStringList fields() const;
};

// Parses a definition text (its name stays empty); a failure names the line and what is wrong (in Turkish).
failure::Result<ReportDefinition> parseReportDefinition(const QString& text);
// Reads and parses a definition file; the name becomes the file's base name.
failure::Result<ReportDefinition> loadReportDefinition(const QString& path);

} // namespace report
