#include "printing/mdlInitalizePrinter.h"

#include "platform/printer/CharPrinter.h"
#include "platform/ui/Dialogs.h"
#include "printing/InvoiceLayout.h"
#include "shell/Globals.h"

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace {

// A landscape sheet is its portrait page turned on its side.
void setSheet(printer::CharPrinter& printer, const Sheet& sheet)
{
    if (sheet.landscape)
        printer.setPaper(QPageSize(QSizeF(sheet.heightMm, sheet.widthMm), QPageSize::Millimeter,
                                   QStringLiteral("TALNIXFendraA5Form"), QPageSize::ExactMatch),
                         QPageLayout::Landscape);
    else
        printer.setPaper(QPageSize(QSizeF(sheet.widthMm, sheet.heightMm), QPageSize::Millimeter), QPageLayout::Portrait);
}

} // namespace

void SetupPrinterPaper(bool blnFatura)
{
    printer::CharPrinter& printer = printer::defaultPrinter();
    if (!printer.hasPrinter())
        ui::MsgBox(QStringLiteral("Programı kullanabilmeniz için sistemde tanımlı yazıcınız olması gerekmektedir. Aksi "
                                  "taktirde program kullanımın da aksaklıklar oluşabilir."),
                   ui::Buttons::OK, ui::Icon::Critical);
    bool full = false;
    if (blnFatura) {
        const std::optional<FaturaAyar> ayar = ReadFaturaAyar(dbAktifFirma);
        full = ayar && ayar->Kagit == KagitTam;
    }
    setSheet(printer, full ? FullSheet : HalfSheet);
}
