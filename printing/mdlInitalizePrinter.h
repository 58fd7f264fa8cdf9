#pragma once

#include "printing/InvoiceLayout.h"

#include <QPageLayout>
#include <QPageSize>

namespace printer {
class CharPrinter;
}

// Paper of the printed documents on the program's printer (printer::defaultPrinter()): A4 for an
// invoice whose layout says "Tam Kağıt", otherwise the half sheet, 214 mm wide and 140 mm high
// (a 140 x 214 mm page in landscape). Only the next print job gets it: nothing is registered with
// the printer or the system.

// The page and orientation of a sheet.
QPageSize SheetPageSize(const Sheet& sheet);
QPageLayout::Orientation SheetOrientation(const Sheet& sheet);
void SetSheet(printer::CharPrinter& printer, const Sheet& sheet);

// Puts the paper for the next document into the printer: blnFatura true only for the invoice, which
// reads Kagit from the layout of the open company. Without a printer to print on it says so, and
// the document goes on (its print job then fails quietly).
void SetupPrinterPaper(bool blnFatura);
