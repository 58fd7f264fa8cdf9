/*
 * Computes the trial balance of the accounts that match the chosen criteria, shows it in a
 * sortable grid with column sums and prints it. CalcMizan reads the criteria and starts the
 * computation; ShowMizan receives the result, keeps the rows in m_rows and fills the totals. The
 * grid reads the work table tblCariDefter, not m_rows, and other screens fill that table too, so
 * WriteRows has to copy the rows there before ShowRows opens its query or a report runs.
 * m_tableHolds records whether that copy still stands; it falls when the focus leaves the screen.
 */
#include "accounts/frmCariMizan.h"

#include "accounts/mdlCariRaporlari.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/Work.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One look-up criterion: its caption on the screen, its wording in the printed criteria, and the
// tblCari column whose distinct values fill the list.
struct Lookup {
    const char* label;
    const char* tag;
    const char* column;
};
// The position in this table is also the index in dbcListe and in MizanKriteri::Liste, so the
// order cannot be changed here alone.
const Lookup kLookups[] = {
    {"HESAP GRUBU", "HESAP GRUB", "Grup"},
    {"HESAP 2. GRUBU", "HESAP 2. GRUBU", "Grup2"},
    {"HESAP DÖNEMİ", "DÖNEMİ", "Donem"},
    {"SEMT", "SEMTİ", "Semt"},
};
const char* const kOptions[] = {"&BORÇLULAR", "&ALACAKLILAR", "&HEPSİ"};
const char* const kOptionTags[] = {"SADECE BORÇLULAR", "SADECE ALACAKLILAR", "BORÇLUALAR VE ALACAKLILAR"};

// Columns 2 to 5 are the amounts. The footer places its sums by these numbers, so a column
// inserted before them would part the sums from their figures.
const QList<data::GridColumn> kColumns = {
    {"mHesapAdi", "CARİ HESAP ADI"},
    {"mIslem", "ADRESİ"},
    {"Borc", "BORÇ BAKİYESİ", true, data::Format::Grouped2},
    {"Alacak", "ALACAK BAKİYESİ", true, data::Format::Grouped2},
    {"VadeFarki", "VADE FARKI", true, data::Format::Grouped2},
    {"Kdvsiz", "NET BAKİYE", true, data::Format::Grouped2},
    {"mAciklama", "DURUMU"},
};
// Widths in twips, one for each entry of kColumns; divided by 15 they give pixels, so 2700 becomes
// 180 and 4305 becomes 287.
const int kWidths[] = {2700, 4305, 1545, 1545, 1545, 1215, 1215};
// The field names ShowRows accepts for its ORDER BY, where the name goes into the SQL text as it
// is. A new column sorts only once it is entered here as well.
const QStringList kSortable = {"mHesapAdi", "mIslem", "Borc", "Alacak", "VadeFarki", "Kdvsiz", "mAciklama"};

} // namespace

