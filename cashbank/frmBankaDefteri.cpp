/*
 * Lists bank account lines in a grid, with filters, totals, deletion and a report. SuckDatas turns
 * the dates into the statement m_lines, ShowLines adds filter and sort and opens it as the grid's
 * source, and SumNextKind then adds up the totals in small steps. A changed date starts at
 * SuckDatas, a changed account, direction or sort at ShowLines. While m_totalsOf holds a clause,
 * totals are still owed for it. PrintList builds on what the last ShowLines left behind: it fills
 * tblCariDefter for m_first to m_last and lets the report read it through m_genelSql.
 */
#include "cashbank/frmBankaDefteri.h"

#include "cashbank/frmBankaYeniHareket.h"
#include "cashbank/mdlBanka.h"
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
#include <QLocale>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The constructor places the totals by position in this list, counting from 0 and including the
// entries marked false: Borc is 9 and Alacak 10. A column put in before them shifts those numbers.
const QList<data::GridColumn> kColumns = {
    {"mCariID", "mCariID", false},
    {"mTarih", "TARİH", true, data::Format::ShortDate},
    {"mIslem", "GÜNÜ"},
    {"mHesapAdi", "İŞLEM"},
    {"mAdet", "mAdet", false},
    {"mTipi", "mTipi", false},
    {"mIskonto", "mIskonto", false},
    {"Kdvsiz", "Kdvsiz", false},
    {"Kdv", "Kdv", false},
    {"Borc", "YATAN", true, data::Format::Money2},
    {"Alacak", "ÇEKİLEN", true, data::Format::Money2},
    {"mAciklama", "AÇIKLAMA"},
    {"mIslemTipi", "mIslemTipi", false},
    {"mIslemKodu", "mIslemKodu", false}};

// In the order of optKriter, since PrintList uses one index for both.
const char* const kTags[] = {"SADECE YATANLAR", "SADECE ÇEKİLENLER", "YATANLAR VE ÇEKİLENLER"};

// Reads a figure back from its label, so the net total is worked out from the two figures as
// displayed and agrees with them even where the format drops decimals. A text that is no amount
// counts as a default Currency.
dao::Currency shown(const QLabel* label)
{
    return dao::parseAmount(label->text()).value_or(dao::Currency());
}

} // namespace

frmBankaDefteri::frmBankaDefteri() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("BANKA HESAP DEFTERİ"));
    setWindowTitle(QStringLiteral("BANKA HESAP DEFTERİ"));
    ToolBar = CreateScreenToolbar(this);
    ui::makeControls(dbcListe, this, QStringLiteral("dbcListe"));
    ui::makeControls(dtTarih, this, QStringLiteral("dtTarih"));
    ui::makeControls(optKriter, this, QStringLiteral("optKriter"));
    optKriter[0]->setText(QStringLiteral("&YATANLAR"));
    optKriter[1]->setText(QStringLiteral("&ÇEKİLENLER"));
    optKriter[2]->setText(QStringLiteral("&BÜTÜN KAYITLAR"));
    optKriter[2]->setChecked(true);
    datDefter = new data::RecordSource(this);
    datDefter->setObjectName(QStringLiteral("datDefter"));
    grKasa = ui::makeControl<data::DataGrid>(this, QStringLiteral("grKasa"));
    grKasa->setSource(datDefter);
    grKasa->setColumns(kColumns);
    lblYatan = ui::makeControl<QLabel>(this, QStringLiteral("lblYatan"));
    lblCekilen = ui::makeControl<QLabel>(this, QStringLiteral("lblCekilen"));
    lblToplam = ui::makeControl<QLabel>(this, QStringLiteral("lblToplam"));

    auto criteria = new QGroupBox(QStringLiteral("BANKA HESABI İŞLEMLERİ ARAMA"), this);
    auto grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("BANKA HESABI"), criteria), 0, 0);
    grid->addWidget(dbcListe[0], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("İLK TARİH"), criteria), 0, 2);
    grid->addWidget(dtTarih[0], 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("SON TARİH"), criteria), 1, 2);
    grid->addWidget(dtTarih[1], 1, 3);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(optKriter[i], i, 4);
    // The account's name takes the room; a date needs only its own width.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    auto list = new QGroupBox(QStringLiteral("KASA İŞLEMLERİ DÖKÜMÜ"), this);
    auto listLayout = new QVBoxLayout(list);
    listLayout->addWidget(grKasa);
    // The totals stand under their own columns: deposits under YATAN, the rest under ÇEKİLEN.
    auto totals = new ui::ColumnFooter(grKasa, list);
    totals->setObjectName(QStringLiteral("ftrToplam"));
    totals->setCaption(new QLabel(QStringLiteral("TOPLAM ")), 0);
    totals->setCaption(new QLabel(QStringLiteral("NET KASA TOPLAMI")), 1);
    totals->place(lblYatan, 9, 0);
    totals->place(lblCekilen, 10, 0);
    totals->place(lblToplam, 10, 1);
    for (QLabel* figure : {lblYatan, lblCekilen, lblToplam})
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    listLayout->addWidget(totals);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(criteria);
    layout->addWidget(list, 1);

    // Only the dates change which lines are gathered; the other filters read the gathered lines.
    connect(dbcListe[0], &data::DataCombo::Change, this, &frmBankaDefteri::ShowLines);
    connect(dbcListe[0], &data::DataCombo::Click, this, &frmBankaDefteri::ShowLines);
    for (ui::DatePicker* date : dtTarih)
        connect(date, &ui::DatePicker::Click, this, &frmBankaDefteri::SuckDatas);
    // clicked comes once for a choice and not from setChecked; toggled would also fire for the
    // button that goes off and run the query twice.
    for (QRadioButton* option : optKriter)
        connect(option, &QRadioButton::clicked, this, &frmBankaDefteri::ShowLines);
    connect(grKasa, &data::DataGrid::HeadClick, this, &frmBankaDefteri::HeadClick);
}

