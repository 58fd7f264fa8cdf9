/*
 * Shows medicine sales in a grid, narrowed by six combo boxes and two dates, and prints the same
 * selection as a report. Form_Load fills the controls and starts the first search; later changes
 * to a box, a date or the sort column lead back to RunSearch. RunSearch builds the SQL and opens
 * datDefter, and SalesRead then records that SQL in strSQL, either directly or through the Opened
 * signal when a longer read ends. F9 reports from strSQL, and both F9 and OpenSale do nothing
 * until blnAranmis is set.
 */
#include "stockreports/frmIlacSatisKayitRaporu.h"

#include "goods/frmMalHareket.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmStokBul.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The tag is the compared column; the captions of the report's criteria follow.
const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(StokID) from  tblStok order by StokID", "tblStok.StokID"},
    {"İLAÇ ADI", "Select distinct(Adi) from  tblStok order by Adi", "tblStok.Adi"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "tblStok.Firma"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "tblStok.Grup"},
    {"İLAÇ GRUBU", "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu", "tblStok.IlacGrubu"},
    {"CARİ HESAP ADI", "Select distinct(Adi) from  tblCari order by Adi", "tblCari.Adi"},
};
// Runs parallel to kCombos: entry i is the report caption for the box at index i, so both lists
// must keep the same order and length.
const char* const kCaptions[] = {"BARKODU/KODU : ", "STOK ADI : ", "ÜRETİCİ FİRMA : ", "STOK GRUBU : ", "İLAÇ GRUBU : ",
                                 "CARİ HEP. ADI : "};

// Positions count from 0 and matter to the constructor, which names columns 1 (CariAdi) and 3
// (StokAdi) as subject columns; inserting a field before them shifts those numbers. HareketAltID
// has no caption but must stay among the fields, because OpenSale reads it from the row.
const QList<data::GridColumn> kColumns = {
    {"Tarih", "TARİH"},        {"CariAdi", "CARİ HES. ADI"}, {"Urun", "ÜRÜN ADI"},      {"StokAdi", "İLAÇ ADI"},
    {"Donum", "DÖNÜMÜ"},       {"Adet", "ADET"},             {"Zararli", "ZARARLI ADI"}, {"SarjNo", "ŞARJ NO"},
    {"ImalTarihi", "İMAL TARİHİ"}, {"Miadi", "MİADI"},       {"HareketAltID", {}, false},
};

} // namespace

frmIlacSatisKayitRaporu::frmIlacSatisKayitRaporu() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("STOK SATIŞ KAYDI RAPORU"));
    // Maximised in the main window: no title of its own, so the main caption stays "Velmora - [header]".
    ToolBar = CreateScreenToolbar(this);
    datDefter = new data::RecordSource(this);
    grStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("grStok"));
    grStok->setSource(datDefter);
    // Handles a read that ends after RunSearch has already returned. SalesRead only assigns state,
    // so a second call for the same search changes nothing.
    connect(datDefter, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok)
            SalesRead();
        else
            ShowError(datDefter->lastError());
    });
    grStok->setColumns(kColumns);
    // The account's and the item's names give way last.
    ui::ColumnFit::of(grStok)->setSubjectColumns({1, 3});

    auto frame = new QGroupBox(QStringLiteral("STOK ARAMA KRİTERLERİ"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto grid = new QGridLayout(frame);
    dbcListe = MakeCriteriaCombos(frame, grid, kCombos, 3);
    for (data::DataCombo* box : dbcListe) {
        connect(box, &data::DataCombo::Change, this, &frmIlacSatisKayitRaporu::RunSearch);
        connect(box, &data::DataCombo::Click, this, &frmIlacSatisKayitRaporu::RunSearch);
    }
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    // Both dates share grid row 2: date 0 puts its label in column 0 and its picker in column 1,
    // date 1 uses columns 2 and 3.
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(frame, ui::controlName(QStringLiteral("dtTarih"), i));
        grid->addWidget(new QLabel(QString::fromUtf8(dateLabels[i]), frame), 2, i * 2);
        grid->addWidget(dtTarih[i], 2, i * 2 + 1);
        connect(dtTarih[i], &ui::DatePicker::Click, this, &frmIlacSatisKayitRaporu::RunSearch);
    }
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(frame);
    layout->addWidget(grStok, 1);

    // The clicked column's field name stays in strSiralama, so later searches started from a box
    // or a date keep that order.
    connect(grStok, &data::DataGrid::HeadClick, this, [this](int column) {
        strSiralama = grStok->columnField(column);
        RunSearch();
    });
    connect(grStok, &data::DataGrid::DblClick, this, &frmIlacSatisKayitRaporu::OpenSale);
}

