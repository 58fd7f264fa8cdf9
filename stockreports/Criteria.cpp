/*
 * Lays out and fills the criteria boxes of reports, words the choices made in them, and opens the
 * goods document behind a movement line. Boxes and their descriptions are matched by position
 * alone, so the same combos list, in the same order, must go to all three criteria functions.
 */
#include "stockreports/Criteria.h"

#include "goods/frmMalHareket.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

std::vector<data::DataCombo*> MakeCriteriaCombos(QWidget* parent, QGridLayout* grid, const std::vector<CriteriaCombo>& combos,
                                                 int columns)
{
    std::vector<data::DataCombo*> boxes;
    for (size_t i = 0; i < combos.size(); ++i) {
        auto box = ui::makeControl<data::DataCombo>(parent, ui::controlName(QStringLiteral("dbcListe"), int(i)));
        // Each criterion takes two grid columns, label and box: with columns 2, the box at index 3
        // goes to row 1, its label in column 2 and itself in column 3. columns must not be 0.
        const int row = int(i) / columns, column = int(i) % columns * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(combos[i].label), parent), row, column);
        grid->addWidget(box, row, column + 1);
        grid->setColumnStretch(column + 1, 1);
        boxes.push_back(box);
    }
    return boxes;
}

void FillCriteriaCombos(const std::vector<data::DataCombo*>& boxes, const std::vector<CriteriaCombo>& combos)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker quiet(boxes[i]); // filling the list is no change of the criteria
        boxes[i]->setRowSourceOnFocus(dbAktifFirma, QString::fromUtf8(combos[i].listSql));
    }
}

// Empty boxes add nothing. Tag "Grup" with text "A" gives "GRUP : A ; ", and the separator stays
// after the last one too.
QString CriteriaCaption(const std::vector<data::DataCombo*>& boxes, const std::vector<CriteriaCombo>& combos)
{
    QString caption;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QString text = boxes[i]->currentText();
        if (!text.isEmpty())
            caption += dao::trUpper(QString::fromUtf8(combos[i].tag)) + QStringLiteral(" : ") + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    return caption.isEmpty() ? QStringLiteral("BÜTÜN KAYITLAR") : caption;
}

// On false the user has already been shown the reason.
bool OpenDocumentOfLine(qint64 HareketAltID)
{
    ui::Hourglass();
    const failure::Result<qint32> owner = HareketOfSatir(dbAktifFirma, HareketAltID);
    if (!owner.ok()) {
        failure::show(owner.error());
        return false;
    }
    const qint32 id = owner.value();
    if (id == 0) {
        // The hourglass is taken back before the message box goes up.
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("Satırın belgesi bulunamadı."), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    Screens::get<frmMalHareket>()->EditDocument(id);
    return true;
}
