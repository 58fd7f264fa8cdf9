/*
 * Gives the general finder its account columns, its query and the actions on the chosen row.
 * HandBack looks up strKaynakForm in a table from opener name to action and returns a function
 * that carries the row's code and name with it. Four account screens stand in that table from the
 * start, and SetHandBack adds others to the same table.
 */
#include "accounts/frmCariBul.h"

#include "accounts/AccountScreens.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/frmCariTanitimi.h"
#include "accounts/frmCariYenidenFiyatlandir.h"
#include "accounts/frmVadeliOdemeTahsilatlar.h"
#include "platform/data/DataCombo.h"
#include "accounts/mdlCari.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/DataCombo.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"

#include <QLineEdit>

#include <map>

namespace {

using data::Format;
using data::GridColumn;

// The grid's columns in the table's order (CariListeSutun counts these), with their widths in twips.
struct Column {
    GridColumn column;
    int width;
};
const Column kColumns[] = {
    {{"CariID"}, 1860}, {{"Adi"}, 3195}, {{"Yetkili"}, 1860}, {{"Grup"}, 1860}, {{"Grup2"}, 1860},
    {{"Donem"}, 1860}, {{"Vade"}, 1770}, {{"Adres"}, 4995}, {{"Semt"}, 1860}, {{"Telefon"}, 1860},
    {{"Mobil", {}, false}, 1860}, {{"Fax", {}, false}, 1860}, {{"VergiDairesi", {}, false}, 1860},
    {{"VergiNo", {}, false}, 1860}, {{"TarlaMiktari"}, 1860}, {{"UrunAdi"}, 1860}, {{"FiyatGrubu"}, 1860},
    {{"Tipi"}, 1860}, {{"MaxBakiye", {}, true, Format::Grouped2}, 1860}, {{"GunlukFaiz", {}, false}, 1320},
    {{"AylikFaiz", {}, false}, 1320}, {{"Aciklama"}, 1860}, {{"AciklamaGoster", {}, false}, 1590},
    {{"Silindi", {}, false}, 960},
};

using ChosenRow = frmCariBul::ChosenRow;

// Where a chosen account goes, by the screen that opened the finder; the account screens' rows
// stand here, other openers' rows are set by the shell (shell/ScreenLinks).
std::map<QString, frmCariBul::HandBackTo>& handBacks()
{
    // Built at the first call, so SetHandBack can be used at any point of the program's start
    // without depending on the order in which files set up their statics.
    static std::map<QString, frmCariBul::HandBackTo> table = {
        {"frmCariTanitimi",
         [](const ChosenRow& row) {
             // The choice is dropped when the opener can no longer be found.
             if (auto card = Screens::find<frmCariTanitimi>())
                 card->FindPerson(row.CariID);
         }},
        {"frmCariHesapDefteriGenel",
         [](const ChosenRow& row) {
             if (auto ledger = Screens::find<frmCariHesapDefteriGenel>())
                 ledger->LoadAccount(row.CariID);
         }},
        {"frmCariYenidenFiyatlandir",
         [](const ChosenRow& row) {
             if (auto repricing = Screens::find<frmCariYenidenFiyatlandir>()) {
                 // The code goes into the box and Enter follows as if typed, the same two steps
                 // that the ledger's Reprice takes.
                 repricing->txtFields_0->setText(row.CariID);
                 repricing->txtFields_KeyPress(0, KeyEnter);
             }
         }},
        {"frmVadeliOdemeTahsilatlar",
         [](const ChosenRow& row) {
             // This opener takes the account's name; the other three built-in ones take its code.
             if (auto due = Screens::find<frmVadeliOdemeTahsilatlar>())
                 due->dbcListe->setEditText(row.Adi);
         }},
    };
    return table;
}

} // namespace

void frmCariBul::SetHandBack(const QString& opener, HandBackTo handBack)
{
    // A second call for the same opener replaces the first, and may replace a built-in row too.
    handBacks()[opener] = std::move(handBack);
}

frmCariBul::frmCariBul() : FinderScreen(QStringLiteral("CARİ HESAP ARAMA"), QStringLiteral("grCari"), FirmaIni::Parametre::CariListeSutun,
                                       QStringLiteral("CariID"))
{
    setWindowTitle(QStringLiteral("CARİ HESAP LİSTESİ"));
    QList<GridColumn> columns;
    for (const Column& c : kColumns)
        columns << c.column;
    SetColumns(columns, QStringLiteral("tblCari"));
    // Twips to pixels at 15 to one: 1860 becomes 124.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        grCari->setColumnWidth(i, kColumns[i].width / 15);
    // The dealer picks an account by its name: it gives way last.
    ui::ColumnFit::of(grCari)->setSubjectColumns({1});
}

// Every account that is not marked deleted.
FinderScreen::ListSql frmCariBul::List() const
{
    // A null Silindi counts as not deleted; a plain Silindi = 0 would leave those accounts out.
    return {QStringLiteral("SELECT * FROM tblCari WHERE IFNULL(Silindi, 0) = 0"), {}, {}};
}

std::function<void()> frmCariBul::HandBack()
{
    // Read now and kept by value, so the returned function does not need the record source to stay
    // on this row or stay open.
    const ChosenRow row{datCari->value(QStringLiteral("CariID")).asString(), datCari->value(QStringLiteral("Adi")).asString()};
    const auto it = handBacks().find(strKaynakForm);
    // An empty function throws when called, so the caller has to test it first.
    if (it == handBacks().end())
        return {};
    return [handBack = it->second, row] { handBack(row); };
}

void frmCariBul::OpenLedger()
{
    // Taken before Unload, while the finder's row can still be read.
    const QString code = datCari->value(QStringLiteral("CariID")).asString();
    Unload();
    ui::Hourglass();
    ShowCariDefteri(code);
}

// Deletes the account row alone; its movements, documents and personnel details stay.
bool frmCariBul::DeleteRow()
{
    // No is the default button, so an Enter pressed by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("Bu Cari Hesap Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return false;
    // False stands for both a No and a failed delete, the latter after its message; true comes
    // only after DeleteCari has succeeded.
    if (const failure::Result<> deleted = DeleteCari(dbAktifFirma, datCari->value(QStringLiteral("CariID")).asString());
        !deleted.ok()) {
        ShowError(deleted.error());
        return false;
    }
    return true;
}
