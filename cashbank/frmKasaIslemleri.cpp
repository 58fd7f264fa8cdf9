/*
 * Shows the cash movements that match the criteria, with their totals, and lets the user open,
 * delete and print them. A changed criterion, a clicked column heading or a return to the screen
 * leads to SuckDatas, which builds the query and opens datKasa. Once the lines are in, LinesRead
 * clears the figures and leaves a pending request, and ShowTotals answers it after the grid has
 * painted, or earlier if the list is printed first. The query text is kept in m_genelSql for the
 * printout, and the sort clause is shared by successive openings of the ledger.
 */
#include "cashbank/frmKasaIslemleri.h"

#include "accounts/CariBildirimi.h"
#include "accounts/mdlCalculatings.h"
#include "cashbank/FrmKasaIslemListesi.h"
#include "cashbank/KasaDispatch.h"
#include "cashbank/frmGelirGiderKaydi.h"
#include "cashbank/mdlKasa.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Besides the readable columns the list carries mTipi and mHareketID, the kind and key of the
// movement behind a line. Delete and OpenRow read both fields from datKasa, so the source has to
// keep supplying them.
const QList<data::GridColumn> kColumns = {
    {"mTarih", "TARİH", true, data::Format::ShortDate},   {"Gun", "GÜNÜ"},
    {"mIslem", "KASA İŞLEM"},                             {"mAciklama", "AÇIKLAMA"},
    {"mOdeme", "ÖDEME", true, data::Format::Money2},      {"mTahsilat", "TAHSİLAT", true, data::Format::Money2},
    {"mKasaID", "mKasaID", false},                        {"mTipi", "mTipi", false},
    {"mHareketID", "mHareketID", false}};

// Indexed like optKriter: PrintList adds the text at the index of the checked option, so the two
// orders must stay the same.
const char* const kTags[] = {"SADECE ÖDEMELER", "SADECE TAHSİLATLAR", "ÖDEME VE TAHSİLATLAR"};

// The sort lives as long as the program: it survives closing and opening the ledger again.
QString& sortClause()
{
    static QString sort;
    return sort;
}

// Reads a figure back from its label. Blank or unreadable text counts as zero, so sums over labels
// that are not filled yet still work.
dao::Currency shown(const QLabel* label)
{
    return dao::parseAmount(label->text()).value_or(dao::Currency());
}

} // namespace