void frmBankaDefteri::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    CenterForm(this, 7);
    // Filling the combo and emptying its text could otherwise emit signals bound to ShowLines;
    // gathering is left to Form_Activate.
    const QSignalBlocker quiet(dbcListe[0]);
    if (!dbcListe[0]->setRowSource(dbAktifFirma, QStringLiteral("Select %1 as Hesap from tblBanka Order by Adi").arg(BankaHesapSql())))
        ShowError(dbAktifFirma.lastError());
    dbcListe[0]->setEditText(QString());
    for (ui::DatePicker* date : dtTarih) {
        const QSignalBlocker quietDate(date);
        date->setDate(QDate::currentDate());
        // An unticked picker shows today's date, but that date is not read: SuckDatas uses its own
        // default and the filter gets none.
        date->setChecked(false);
    }
    // Only a main window that exists: asking for one here would make a hidden one.
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
}

void frmBankaDefteri::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    // Closing a message box can activate the screen again. Without this test a failing query would
    // report, be run again on activation and report again without end.
    if (!m_showingError)
        SuckDatas();
    ui::NormalPointer();
}

void frmBankaDefteri::Form_Unload()
{
    PrepareMainToolbar();
}

void frmBankaDefteri::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Yeni Kayit", "separator", "Sil", "separator", "Rapor",
                                 "separator", "Detay", "separator", "Kapat"};
}

void frmBankaDefteri::ShowError(const QString& description)
{
    m_showingError = true;
    failure::show(description);
    m_showingError = false;
}

void frmBankaDefteri::SuckDatas()
{
    if (!isLoaded())
        return;
    // The lines are read where they are kept; the work table is written for the report.
    m_first = dtTarih[0]->isChecked() ? dtTarih[0]->date() : QDate(1900, 1, 1);
    // With only the first date ticked the range runs from it to today; with neither, from 1
    // January 1900 to today. Both dates are kept because totals and report must cover the same
    // range as the list.
    m_last = dtTarih[1]->isChecked() ? dtTarih[1]->date() : QDate::currentDate();
    m_lines = QStringLiteral("(") + BankaDefteriSql(m_first, m_last) + QStringLiteral(")");
    ShowLines();
}

void frmBankaDefteri::ShowLines()
{
    if (!isLoaded())
        return;
    BankaDefteriKriter k;
    k.Hesap = dbcListe[0]->currentText();
    if (dtTarih[0]->isChecked())
        k.IlkTarih = dtTarih[0]->date();
    if (dtTarih[1]->isChecked())
        k.SonTarih = dtTarih[1]->date();
    k.Yon = optKriter[0]->isChecked() ? BankaYonu::Yatanlar : optKriter[1]->isChecked() ? BankaYonu::Cekilenler : BankaYonu::Butun;
    const failure::Result<QString> where = BankaDefteriWhere(dbAktifFirma, k);
    if (!where.ok()) {
        ShowError(where.error());
        return;
    }
    const QString& clause = where.value();
    // The work table holds the lines in the screen's order: the printout keeps it for equal values.
    m_genelSql = QStringLiteral("Select * from tblCariDefter") + clause
        + (m_sort.isEmpty() ? QStringLiteral(" order by rowid") : m_sort + QStringLiteral(", rowid"));
    // The lines in the order the work table holds them, also those of equal sort value.
    const QString order = !m_sort.isEmpty() ? m_sort + QStringLiteral(", Sira0, Sira1, Sira2")
        : clause.isEmpty()                  ? QString()
                                            : QStringLiteral(" order by Sira0, Sira1, Sira2");
    // After a click on YATAN this statement ends in " order by Borc, Sira0, Sira1, Sira2" and
    // m_genelSql in " order by Borc, rowid". Both must keep naming the same order, or the printout
    // departs from the screen.
    if (!datDefter->open(dbAktifFirma, QStringLiteral("Select * from ") + m_lines + clause + order, dao::Database::Snapshot)) {
        ShowError(datDefter->lastError());
        return;
    }
    for (QLabel* figure : {lblYatan, lblCekilen, lblToplam})
        figure->clear();
    // These three belong together and restart the sum from the first kind. A step still queued for
    // the earlier filter then simply advances the new sum, and once m_totalsOf is empty further
    // steps return false at once.
    m_totalsOf = clause;
    m_sums = {};
    m_summedKinds = 0;
    // One kind a turn of the event loop: a large company's totals never hold the screen.
    grKasa->stepsAfterPaint([this] { return SumNextKind(); });
    ui::NormalPointer();
}

