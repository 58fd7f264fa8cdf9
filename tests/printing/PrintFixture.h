#pragma once

#include "platform/printer/CharPrinter.h"
#include "tests/support/CompanyFixture.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace testing_print {

// A company open as dbAktifFirma, the program's printer recording on A4 in its first state, the own
// company's texts and the settings switches set to known values (and put back afterwards).
class PrintTest : public testing_ui::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    printer::CharPrinter& printer();
    const std::vector<printer::PrintedItem>& recorded();
};

// A printout as text: a line per item that leaves ink ("d0 p1 r5 c33.5 12b MAL TESLİM FİŞİ": document,
// page, row, column, size, b for bold), in the order printed; documents and pages as printed.
QString listing(const std::vector<printer::PrintedItem>& items);

// Compares a listing with tests/printing/expected/<name>.txt. With VELMORA_UPDATE_EXPECTED=1 in the
// environment the file is written instead (then read it before committing it).
void expectListing(const QString& name, const QString& actual);

// The items of one document and page, and the rows that hold the given text.
std::vector<printer::PrintedItem> itemsOn(const std::vector<printer::PrintedItem>& items, int document, int page);
QList<double> rowsOf(const std::vector<printer::PrintedItem>& items, const QString& text);

// Compares a PDF, read back with pdftotext, with the recording of the same printout: every word at
// its place on its page (margins of 6.35 mm, a column 6 and a row 12 points) and no other word.
// Words matching "hh:mm" compare equal to one another (the time of printing).
void expectPdfMatches(const QString& pdfPath, const std::vector<printer::PrintedItem>& items);

} // namespace testing_print
