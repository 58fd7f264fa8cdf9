/*
 * Sets up the earlier-movements grid and supplies the balance figures for the entry screens. The
 * grid's layout comes from two constant tables matched by position, while the balance comes from
 * the program-wide calculation and is formatted separately without its sign.
 */
#include "goods/AccountPanel.h"

#include "accounts/AccountScreens.h"
#include "platform/data/DataGrid.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"

namespace {

const QList<data::GridColumn> kColumns = {
    {"mTarih", "TARİH", true, data::Format::ShortDate},
    {"mIslem", "İŞLEM"},
    {"mAdet", "ADET", true, data::Format::Grouped2},
    {"Borc", "BORÇ", true, data::Format::Money2},
    {"Alacak", "ALACAK", true, data::Format::Money2},
    {"mIslemTipi", {}, false},
    {"mIslemKodu", {}, false},
};
// Widths in twips for the first five entries of kColumns, in the same order; the two hidden
// columns have none. A column inserted there needs its width here.
const int kWidths[] = {1200, 2595, 900, 1995, 1995};

} // namespace

void SetupEarlierMovementsGrid(data::DataGrid* grid, data::RecordSource* source)
{
    grid->setSource(source);
    grid->setColumns(kColumns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(std::size(kWidths)); ++i)
        grid->setColumnWidth(i, Twips(kWidths[i]));
}

failure::Result<dao::Currency> EntryScreenBalance(const QString& CariID)
{
    return CalcCariBalance(CariID, kAcikBaslangic, kAcikBitis, true);
}

QString BalanceMagnitude(dao::Currency balance)
{
    // Both -125 and 125 show as 125, so the caller has to show the side of the balance itself.
    return dao::formatAmount(balance < dao::Currency() ? -balance : balance, strTutarFormat);
}
