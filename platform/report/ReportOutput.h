#pragma once

#include "platform/errors/Result.h"
#include "platform/report/ReportLayout.h"

#include <QImage>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace report {

// Paints one page; coordinates follow the painter's device resolution.
void paintPage(QPainter& painter, const ReportPage& page);
// Told after each page output (done of count); false stops the output, which is no failure.
using PageProgress = std::function<bool(int done, int count)>;
// All pages on a paged device whose page layout is already the document's, laid out one by one;
// true when every page went out, false when progress stopped it.
failure::Result<bool> renderReport(const ReportDocument& doc, QPagedPaintDevice& device,
                                   const PageProgress& progress = {});
// Writes a PDF file whole or not at all: failed or stopped, the file is not created or keeps its old
// content. True when written, false when progress stopped it.
failure::Result<bool> writePdf(const ReportDocument& doc, const QString& path, const PageProgress& progress = {});
// Sends the report where every printout of the program goes (printer::defaultPrinter(), as chosen
// under "Yazıcı Ayarları"): the chosen printer, or the chosen PDF file under its first free name.
// progress giving false stops it between pages: the printer job is dropped, no file is left, and
// the end is stopped (failure::Ended::stopped).
failure::Result<> printWhereChosen(const ReportDocument& doc, const PageProgress& progress = {});
// One page as a picture at the given resolution (the preview).
QImage renderPageImage(const ReportDocument& doc, int page, double dpi);
// The pages as plain text: one line per printed line, items in reading order, pages separated by "\f".
QString reportText(const ReportDocument& doc);

} // namespace report
