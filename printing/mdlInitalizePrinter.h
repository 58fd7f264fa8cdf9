#pragma once

#include "printing/InvoiceLayout.h"

// Paper of the printed documents on the program's printer (printer::defaultPrinter()): A4 for an
// invoice whose layout says "Tam Kağıt", otherwise the half sheet, 214 mm wide and 140 mm high
// (a 140 x 214 mm page in landscape). Only the print jobs get it: nothing is registered with the
// printer or the system.

// Puts the paper for the next document into the printer: the half sheet, or for the invoice the sheet
// its layout's Kagit chooses. Without a printer to print on it says so, and the document goes on
// (its print job then fails quietly).
void SetupPrinterPaper(const Sheet& sheet);

// The choice of "Yazıcı Ayarları" (a printer, or a PDF file) in the program settings: kept there
// when made, and put into the program's printer when the program starts.
void SaveYaziciAyari();
void LoadYaziciAyari();
