#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QHash>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <vector>

namespace report {

// Formula values by name (lower case).
using Formulas = QHash<QString, QString>;

// A laid-out page in points (1/72 inch) from the paper's top-left corner.
struct PageText {
    QRectF rect;
    QString text;
    double size = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
};

struct PageLine {
    QLineF line;
    double width = 0.5;
};

struct ReportPage {
    std::vector<PageText> texts;
    std::vector<PageLine> lines;
};

struct ReportDocument {
    QString title;
    bool landscape = false;
    QSizeF pageSize;      // points, A4 in the page's orientation
    std::vector<ReportPage> pages;
};

struct LayoutOptions {
    QString moneyFormat = QStringLiteral("##,##0.00");
    QDate printDate = QDate::currentDate();
};

// The report's font family and the measurements of its text (independent of any device).
QString reportFontFamily();
double textWidth(const QString& text, double size, bool bold);
double textHeight(double size, bool bold);
double textAscent(double size, bool bold);

// A field's text as it is printed: whole, in its own type when it fits the width, else in a smaller
// type (down to three quarters of it) on one line, else on two lines, else in the least type on as
// many lines as it takes. breakFirst tries two lines in the own type before a smaller one (captions).
struct FittedText {
    QStringList lines;
    double size = 9;
};
FittedText fitText(const QString& text, double width, double size, bool bold, bool breakFirst = false);

// Lays the rows out on A4 pages: title on every page, headings on the first, column captions on
// every page, group headers and footers with their totals, the report totals, and a footer with the
// print date and "Sayfa n / N". The rows must already be in report order (fetchReportData sorts).
ReportDocument layoutReport(const ReportDefinition& def, const ReportData& data, const Formulas& formulas,
                            const LayoutOptions& options = {});

} // namespace report