frmKasaIslemleri::frmKasaIslemleri() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("KASA İŞLEMLERİ TAKİBİ"));
    setWindowTitle(QStringLiteral("KASA İŞLEMLERİ TAKİBİ"));
    ToolBar = CreateScreenToolbar(this);
    ui::makeControls(dbcListe, this, QStringLiteral("dbcListe"));
    ui::makeControls(dtTarih, this, QStringLiteral("dtTarih"));
    ui::makeControls(optKriter, this, QStringLiteral("optKriter"));
    optKriter[0]->setText(QStringLiteral("&ÖDEMELER"));
    optKriter[1]->setText(QStringLiteral("&TAHSİLATLAR"));
    optKriter[2]->setText(QStringLiteral("&BÜTÜN KAYITLAR"));
    optKriter[2]->setChecked(true);
    datKasa = new data::RecordSource(this);
    datKasa->setObjectName(QStringLiteral("datKasa"));
    grKasa = ui::makeControl<data::DataGrid>(this, QStringLiteral("grKasa"));
    grKasa->setSource(datKasa);
    // A read that goes on after open() has returned reports its end here: its lines then get their
    // totals, or its error is shown. SuckDatas handles the immediate outcome itself.
    connect(datKasa, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok)
            LinesRead();
        else
            ShowError(datKasa->lastError());
    });
    grKasa->setColumns(kColumns);
    for (QLabel** label : {&lblOdeme, &lblTahsilat, &lblNet, &lblDevreden, &lblToplam})
        *label = new QLabel(this);
    lblOdeme->setObjectName(QStringLiteral("lblOdeme"));
    lblTahsilat->setObjectName(QStringLiteral("lblTahsilat"));
    lblNet->setObjectName(QStringLiteral("lblNet"));
    lblDevreden->setObjectName(QStringLiteral("lblDevreden"));
    lblToplam->setObjectName(QStringLiteral("lblToplam"));

    auto criteria = new QGroupBox(QStringLiteral("KASA İŞLEMLERİ ARAMA KRİTERLERİ"), this);
    auto grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("KASA ADI"), criteria), 0, 0);
    grid->addWidget(dbcListe[0], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("KASA İŞLEMİ ADI"), criteria), 1, 0);
    grid->addWidget(dbcListe[1], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("İLK TARİH"), criteria), 0, 2);
    grid->addWidget(dtTarih[0], 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("SON TARİH"), criteria), 1, 2);
    grid->addWidget(dtTarih[1], 1, 3);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(optKriter[i], i, 4);
    auto list = new QGroupBox(QStringLiteral("KASA İŞLEMLERİ DÖKÜMÜ"), this);
    auto listLayout = new QVBoxLayout(list);
    listLayout->addWidget(grKasa);
    // The totals stand under their own columns: payments under ÖDEME, the rest under TAHSİLAT.
    auto totals = new ui::ColumnFooter(grKasa, list);
    totals->setObjectName(QStringLiteral("ftrToplam"));
    const char* const captions[] = {"TOPLAM ", "BRÜT KASA TOPLAMI", "DEVREDEN KASA TOPLAMI", "NET KASA TOPLAMI"};
    for (int row = 0; row < 4; ++row)
        totals->setCaption(new QLabel(QString::fromUtf8(captions[row])), row);
    totals->place(lblOdeme, 4, 0);
    totals->place(lblTahsilat, 5, 0);
    totals->place(lblNet, 5, 1);
    totals->place(lblDevreden, 5, 2);
    totals->place(lblToplam, 5, 3);
    for (QLabel* figure : {lblOdeme, lblTahsilat, lblNet, lblDevreden, lblToplam})
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listLayout->addWidget(totals);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(criteria);
    layout->addWidget(list, 1);

    setFieldOrder({dbcListe[0], dbcListe[1], dtTarih[0], dtTarih[1], optKriter[0], grKasa});
    for (data::DataCombo* box : dbcListe) {
        connect(box, &data::DataCombo::Change, this, &frmKasaIslemleri::SuckDatas);
        connect(box, &data::DataCombo::Click, this, &frmKasaIslemleri::SuckDatas);
    }
    for (ui::DatePicker* date : dtTarih)
        connect(date, &ui::DatePicker::Click, this, &frmKasaIslemleri::SuckDatas);
    for (QRadioButton* option : optKriter)
        connect(option, &QRadioButton::clicked, this, &frmKasaIslemleri::SuckDatas);
    connect(grKasa, &data::DataGrid::HeadClick, this, &frmKasaIslemleri::HeadClick);
    connect(grKasa, &data::DataGrid::DblClick, this, &frmKasaIslemleri::OpenRow);
    // The payment screen opened from here refreshes the ledger when it closes, opening it again
    // when it was closed meanwhile.
    frmOdemeTahsilatKayit::KaynakYenileyiciler()[QStringLiteral("frmKasaIslemleri")] = [] {
        // The function captures nothing and looks the ledger up by type, because it stays
        // registered after this screen is gone. Each new ledger registers under the same key and
        // so replaces the entry instead of adding one.
        frmKasaIslemleri* ledger = Screens::get<frmKasaIslemleri>();
        ledger->Load();
        ledger->SuckDatas();
    };
}

