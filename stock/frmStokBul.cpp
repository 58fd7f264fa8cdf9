/*
 * Lets the user pick a stock card from a list with quantities, on top of the shared behaviour of
 * FinderScreen. List, ListCondition and Sortable tell the base class what to read, how to narrow
 * it and which fields may be sorted. On a choice, HandBack looks up strKaynakForm in a table of
 * functions and returns the one that delivers the row to the opening screen. The zero-stock filter
 * is kept in the company's settings: Form_Unload writes it and Opened reads it back.
 */
#include "stock/frmStokBul.h"

#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "stock/frmDepoTransfer.h"
#include "stock/frmStokTanitimi.h"
#include "stock/mdlStok.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolBar>

#include <map>

namespace {

using data::Format;
using data::GridColumn;

// Grid columns by position; position 2 is the name, the stored StokListeSutun counts these.
const QList<GridColumn> kColumns = {
    {"StokID"}, {"Firma"}, {"Adi"}, {"Grup"}, {"Net", "ELDEKİ MİKTAR"}, {"Ambalaji"},
    {"KdvDahil", {}, false}, {"Alis", {}, true, Format::Grouped2}, {"Fiyat1", {}, true, Format::Grouped2},
    {"Fiyat2", {}, true, Format::Grouped2}, {"Fiyat3", {}, true, Format::Grouped2}, {"Fiyat4", {}, true, Format::Grouped2},
    {"Reyon", {}, false}, {"Minimum", {}, false}, {"Standart", {}, false}, {"IlacGrubu"}, {"AktifMadde"},
    {"RuhsatTarihi", {}, false}, {"RuhsatNo", {}, false}, {"Formulasyonu", {}, false}, {"Ambalaji", {}, false},
    {"Aciklama", {}, false}, {"Giren", "GİREN BAKİYE"}, {"Cikan", "ÇIKAN MİKTAR"}, {"Birimi", {}, false},
};
// Positions in kColumns, counted from 0. A column added in front of them moves both, and the
// stored StokListeSutun as well.
constexpr int kNameColumn = 2;
constexpr int kAlisColumn = 7;

using ChosenRow = frmStokBul::ChosenRow;

// Where a chosen row goes, by the screen that opened the finder; the stock screens' rows stand
// here, other openers' rows are set by the shell (shell/ScreenLinks).
std::map<QString, frmStokBul::HandBackTo>& handBacks()
{
    // The table is built at the first call, so SetHandBack can be used at any time, even before a
    // finder exists.
    static std::map<QString, frmStokBul::HandBackTo> table = {
        {"frmStokTanitimi",
         [](const ChosenRow& row) {
             // find looks for a card screen that is already there; if there is none, the choice
             // has no effect.
             if (auto card = Screens::find<frmStokTanitimi>())
                 card->FindStock(row.StokID);
         }},
        {"frmDepoTransfer",
         [](const ChosenRow& row) {
             // List 1 of the transfer screen is its stock item. It gets the name and not the code,
             // because that screen works with names and looks up the id itself.
             if (auto entry = Screens::find<frmDepoTransfer>())
                 entry->dbcListe[1]->setEditText(row.Adi);
         }},
    };
    return table;
}

} // namespace

// A second call for the same opener replaces the earlier function, including the two entered in
// handBacks.
void frmStokBul::SetHandBack(const QString& opener, HandBackTo handBack)
{
    handBacks()[opener] = std::move(handBack);
}

frmStokBul::frmStokBul() : FinderScreen(QStringLiteral("STOK ARAMA"), QStringLiteral("grStok"), FirmaIni::Parametre::StokListeSutun,
                                       QStringLiteral("StokID"))
{
    ctrlTypes = false;
    // The box is a child of the toolbar but not in a layout, so it needs adjustSize here and its
    // place from resizeEvent.
    chkSifir = ui::makeControl<QCheckBox>(ToolBar, QStringLiteral("chkSifir"));
    chkSifir->setText(QStringLiteral("STOK MİKTARI SIFIR OLANLARI VERME"));
    chkSifir->adjustSize();
    SetColumns(kColumns, QStringLiteral("tblStok"));
    // The dealer picks an item by its name: it gives way last.
    ui::ColumnFit::of(grStok)->setSubjectColumns({kNameColumn});
    setWindowTitle(QStringLiteral("STOK LİSTESİ"));
    // toggled also fires when code changes the box, so the setting restored in Opened reads the
    // list again if it differs from the present state.
    connect(chkSifir, &QCheckBox::toggled, this, &frmStokBul::ReadList);
}

