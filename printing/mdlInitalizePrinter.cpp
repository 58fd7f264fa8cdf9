#include "printing/mdlInitalizePrinter.h"

#include "platform/printer/CharPrinter.h"
#include "platform/ui/Dialogs.h"
#include "shell/Globals.h"

#include <QSizeF>

QPageSize SheetPageSize(const Sheet& sheet)
{
    if (!sheet.landscape)
        return QPageSize(QSizeF(sheet.widthMm, sheet.heightMm), QPageSize::Millimeter);
    return QPageSize(QSizeF(sheet.heightMm, sheet.widthMm), QPageSize::Millimeter, QStringLiteral("TALNIXFendraA5Form"),
                     QPageSize::ExactMatch);
}

QPageLayout::Orientation SheetOrientation(const Sheet& sheet)
{
    return sheet.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void SetSheet(printer::CharPrinter& printer, const Sheet& sheet)
{
    printer.setPaper(SheetPageSize(sheet), SheetOrientation(sheet));
}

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
    SetSheet(printer, full ? FullSheet : HalfSheet);
}
