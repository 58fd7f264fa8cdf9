#pragma once

#include "books/PrintedDocuments.h"

// The three printed documents, drawn item by item at character-grid places on the program's
// printer (printer::defaultPrinter(): the default printer, a PDF file or the test recording), in
// "Courier New" (a metric twin). Each takes what it prints from its caller (the types are in
// books/PrintedDocuments.h) and adds the own company's texts, the money format and the switches
// of the company settings from the program-wide state; the invoice also reads the layout of the open
// company. They return nothing: a printout that fails or is refused never stops the caller, whose
// document is already stored. When the printer or the PDF file does not take a printout, the
// message says that the document is stored and how to print it again (BelgeYazdirilamadi).
//
// Lines that do not fit on the sheet continue on the next one, with the document's headings
// repeated; the totals come after the last line.

// The delivery or waybill note on the half sheet, bytKopya copies, each its own print job. Refused
// with a message when the page holds fewer than 62 letters "A".
void PrintTeslimFisi(const TeslimFisiBilgisi& fis);

// The collection or payment receipt on the half sheet. Refused with a message when the page holds
// fewer than 70 letters "A".
void PrintMakbuz(const MakbuzBilgisi& makbuz);

// The values of an invoice on the pre-printed form, at the places of the company's invoice layout,
// on the paper it names. Refused with a message when it has no lines or the layout has no row.
void PrintFatura(const FaturaBilgisi& fatura);

// The message of a printout of a stored document that failed for the reason given.
QString BelgeYazdirilamadi(const QString& reason, BelgeYeri yer);
