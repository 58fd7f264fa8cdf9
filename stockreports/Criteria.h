#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

class QGridLayout;
class QWidget;
namespace data {
class DataCombo;
}

// One criteria combo of the report screens: its label, the list it offers and what the screen
// compares its text with or prints as its caption.
struct CriteriaCombo {
    const char* label;
    const char* listSql;
    const char* tag;
};

// Makes the combos dbcListe_0.. under their labels in a grid of `columns` label-and-box pairs.
std::vector<data::DataCombo*> MakeCriteriaCombos(QWidget* parent, QGridLayout* grid, const std::vector<CriteriaCombo>& combos,
                                                 int columns = 1);
// Reads every combo's list from the company database.
void FillCriteriaCombos(const std::vector<data::DataCombo*>& boxes, const std::vector<CriteriaCombo>& combos);
// The caption of the filled combos: tag in upper case, " : ", text in upper case, " ; " each;
// "BÜTÜN KAYITLAR" when none is filled.
QString CriteriaCaption(const std::vector<data::DataCombo*>& boxes, const std::vector<CriteriaCombo>& combos);
// Opens the goods document of a stored line (HareketAltID) in the goods entry for correction;
// false, after saying so, when the line has no document.
bool OpenDocumentOfLine(qint64 HareketAltID);
