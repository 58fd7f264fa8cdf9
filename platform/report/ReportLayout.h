#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QHash>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>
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

class Pagination;

// A report laid out on demand: the pass that counts the pages keeps no text, only where each page
// starts; a page is laid out whole when it is asked for (shown, printed, written), and dropped after.
struct ReportDocument {
    QString title;
    bool landscape = false;
    QSizeF pageSize;      // points, A4 in the page's orientation
    std::shared_ptr<Pagination> pagination;

    // Pages counted so far; all of them once complete().
    int pageCount() const;
    bool complete() const;
    // Counts further pages for about ms milliseconds, as far as the rows are read; false once
    // every page is counted.
    bool count(int ms) const;
    // Rows laid out by the count so far.
    qint64 rowsCounted() const;
    // A counted page with its texts and lines; its footer tells the count once it is complete.
    ReportPage page(int index) const;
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
// The characters of the texts the layout has measured so far, in every report: a figure of its work.
qint64 charactersMeasured();

// A field's text as it is printed: whole, in its own type when it fits the width, else in a smaller
// type (down to three quarters of it, and not below 6.5 points) on one line, else on two lines, else in the least type on as
// many lines as it takes. breakFirst tries two lines in the own type before a smaller one (captions).
struct FittedText {
    QStringList lines;
    double size = 9;
};
FittedText fitText(const QString& text, double width, double size, bool bold, bool breakFirst = false);

// Lays the rows out on A4 pages: title on every page, headings on the first, column captions on
// every page, group headers and footers with their totals, the report totals, and a footer with the
// print date and "Sayfa n / N". The rows are taken in their order as they are published
// (fetchReportData sorts). The pages are counted by count() as the rows come.
ReportDocument startLayout(const ReportDefinition& def, std::shared_ptr<const ReportData> data, const Formulas& formulas,
                           const LayoutOptions& options = {});
// The same, every page counted (the rows read whole).
ReportDocument layoutReport(const ReportDefinition& def, std::shared_ptr<const ReportData> data, const Formulas& formulas,
                            const LayoutOptions& options = {});

} // namespace report
