/*
 * Shows stock movements as a ledger that is read again whenever a criterion changes, and prints,
 * opens or deletes its lines. PrepareSQL gathers the controls into conditions, DefterSorgula opens
 * the statement, and DefterOkundu takes over once the lines are in, at once or later. The totals
 * are read separately after the list is painted and are tied to the criteria they were asked for,
 * so a late result for other criteria is dropped. Printing needs those totals and waits for them.
 * m_loading and the signal blockers keep changes made by code from starting reads of their own.
 */
#include "stockreports/frmStokDefteri.h"

#include "goods/frmMalHareket.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/Work.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmStokBul.h"
#include "stock/mdlStok.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Labels and lists of the nine boxes; the tag is the caption in the report's criteria.
const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(StokID) from  tblStok order by StokID", "STOK KODU"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "ÜRETİCİ FİMA"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "STOK GRUBU"},
    {"REYONU", "Select distinct(Reyon) from  tblStok order by Reyon", "REYONU"},
    {"AKTİF MADDESİ", "Select distinct(AktifMadde) from  tblStok order by AktifMadde", "AKTİF MADDESİ"},
    {"İLAÇ GRUBU", "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu", "İLAÇ GRUBU"},
    {"İLAÇ ADI", "Select Adi from tblStok where Silindi=False order by Adi", "TİCARİ ADI"},
    {"DEPO ADI", "Select distinct(Adi) from  tblDepo order by Adi", "DEPO ADI"},
    {"PERSONEL ADI", "Select Adi from tblCari where Tipi='PERSONEL' order by Adi", "PERSONEL ADI"},
};

// The positions matter: the constructor names columns 1 and 3, the item's and the account's, to
// the column fitting. HareketAltID has no heading; OpenDocument and DeleteLine read that field to
// know which line they act on.
const QList<data::GridColumn> kColumns = {
    {"Tarih", "TARİH"},
    {"StokAdi", "İLAÇ ADI"},
    {"Tipi", "TİPİ"},
    {"CariAdi", "CARİ HESAP ADI"},
    {"Fiyat", "FİYATI", true, data::Format::Grouped2},
    {"Giren", "GİREN MİK", true, data::Format::Grouped2},
    {"Cikan", "ÇIKAN MİK", true, data::Format::Grouped2},
    {"Aciklama", "AÇIKLAMA"},
    {"HareketAltID", {}, false},
};

// The first text labels the radio button, the second goes into the report's criteria. The row
// number is both the index in optSuzme and the value of yon: 0, 1 or 2.
const char* const kDirections[][2] = {{"&GİRİŞLER", "SADECE GİRİŞLER"}, {"&ÇIKIŞLAR", "SADECE ÇIKIŞLAR"}, {"&HEPSİ", "ALIŞLAR VE SATIŞLAR"}};

} // namespace

frmStokDefteri::frmStokDefteri() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("STOK HAREKETLERİ  DEFTERİ "));
    // Maximised in the main window: no title of its own, so the main caption stays "Velmora - [header]".
    ToolBar = CreateScreenToolbar(this);
    datDefter = new data::RecordSource(this);
    grStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("grStok"));
    grStok->setSource(datDefter);
    connect(datDefter, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok)
            DefterOkundu();
        else
            ShowError(datDefter->lastError());
    });
    grStok->setColumns(kColumns);
    // The item's and the account's names give way last.
    ui::ColumnFit::of(grStok)->setSubjectColumns({1, 3});
    stbBar = new ui::PanelBar(3, this);
    stbBar->setObjectName(QStringLiteral("stbBar"));

    auto search = new QGroupBox(QStringLiteral("STOK ARAMA KRİTERLERİ"), this);
    auto grid = new QGridLayout(search);
    dbcListe = MakeCriteriaCombos(search, grid, kCombos, 3);
    // Each edit or choice in a box reads the ledger again; there is no search button. Code that
    // sets these boxes therefore blocks their signals or sets m_loading first.
    for (data::DataCombo* box : dbcListe) {
        connect(box, &data::DataCombo::Change, this, &frmStokDefteri::PrepareSQL);
        connect(box, &data::DataCombo::Click, this, &frmStokDefteri::PrepareSQL);
    }
    const char* const dateLabels[] = {"İLK TARİH", "SON TARİH"};
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(search, ui::controlName(QStringLiteral("dtTarih"), i));
        grid->addWidget(new QLabel(QString::fromUtf8(dateLabels[i]), search), 3, i * 2);
        grid->addWidget(dtTarih[i], 3, i * 2 + 1);
        connect(dtTarih[i], &ui::DatePicker::Click, this, &frmStokDefteri::PrepareSQL);
    }
    auto direction = new QGroupBox(QStringLiteral("SÜZME KRİTERLERİ"), this);
    auto directions = new QVBoxLayout(direction);
    for (int i = 0; i < 3; ++i) {
        optSuzme[i] = ui::makeControl<QRadioButton>(direction, ui::controlName(QStringLiteral("optSuzme"), i));
        optSuzme[i]->setText(QString::fromUtf8(kDirections[i][0]));
        directions->addWidget(optSuzme[i]);
        // clicked comes from the user's click and not from setChecked, so checking the default
        // below starts no read. One click also gives one read, where toggled would fire both for
        // the button going off and for the one going on.
        connect(optSuzme[i], &QRadioButton::clicked, this, &frmStokDefteri::PrepareSQL);
    }
    optSuzme[2]->setChecked(true);

    auto top = new QHBoxLayout;
    top->addWidget(search, 1);
    top->addWidget(direction);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addLayout(top);
    layout->addWidget(grStok, 1);
    layout->addWidget(stbBar);

    connect(grStok, &data::DataGrid::HeadClick, this, [this](int column) {
        // The new field must be in place before the call, as the statement is built from it. A
        // false result can also mean that the lines are still being read; the new order then
        // stays, since they will arrive in it. Otherwise the old field comes back, so that it
        // matches the list shown.
        const QString before = std::exchange(strSiralama, grStok->columnField(column));
        if (!DefterSorgula(true) && !datDefter->reading())
            strSiralama = before; // the list keeps its order
    });
    connect(grStok, &data::DataGrid::DblClick, this, &frmStokDefteri::OpenDocument);
}