void frmKasaIslemleri::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    CenterForm(this, 7);
    // Both boxes are wired to SuckDatas through Change. Without the blockers, filling and clearing
    // them here could start reads before the dates are set up.
    const QSignalBlocker quiet0(dbcListe[0]);
    const QSignalBlocker quiet1(dbcListe[1]);
    if (!dbcListe[0]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi from tblKasa order by Adi")))
        ShowError(dbAktifFirma.lastError());
    dbcListe[1]->setRowSourceOnFocus(dbAktifFirma, QStringLiteral("Select distinct(Islem) from tblKasaIslem order by Islem"));
    dbcListe[0]->setEditText(QString());
    dbcListe[1]->setEditText(QString());
    for (ui::DatePicker* date : dtTarih) {
        const QSignalBlocker quiet(date);
        date->setDate(QDate::currentDate());
        // The picker shows today's date but starts unchecked, and SuckDatas uses a date only when
        // it is checked, so the ledger opens without a date limit.
        date->setChecked(false);
    }
    SuckDatas();
    // Set after the first read, so that the activation that follows loading does not read the same
    // list again. Form_Activate clears it, and later activations refresh.
    m_freshlyLoaded = true;
    // Only a main window that exists: asking for one here would make a hidden one.
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmKasaIslemleri::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    // A movement saved meanwhile shows; the first activation follows the load itself.
    if (!m_showingError && !m_freshlyLoaded)
        SuckDatas();
    m_freshlyLoaded = false;
    ui::NormalPointer();
}

void frmKasaIslemleri::Form_Unload()
{
    PrepareMainToolbar();
}

void frmKasaIslemleri::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kasa Islemleri", "separator", "Yeni Kayit", "separator", "Sil",
                                 "separator", "Rapor", "separator", "Detay", "separator", "Kapat"};
}

void frmKasaIslemleri::ShowError(const QString& description)
{
    // Raised around the message only, for the test in Form_Activate. Errors of this screen should
    // go through here rather than straight to failure::show.
    m_showingError = true;
    failure::show(description);
    m_showingError = false;
}

void frmKasaIslemleri::SuckDatas()
{
    // Signals can call this again while a read is being set up, and controls can fire before the
    // screen is loaded; both calls are dropped. The guard below lowers the flag on each return,
    // including the failed ones.
    if (m_refreshing || !isLoaded())
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    KasaDefteriKriter k;
    k.KasaAdi = dbcListe[0]->currentText();
    k.Islem = dbcListe[1]->currentText();
    // An unchecked date leaves its optional empty, which means no limit on that side. The first
    // date also decides later whether cash is carried over.
    if (dtTarih[0]->isChecked())
        k.IlkTarih = dtTarih[0]->date();
    if (dtTarih[1]->isChecked())
        k.SonTarih = dtTarih[1]->date();
    // The third option is not tested: whatever is neither payments nor collections counts as all
    // records.
    k.Yon = optKriter[0]->isChecked() ? KasaYonu::Odemeler : optKriter[1]->isChecked() ? KasaYonu::Tahsilatlar : KasaYonu::Butun;
    const failure::Result<KasaDefteriFiltre> filtre = KasaDefteriWhere(dbAktifFirma, k);
    if (!filtre.ok()) {
        ShowError(filtre.error());
        return;
    }
    const KasaDefteriFiltre& f = filtre.value();
    // Kept for the printout, which writes it into Genel: a criterion changed writes nothing.
    m_genelSql = QStringLiteral("Select * from ") + KasaDefteriSource(dbAktifFirma) + f.clause + sortClause();
    // Must be stored before open(), since LinesRead takes the filter and the first date from here
    // and may be called by the Opened signal rather than by this method.
    m_okunan = {f, k.IlkTarih};
    if (!datKasa->open(dbAktifFirma, m_genelSql, dao::Database::Snapshot)) {
        if (datKasa->stopped())
            ui::NormalPointer(); // stopped with Esc, or read on (LinesRead follows): the list as it was
        else
            ShowError(datKasa->lastError());
        return;
    }
    LinesRead();
}

