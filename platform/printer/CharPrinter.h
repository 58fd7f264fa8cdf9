#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRect;

namespace printer {

// One item of text as it was placed on the page.
struct PrintedItem {
    int document = 0;     // documents ended before this one
    int page = 1;
    double column = 0;
    double row = 0;
    double fontSize = 10;
    bool bold = false;
    QString text;
};

// Text at character positions: a column is 120 twips (1/12 inch), a row 240 twips (1/6 inch), counted
// from the top-left corner of the printable area, in a fixed-pitch font metric-compatible with
// "Courier New". The settings (paper, font size, weight) stay until changed, also across documents.
class CharPrinter {
public:
    static constexpr double ColumnTwips = 120;
    static constexpr double RowTwips = 240;
    static constexpr double MinFontSize = 9;
    static constexpr double MaxFontSize = 14;
    static QString fontFamily();

    // DefaultPrinter: the system's default printer. PdfFile: each document is written to a file of its
    // own: the file named, or when that exists the first free name with a number added ("Belge.pdf",
    // "Belge-2.pdf", "Belge-3.pdf", ...); nothing is overwritten. Recording: nothing is output, every
    // item is kept in memory.
    enum class Output { DefaultPrinter, PdfFile, Recording };

    CharPrinter();
    ~CharPrinter();
    CharPrinter(const CharPrinter&) = delete;
    CharPrinter& operator=(const CharPrinter&) = delete;

    // Changing the output drops a document in progress.
    void setOutput(Output output, const QString& pdfPath = {});
    Output output() const { return m_output; }
    // The PDF file named for PdfFile output ("" for the other outputs).
    QString pdfPath() const { return m_pdfPath; }
    // The file the last document was written to ("" when none was).
    QString lastFile() const { return m_lastFile; }

    // Paper of the next document (A4 portrait at first). A real printer reports its own printable
    // area; the PDF and recording outputs leave the margins given here (6.35 mm at first) around it.
    void setPaper(const QPageSize& paper, QPageLayout::Orientation orientation = QPageLayout::Portrait);
    QPageSize paper() const { return m_paper; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setMargins(const QMarginsF& millimetres);

    // The printer that DefaultPrinter output uses: "" for the system's default printer. A name the
    // system no longer knows falls back to the default printer.
    void setPrinterName(const QString& name) { m_printerName = name; }
    QString printerName() const { return m_printerName; }
    // DefaultPrinter output has a printer to go to; the other outputs always do.
    bool hasPrinter() const;

    // Sizes outside 9 to 14 points are brought to the nearest of them.
    void setFontSize(double points);
    double fontSize() const { return m_fontSize; }
    void setBold(bool bold) { m_bold = bold; }
    bool bold() const { return m_bold; }

    // Width of the printable area in columns, and rounded (the documents' W).
    double printableWidth() const;
    int pageWidth() const;
    // Height of the printable area in rows.
    double printableHeight() const;
    // In columns and rows of the current font.
    double textWidth(const QString& text) const;
    double textHeight() const;

    void setPosition(double column, double row);
    double column() const { return m_column; }
    double row() const { return m_row; }

    // An item of a print; toNextZone starts it at the next print zone (every 14 character widths
    // from the left edge) instead of right after the previous item.
    struct Item {
        QString text;
        bool toNextZone = false;
    };
    // Writes the items from the current position, then moves to column 0 of the next text line.
    void print(const QList<Item>& items);
    void print(const QString& text) { print(QList<Item>{Item{text}}); }
    // Right-aligned in a field of width characters: blanks, then the text (from the field's left
    // column when the text is longer).
    void printRight(double column, double row, const QString& text, int width);
    // The text at the position inside width columns: in the type in force when it fits, else in a
    // smaller one down to MinFontSize, else broken at blanks onto up to lines rows (one below the
    // other, a row apart) in the largest type that lets it; what still does not fit is cut there.
    // The type in force stays as it was; the position moves to column 0 of the next text line.
    // Returns the rows it took.
    int printFitted(double column, double row, const QString& text, double width, int lines = 1);
    // The rows printFitted would take.
    int fittedRows(const QString& text, double width, int lines = 1) const;
    static QString blanks(int n);
    static QString rule(int n);

    void newPage();
    // Ends the print job; false when the output could not take it (lastError tells why).
    bool endDocument();

    // A document of one page of its own, on this paper, whatever the paper of the character grid is:
    // draw paints it (the painter and the printable area in device pixels). Recording keeps one
    // item "[sayfa]". False when it failed (lastError tells why).
    using PageDrawer = std::function<void(QPainter& painter, const QRect& area)>;
    bool printPage(const QPageSize& paper, QPageLayout::Orientation orientation, const PageDrawer& draw);
    // A document of pages of its own drawn on the whole sheet, without margins: draw paints page
    // index (from 0) with the painter's origin at the sheet's top-left corner. Recording keeps one
    // item "[sayfa]" per page. False when it failed (lastError tells why). goOn (optional), asked
    // after each page, stops the document when false: the printer job is dropped, no file is left,
    // and the call gives false with no lastError.
    using SheetDrawer = std::function<void(QPainter& painter, int page)>;
    bool printSheets(const QPageSize& paper, QPageLayout::Orientation orientation, int pages, const SheetDrawer& draw,
                     const std::function<bool()>& goOn = {});
    QString lastError() const { return m_error; }

    const std::vector<PrintedItem>& recorded() const { return m_recorded; }
    int documentsEnded() const { return m_documents; }
    void clearRecording();

private:
    struct Device;
    void startDocument();
    bool begin(bool wholeSheet = false);
    bool ownDocument(const QPageSize& paper, QPageLayout::Orientation orientation, int pages, bool wholeSheet,
                     const SheetDrawer& draw, const std::function<bool()>& goOn = {});
    void draw(double column, const QString& text);
    QStringList fitLines(const QString& text, double width, int lines, double* size) const;
    QSizeF printableSize() const; // in points

    Output m_output = Output::DefaultPrinter;
    QString m_pdfPath;
    QString m_lastFile;
    QPageSize m_paper{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_printerName;
    QMarginsF m_margins{6.35, 6.35, 6.35, 6.35};
    double m_fontSize = 10;
    bool m_bold = false;
    double m_column = 0;
    double m_row = 0;
    int m_page = 1;
    int m_documents = 0;
    bool m_inDocument = false;
    QString m_error;
    std::unique_ptr<Device> m_device;
    std::vector<PrintedItem> m_recorded;
};

// The program's one printer, shared by every printed document.
CharPrinter& defaultPrinter();

} // namespace printer