// Builds and connects the controls without computing anything. The criteria listen to clicked and
// activated, which setChecked and setCurrentIndex do not emit, so the presets below start no run.
frmCariMizan::frmCariMizan() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("CARİ HESAP MİZANI RAPORU"));
    setWindowTitle(QStringLiteral("CARİ HESAP MİZANI RAPORU"));
    Toolbar = CreateScreenToolbar(this);

    auto criteria = new QGroupBox(QStringLiteral("CARİ HESAP SÜZME KRİTERLERİ"), this);
    auto g = new QGridLayout(criteria);
    for (int i = 0; i < 4; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(criteria, ui::controlName(QStringLiteral("dbcListe"), i));
        dbcListe[i]->setProperty("Tag", QString::fromUtf8(kLookups[i].tag));
        g->addWidget(new QLabel(QString::fromUtf8(kLookups[i].label), criteria), i, 0);
        g->addWidget(dbcListe[i], i, 1);
        connect(dbcListe[i], &data::DataCombo::Click, this, [this](int area) {
            // Only a pick in the list part starts a computation; text typed into the box counts
            // from the next run on.
            if (area == data::DataCombo::AreaList)
                CalcMizan();
        });
    }
    cmbHesapTipi = ui::makeControl<QComboBox>(criteria, QStringLiteral("cmbHesapTipi"));
    cmbHesapTipi->setEditable(true);
    cmbHesapTipi->addItems({"MÜŞTERİ", "BAYİ", "PERSONEL"});
    cmbFiyatGrubu = ui::makeControl<QComboBox>(criteria, QStringLiteral("cmbFiyatGrubu"));
    cmbFiyatGrubu->setEditable(true);
    cmbFiyatGrubu->addItems({"1", "2", "3", "4"});
    for (QComboBox* box : {cmbHesapTipi, cmbFiyatGrubu}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::activated, this, &frmCariMizan::CalcMizan);
    }
    g->addWidget(new QLabel(QStringLiteral("CARİ HESAP TİPİ"), criteria), 0, 2);
    g->addWidget(cmbHesapTipi, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("FİYAT GRUBU"), criteria), 1, 2);
    g->addWidget(cmbFiyatGrubu, 1, 3);
    chkFaiz = ui::makeControl<QCheckBox>(criteria, QStringLiteral("chkFaiz"));
    chkFaiz->setText(QStringLiteral("&VADE FARKINI EKLE"));
    chkAdressiz = ui::makeControl<QCheckBox>(criteria, QStringLiteral("chkAdressiz"));
    chkAdressiz->setText(QStringLiteral("&ADRESSİZ MİZAN"));
    chkSifir = ui::makeControl<QCheckBox>(criteria, QStringLiteral("chkSifir"));
    chkSifir->setText(QStringLiteral("&SIFIR BAKİYELİLER GÖRÜNMESİN"));
    // The two combo boxes fill rows 0 and 1 of this half, so the check boxes take rows 2 to 4 and
    // the option buttons row 5.
    int row = 2;
    for (QCheckBox* box : {chkFaiz, chkAdressiz, chkSifir}) {
        box->setChecked(true);
        g->addWidget(box, row++, 2, 1, 2);
        connect(box, &QCheckBox::clicked, this, &frmCariMizan::CalcMizan);
    }
    auto options = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optMizan[i] = ui::makeControl<QRadioButton>(criteria, ui::controlName(QStringLiteral("optMizan"), i));
        optMizan[i]->setText(QString::fromUtf8(kOptions[i]));
        optMizan[i]->setProperty("Tag", QString::fromUtf8(kOptionTags[i]));
        options->addWidget(optMizan[i]);
        connect(optMizan[i], &QRadioButton::clicked, this, &frmCariMizan::CalcMizan);
    }
    optMizan[0]->setChecked(true);
    g->addLayout(options, 5, 0, 1, 4);

    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    datCariDefter = new data::RecordSource(this);
    grDefter = ui::makeControl<data::DataGrid>(this, QStringLiteral("grDefter"));
    grDefter->setSource(datCariDefter);
    grDefter->setColumns(kColumns);
    // The account's name gives way last.
    ui::ColumnFit::of(grDefter)->setSubjectColumns({0});
    grDefter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(std::size(kWidths)); ++i)
        grDefter->setColumnWidth(i, kWidths[i] / 15);
    // The rows go back into the work table before it is read in the new order. If that write
    // fails, the grid stays as it is.
    connect(grDefter, &data::DataGrid::HeadClick, this, [this](int col) {
        if (WriteRows())
            ShowRows(grDefter->columnField(col));
    });
    auto gridBox = new QGroupBox(QStringLiteral("CARİ HESAP MIZANI"), this);
    auto gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(grDefter);
    // The sums stand under their own columns: BORÇ BAKİYESİ to NET BAKİYE.
    ftrToplam = new ui::ColumnFooter(grDefter, gridBox);
    ftrToplam->setObjectName(QStringLiteral("ftrToplam"));
    ftrToplam->setCaption(new QLabel(QStringLiteral("TOPLAM")), 0);
    for (int i = 0; i < int(lblToplam.size()); ++i) {
        lblToplam[i] = ui::makeControl<QLabel>(ftrToplam, ui::controlName(QStringLiteral("lblToplam"), i));
        lblToplam[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // 2 + i puts the sums under Borc, Alacak, VadeFarki and Kdvsiz, the order in which
        // ShowMizan fills the labels.
        ftrToplam->place(lblToplam[i], 2 + i);
    }
    gridLayout->addWidget(ftrToplam);
    sbToplam = new ui::PanelBar(1, this);
    sbToplam->setObjectName(QStringLiteral("sbToplam"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(criteria);
    layout->addWidget(pbBar);
    layout->addWidget(gridBox, 1);
    layout->addWidget(sbToplam);

    // A single tick 300 ms after loading sends F6, which Form_KeyDown turns into the first
    // CalcMizan, so the screen can appear before the work begins.
    tmrStarter = new QTimer(this);
    tmrStarter->setSingleShot(true);
    tmrStarter->setInterval(300);
    connect(tmrStarter, &QTimer::timeout, this, [this] { SendKey(KeyF6); });
    // Another screen may fill the shared work table once the focus has left this one; back here,
    // the table takes this screen's rows again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means the focus is nowhere in the program. That counts as leaving too, so
        // the rows are written again on return.
        if (!now || (now != this && !isAncestorOf(now)))
            m_tableHolds = false;
        else if (m_computed && !m_tableHolds && isVisible())
            PutRows();
    });
}

