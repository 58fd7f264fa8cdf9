/*
 * Turns a laid-out report into printed sheets, a PDF, an image or plain text. Pages are fetched
 * from the document one at a time, so a long report is never held whole here. Everything drawn
 * goes through paintPage, which scales points to the device's resolution. The output covers the
 * pages counted when it starts, so a caller wanting the whole report must complete the count
 * first.
 */
#include "platform/report/ReportOutput.h"

#include "platform/data/Work.h"
#include "platform/files/SafeFiles.h"
#include "platform/printer/CharPrinter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// With zero margins the painter's origin is the paper's corner, from which the layout measures.
QPageLayout pageLayout(const ReportDocument& doc)
{
    return QPageLayout(QPageSize(QPageSize::A4), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintPage(QPainter& painter, const ReportPage& page)
{
    // At 600 dpi the factor is 8.33, so 36 points becomes 300 device units.
    const double kx = painter.device()->logicalDpiX() / 72.0;
    const double ky = painter.device()->logicalDpiY() / 72.0;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageLine& l : page.lines) {
        painter.setPen(QPen(Qt::black, l.width * ky));
        painter.drawLine(QLineF(l.line.x1() * kx, l.line.y1() * ky, l.line.x2() * kx, l.line.y2() * ky));
    }
    QFont font(reportFontFamily());
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setPen(Qt::black);
    // Size 0 makes the first text set the font; later ones set it only on a change.
    double size = 0;
    bool bold = false;
    // Placed from the layout's own measures (a text is already cut to its cell), which is also
    // much quicker than laying each one out in a rectangle.
    for (const PageText& t : page.texts) {
        if (t.size != size || t.bold != bold) {
            size = t.size;
            bold = t.bold;
            font.setPointSizeF(size);
            font.setBold(bold);
            painter.setFont(font);
        }
        double x = t.rect.left();
        if (t.align & Qt::AlignRight)
            x = t.rect.right() - textWidth(t.text, size, bold);
        else if (t.align & Qt::AlignHCenter)
            x = t.rect.center().x() - textWidth(t.text, size, bold) / 2;
        // Centres the line box on the rectangle: with centre 100, height 12 and ascent 9, the top
        // is 94 and the baseline 103.
        const double baseline = t.rect.center().y() + (textAscent(size, bold) - textHeight(size, bold) / 2);
        painter.drawText(QPointF(x * kx, baseline * ky), t.text);
    }
}

// Yields a failure if the device refuses, false if progress asks to stop, otherwise the result of
// ending the painter.
failure::Result<bool> renderReport(const ReportDocument& doc, QPagedPaintDevice& device, const PageProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return failure::Failed{QStringLiteral("Rapor çıktısı başlatılamadı.")};
    const int count = doc.pageCount();
    for (int i = 0; i < count; ++i) {
        // The device is already on its first page once painting begins.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return failure::Failed{QStringLiteral("Raporun %1. sayfası başlatılamadı.").arg(i + 1)};
        }
        paintPage(painter, doc.page(i));
        if (progress && !progress(i + 1, count)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

failure::Result<bool> writePdf(const ReportDocument& doc, const QString& path, const PageProgress& progress)
{
    // For the dealer alone, beside its name until it is whole; the rename replaces a link there
    // rather than writing through it.
    files::ReplacingFile file(path);
    if (const failure::Result<> opened = file.open(); !opened.ok())
        return failure::Failed{QStringLiteral("PDF dosyası yazılamadı: %1\n%2").arg(path, opened.error())};
    {
        // The enclosing block destroys the writer before commit(), while the file's device still
        // exists.
        QPdfWriter writer(&file.device());
        writer.setPageLayout(pageLayout(doc));
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Velmora"));
        const failure::Result<bool> rendered = renderReport(doc, writer, progress);
        // A stop discards the file just as a failure does; the result tells the caller which it
        // was.
        if (!rendered.ok() || !rendered.value()) {
            file.cancel();
            return rendered;
        }
    }
    if (const failure::Result<> committed = file.commit(); !committed.ok())
        return failure::Failed{QStringLiteral("PDF dosyası yazılamadı: %1\n%2").arg(path, committed.error())};
    return true;
}

failure::Result<> printWhereChosen(const ReportDocument& doc, const PageProgress& progress)
{
    printer::CharPrinter& out = printer::defaultPrinter();
    const int count = doc.pageCount();
    // Shared by both lambdas: the first records progress's answer, the second hands it to
    // printSheets.
    bool goOn = true;
    const bool ok = out.printSheets(
        QPageSize(QPageSize::A4), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, count,
        [&](QPainter& painter, int page) {
            paintPage(painter, doc.page(page));
            goOn = !progress || progress(page + 1, count);
        },
        [&goOn] { return goOn; });
    // Tested before ok, so a stop is reported as a stop whatever printSheets returned.
    if (!goOn)
        return data::Work::stopped();
    if (!ok)
        return failure::Failed{QStringLiteral("Rapor yazdırılamadı: %1").arg(out.lastError())};
    return {};
}

QImage renderPageImage(const ReportDocument& doc, int page, double dpi)
{
    // A page not yet counted also gives a null image.
    if (page < 0 || page >= doc.pageCount())
        return {};
    // Rounded up so a partial pixel is kept: 595 points at 96 dpi is 793.3, hence 794.
    const QSize size(int(std::ceil(doc.pageSize.width() * dpi / 72)), int(std::ceil(doc.pageSize.height() * dpi / 72)));
    QImage image(size, QImage::Format_RGB32);
    // paintPage reads its scale from this, so it must be set before painting; 96 dpi gives 3780
    // dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are uninitialised.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc.page(page));
    return image;
}

QString reportText(const ReportDocument& doc)
{
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const ReportPage page = doc.page(i);
        std::vector<const PageText*> items;
        for (const PageText& t : page.texts)
            items.push_back(&t);
        // Rounded centres group texts into rows: 99.8 and 100.2 both become 100 and are then
        // ordered by left edge.
        std::stable_sort(items.begin(), items.end(), [](const PageText* a, const PageText* b) {
            const double ya = std::round(a->rect.center().y()), yb = std::round(b->rect.center().y());
            return ya != yb ? ya < yb : a->rect.left() < b->rect.left();
        });
        QStringList lines;
        double lineY = -1;
        for (const PageText* t : items) {
            const double y = std::round(t->rect.center().y());
            if (lines.isEmpty() || y != lineY)
                lines << t->text;
            else
                lines.last() += QStringLiteral("  ") + t->text;
            lineY = y;
        }
        pages << lines.join(QLatin1Char('\n'));
    }
    // A form feed separates pages, with none after the last.
    return pages.join(QStringLiteral("\n\f"));
}

} // namespace report
