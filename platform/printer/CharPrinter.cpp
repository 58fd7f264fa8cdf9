/*
 * Puts text and free drawings on the pages of a printer job, a PDF file or an in-memory list. The
 * drawing calls share the position, font and paper settings and open the output only when first
 * needed: startDocument clears the old error, then begin creates the Device with its painter.
 * endDocument completes that Device and resets page and position for the next document. Documents
 * drawn by a callback run through ownDocument, which ends a grid document in progress and borrows
 * the paper settings. A PDF grows under a temporary name and gets its final one once complete.
 */
#include "platform/printer/CharPrinter.h"

#include "platform/printer/PointMetrics.h"
#include "platform/files/SafeFiles.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

namespace printer {

namespace {

// A twip is 1/20 point, so a column is 120 / 20 = 6 points and a row 240 / 20 = 12 points.
constexpr double PointsPerColumn = CharPrinter::ColumnTwips / 20.0;
constexpr double PointsPerRow = CharPrinter::RowTwips / 20.0;
constexpr int ZoneCharacters = 14;

QPrinterInfo printerInfo(const QString& name)
{
    if (!name.isEmpty()) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(name);
        if (!named.isNull())
            return named;
    }
    // This may be null too, when the system has no default printer, so callers test isNull.
    return QPrinterInfo::defaultPrinter();
}

// Names the finished file written the first name of the series "name.pdf", "name-2.pdf",
// "name-3.pdf", ... that nothing has: a name that a file or a link (also one that points nowhere)
// holds is passed over, so that the printout lands only under the name it is given. "" on failure.
QString nameFreePdf(const QString& written, const QString& path)
{
    const QFileInfo info(path);
    // The dot stays with the suffix, so "Belge.pdf" splits into "Belge" and ".pdf" and the second
    // try is "Belge-2.pdf". A name without a suffix gets the number at its end.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.suffix().isEmpty() ? path : path.left(path.size() - suffix.size());
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? path : stem + QLatin1Char('-') + QString::number(n) + suffix;
        bool taken = false;
        // The rename itself reports whether the name is taken. Only that leads to the next number;
        // any other failure ends the loop, which would otherwise count on without end.
        if (files::renameToNew(written, candidate, &taken).ok())
            return candidate;
        if (!taken)
            return {};
    }
}