void frmStokDefteri::Form_Load()
{
    m_loading = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    FillCriteriaCombos(dbcListe, kCombos);
    for (ui::DatePicker* date : dtTarih) {
        const QSignalBlocker quiet(date);
        date->setDate(QDate::currentDate());
        date->setChecked(false);
    }
    // ShowStock left this code because the screen was not loaded yet. It goes in after the lists
    // are filled and before the first read, which is then already narrowed to the item, and it is
    // cleared so that a later load does not start with it again.
    if (!m_pendingStokID.isEmpty()) {
        const QSignalBlocker quiet(dbcListe[0]);
        dbcListe[0]->setEditText(m_pendingStokID);
        m_pendingStokID.clear();
    }
    // Until DefterOkundu sets it, opening, deleting and printing do nothing. m_loading has to be
    // cleared before PrepareSQL, which would otherwise return without reading.
    blnHazir = false;
    m_loading = false;
    PrepareSQL();
    m_freshlyLoaded = true;
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmStokDefteri::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    // A document changed meanwhile shows its new lines; the first activation follows the load itself.
    if (blnHazir && !m_freshlyLoaded)
        PrepareSQL();
    m_freshlyLoaded = false;
    ui::NormalPointer();
}

void frmStokDefteri::Form_Unload()
{
    PrepareMainToolbar();
}

void frmStokDefteri::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Stok Bul", "separator", "Sil",         "separator", "Rapor",
                                 "separator", "Tum Kayitlar", "separator", "Kapat", "separator"};
}

void frmStokDefteri::ShowError(const QString& description)
{
    failure::show(description);
}

void frmStokDefteri::ShowStock(const QString& StokID)
{
    // On a screen not loaded yet the code is kept for Form_Load. On a loaded one it replaces the
    // text of the first box with signals blocked, and the read follows after Show; the other
    // criteria stay as the user left them.
    if (!isLoaded()) {
        m_pendingStokID = StokID;
        Show();
        return;
    }
    {
        const QSignalBlocker quiet(dbcListe[0]);
        dbcListe[0]->setEditText(StokID);
    }
    Show();
    PrepareSQL();
}

void frmStokDefteri::PrepareSQL()
{
    if (m_loading)
        return;
    // The same values go two ways: strKriter, the text of the conditions, builds the list's
    // statement, while m_kriter is kept whole to read the totals and to tell whether they still
    // belong to the list.
    StokDefteriKriter k;
    for (int i = 0; i < 9; ++i)
        k.kutu[i] = dbcListe[i]->currentText();
    k.ilk = dtTarih[0]->value();
    k.son = dtTarih[1]->value();
    k.yon = optSuzme[0]->isChecked() ? 0 : (optSuzme[1]->isChecked() ? 1 : 2);
    strKriter = StokDefteriKosulu(k);
    m_kriter = k;
    DefterSorgula();
}

