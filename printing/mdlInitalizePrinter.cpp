/*
 * Sets the sheet size on the shared printer and keeps the choice between a printer and a PDF file
 * in the program's ini settings. SaveYaziciAyari and LoadYaziciAyari are a pair over the same two
 * keys, while SetupPrinterPaper touches only the paper.
 */
#include "printing/mdlInitalizePrinter.h"

#include "platform/printer/CharPrinter.h"
#include "platform/ui/Dialogs.h"
#include "printing/InvoiceLayout.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace {

// A landscape sheet is its portrait page turned on its side.
void setSheet(printer::CharPrinter& printer, const Sheet& sheet)
{
    // A landscape sheet 210 mm wide and 148 mm high is passed as a 148 by 210 page and then
    // turned. ExactMatch keeps Qt from replacing it with a standard size that is merely close.
    if (sheet.landscape)
        printer.setPaper(QPageSize(QSizeF(sheet.heightMm, sheet.widthMm), QPageSize::Millimeter,
                                   QStringLiteral("TALNIXFendraA5Form"), QPageSize::ExactMatch),
                         QPageLayout::Landscape);
    else
        printer.setPaper(QPageSize(QSizeF(sheet.widthMm, sheet.heightMm), QPageSize::Millimeter), QPageLayout::Portrait);
}

} // namespace

void SetupPrinterPaper(const Sheet& sheet)
{
    printer::CharPrinter& printer = printer::defaultPrinter();
    // A missing printer only brings up the message; the paper is set all the same.
    if (!printer.hasPrinter())
        ui::MsgBox(QStringLiteral("Programı kullanabilmeniz için sistemde tanımlı yazıcınız olması gerekmektedir. Aksi "
                                  "taktirde program kullanımın da aksaklıklar oluşabilir."),
                   ui::Buttons::OK, ui::Icon::Critical);
    setSheet(printer, sheet);
}

void SaveYaziciAyari()
{
    namespace Y = ProgramIni::Yazici;
    const printer::CharPrinter& printer = printer::defaultPrinter();
    const bool pdf = printer.output() == printer::CharPrinter::Output::PdfFile;
    // One of the two keys is always written empty. A PDF path left behind would win over the
    // printer name in LoadYaziciAyari, which tests the path first.
    WriteProgramIni(Y::Section, Y::PdfDosyasi, pdf ? printer.pdfPath() : QString());
    WriteProgramIni(Y::Section, Y::YaziciAdi, pdf ? QString() : printer.printerName());
}

void LoadYaziciAyari()
{
    namespace Y = ProgramIni::Yazici;
    printer::CharPrinter& printer = printer::defaultPrinter();
    const QString pdf = ReadProgramIni(Y::Section, Y::PdfDosyasi);
    if (!pdf.isEmpty()) {
        printer.setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    } else {
        printer.setOutput(printer::CharPrinter::Output::DefaultPrinter);
        printer.setPrinterName(ReadProgramIni(Y::Section, Y::YaziciAdi));
    }
}
