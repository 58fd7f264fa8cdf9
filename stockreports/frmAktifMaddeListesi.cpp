#include "stockreports/frmAktifMaddeListesi.h"

#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QList<data::GridColumn> kColumns = {
    {"StokID", "BARKODU/KODU"}, {"Firma", "ÜRETİCİ FİRMA"}, {"Adi", "İLAÇ ADI"}, {"Grup", "GRUBU"}, {"Birimi"}, {"Kdv"},
    {"KdvDahil"}, {"Alis"}, {"Fiyat1"}, {"Fiyat2"}, {"Fiyat3"}, {"Fiyat4"}, {"Reyon"}, {"Minimum"}, {"Standart"},
    {"IlacGrubu", "GRUBU"}, {"AktifMadde", "AKTİF MADDE VE MİKTRI"}, {"RuhsatTarihi"}, {"RuhsatNo"},
    {"Formulasyonu", "FORMÜLASYONU"}, {"Ambalaji"}, {"Aciklama"}, {"Silindi"},
};

constexpr int kNameColumn = 2;
constexpr int kSubstanceColumn = 16;

} // namespace

frmAktifMaddeListesi::frmAktifMaddeListesi() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("İLAÇ AKTİF MADDE LİSTESİ"));
    setWindowTitle(QStringLiteral("İLAÇ AKTİF MADDE LİSTESİ"));
    datStok = new data::RecordSource(this);
    grStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("grStok"));
    grStok->setSource(datStok);
    grStok->setColumns(kColumns);
    // Captions in two lines and a point smaller type: on a small screen the columns up to the
    // active substance are in view.
    grStok->gridModel()->setTwoLineHeaders(true);
    QFont small = grStok->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    grStok->setFont(small);
    grStok->horizontalHeader()->setFont(small);
    // The list is for reading items by their active substance: the name and the substance stay whole.
    // Captions in their regular weight also on a chosen row, so that the columns they size are narrower.
    grStok->horizontalHeader()->setHighlightSections(false);
    ui::ColumnFit::of(grStok)->setSubjectColumns({kNameColumn, kSubstanceColumn});
    cmbKapat = ui::makeControl<QPushButton>(this, QStringLiteral("cmbKapat"));
    cmbKapat->setText(QStringLiteral("&KAPAT"));
    setDefaultButton(cmbKapat); // the default and the cancel button
    setCancelButton(cmbKapat);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbKapat);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(grStok, 1);
    layout->addLayout(buttons);
    resize(900, 560);
    connect(cmbKapat, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmAktifMaddeListesi::Form_Load()
{
    // A list of many columns opens maximised, as wide as the main window.
    setWindowState(windowState() | Qt::WindowMaximized);
    CenterForm(this, 8);
    if (!datStok->open(dbAktifFirma, QStringLiteral("Select * from tblStok where Silindi=False Order by Adi"), dao::Database::Snapshot))
        failure::show(datStok->lastError());
    grStok->titleBareColumns(dbAktifFirma, QStringLiteral("tblStok"));
    // The substance shows beside the name, so that the two are read together whatever the prices
    // and the other columns take; the rest follow in their order.
    QHeaderView* header = grStok->horizontalHeader();
    if (header->count() > kSubstanceColumn)
        header->moveSection(header->visualIndex(kSubstanceColumn), header->visualIndex(kNameColumn) + 1);
    ui::NormalPointer();
}

void frmAktifMaddeListesi::Form_Activate()
{
    ui::NormalPointer();
}

void frmAktifMaddeListesi::Form_Unload()
{
    PrepareMainToolbar();
}