bool frmStokDefteri::DefterSorgula(bool sameLines)
{
    ui::Hourglass();
    const QString sql = StokDefteriSql(strKriter, strSiralama);
    const dao::Database::Reading reading =
        StokDefteriSirasiTam(strKriter, strSiralama) ? dao::Database::OnDemandOrdered : dao::Database::OnDemand;
    // Set before the open, since DefterOkundu reads it and may run only after this method has
    // returned. strDefterSQL is left alone until then, so after a stopped or failed read it is
    // still the statement of the list shown.
    m_okunan = {sql, sameLines};
    // Totals still being read are of the list read again: they stop, and are read for it once shown.
    data::Work::stopAndWait(m_totalsWork);
    if (!datDefter->open(dbAktifFirma, sql, dao::Database::Snapshot, {}, reading)) {
        if (datDefter->stopped())
            ui::NormalPointer(); // stopped with Esc, or read on (DefterOkundu follows): the list as it was
        else
            ShowError(datDefter->lastError());
        return false;
    }
    DefterOkundu();
    return true;
}

// The ledger's lines are read (at once, or once a longer read has ended).
void frmStokDefteri::DefterOkundu()
{
    strDefterSQL = m_okunan.sql;
    blnHazir = true;
    // A new order of the same lines leaves the totals valid. The second test covers a stopped
    // read: change a box, press Esc, and m_kriter is new while m_toplamKriter is old; a heading
    // click then reads with the new conditions and sameLines true, yet the totals must go. After a
    // deletion the criteria are equal but sameLines is false, so they go too.
    if (!m_okunan.sameLines || m_toplamKriter != m_kriter) {
        m_toplam.reset();
        m_toplamKriter = m_kriter;
        for (int panel = 1; panel <= 3; ++panel)
            stbBar->setPanelText(panel, QString());
    }
    // The count the totals give: once they are in, or read with them when the count is needed
    // first (the move to the last line), the status bar then showing them.
    datDefter->setCounter([this]() -> std::optional<int> { return m_toplam ? std::optional<int>(m_toplam->satir) : std::nullopt; },
                          [this, kriter = m_toplamKriter](dao::Database& on) -> std::optional<data::RecordSource::Counted> {
                              // On failure no count is given. On success the totals come back
                              // together with a step that stores them, so one reading serves both
                              // the count and the status bar.
                              const failure::Result<StokDefteriToplam> toplam = StokDefteriToplamlari(on, kriter);
                              if (!toplam.ok())
                                  return std::nullopt;
                              return data::RecordSource::Counted{toplam.value().satir, [this, kriter, t = toplam.value()] {
                                                                     if (kriter == m_toplamKriter && !m_toplam) {
                                                                         m_toplam = t;
                                                                         ShowTotals();
                                                                     }
                                                                 }};
                          });
    grStok->afterPaint([this] { StartTotals(); });
    ui::NormalPointer();
}

// The totals of a list just shown, as a work on a connection of its own: the list answers
// meanwhile and Esc stops them (they are read again when next needed).
bool frmStokDefteri::StartTotals()
{
    if (m_toplam || !blnHazir)
        return false;
    // A copy, because m_toplamKriter may change while the work runs; comparing the two at the end
    // shows whether the result still fits.
    const StokDefteriKriter kriter = m_toplamKriter;
    const bool started = data::Work::start<StokDefteriToplam>(
        this, nullptr,
        [path = dbAktifFirma.path(), kriter](dao::WorkState& state) {
            return dao::withWorkConnection<StokDefteriToplam>(state, path,
                                                              [&](dao::Database& db) { return StokDefteriToplamlari(db, kriter); });
        },
        [this, kriter](const failure::Result<StokDefteriToplam>& toplam) {
            // The criteria changed meanwhile: the totals of the list shown now.
            if (kriter != m_toplamKriter) {
                // This return comes before m_printAfterTotals is cleared, so an F9 that was
                // waiting is served by the totals started here.
                StartTotals();
                return;
            }
            // Cleared before printing, and also when the totals failed: that F9 is then given up
            // rather than printed at some later moment.
            const bool print = std::exchange(m_printAfterTotals, false);
            if (m_toplam) { // read meanwhile with the count
                if (print)
                    PrintLedger();
                return;
            }
            if (toplam.ok()) {
                m_toplam = toplam.value();
                ShowTotals();
                if (print)
                    PrintLedger();
            } else if (data::Work::shows(toplam)) {
                ShowError(toplam.error());
            }
        });
    if (started) {
        // DefterSorgula stops the work through this pointer and PrintLedger recognises it by it.
        // Being a QPointer, it turns null when the work object is destroyed.
        m_totalsWork = data::Work::current();
        m_totalsWork->noticeOver(grStok, QStringLiteral("TOPLAMLAR HESAPLANIYOR...  DURDURMAK İÇİN ESC"));
    }
    return started;
}

