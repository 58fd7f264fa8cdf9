/*
 * Shows a criteria screen and, on F9, turns its choices into SQL for one of four stock reports.
 * The constructor builds the controls, Form_Load fills the combos and PrepareMode fits title and
 * date pickers to bytRunMode. RunStockReport then picks the SQL builder and report name by the
 * same mode, so bytRunMode must be set before either is called. The combos are tied by position to
 * the tables below.
 */
#include "stockreports/frmStokRaporu.h"

#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QCheckBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The position of an entry is its index in dbcListe. Entries 0 to 6 pair with kColumns and entry 7
// is kDepo, so a reordered or inserted entry must be moved in all three places or a choice filters
// on the wrong column.
const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(tblStok.StokID) from  tblStok order by StokID", "BARKODU"},
    {"İLAÇ ADI", "Select Adi from tblStok where Silindi=False order by Adi", "STOK ADI"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "ÜRETİCİ FİRMA"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "STOK GRUBU"},
    {"AKTİF MADDESİ", "Select distinct(AktifMadde) from  tblStok order by AktifMadde", "AKTİF MADDE"},
    {"İLAÇ GRUBU", "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu", "İLAÇ GRUBU"},
    {"REYONU", "Select distinct(Reyon) from  tblStok order by Reyon", "REYONU"},
    {"DEPO ADI", "Select distinct(Adi) from  tblDepo order by Adi", "DEPO ADI"},
};
const char* const kColumns[] = {"tblStok.StokID", "tblStok.Adi", "tblStok.Firma", "tblStok.Grup",
                                "tblStok.AktifMadde", "tblStok.IlacGrubu", "tblStok.Reyon"};
// Besides being the warehouse's index, this bounds the loop over kColumns, which has no entry for
// it: a warehouse is a property of the document, not of the stock card.
constexpr int kDepo = 7;

struct Mode {
    const char* title;
    const char* report;
};
// Indexed by bytRunMode; RunStockReport adds ".rpt" to the report name.
const Mode kModes[] = {
    {"ELİMDEKİ STOKLAR RAPORU", "rptstokmizan"},
    {"STOK DEĞERLENDİRME RAPORU", "rptstokdegerlendirme"},
    {"STOK HAREKATI RAPORU", "rptStokHarekat"},
    {"STOK FİYAT RAPORU", "rptStokFiyatRaporu"},
};

} // namespace

frmStokRaporu::frmStokRaporu() : Screen(ScreenKind::MdiChild)
{
    ui::setWindowButtons(this, ui::CloseOnly);
    ToolBar = CreateScreenToolbar(this);
    auto frame = new QGroupBox(QStringLiteral("STOK ARAMA KRİTERLERİ"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto grid = new QGridLayout(frame);
    dbcListe = MakeCriteriaCombos(frame, grid, kCombos);
    chkSifir = ui::makeControl<QCheckBox>(frame, QStringLiteral("chkSifir"));
    chkSifir->setText(QStringLiteral("&ELİMDE OLMAYAN  STOKLARI GÖSTERME"));
    chkSifir->setChecked(true);
    grid->addWidget(chkSifir, 8, 1);
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(frame, ui::controlName(QStringLiteral("dtTarih"), i));
        lblTarih[i] = new QLabel(QString::fromUtf8(dateLabels[i]), frame);
        grid->addWidget(lblTarih[i], 9 + i, 0);
        grid->addWidget(dtTarih[i], 9 + i, 1);
    }
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(frame, 1);
    resize(560, 480);
}

void frmStokRaporu::Form_Load()
{
    FillCriteriaCombos(dbcListe, kCombos);
    CenterForm(this, 7);
    PrepareMode();
    ui::NormalPointer();
}

void frmStokRaporu::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmStokRaporu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmStokRaporu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

void frmStokRaporu::PrepareMode()
{
    // bytRunMode is unsigned, so only the upper end needs a limit: 3 and above take the last
    // entry.
    const Mode& mode = kModes[std::min<int>(bytRunMode, 3)];
    Label31->setText(QString::fromUtf8(mode.title));
    setWindowTitle(QString::fromUtf8(mode.title));
    const bool dates = bytRunMode == 2;
    for (int i = 0; i < 2; ++i) {
        dtTarih[i]->setVisible(dates);
        lblTarih[i]->setVisible(dates);
        if (dates) {
            // Signals are held back while the picker is reset. The tick is cleared after the date
            // is set, so the picker ends up showing today but unticked.
            const QSignalBlocker quiet(dtTarih[i]);
            dtTarih[i]->setDate(QDate::currentDate());
            dtTarih[i]->setChecked(false);
        }
    }
}

bool frmStokRaporu::RunStockReport()
{
    // No return lies between this and NormalPointer below; an early return added here would have
    // to restore the pointer itself.
    ui::Hourglass();
    std::vector<EqualsCriterion> equals;
    // A blank combo adds no condition. With only the third one filled, the result is a single test
    // on tblStok.Firma; with all seven blank stokKosul is empty and the cards are not restricted.
    for (int i = 0; i < kDepo; ++i)
        equals.push_back({QString::fromLatin1(kColumns[i]), dbcListe[i]->currentText()});
    const QString stokKosul = JoinConditions(EqualsConditions(equals));
    const QString depo = dbcListe[kDepo]->currentText();
    QString sql;
    switch (bytRunMode) {
    case 0:
        sql = ElimdekiStoklarSql(stokKosul, depo);
        break;
    case 1:
    // Both modes list the cards with prices; the last argument decides whether prices are
    // multiplied by the net quantity. For 10 in, 4 out and a price of 2.50, mode 1 gives 15.00 and
    // mode 3 gives 2.50. A ticked chkSifir keeps only cards that have moved.
    case 3:
        sql = StokDegerSql(stokKosul, depo, chkSifir->isChecked(), bytRunMode == 1);
        break;
    default:
        // This builder takes one condition, so the warehouse is joined to it first; JoinConditions
        // drops whichever part is empty. An invalid date leaves its end of the range open.
        sql = StokHarekatSql(JoinConditions({stokKosul, DepoKosulu(depo)}), dtTarih[0]->value(), dtTarih[1]->value());
        break;
    }
    bool ok = false;
    const failure::Result<bool> run = RunReport(QString::fromUtf8(kModes[std::min<int>(bytRunMode, 3)].report) + QStringLiteral(".rpt"),
                                                {{QStringLiteral("Criteria"), CriteriaCaption(dbcListe, kCombos)}}, sql);
    ok = run.value();
    if (!run.ok())
        failure::show(run.error());
    ui::NormalPointer();
    return ok;
}

void frmStokRaporu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF9:
        // The result can be ignored here because a failure has already been shown.
        RunStockReport();
        break;
    case KeyEnter:
        // Enter moves on like Tab. Clearing KeyCode, which is passed by reference, tells the
        // caller that the key is used up.
        SendTab();
        KeyCode = 0;
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmStokRaporu::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already acted on Enter; this clears the character that goes with the same
    // key press.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}