// The cash lines are read (at once, or once a longer read has ended): their totals after the paint.
void frmKasaIslemleri::LinesRead()
{
    // The old figures are blanked at once, so the totals of the previous list never stand under
    // the new lines while the sums are still to come.
    for (QLabel* figure : {lblOdeme, lblTahsilat, lblNet, lblDevreden, lblToplam})
        figure->clear();
    m_totalsOf = m_okunan.filtre;
    m_totalsFrom = m_okunan.ilk;
    // Summing waits until the grid has painted, so the user sees the lines first. PrintList may
    // call ShowTotals before that; the later call then finds no request and returns.
    grKasa->afterPaint([this] { ShowTotals(); });
}

void frmKasaIslemleri::ShowTotals()
{
    if (!m_totalsOf)
        return;
    // The request is taken before the queries run, which makes a second call harmless. It also
    // means that a failed sum is not tried again until the list is read again.
    const KasaDefteriFiltre f = *std::exchange(m_totalsOf, std::nullopt);
    QString error;
    const failure::Result<KasaDefteriToplam> sums = KasaDefteriToplamlari(dbAktifFirma, f.clause);
    if (!sums.ok()) {
        ShowError(sums.error());
        return;
    }
    lblOdeme->setText(dao::formatAmount(sums.value().Odeme, strTutarFormat));
    lblTahsilat->setText(dao::formatAmount(sums.value().Tahsilat, strTutarFormat));
    // Net and final total are worked out from the label texts, so the order of these lines
    // matters. With collections of 1500, payments of 400 and 250 carried over, net is 1500 - 400 =
    // 1100 and the final total 1100 + 250 = 1350.
    lblNet->setText(dao::formatAmount(shown(lblTahsilat) - shown(lblOdeme), strTutarFormat));
    // Without a first date the list reaches back to the beginning, so nothing lies before it to
    // carry over.
    if (!m_totalsFrom) {
        lblDevreden->setText(QStringLiteral("0,00"));
    } else {
        // The balance is asked for the first date and for the box found by the filter, so the
        // carried cash belongs to the same box as the lines. The operation and direction criteria
        // play no part in it.
        const failure::Result<dao::Currency> devreden = CalcKasaBalance(dbAktifFirma, *m_totalsFrom, f.KasaID);
        if (!devreden.ok()) {
            ShowError(devreden.error());
            return;
        }
        lblDevreden->setText(dao::formatAmount(devreden.value(), strTutarFormat));
    }
    lblToplam->setText(dao::formatAmount(shown(lblNet) + shown(lblDevreden), strTutarFormat));
}

// Sorts by the clicked column, ascending since no direction is given. An empty list or a column
// without a field leaves the sort as it was. Clicking TARİH stores " order by mTarih", which
// SuckDatas appends after the filter clause.
void frmKasaIslemleri::HeadClick(int ColIndex)
{
    if (datKasa->recordCount() == 0)
        return;
    const QString field = grKasa->columnField(ColIndex);
    if (field.isEmpty())
        return;
    sortClause() = QStringLiteral(" order by ") + field;
    SuckDatas();
}