void frmStokBul::resizeEvent(QResizeEvent* event)
{
    FinderScreen::resizeEvent(event);
    // Keeps the box 20 pixels from the right edge and centred in height. With a toolbar 800 wide
    // and a box 260 wide it starts at 520; if the toolbar is too narrow it starts at 0 rather than
    // off the left side.
    chkSifir->move(std::max(0, ToolBar->width() - chkSifir->width() - 20), (ToolBar->height() - chkSifir->height()) / 2);
}

void frmStokBul::Form_Activate()
{
    FinderScreen::Form_Activate();
    chkSifir->raise(); // above the rebuilt buttons
}

void frmStokBul::Form_Unload()
{
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::IsSifirsiz,
                  chkSifir->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    FinderScreen::Form_Unload();
}

// Every card with its quantities, worked out for the cards read.
FinderScreen::ListSql frmStokBul::List() const
{
    // Giren, Cikan and Net are the calculated fields; Sortable has to refuse the same three names.
    return {StokKartlariSql(), StokMiktarSutunlari(QStringLiteral("l")), {"Giren", "Cikan", "Net"}};
}

QString frmStokBul::ListCondition() const
{
    // Cards with a Net of 0 or below drop out, so 1 stays while 0 and -3 do not.
    return chkSifir->isChecked() ? QStringLiteral("Net > 0") : QString();
}

// The quantities are worked out only for cards already read, so they cannot set the order in which
// cards are read.
bool frmStokBul::Sortable(const QString& field) const
{
    return field != QLatin1String("Giren") && field != QLatin1String("Cikan") && field != QLatin1String("Net");
}

void frmStokBul::Opened()
{
    if (!txtKriter->text().isEmpty()) {
        // The name column is made current before the search key is sent, so that text already in
        // the criterion box is looked for among the names.
        grStok->setCol(kNameColumn);
        SendKey(KeySearch);
    }
    const QString sifirsiz = ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::IsSifirsiz);
    // With nothing stored the box keeps its state; a stored text other than "True" clears it.
    if (!sifirsiz.isEmpty())
        chkSifir->setChecked(sifirsiz == QLatin1String("True"));
    grStok->setColumnHidden(kAlisColumn, blnAlislariGizle);
}

// Copies the chosen row now and returns a function for later, which holds its own copies of row
// and target. It therefore does not depend on datStok still standing on that row. An opener
// without an entry in the table gets an empty function.
std::function<void()> frmStokBul::HandBack()
{
    const ChosenRow row{datStok->value(QStringLiteral("StokID")).asString(), datStok->value(QStringLiteral("Adi")).asString(),
                        intGridSatir};
    const auto it = handBacks().find(strKaynakForm);
    if (it == handBacks().end())
        return {};
    return [handBack = it->second, row] { handBack(row); };
}

void frmStokBul::OpenLedger()
{
    if (!HasStockLedger())
        return; // nothing to open yet: the finder stays as it is
    // The code is read before Unload, while the finder's current row is still at hand.
    const QString code = datStok->value(QStringLiteral("StokID")).asString();
    Unload();
    ShowStokDefteri(code);
}

// Answers true only when the DELETE went through. No is the default button, so a hasty Enter
// deletes nothing.
bool frmStokBul::DeleteRow()
{
    if (ui::MsgBox(QStringLiteral("Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return false;
    const QString code = datStok->value(QStringLiteral("StokID")).asString();
    if (!dbAktifFirma.execute(QStringLiteral("DELETE FROM tblStok WHERE StokID = ?"), {code})) {
        ShowError(dbAktifFirma.lastError());
        return false;
    }
    return true;
}