void frmCariMizan::Form_Load()
{
    CenterForm(this, 7);
    setWindowState(windowState() | Qt::WindowMaximized);
    pbBar->setValue(pbBar->maximum());
    for (int i = 0; i < 4; ++i) {
        const QString column = QString::fromLatin1(kLookups[i].column);
        // arg replaces both places of %1, giving for example Select distinct(Grup) from tblCari
        // Order by Grup. A list that cannot be read is reported and the remaining ones are still
        // loaded.
        if (!dbcListe[i]->setRowSource(dbAktifFirma, QStringLiteral("Select distinct(%1) from tblCari Order by %1").arg(column)))
            failure::show(dbcListe[i]->lastError());
    }
    if (QWidget* box = FrmAnaMenu::instance()->pcbToolBar)
        box->hide();
    tmrStarter->start();
}

void frmCariMizan::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(Toolbar);
    // Catches a result that arrived while another screen was in use. The flag keeps the rows from
    // being written twice when the focus change has already put them back.
    if (m_computed && !m_tableHolds)
        PutRows();
    ui::NormalPointer();
}

void frmCariMizan::Form_Unload()
{
    PrepareMainToolbar();
}

void frmCariMizan::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

void frmCariMizan::CalcMizan()
{
    // A criterion changed before the opening computation: that one is not needed any more (its
    // tick would otherwise come during this one's paints).
    tmrStarter->stop();
    ui::Hourglass();
    MizanKriteri k;
    for (int i = 0; i < 4; ++i)
        k.Liste[i] = dbcListe[i]->currentText();
    k.HesapTipi = cmbHesapTipi->currentText();
    k.FiyatGrubu = cmbFiyatGrubu->currentText();
    k.VadeFarki = chkFaiz->isChecked();
    k.SifirGizle = chkSifir->isChecked();
    k.Bilesik = blnBilesikFaiz;
    // All accounts are taken when neither of the first two buttons is checked, so the third needs
    // no test.
    k.Secim = optMizan[0]->isChecked() ? MizanSecimi::Borclular : optMizan[1]->isChecked() ? MizanSecimi::Alacaklilar : MizanSecimi::Hepsi;
    // The bar counts the accounts as the pass over the movements goes on, on a connection of its
    // own; Esc stops it and closes the screen, with the work table as it was.
    const bool started = data::Work::start<MizanSonucu>(
        this, pbBar,
        [path = dbAktifFirma.path(), k](dao::WorkState& state) {
            // Path and criteria are captured as copies, so the run does not depend on this
            // function's locals or on boxes changed while it is under way.
            return dao::withWorkConnection<MizanSonucu>(state, path, [&](dao::Database& db) {
                // The leading :: is needed: inside the class the member of the same name hides the
                // free function.
                return ::CalcMizan(db, k, [&state](qint64 done, qint64 total) {
                    state.setProgress(done, total);
                    return !state.stopped();
                });
            });
        },
        [this](const failure::Result<MizanSonucu>& run) { ShowMizan(run); });
    // Without a run there is no call of ShowMizan to set the pointer back.
    if (!started)
        ui::NormalPointer();
}

