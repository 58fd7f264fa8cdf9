/*
 * Prints a cost and profit report narrowed by up to five stock criteria; the result is a printout,
 * and no list appears on the screen. F9 runs RunCostReport, which first reads a set of constants
 * from the database, then builds the statement from the boxes and those constants and passes it to
 * the report with a caption of the criteria.
 */
#include "stockreports/frmStokMaliyetKarRaporu.h"

#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(tblStok.StokID) from  tblStok order by StokID", "BARKODU"},
    {"İLAÇ ADI", "Select Adi from tblStok where Silindi=False order by Adi", "STOK ADI"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "ÜRETİCİ FİRMA"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "STOK GRUBU"},
    {"REYONU", "Select distinct(Reyon) from  tblStok order by Reyon", "REYONU"},
};
// Matched to kCombos by position: RunCostReport pairs entry i with box i. A box added, removed or
// moved there needs the same change here, or its text is compared with the wrong column.
const char* const kColumns[] = {"tblStok.StokID", "tblStok.Adi", "tblStok.Firma", "tblStok.Grup", "tblStok.Reyon"};

} // namespace

frmStokMaliyetKarRaporu::frmStokMaliyetKarRaporu() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("STOK MAALİYET KAR RAPORU"));
    setWindowTitle(QStringLiteral("STOK MAALİYET KAR RAPORU"));
    ui::setWindowButtons(this, ui::CloseOnly);
    ToolBar = CreateScreenToolbar(this);
    auto frame = new QGroupBox(QStringLiteral("STOK ARAMA KRİTERLERİ"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto grid = new QGridLayout(frame);
    dbcListe = MakeCriteriaCombos(frame, grid, kCombos);
    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    pbBar->setTextVisible(false);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(frame, 1);
    layout->addWidget(pbBar);
    resize(520, 360);
}

void frmStokMaliyetKarRaporu::Form_Load()
{
    FillCriteriaCombos(dbcListe, kCombos);
    CenterForm(this, 7);
    ui::NormalPointer();
}

void frmStokMaliyetKarRaporu::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmStokMaliyetKarRaporu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmStokMaliyetKarRaporu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

bool frmStokMaliyetKarRaporu::RunCostReport()
{
    ui::Hourglass();
    QString error;
    const failure::Result<MaliyetSabitleri> sabit = ReadMaliyetSabitleri(dbAktifFirma);
    bool ok = false;
    // The statement is built from these constants, so without them the report is not started and
    // their error is the one shown.
    if (sabit.ok()) {
        std::vector<EqualsCriterion> equals;
        // Each box is passed, even when empty, with the text it shows; a name in the second box,
        // for example, is paired with tblStok.Adi.
        for (size_t i = 0; i < dbcListe.size(); ++i)
            equals.push_back({QString::fromLatin1(kColumns[i]), dbcListe[i]->currentText()});
        const failure::Result<bool> run = RunReport(QStringLiteral("rptMaaliyetKarRaporu.rpt"), {{QStringLiteral("Criteria"), CriteriaCaption(dbcListe, kCombos)}},
                                                    MaliyetKarSql(JoinConditions(EqualsConditions(equals)), sabit.value()));
        ok = run.value();
        if (!run.ok())
            error = run.error();
    } else {
        error = sabit.error();
    }
    // The pointer is restored before the error is shown, so that the message does not appear under
    // an hourglass.
    ui::NormalPointer();
    if (!error.isEmpty())
        failure::show(error);
    return ok;
}

void frmStokMaliyetKarRaporu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF9:
        RunCostReport();
        break;
    case KeyEnter:
        // Enter acts as Tab between the boxes. Zeroing the code marks the key as used, and
        // Form_KeyPress does the same for its character.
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

void frmStokMaliyetKarRaporu::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}