QFont deviceFont(double size, bool bold)
{
    QFont f(CharPrinter::fontFamily());
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(size);
    f.setBold(bold);
    // PointMetrics measures without hinting as well, so the drawn text keeps the widths the layout
    // was computed with.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

// The output of a document in progress: a printer job or a PDF file being written.
struct CharPrinter::Device {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QTemporaryFile> file; // the printout until it is complete
    QString path;                         // the name asked for
    QString named;                        // the name it was given
    std::unique_ptr<QPdfWriter> pdf;
    // Declared last so that it is destroyed first, while the device it paints on still exists; pdf
    // follows file for the same reason.
    QPainter painter;

    QPagedPaintDevice* target() const
    {
        return printer ? static_cast<QPagedPaintDevice*>(printer.get()) : static_cast<QPagedPaintDevice*>(pdf.get());
    }

    // Ends the job; without keep the printer job is aborted and the file left as it was.
    bool finish(bool keep)
    {
        // The abort comes before the painter ends, because ending the painter completes the job.
        if (!keep && printer)
            printer->abort();
        bool ok = !painter.isActive() || painter.end();
        if (file) {
            // The painter has ended by now, so the PDF is whole; it is flushed and synced before
            // the rename, so that the final name does not appear on a partly written file. Without
            // keep none of this runs and the temporary file is removed.
            ok = keep && ok && file->flush() && files::syncFile(file->fileName());
            file->close();
            if (ok) {
                named = nameFreePdf(file->fileName(), path);
                ok = !named.isEmpty();
                // Once renamed, the file must outlive this object, which would otherwise delete
                // it.
                file->setAutoRemove(!ok);
            }
        }
        return ok;
    }
};

QString CharPrinter::fontFamily()
{
    return QStringLiteral("Liberation Mono");
}

CharPrinter::CharPrinter() = default;

CharPrinter::~CharPrinter()
{
    if (m_device)
        m_device->finish(false);
}

void CharPrinter::setOutput(Output output, const QString& pdfPath)
{
    if (m_device)
        m_device->finish(false);
    m_device.reset();
    m_inDocument = false;
    m_error.clear();
    m_output = output;
    m_pdfPath = output == Output::PdfFile ? pdfPath : QString();
    m_page = 1;
}

void CharPrinter::setPaper(const QPageSize& paper, QPageLayout::Orientation orientation)
{
    m_paper = paper;
    m_orientation = orientation;
}

void CharPrinter::setMargins(const QMarginsF& millimetres)
{
    m_margins = millimetres;
}

void CharPrinter::setFontSize(double points)
{
    m_fontSize = std::clamp(points, MinFontSize, MaxFontSize);
}

bool CharPrinter::hasPrinter() const
{
    return m_output != Output::DefaultPrinter || !printerInfo(m_printerName).isNull();
}

QSizeF CharPrinter::printableSize() const
{
    // An open job answers for itself; before that, a throwaway QPrinter with the same settings is
    // asked. Without a printer, the paper less the margins serves, as for the other outputs.
    if (m_device && m_device->printer)
        return m_device->printer->pageRect(QPrinter::Point).size();
    if (m_output == Output::DefaultPrinter && hasPrinter()) {
        QPrinter probe(printerInfo(m_printerName), QPrinter::HighResolution);
        probe.setPageSize(m_paper);
        probe.setPageOrientation(m_orientation);
        return probe.pageRect(QPrinter::Point).size();
    }
    return QPageLayout(m_paper, m_orientation, m_margins, QPageLayout::Millimeter).paintRect(QPageLayout::Point).size();
}

double CharPrinter::printableWidth() const
{
    return printableSize().width() / PointsPerColumn;
}

double CharPrinter::printableHeight() const
{
    return printableSize().height() / PointsPerRow;
}

int CharPrinter::pageWidth() const
{
    // A4 portrait with 6.35 mm (18 point) margins is about 595 - 36 = 559 points wide, which is
    // 93.2 columns and gives 93.
    return int(std::lround(printableWidth()));
}

double CharPrinter::textWidth(const QString& text) const
{
    return pointMetrics(fontFamily(), m_fontSize, m_bold).width(text) / PointsPerColumn;
}

double CharPrinter::textHeight() const
{
    return pointMetrics(fontFamily(), m_fontSize, m_bold).height() / PointsPerRow;
}

void CharPrinter::setPosition(double column, double row)
{
    m_column = column;
    m_row = row;
}

QStringList CharPrinter::fitLines(const QString& text, double width, int lines, double* size) const
{
    // The text's lines in a type: broken at blanks, a last line cut where it must be.
    auto wrap = [&](double points, int most) {
        return pointMetrics(fontFamily(), points, m_bold).wrap(text, width * PointsPerColumn, most);
    };
    // A word broken in the middle gets a blank there when the lines are joined, so this fails for
    // broken words as well as for cut text.
    auto whole = [&](const QStringList& l) { return l.join(QLatin1Char(' ')).simplified() == text.simplified(); };
    // Each line count is tried in every size before another line is allowed: from 10 points, one
    // line at 10, one at 9, then two lines at 10.
    for (int most = 1; most <= std::max(1, lines); ++most)
        for (double s = m_fontSize; s >= MinFontSize - 1e-9; s -= 1) {
            const QStringList chosen = wrap(s, most);
            if (whole(chosen)) {
                *size = s;
                return chosen;
            }
        }
    *size = std::min(m_fontSize, MinFontSize);
    return wrap(*size, std::max(1, lines));
}

int CharPrinter::fittedRows(const QString& text, double width, int lines) const
{
    double size = m_fontSize;
    // Empty text wraps to no lines but still counts as one row, as in printFitted.
    return int(std::max<qsizetype>(1, fitLines(text, width, lines, &size).size()));
}

int CharPrinter::printFitted(double column, double row, const QString& text, double width, int lines)
{
    const double size = m_fontSize;
    double chosenSize = size;
    const QStringList chosen = fitLines(text, width, lines, &chosenSize);
    setFontSize(chosenSize);
    for (int i = 0; i < chosen.size(); ++i) {
        setPosition(column, row + i);
        draw(column, chosen[i]);
    }
    setFontSize(size);
    const int rows = int(std::max<qsizetype>(1, chosen.size()));
    // The type in force is back by now, so textHeight is that of the caller's font, not of the
    // reduced one.
    setPosition(0, row + double(rows - 1) + textHeight());
    return rows;
}

QString CharPrinter::blanks(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString CharPrinter::rule(int n)
{
    return n > 0 ? QString(n, QLatin1Char('-')) : QString();
}

bool CharPrinter::begin(bool wholeSheet)
{
    // An open device is kept as it is, so wholeSheet and the paper count only for the call that
    // opens it.
    if (m_device || m_output == Output::Recording)
        return true;
    auto device = std::make_unique<Device>();
    if (m_output == Output::DefaultPrinter) {
        const QPrinterInfo info = printerInfo(m_printerName);
        if (info.isNull()) {
            m_error = QStringLiteral("Sistemde tanımlı yazıcı yok.");
            return false;
        }
        device->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        device->printer->setPageSize(m_paper);
        device->printer->setPageOrientation(m_orientation);
        device->printer->setFullPage(wholeSheet);
    } else {
        device->path = m_pdfPath;
        // The temporary file lies beside the target, so naming it later is a rename within one
        // folder.
        device->file = std::make_unique<QTemporaryFile>(m_pdfPath + QStringLiteral(".XXXXXX"));
        if (!device->file->open()) {
            m_error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(m_pdfPath);
            return false;
        }
        device->pdf = std::make_unique<QPdfWriter>(device->file.get());
        device->pdf->setPageLayout(
            QPageLayout(m_paper, m_orientation, wholeSheet ? QMarginsF() : m_margins, QPageLayout::Millimeter));
        device->pdf->setResolution(600);
        device->pdf->setCreator(QStringLiteral("Velmora"));
    }
    if (!device->painter.begin(device->target())) {
        m_error = QStringLiteral("Yazdırma başlatılamadı.");
        device->finish(false);
        return false;
    }
    // Stored only after the painter has begun: a set m_device means an output that can be drawn
    // on.
    m_device = std::move(device);
    return true;
}

void CharPrinter::draw(double column, const QString& text)
{
    if (text.isEmpty())
        return;
    startDocument();
    if (m_output == Output::Recording) {
        m_recorded.push_back(PrintedItem{m_documents, m_page, column, m_row, m_fontSize, m_bold, text});
        return;
    }
    if (!begin())
        return;
    QPainter& p = m_device->painter;
    // Points become device pixels: at 600 dpi the factor is 600 / 72, so column 10 lies at 10 * 6
    // * 8.33 = 500 pixels.
    const double kx = p.device()->logicalDpiX() / 72.0;
    const double ky = p.device()->logicalDpiY() / 72.0;
    p.setFont(deviceFont(m_fontSize, m_bold));
    p.setPen(Qt::black);
    // drawText places the baseline, while a row names the top of the text, so the ascent is added.
    const double ascent = p.fontMetrics().ascent();
    p.drawText(QPointF(column * PointsPerColumn * kx, m_row * PointsPerRow * ky + ascent), text);
}

void CharPrinter::print(const QList<Item>& items)
{
    const double zone = ZoneCharacters * textWidth(QStringLiteral("0"));
    double x = m_column;
    for (const Item& item : items) {
        // With zones 14 columns wide, x = 3 moves to 14 and x = 14 to 28. The 1e-9 keeps a sum
        // that rounding left just below 14 from stopping at 14.
        if (item.toNextZone && zone > 0)
            x = (std::floor(x / zone + 1e-9) + 1) * zone;
        draw(x, item.text);
        x += textWidth(item.text);
    }
    m_column = 0;
    m_row += textHeight();
}

void CharPrinter::printRight(double column, double row, const QString& text, int width)
{
    setPosition(column, row);
    // A width of 8 and a text of 5 characters give 3 blanks; a longer text gives a negative count,
    // for which blanks returns nothing.
    print({Item{blanks(width - int(text.size()))}, Item{text}});
}

void CharPrinter::startDocument()
{
    // Only the first output of a document clears the error, so one raised midway lasts until
    // endDocument reads it.
    if (!m_inDocument) {
        m_inDocument = true;
        m_error.clear();
    }
}

void CharPrinter::newPage()
{
    startDocument();
    // Recording has no device, though begin returns true for it, hence the check of m_device.
    if (begin() && m_device && !m_device->target()->newPage())
        m_error = QStringLiteral("Yeni sayfa başlatılamadı.");
    ++m_page;
    setPosition(0, 0);
}

bool CharPrinter::endDocument()
{
    if (m_device) {
        // An earlier error is kept over the one from finish, and lastFile changes only when there
        // was none.
        if (!m_device->finish(true) && m_error.isEmpty())
            m_error = m_device->file ? QStringLiteral("PDF dosyası yazılamadı: %1").arg(m_device->path)
                                     : QStringLiteral("Yazdırma tamamlanamadı.");
        else if (m_error.isEmpty())
            m_lastFile = m_device->named;
        m_device.reset();
    }
    const bool ok = m_error.isEmpty();
    m_inDocument = false;
    ++m_documents;
    m_page = 1;
    setPosition(0, 0);
    return ok;
}

bool CharPrinter::printPage(const QPageSize& paper, QPageLayout::Orientation orientation, const PageDrawer& draw)
{
    // The device was opened without wholeSheet, so the painter's viewport is the printable area.
    return ownDocument(paper, orientation, 1, false, [&](QPainter& painter, int) { draw(painter, painter.viewport()); });
}

bool CharPrinter::printSheets(const QPageSize& paper, QPageLayout::Orientation orientation, int pages,
                              const SheetDrawer& draw, const std::function<bool()>& goOn)
{
    return ownDocument(paper, orientation, pages, true, draw, goOn);
}

bool CharPrinter::ownDocument(const QPageSize& paper, QPageLayout::Orientation orientation, int pages, bool wholeSheet,
                              const SheetDrawer& draw, const std::function<bool()>& goOn)
{
    if (m_inDocument)
        endDocument();
    const QPageSize gridPaper = m_paper;
    const QPageLayout::Orientation gridOrientation = m_orientation;
    m_paper = paper;
    m_orientation = orientation;
    startDocument();
    if (m_output == Output::Recording) {
        // Neither draw nor goOn is called when recording.
        for (int i = 0; i < pages; ++i)
            m_recorded.push_back(PrintedItem{m_documents, i + 1, 0, 0, m_fontSize, false, QStringLiteral("[sayfa]")});
    } else if (begin(wholeSheet)) {
        for (int i = 0; i < pages && m_error.isEmpty(); ++i) {
            // The opened device already stands on its first page.
            if (i > 0 && !m_device->target()->newPage()) {
                m_error = QStringLiteral("Yeni sayfa başlatılamadı.");
                break;
            }
            // Keeps a transform, pen or clip set by draw from reaching the next page.
            m_device->painter.save();
            draw(m_device->painter, i);
            m_device->painter.restore();
            // Asked after the last page too, so a stop there still drops the document. This path
            // skips endDocument: documentsEnded does not rise and lastError stays empty, which
            // tells a stop from a failure.
            if (goOn && !goOn()) {
                // Stopped: the job is dropped and its file removed, as a failed one.
                m_device->finish(false);
                m_device.reset();
                m_inDocument = false;
                m_paper = gridPaper;
                m_orientation = gridOrientation;
                return false;
            }
        }
        if (!m_error.isEmpty()) {
            // Dropped here because endDocument would finish the device with keep and so name the
            // incomplete file; without a device it only resets the state and returns false.
            m_device->finish(false);
            m_device.reset();
        }
    }
    const bool ok = endDocument();
    m_paper = gridPaper;
    m_orientation = gridOrientation;
    return ok;
}

void CharPrinter::clearRecording()
{
    m_recorded.clear();
    // Items recorded from here on are numbered from document 0 again.
    m_documents = 0;
}

CharPrinter& defaultPrinter()
{
    static CharPrinter instance;
    return instance;
}

} // namespace printer