// Sorts out the outcome before it touches the former result: a stop closes the screen, an error is
// shown, an empty selection brings a message. After an error or an empty selection m_rows and the
// grid keep the previous computation.
void frmCariMizan::ShowMizan(const failure::Result<MizanSonucu>& run)
{
    const MizanSonucu& r = run.value();
    // A failure that Work::shows turns down is handled like a stop: the screen closes without a
    // message from here.
    if (r.durduruldu || (!run.ok() && !data::Work::shows(run))) {
        ui::NormalPointer();
        Unload();
        return;
    }
    if (!run.ok()) {
        failure::show(run.error());
        return;
    }
    if (r.Secilen == 0) {
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("Kriterlere uyan kayıt bulunamadı"), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    pbBar->setMaximum(r.Secilen);
    pbBar->setValue(r.Secilen);
    m_rows = r.Satirlar;
    m_computed = true;
    // The table still has the rows of the run before. With the flag left up, WriteRows would
    // return at once and the grid would show the old figures.
    m_tableHolds = false;
    // A new result starts in name order again, whatever column was sorted before.
    m_order = QStringLiteral("mHesapAdi");
    // Come while the dealer is at another screen, the rows wait for the return here: that screen's
    // rows stand in the work table.
    if (DealerIsHere())
        PutRows();
    if (r.Satir > 0) {
        sbToplam->setPanelText(1, QStringLiteral("TOPLAM %1 KAYIT BULUNDU").arg(r.Satir));
        lblToplam[0]->setText(dao::formatAmount(r.Borc, strTutarFormat));
        lblToplam[1]->setText(dao::formatAmount(r.Alacak, strTutarFormat));
        lblToplam[2]->setText(dao::formatAmount(r.VadeFarki, strTutarFormat));
        lblToplam[3]->setText(dao::formatAmount(r.Net, strTutarFormat));
    }
    ui::NormalPointer();
}

// The focused widget decides if there is one; otherwise the active subwindow of the MDI area does,
// and for a screen outside that area its own window state.
bool frmCariMizan::DealerIsHere() const
{
    if (const QWidget* focused = QApplication::focusWidget())
        return focused == this || isAncestorOf(focused);
    if (const QMdiArea* area = Screens::mdiArea(); area && parentWidget() && area->isAncestorOf(parentWidget()))
        return area->activeSubWindow() == parentWidget();
    return isActiveWindow();
}

// Returns at once while the table holds the rows, which spares a rewrite at each sort. The flag
// rises only after a successful write, so a failed one is tried again at the next call.
bool frmCariMizan::WriteRows()
{
    if (m_tableHolds)
        return true;
    if (const failure::Result<> rows = WriteMizanSatirlari(dbAktifFirma, m_rows); !rows.ok()) {
        failure::show(rows.error());
        return false;
    }
    m_tableHolds = true;
    return true;
}

void frmCariMizan::PutRows()
{
    if (WriteRows())
        ShowRows(m_order);
}

// Opens the work table in the given order and remembers that order for PutRows. An unknown field
// name falls back to mHesapAdi. WriteRows has to have succeeded first.
void frmCariMizan::ShowRows(const QString& orderField)
{
    const QString field = kSortable.contains(orderField) ? orderField : QStringLiteral("mHesapAdi");
    m_order = field;
    if (!datCariDefter->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblCariDefter ORDER BY %1").arg(field), dao::Database::Snapshot))
        failure::show(datCariDefter->lastError());
}

// Builds the criteria line for the report, each part ending in " ; ". With "ana" in the first
// list, the first button checked and price group 2 it reads "HESAP GRUB : ANA ; SADECE BORÇLULAR ;
// FİYAT GRUBU : 2 ; ".
QString frmCariMizan::MizanCriteria() const
{
    QString caption;
    for (int i = 0; i < 4; ++i) {
        const QString text = dbcListe[i]->currentText();
        if (!text.isEmpty())
            caption += dao::trUpper(QString::fromUtf8(kLookups[i].tag)) + QStringLiteral(" : ") + dao::trUpper(text) + QStringLiteral(" ; ");
    }
    for (int i = 0; i < 3; ++i)
        if (optMizan[i]->isChecked())
            caption += QString::fromUtf8(kOptionTags[i]) + QStringLiteral(" ; ");
    if (!cmbHesapTipi->currentText().isEmpty())
        caption += QStringLiteral("HESAP TİPİ : ") + cmbHesapTipi->currentText() + QStringLiteral(" ; ");
    if (!cmbFiyatGrubu->currentText().isEmpty())
        caption += QStringLiteral("FİYAT GRUBU : ") + cmbFiyatGrubu->currentText() + QStringLiteral(" ; ");
    return caption;
}

// Prints the rows of the last run without computing again; chkAdressiz merely selects the report
// file.
void frmCariMizan::PrintMizan()
{
    // Another screen may have filled the work table since (the account ledger does).
    m_tableHolds = false;
    if (!WriteRows())
        return;
    const failure::Result<bool> run =
        RunReport(chkAdressiz->isChecked() ? QStringLiteral("rptcarimizanadressiz.rpt") : QStringLiteral("rptcarimizan.rpt"),
                  {{QStringLiteral("Criteria"), MizanCriteria()}});
    if (!run.ok())
        failure::show(run.error());
    ui::NormalPointer();
}

void frmCariMizan::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown already uses Enter to move to the next field, so its character is dropped here.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmCariMizan::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF6:
        CalcMizan();
        KeyCode = 0;
        break;
    case KeyF9:
        PrintMizan();
        KeyCode = 0;
        break;
    case KeyEscape:
        Unload();
        KeyCode = 0;
        break;
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    default:
        break;
    }
}