// Finishes the pending sum in one go. The loop ends because a step either moves on to the next
// kind or, after the last one or an error, empties m_totalsOf; without a pending sum it does
// nothing.
void frmBankaDefteri::ShowTotals()
{
    while (m_totalsOf)
        SumNextKind();
}

bool frmBankaDefteri::SumNextKind()
{
    if (!m_totalsOf)
        return false;
    // Rebuilt at each step, so m_summedKinds points to the right kind only while m_first and
    // m_last stay the same; a change of the dates needs the restart in ShowLines.
    const QStringList kinds = BankaDefteriParcalari(m_first, m_last);
    const failure::Result<BankaDefteriToplam> sums =
        BankaDefteriToplamlari(dbAktifFirma, *m_totalsOf, QStringLiteral("(") + kinds.value(m_summedKinds) + QStringLiteral(")"));
    if (!sums.ok()) {
        // Given up before the message appears: a step run while it is open then finds nothing to
        // do, and ShowTotals ends its loop. The totals stay blank.
        m_totalsOf.reset();
        ShowError(sums.error());
        return false;
    }
    m_sums.Yatan += sums.value().Yatan;
    m_sums.Cekilen += sums.value().Cekilen;
    if (++m_summedKinds < kinds.size())
        return true;
    m_totalsOf.reset();
    lblYatan->setText(dao::formatAmount(m_sums.Yatan, strTutarFormat));
    lblCekilen->setText(dao::formatAmount(m_sums.Cekilen, strTutarFormat));
    lblToplam->setText(dao::formatAmount(shown(lblYatan) - shown(lblCekilen), strTutarFormat));
    return false;
}

void frmBankaDefteri::HeadClick(int ColIndex)
{
    if (datDefter->recordCount() == 0)
        return;
    const QString field = grKasa->columnField(ColIndex);
    if (field.isEmpty())
        return;
    // Starts with a blank and "order by" because ShowLines appends it as it is. The sort stays for
    // later filters until another heading is clicked.
    m_sort = QStringLiteral(" order by ") + field;
    ShowLines();
}

void frmBankaDefteri::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF3:
        ui::Hourglass();
        Screens::get<frmBankaYeniHareket>()->Show();
        break;
    case KeyF4:
        if (!(Shift & ShiftMask))
            Delete();
        break;
    case KeyF9:
        PrintList();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

// Only a bank movement is deleted here (both lines of a transfer go with it); cheques and card
// instalments are changed on their own screens.
void frmBankaDefteri::Delete()
{
    if (datDefter->recordCount() == 0 || !datDefter->hasCurrent())
        return;
    // mIslemKodu serves below as a HareketID of tblBankaHareket, which fits only lines of type 0.
    // Without this test the code of a cheque could delete an unrelated movement with the same
    // number.
    if (datDefter->value(QStringLiteral("mIslemTipi")).asInt() != 0) {
        ui::MsgBox(QStringLiteral("Çek ve kredi kartı hareketleri kendi ekranlarından değiştirilebilir."), ui::Buttons::OK,
                   ui::Icon::Exclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Aktif banka işlemini silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (!dbAktifFirma.execute(QStringLiteral("DELETE FROM tblBankaHareket WHERE HareketID = ?"),
                              {datDefter->value(QStringLiteral("mIslemKodu")).asLong()})) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    SuckDatas();
}

// The report prints the lines as the screen lists them: its filter and its order.
void frmBankaDefteri::PrintList()
{
    ShowTotals();
    QString criteria;
    // The Turkish locale turns i into İ, which a plain toUpper would make I.
    if (!dbcListe[0]->currentText().isEmpty())
        criteria += QStringLiteral("BANKA HESABI : ") + QLocale(QLocale::Turkish).toUpper(dbcListe[0]->currentText())
            + QStringLiteral(" ; ");
    if (dtTarih[0]->isChecked())
        criteria += dao::formatDate(dtTarih[0]->date()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        criteria += dao::formatDate(dtTarih[1]->date()) + QStringLiteral(" DEN ÖNCE ; ");
    // The three buttons share one parent and so exclude each other: one tag is added.
    for (int i = 0; i < 3; ++i)
        if (optKriter[i]->isChecked())
            criteria += QString::fromUtf8(kTags[i]);
    // Must precede RunReport, whose statement reads tblCariDefter. It takes the range of the
    // listed lines, and m_genelSql then narrows the table to the same filter.
    if (const failure::Result<> filled = FillBankaDefteri(dbAktifFirma, m_first, m_last); !filled.ok()) {
        ShowError(filled.error());
        return;
    }
    const failure::Result<bool> run = RunReport(QStringLiteral("rptBankaDefteri.rpt"), {{QStringLiteral("Criteria"), criteria}}, m_genelSql);
    if (!run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