void frmIlacSatisKayitRaporu::Form_Load()
{
    // While this is set RunSearch returns at once, so signals raised during filling start no
    // queries. It must be cleared before the explicit RunSearch below, or the list would stay
    // unread.
    m_loading = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    FillCriteriaCombos(dbcListe, kCombos);
    for (ui::DatePicker* date : dtTarih) {
        // Signals are held back for this picker until the end of the loop body. It shows today's
        // date but is left unticked, so BuildCriteria leaves it out.
        const QSignalBlocker quiet(date);
        date->setDate(QDate::currentDate());
        date->setChecked(false);
    }
    blnAranmis = false;
    m_loading = false;
    RunSearch();
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmIlacSatisKayitRaporu::Form_Activate()
{
    // Sets strToolBarKeys for this screen before the toolbar is prepared.
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    ui::NormalPointer();
}

void frmIlacSatisKayitRaporu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmIlacSatisKayitRaporu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Stok Bul", "separator", "Rapor", "separator", "Kapat"};
}

void frmIlacSatisKayitRaporu::ShowError(const QString& description)
{
    failure::show(description);
}

void frmIlacSatisKayitRaporu::RunSearch()
{
    if (m_loading)
        return;
    ui::Hourglass();
    std::vector<EqualsCriterion> equals;
    // Box i is paired with the column in kCombos[i].tag, which relies on dbcListe having been
    // built from kCombos in the same order.
    for (size_t i = 0; i < dbcListe.size(); ++i)
        equals.push_back({QString::fromLatin1(kCombos[i].tag), dbcListe[i]->currentText()});
    QStringList conditions = EqualsConditions(equals);
    // Each call passes one bound and a null date for the other: first the end date alone, then the
    // start date alone.
    conditions << DateConditions(QStringLiteral("tblMalHareketUst.Tarih"), QDate(), dtTarih[1]->value())
               << DateConditions(QStringLiteral("tblMalHareketUst.Tarih"), dtTarih[0]->value(), QDate());
    const QString sql = IlacSatisKayitSql(JoinConditions(conditions), strSiralama);
    // Kept apart from strSQL until the rows have been read, so a failed or stopped search leaves
    // the report on the last SQL that was read.
    m_aranan = sql;
    if (!datDefter->open(dbAktifFirma, sql, dao::Database::Snapshot)) {
        if (datDefter->stopped())
            ui::NormalPointer(); // stopped with Esc, or read on (SalesRead follows): the list as it was
        else
            ShowError(datDefter->lastError());
        return;
    }
    SalesRead();
}

// The sales' list is read (at once, or once a longer read has ended).
void frmIlacSatisKayitRaporu::SalesRead()
{
    strSQL = m_aranan;
    blnAranmis = true;
    ui::NormalPointer();
}

// Joins the filled-in criteria into the report's heading. With only the second box filled, with
// "abc", the result is "STOK ADI : ABC ; ", trailing separator included; with no box filled and no
// date ticked it is "BÜTÜN KAYITLAR".
QString frmIlacSatisKayitRaporu::BuildCriteria() const
{
    QString caption;
    for (size_t i = 0; i < dbcListe.size(); ++i) {
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            caption += QString::fromUtf8(kCaptions[i]) + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    if (dtTarih[0]->isChecked())
        caption += dao::formatDate(dtTarih[0]->value()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        caption += dao::formatDate(dtTarih[1]->value()) + QStringLiteral(" DEN ÖNCE ; ");
    return caption.isEmpty() ? QStringLiteral("BÜTÜN KAYITLAR") : caption;
}

void frmIlacSatisKayitRaporu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF2:
        ui::Hourglass();
        // Names this screen as the source form before frmStokBul is shown.
        strKaynakForm = QStringLiteral("frmIlacSatisKayitRaporu");
        Screens::get<frmStokBul>()->Show();
        break;
    case KeyF9:
        // Before the first completed read strSQL has not been set by a search, so there is nothing
        // to report on.
        if (!blnAranmis)
            break;
        // The rows of the last search go into Genel for the report.
        if (const failure::Result<bool> run =
                RunReport(QStringLiteral("rptilacsatiskayitraporu.rpt"), {{QStringLiteral("Criteria"), BuildCriteria()}}, strSQL);
            !run.ok())
            ShowError(run.error());
        ui::NormalPointer();
        break;
    case KeyEnter: {
        // Focus is noted before SendTab, which can move it off the grid; asking afterwards could
        // miss that Enter was pressed on a row.
        const bool onRow = grStok->hasFocus();
        SendTab();
        // KeyCode is a reference, so the zero reaches the caller.
        KeyCode = 0;
        if (onRow)
            OpenSale();
        break;
    }
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmIlacSatisKayitRaporu::OpenSale()
{
    // Reached by double-click and by Enter in the grid, so it must cope with an empty list, where
    // there is no row to take HareketAltID from.
    if (!blnAranmis || datDefter->recordCount() == 0)
        return;
    OpenDocumentOfLine(datDefter->value(QStringLiteral("HareketAltID")).asLong());
}