void frmStokDefteri::ShowTotals()
{
    stbBar->setPanelText(1, QStringLiteral("TOPLAM GİRİŞ : ") + dao::formatAmount(m_toplam->giren, strTutarFormat));
    stbBar->setPanelText(2, QStringLiteral("TOPLAM ÇIKŞ : ") + dao::formatAmount(m_toplam->cikan, strTutarFormat));
    stbBar->setPanelText(3, QStringLiteral("NET BAKİYE : ") + dao::formatAmount(m_toplam->net(), strTutarFormat));
    curNet = m_toplam->net();
}

void frmStokDefteri::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyF2:
        ui::Hourglass();
        strKaynakForm = QStringLiteral("frmStokDefteri");
        Screens::get<frmStokBul>()->Show();
        break;
    case KeyF4:
        // Only the bare key deletes: Alt+F4, the usual key for closing a window, must not remove a
        // line.
        if (Shift == 0)
            DeleteLine();
        break;
    case KeyF9:
        PrintLedger();
        break;
    case KeyF10: {
        strSiralama = QStringLiteral("Tarih");
        // Nine boxes could otherwise start up to nine reads; blocked, they give the one below.
        // Dates and direction are kept.
        for (data::DataCombo* box : dbcListe) {
            const QSignalBlocker quiet(box);
            box->setEditText(QString());
        }
        PrepareSQL();
        break;
    }
    case KeyEnter: {
        // Asked before SendTab, which moves the focus on.
        const bool onRow = grStok->hasFocus();
        SendTab();
        KeyCode = 0;
        if (onRow)
            OpenDocument();
        break;
    }
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmStokDefteri::OpenDocument()
{
    if (!blnHazir || !datDefter->hasCurrent())
        return;
    if (OpenDocumentOfLine(datDefter->value(QStringLiteral("HareketAltID")).asLong()))
        PrepareSQL();
}

void frmStokDefteri::DeleteLine()
{
    if (!blnHazir || !datDefter->hasCurrent())
        return;
    if (ui::MsgBox(QStringLiteral("Bu kaydı silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    if (const failure::Result<> deleted = DeleteStokHareketSatiri(dbAktifFirma, datDefter->value(QStringLiteral("HareketAltID")).asLong());
        !deleted.ok()) {
        ShowError(deleted.error());
        return;
    }
    PrepareSQL();
    grStok->setFocus();
    ui::NormalPointer();
}

QString frmStokDefteri::KriterBasligi() const
{
    QString caption;
    // Position i in the boxes is position i in kCombos, and an empty box adds nothing. With a1 in
    // the REYONU box, no date checked and the third button chosen, the caption is "REYONU : A1 ;
    // ALIŞLAR VE SATIŞLAR".
    for (size_t i = 0; i < dbcListe.size(); ++i) {
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            caption += QString::fromUtf8(kCombos[i].tag) + QStringLiteral(" : ") + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    if (dtTarih[0]->isChecked())
        caption += dao::formatDate(dtTarih[0]->value()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        caption += dao::formatDate(dtTarih[1]->value()) + QStringLiteral(" DEN ÖNCE ; ");
    for (int i = 0; i < 3; ++i)
        if (optSuzme[i]->isChecked())
            caption += QString::fromUtf8(kDirections[i][1]);
    return caption;
}

void frmStokDefteri::PrintLedger()
{
    // Totals under way, or stopped before and read now: the ledger prints once they are in.
    // Another work under way: it prints once that has ended.
    if (!blnHazir)
        return;
    // The pointer is tested first, as with no work at all both sides could be null and would
    // compare equal.
    if (m_totalsWork && data::Work::current() == m_totalsWork) {
        m_printAfterTotals = true;
        return;
    }
    if (data::Work::busy()) {
        // Pressing F9 repeatedly queues one print, since the flag is already true the second time.
        // It is cleared before PrintLedger runs again, because that call may have to wait once
        // more.
        if (!std::exchange(m_printAfterWork, true))
            data::Work::afterCurrent(this, [this] {
                m_printAfterWork = false;
                PrintLedger();
            });
        return;
    }
    if (!m_toplam) {
        // The flag takes the result of the start, so when no work could begin no print is left
        // waiting.
        m_printAfterTotals = StartTotals();
        return;
    }
    const failure::Result<bool> run = RunReport(QStringLiteral("rptstokdefteri.rpt"),
                                                {{QStringLiteral("Criteria"), KriterBasligi()}, {QStringLiteral("Net"), dao::formatAmount(curNet, strTutarFormat)}},
                                                strDefterSQL);
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}

// The stock card and the stock finder open the ledger through the stock module.
bool HasStockLedger()
{
    return true;
}

void ShowStokDefteri(const QString& StokID)
{
    Screens::get<frmStokDefteri>()->ShowStock(StokID);
}