// Keyboard commands of the ledger. Enter moves on like Tab, and its code is set to 0 so that the
// key counts as used; the other keys keep their code.
void frmKasaIslemleri::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF1:
        strKaynakForm = QStringLiteral("frmKasaIslemleri");
        Screens::get<FrmKasaIslemListesi>()->Show();
        break;
    case KeyF3: {
        ui::Hourglass();
        frmGelirGiderKaydi* entry = Screens::get<frmGelirGiderKaydi>();
        // The entry screen is told which screen opened it before it is shown; OpenRow does the
        // same.
        entry->strKasaKaynak = QStringLiteral("frmKasaIslemleri");
        entry->Show();
        ui::NormalPointer();
        break;
    }
    case KeyF4:
        Delete(Shift);
        break;
    case KeyF9:
        PrintList();
        break;
    case KeyF12:
        OpenRow();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmKasaIslemleri::Delete(int Shift)
{
    // F4 deletes only without a modifier key, so Alt+F4 never removes a movement. An empty list or
    // no current line also ends here.
    if (Shift != 0 || datKasa->recordCount() == 0 || !datKasa->hasCurrent())
        return;
    // No is the default answer, so pressing Enter by habit does not delete.
    if (ui::MsgBox(QStringLiteral("Aktif kasa işlemini silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    const KasaSilResult r = DeleteKasaHareketi(dbAktifFirma, datKasa->value(QStringLiteral("mTipi")).asInt(),
                                               qint32(datKasa->value(QStringLiteral("mHareketID")).asLong()));
    // A refusal is a rule speaking and gets a plain notice, while a failure goes through
    // ShowError. Only a completed deletion announces that account movements have changed.
    if (r.kind == KasaSilResult::Refused)
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Exclamation);
    else if (r.kind == KasaSilResult::Failed)
        ShowError(r.message);
    else
        CariBildirimi::HareketlerDegisti({QString()});
    // Read again after each outcome, so the list shows what the database holds even when the
    // deletion was refused or failed.
    SuckDatas();
}

void frmKasaIslemleri::OpenRow()
{
    if (datKasa->recordCount() == 0 || !datKasa->hasCurrent())
        return;
    const qint32 id = qint32(datKasa->value(QStringLiteral("mHareketID")).asLong());
    // mTipi chooses the screen: 0 opens the payment, 1 the income or expense entry, both by the
    // key in mHareketID.
    switch (datKasa->value(QStringLiteral("mTipi")).asInt()) {
    case 0:
        OpenPaymentForEdit(id);
        break;
    case 1: {
        frmGelirGiderKaydi* entry = Screens::get<frmGelirGiderKaydi>();
        // Mode, origin and key are set before LoadEntry and Show, so the screen already knows
        // which entry is asked for when it starts to load.
        entry->blnEditMode = true;
        entry->strKasaKaynak = QStringLiteral("frmKasaIslemleri");
        entry->lngRecordNumber = id;
        if (entry->isLoaded())
            entry->LoadEntry(); // an open entry screen takes the asked entry at once
        entry->Show();
        break;
    }
    default:
        break; // a bank movement is not opened here
    }
}

void frmKasaIslemleri::PrintList()
{
    // The report takes the carried and final amounts from the labels, which are still blank if the
    // totals after the paint have not run. This call fills them first, and does nothing when they
    // are done.
    ShowTotals();
    QString criteria;
    // Builds the heading from the criteria in use. Box "merkez" with no other filter gives "KASA
    // ADI : MERKEZ ; ÖDEME VE TAHSİLATLAR". The Turkish locale is needed for capitals, since i
    // must become İ and ı must become I.
    if (!dbcListe[0]->currentText().isEmpty())
        criteria += QStringLiteral("KASA ADI : ") + QLocale(QLocale::Turkish).toUpper(dbcListe[0]->currentText()) + QStringLiteral(" ; ");
    if (!dbcListe[1]->currentText().isEmpty())
        criteria += QStringLiteral("KASA İŞLEMİ : ") + QLocale(QLocale::Turkish).toUpper(dbcListe[1]->currentText()) + QStringLiteral(" ; ");
    if (dtTarih[0]->isChecked())
        criteria += dao::formatDate(dtTarih[0]->date()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        criteria += dao::formatDate(dtTarih[1]->date()) + QStringLiteral(" DEN ÖNCE ; ");
    for (int i = 0; i < 3; ++i)
        if (optKriter[i]->isChecked())
            criteria += QString::fromUtf8(kTags[i]);
    // The report runs on the query text of the last SuckDatas, so it prints the same filter and
    // sort order as the list on screen.
    const failure::Result<bool> run = RunReport(QStringLiteral("rptkasadefteri.rpt"),
                                                {{QStringLiteral("Criteria"), criteria},
                                                 {QStringLiteral("Devreden"), lblDevreden->text()},
                                                 {QStringLiteral("Toplam"), lblToplam->text()}},
                                                m_genelSql);
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
