/*
 * Shows one account's ledger by way of the work table tblCariDefter: Rebuild has FillCariDefter
 * write the lines for the chosen account, dates and interest setting, then has ShowCariDefter
 * total them and open them in the grid. Typed codes, list picks, the finder and a return to the
 * screen come in through txtFields_KeyDown, which reads the account row and sets m_shownCode.
 * m_current tells whether the work table may still be taken for this ledger's. The line positions
 * are written after the first paint or, at the latest, before printing.
 */
#include "accounts/frmCariHesapDefteriGenel.h"

#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "accounts/frmCariTanitimi.h"
#include "accounts/frmCariYenidenFiyatlandir.h"
#include "accounts/mdlCariDefter.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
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
#include "books/mdlYaziyla.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

// Shared by all ledgers. Each opener is tested before it is called, so one that has not been set
// is passed over.
frmCariHesapDefteriGenel::Openers frmCariHesapDefteriGenel::Acicilar;

namespace {

using data::Format;
using data::GridColumn;

// The order is tied to kWidths, one width for each column. mIslemTipi and mIslemKodu tell which
// kind of document a line came from and its key; CurrentKind and CurrentKey read them from the
// current row.
const QList<GridColumn> kColumns = {
    {"mCariID", {}, false},
    {"mTarih", "TARİH"},
    {"mHesapAdi", "EVRAK NO"},
    {"mIslem", "AÇIKLAMA"},
    {"mAdet", "ADET", true, Format::Grouped2},
    {"Kdvsiz", "FİYAT", true, Format::Grouped2},
    {"mIskonto", "İSK", true, Format::Grouped2},
    {"KDV", "KDV"},
    {"Borc", "BORÇ", true, Format::Grouped2},
    {"Alacak", "ALACAK", true, Format::Grouped2},
    {"mTipi", "BAKİYE"},
    {"mAciklama", "VADE"},
    {"mIslemTipi", {}, false},
    {"mIslemKodu", {}, false},
};
const int kWidths[] = {1545, 1155, 1155, 3000, 1005, 1005, 705, 705, 1155, 1155, 1500, 1155, 1020, 1020};
// Indexed by Suzme(), in the order of the option buttons; PrepareCriteria prints the chosen one.
const char* const kSuzmeTags[] = {"SADECE BORÇLAR", "SADECE ALACAKLAR", "BORÇLAR VE ALACAKLAR"};

} // namespace

frmCariHesapDefteriGenel::frmCariHesapDefteriGenel() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("CARİ HESAP DEFTERİ"));
    setWindowTitle(QStringLiteral("CARİ HESAP DEFTERİ"));
    ToolBar = CreateScreenToolbar(this);

    auto details = new QGroupBox(this);
    auto grid = new QGridLayout(details);
    // Makes a label and files it under its number in lbletiket, where the other methods find it.
    // Numbers below 100 are captions, 100 to 102 the account's details and 103 to 107 amounts;
    // caption 14 is rewritten later with the side of the balance.
    auto label = [&](int index, const QString& text) {
        QLabel* l = ui::makeControl<QLabel>(details, ui::controlName(QStringLiteral("lbletiket"), index));
        l->setText(text);
        lbletiket[index] = l;
        return l;
    };
    txtFields_0 = ui::makeControl<QLineEdit>(details, QStringLiteral("txtFields_0"));
    txtFields_0->setMaxLength(30);
    dbcListe_0 = ui::makeControl<data::DataCombo>(details, QStringLiteral("dbcListe_0"));
    grid->addWidget(label(0, QStringLiteral("CARİ HES. KODU")), 0, 0);
    grid->addWidget(txtFields_0, 0, 1);
    grid->addWidget(label(3, QStringLiteral("CARİ HESAP ADI")), 1, 0);
    grid->addWidget(dbcListe_0, 1, 1, 1, 3);
    grid->addWidget(label(2, QStringLiteral("YETKİLİ KİŞİ")), 2, 0);
    grid->addWidget(label(100, {}), 2, 1);
    grid->addWidget(label(4, QStringLiteral("HESAP DÖNEMİ")), 3, 0);
    grid->addWidget(label(101, {}), 3, 1);
    grid->addWidget(label(5, QStringLiteral("SEMT")), 4, 0);
    grid->addWidget(label(102, {}), 4, 1);
    grid->addWidget(label(1, QStringLiteral("TARİH ARALIĞI")), 0, 2);
    for (int i = 0; i < 2; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(details, ui::controlName(QStringLiteral("dtTarih"), i));
        grid->addWidget(dtTarih[i], 0, 3 + i);
        // A changed date rebuilds the ledger at once, as do the interest box and the filter
        // buttons; there is no separate step to apply them.
        connect(dtTarih[i], &ui::DatePicker::Click, this, &frmCariHesapDefteriGenel::Rebuild);
    }
    chkFaiz = ui::makeControl<QCheckBox>(details, QStringLiteral("chkFaiz"));
    chkFaiz->setText(QStringLiteral("&VADE FARKLARI UYGULANSIN"));
    chkFaiz->setChecked(true);
    grid->addWidget(chkFaiz, 2, 2, 1, 2);
    connect(chkFaiz, &QCheckBox::clicked, this, &frmCariHesapDefteriGenel::Rebuild);

    auto filter = new QGroupBox(QStringLiteral("SÜZME KRİTERLERİ"), details);
    auto filterLayout = new QHBoxLayout(filter);
    const char* const captions[] = {" &BORÇLAR", " &ÖDEME/TAHSİLATLAR", "&HEPSİ"};
    for (int i = 0; i < 3; ++i) {
        optSuzme[i] = ui::makeControl<QRadioButton>(filter, ui::controlName(QStringLiteral("optSuzme"), i));
        optSuzme[i]->setText(QString::fromUtf8(captions[i]));
        optSuzme[i]->setProperty("Tag", QString::fromUtf8(kSuzmeTags[i]));
        filterLayout->addWidget(optSuzme[i]);
        // clicked comes only from the user, not from setChecked, so checking the default button
        // below does not start a rebuild while the grid and its source do not exist yet.
        connect(optSuzme[i], &QRadioButton::clicked, this, &frmCariHesapDefteriGenel::Rebuild);
    }
    optSuzme[2]->setChecked(true);
    grid->addWidget(filter, 3, 2, 2, 3);

    auto totals = new QGroupBox(QStringLiteral("HESAP TOPLAMLARI"), details);
    auto totalsLayout = new QGridLayout(totals);
    totalsLayout->addWidget(label(9, QStringLiteral("BORÇLAR TOPLAMI")), 0, 0);
    totalsLayout->addWidget(label(103, QStringLiteral("0,00")), 0, 1);
    totalsLayout->addWidget(label(106, QStringLiteral("0,00")), 0, 2);
    totalsLayout->addWidget(label(12, QStringLiteral("TAHSİLAT / ÖDEME TOPLAMI")), 1, 0);
    totalsLayout->addWidget(label(104, QStringLiteral("0,00")), 1, 1);
    totalsLayout->addWidget(label(107, QStringLiteral("0,00")), 1, 2);
    totalsLayout->addWidget(label(14, QStringLiteral("NET BAKİYE")), 2, 0);
    totalsLayout->addWidget(label(105, QStringLiteral("0,00")), 2, 1);
    for (int i : {103, 104, 105, 106, 107})
        lbletiket[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(totals, 0, 5, 5, 1);

    tsTabs = ui::makeControl<QTabBar>(this, QStringLiteral("tsTabs"));
    tsTabs->addTab(QStringLiteral("DETAYLI"));
    tsTabs->addTab(QStringLiteral("GENEL"));
    // Connected after the tabs are added: a tab bar emits currentChanged when it gets its first
    // tab, and Rebuild would then run before datDefter and grCari are made.
    connect(tsTabs, &QTabBar::currentChanged, this, [this] {
        ui::Hourglass();
        Rebuild();
        grCari->setFocus();
        ui::NormalPointer();
    });

    datDefter = new data::RecordSource(this);
    grCari = ui::makeControl<data::DataGrid>(this, QStringLiteral("grCari"));
    grCari->setSource(datDefter);
    grCari->setColumns(kColumns);
    grCari->setEditTriggers(QAbstractItemView::NoEditTriggers); // a printed statement shows the books
    // Twips to pixels at 15 to one: 1155 becomes 77.
    for (int i = 0; i < int(std::size(kWidths)); ++i)
        grCari->setColumnWidth(i, kWidths[i] / 15);
    auto gridBox = new QGroupBox(QStringLiteral("CARİ HESAP BİLGİLERİ"), this);
    auto gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(tsTabs);
    gridLayout->addWidget(grCari, 1);

    stbBar = new ui::PanelBar(3, this);
    stbBar->setObjectName(QStringLiteral("stbBar"));
    stbBar->setPanelText(1, QStringLiteral("BORÇ TOPLAMI :  "));
    stbBar->setPanelText(2, QStringLiteral("ALACAK TOPLAMI : "));
    stbBar->setPanelText(3, QStringLiteral("NET BAKİYE : "));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(details);
    layout->addWidget(gridBox, 1);
    layout->addWidget(stbBar);

    setFieldOrder({txtFields_0, dbcListe_0, dtTarih[0], dtTarih[1], chkFaiz, filter, tsTabs, grCari});
    // activated is emitted for a choice by the user only, so the showKey call in txtFields_KeyDown
    // does not load the account a second time.
    connect(dbcListe_0, &QComboBox::activated, this, &frmCariHesapDefteriGenel::dbcListe_Click);
    connect(grCari, &data::DataGrid::DblClick, this, &frmCariHesapDefteriGenel::OpenSource);
    // The ledger stops being current once the focus goes to another screen or out of the program.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            m_current = false;
    });
    // A save anywhere in the program changes the ledger of the account it shows.
    CariBildirimi::Dinle(
        this,
        [this] {
            // Gives the shown code only while the code box still holds it, ignoring case. Rebuild
            // takes the account from the box, so with another code half typed there a notice would
            // fill the ledger for that text; the empty answer makes Dinle pass the notice over.
            return blnHesapYuklendi && dao::trUpper(txtFields_0->text()) == dao::trUpper(m_shownCode) ? m_shownCode : QString();
        },
        [this] { Rebuild(); });
}

void frmCariHesapDefteriGenel::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // Every account as its name, " - " and responsible person, the item keeping the account's code;
    // read when the list is first used.
    dbcListe_0->setRowSourceOnFocus(dbAktifFirma,
                                    QStringLiteral("SELECT IFNULL(Adi, '') || ' - ' || IFNULL(Yetkili, ''), CariID FROM tblCari ORDER BY Adi"));
    for (ui::DatePicker* date : dtTarih) {
        date->setDate(QDate::currentDate());
        // An unchecked date is also left out of the printed criteria.
        date->setChecked(false);
    }
    // The keys that act on a filled ledger do nothing until ShowCariDefter sets this.
    blnHesapYuklendi = false;
    // Only a main window that exists: asking for one here would make a hidden one.
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmCariHesapDefteriGenel::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    // Activation comes many times, so the entries are added only while the menu is empty;
    // otherwise they would pile up.
    if (QMenu* menu = DigerMenu(ToolBar); menu && menu->isEmpty()) {
        connect(menu->addAction(QStringLiteral("Düzelt                       Ctrl+Shift+D")), &QAction::triggered, this,
                [this] { OpenSource(); });
        connect(menu->addAction(QStringLiteral("Yeniden Fiyatlandır   Ctrl+Shift+Y")), &QAction::triggered, this,
                [this] { Reprice(); });
        menu->addAction(QStringLiteral("Otomatik Borçlandır   Ctrl+Shift+O"));
    }
    // Every return rebuilds the account last shown: other screens may have changed its movements
    // or the shared work table. A ledger built here that the focus has not left since is current.
    // The grid takes the focus; with no account shown yet, the code box does, ready for a code.
    if (!m_shownCode.isEmpty()) {
        // LoadAccount and not just Rebuild, since it reads the account row again and so picks up a
        // changed name, rate or telephone.
        if (!m_current)
            LoadAccount(m_shownCode);
        grCari->setFocus();
    } else {
        ClearHesapBilgileri();
        txtFields_0->setFocus();
    }
    ui::NormalPointer();
}

void frmCariHesapDefteriGenel::Form_Unload()
{
    PrepareMainToolbar();
}

void frmCariHesapDefteriGenel::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Sil", "separator", "Mal Hareket", "separator", "Cari Hareket",
                                 "separator", "Rapor", "separator", "Diger", "separator", "Kapat", "separator"};
}

void frmCariHesapDefteriGenel::ShowError(const QString& description)
{
    failure::show(description);
}

void frmCariHesapDefteriGenel::ClearHesapBilgileri()
{
    // Only the labels are reset; the grid, the status bar and m_shownCode stay as they are.
    for (int i : {100, 101, 102})
        lbletiket[i]->clear();
    for (int i : {103, 104, 105, 106, 107})
        lbletiket[i]->setText(QStringLiteral("0,00"));
    lbletiket[14]->setText(QStringLiteral("NET BAKİYE"));
    lbletiket[14]->setStyleSheet(QStringLiteral("color: black"));
}

// Does what typing the code and pressing Enter does, so every way in takes the same checks. An
// empty code empties the box and changes nothing else.
void frmCariHesapDefteriGenel::LoadAccount(const QString& CariID)
{
    txtFields_0->setText(CariID);
    txtFields_KeyDown(0, KeyEnter, 0);
}

// Reads the account row by its code, fills the detail labels and rebuilds the ledger. It does
// nothing for a key other than Enter or for an empty box.
void frmCariHesapDefteriGenel::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Index)
    Q_UNUSED(Shift)
    if (KeyCode != KeyEnter || txtFields_0->text().isEmpty())
        return;
    // The screen is loaded before any work, because Form_Load sets blnHesapYuklendi to false and
    // resets the dates, which would undo a ledger already built.
    if (!isLoaded())
        Show();
    // Kept in a member, as FillCariDefter later takes the interest rates from it and PrintDefter
    // the telephone and address.
    rstHesap = dbAktifFirma.openRecordset(QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot,
                                          {txtFields_0->text()});
    if (!rstHesap.isOpen()) {
        ShowError(rstHesap.lastError());
        return;
    }
    // An unknown code stops here with m_shownCode unchanged, so a later return to the screen goes
    // back to the last account that was found.
    if (rstHesap.recordCount() == 0) {
        ClearHesapBilgileri();
        return;
    }
    const QString yetkili = rstHesap.value(QStringLiteral("Yetkili")).asString();
    lbletiket[100]->setText(yetkili);
    lbletiket[101]->setText(rstHesap.value(QStringLiteral("Donem")).asString());
    lbletiket[102]->setText(rstHesap.value(QStringLiteral("Semt")).asString());
    const QString code = rstHesap.value(QStringLiteral("CariID")).asString();
    // By its code: a box left with a name and no item would take the first account of that name.
    dbcListe_0->showKey(code, rstHesap.value(QStringLiteral("Adi")).asString() + QStringLiteral(" - ") + yetkili);
    // Taken from the row and not from the box, so it has the spelling of the table.
    m_shownCode = code;
    Rebuild();
}

// A pick from the list loads the account behind the item, by its code.
void frmCariHesapDefteriGenel::dbcListe_Click(int index)
{
    // An index with no item gives an invalid value and so an empty code, which clears the labels
    // instead of loading.
    const QString code = dbcListe_0->itemData(index).toString();
    if (code.isEmpty()) {
        ClearHesapBilgileri();
        return;
    }
    LoadAccount(code);
}

// Fills the work table and then shows it. The second step runs even if the first failed, but
// m_current is then false, so the next activation loads the account again. No focused widget at
// all counts as the focus being here.
void frmCariHesapDefteriGenel::Rebuild()
{
    const bool filled = FillCariDefter();
    const bool shown = ShowCariDefter();
    QWidget* focused = QApplication::focusWidget();
    m_current = filled && shown && (!focused || isAncestorOf(focused));
}

int frmCariHesapDefteriGenel::Suzme() const
{
    // The index doubles as the DefterSuzme value and as the place in kSuzmeTags, so the buttons,
    // that enum and the texts must keep one order. With nothing checked it answers 2, debts and
    // credits together.
    for (int i = 0; i < 3; ++i)
        if (optSuzme[i]->isChecked())
            return i;
    return 2;
}

bool frmCariHesapDefteriGenel::FillCariDefter()
{
    // With no code there is nothing to fill; the work table stays as it is, and this does not
    // count as a failure.
    if (txtFields_0->text().isEmpty())
        return true;
    ui::Hourglass();
    CariDefterKriteri k;
    k.CariID = txtFields_0->text();
    k.Baslangic = dtTarih[0]->value();
    k.Bitis = dtTarih[1]->value();
    k.VadeFarki = chkFaiz->isChecked();
    // The account's own rates are handed over only when its row was found; otherwise the criteria
    // keep their initial rates.
    if (rstHesap.isOpen() && rstHesap.recordCount() > 0) {
        k.GunlukFaiz = rstHesap.value(QStringLiteral("GunlukFaiz")).asDouble();
        k.AylikFaiz = rstHesap.value(QStringLiteral("AylikFaiz")).asDouble();
    }
    k.Bilesik = blnBilesikFaiz;
    // Tab 1 is GENEL, tab 0 DETAYLI; the choice changes the lines written to the work table, so
    // switching tabs needs a full rebuild and not only a new query.
    k.Genel = tsTabs->currentIndex() == 1;
    const failure::Result<VadeFarkiSonucu> r = ::FillCariDefter(dbAktifFirma, k);
    if (!r.ok()) {
        ShowError(r.error());
        return false;
    }
    // The interest amounts come from the fill, not from the totals in ShowCariDefter; they stand
    // beside the debt and payment totals in labels 103 and 104.
    lbletiket[106]->setText(dao::formatAmount(r.value().FaizToplami, strTutarFormat));
    lbletiket[107]->setText(dao::formatAmount(r.value().OdenenFaiz, strTutarFormat));
    ui::NormalPointer();
    return true;
}

bool frmCariHesapDefteriGenel::ShowCariDefter()
{
    ui::Hourglass();
    const DefterSuzme suzme = DefterSuzme(Suzme());
    // The totals are read before the grid's source is opened, so a failure here leaves the rows
    // already on the screen in place.
    const failure::Result<DefterToplami> sum = SumCariDefter(dbAktifFirma, suzme);
    if (!sum.ok()) {
        ShowError(sum.error());
        return false;
    }
    const DefterToplami& t = sum.value();
    if (!datDefter->open(dbAktifFirma, CariDefterSql(suzme), dao::Database::Snapshot,
                         dao::Params().set(QStringLiteral("pFormat"), strTutarFormat))) {
        ShowError(datDefter->lastError());
        return false;
    }
    // The rows were counted with the totals.
    datDefter->setCounter([rows = t.Satir]() -> std::optional<int> { return rows; });
    // Set for an account without movements too, which is why Form_KeyDown tests separately for
    // rows before deleting or printing.
    blnHesapYuklendi = true;
    curNetBakiye = t.Net();
    stbBar->setPanelText(1, QStringLiteral("BORÇ TOPLAMI : ") + dao::formatAmount(t.Borc, strTutarFormat));
    stbBar->setPanelText(2, QStringLiteral("ALACAK TOPLAMI : ") + dao::formatAmount(t.Alacak, strTutarFormat));
    stbBar->setPanelText(3, QStringLiteral("NET BAKİYE : ") + dao::formatAmount(curNetBakiye, strTutarFormat));
    lbletiket[103]->setText(dao::formatAmount(t.Borc, strTutarFormat));
    lbletiket[104]->setText(dao::formatAmount(t.Alacak, strTutarFormat));
    // This label shows the size of the balance and caption 14 its side: a net of -50 appears as 50
    // under ALACAKLI in blue, while the status bar gets the signed amount. A net of zero takes the
    // ALACAKLI branch as well.
    lbletiket[105]->setText(dao::formatAmount(curNetBakiye < dao::Currency() ? -curNetBakiye : curNetBakiye, strTutarFormat));
    if (curNetBakiye > dao::Currency()) {
        lbletiket[14]->setText(QStringLiteral("NET BAKİYE (BORÇLU)"));
        lbletiket[14]->setStyleSheet(QStringLiteral("color: red"));
    } else {
        lbletiket[14]->setText(QStringLiteral("NET BAKİYE (ALACAKLI)"));
        lbletiket[14]->setStyleSheet(QStringLiteral("color: blue"));
    }
    datDefter->moveFirst();
    // The grid computes the running balances as it reads; the work table takes them, with the
    // positions the printout orders by, once the first rows are on the screen, unless another
    // screen may have filled the table since (the printout then numbers it after the rebuild).
    m_numbered = false;
    // Remembers the filter these rows were opened with, so the numbering that runs later does not
    // depend on the button checked at that moment.
    m_numberedSuzme = int(suzme);
    // m_current is looked at when the paint has happened, not now: Rebuild sets it only after this
    // method returns.
    grCari->afterPaint([this] {
        if (m_current)
            WriteNumbers();
    });
    ui::NormalPointer();
    return true;
}

// Numbers the work table once for each time it is shown. Either the paint or PrintDefter gets here
// first and does the work; the other finds m_numbered set and goes on.
bool frmCariHesapDefteriGenel::WriteNumbers()
{
    if (m_numbered)
        return true;
    m_numbered = true;
    const failure::Result<DefterToplami> t = NumberCariDefter(dbAktifFirma, DefterSuzme(m_numberedSuzme), strTutarFormat);
    if (!t.ok()) {
        ShowError(t.error());
        return false;
    }
    return true;
}

// Builds the criteria line of the printout. Each part but the last ends in " ; ", and the filter
// text, which is always present, closes the line: an account with no dates checked gives "CARİ
// HESAP ADI : ... ; BORÇLAR VE ALACAKLAR".
void frmCariHesapDefteriGenel::PrepareCriteria()
{
    strKriter.clear();
    if (!txtFields_0->text().isEmpty())
        strKriter += QStringLiteral("CARİ HESAP ADI : ") + dbcListe_0->currentText() + QStringLiteral(" ; ");
    if (dtTarih[0]->isChecked())
        strKriter += dao::formatDate(dtTarih[0]->date()) + QStringLiteral(" DEN SONRA ; ");
    if (dtTarih[1]->isChecked())
        strKriter += dao::formatDate(dtTarih[1]->date()) + QStringLiteral(" DEN ÖNCE ; ");
    strKriter += QString::fromUtf8(kSuzmeTags[Suzme()]);
}

int frmCariHesapDefteriGenel::CurrentKind() const
{
    return datDefter->value(QStringLiteral("mIslemTipi")).asInt();
}

qint64 frmCariHesapDefteriGenel::CurrentKey() const
{
    return datDefter->value(QStringLiteral("mIslemKodu")).asLong();
}

void frmCariHesapDefteriGenel::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has its own use for Enter, so the character is dropped here.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmCariHesapDefteriGenel::Form_KeyDown(int& KeyCode, int Shift)
{
    const bool rows = datDefter->recordCount() > 0;
    switch (KeyCode) {
    case KeyF1: {
        ui::Hourglass();
        // Set before the finder is shown, and spelled exactly as in the finder's table of openers;
        // that name is how the chosen account finds its way back to LoadAccount.
        strKaynakForm = QStringLiteral("frmCariHesapDefteriGenel");
        Screens::get<frmCariBul>()->Show();
        KeyCode = 0;
        break;
    }
    case KeyF4:
        // Deleting asks for F4 with no modifier held, so Ctrl+F4 or Alt+F4 does not bring up the
        // delete question.
        if (Shift == 0 && blnHesapYuklendi && rows)
            DeleteSource();
        KeyCode = 0;
        break;
    case KeyF5:
        // No row is needed here or for F8, so an account without movements can get its first one.
        if (blnHesapYuklendi)
            NewGoods();
        KeyCode = 0;
        break;
    case KeyF8:
        if (blnHesapYuklendi)
            NewPayment();
        KeyCode = 0;
        break;
    case KeyF9:
        if (blnHesapYuklendi && rows)
            PrintDefter();
        KeyCode = 0;
        break;
    case KeyF12:
        // The card needs only a code in the box, not a filled ledger.
        OpenCard();
        KeyCode = 0;
        break;
    case 68: // D
        // Both bits must be set for the shortcut; a plain D, or one with Shift alone, stays
        // ordinary typing.
        if ((Shift & (ShiftMask | CtrlMask)) == (ShiftMask | CtrlMask)) {
            OpenSource();
            KeyCode = 0;
        }
        break;
    case 89: // Y
        if ((Shift & (ShiftMask | CtrlMask)) == (ShiftMask | CtrlMask)) {
            Reprice();
            KeyCode = 0;
        }
        break;
    case KeyEnter:
        // Enter on the grid opens the current line. In the code box it loads the account and then
        // moves on, and elsewhere it only moves on.
        if (focusWidget() == grCari) {
            OpenSource();
        } else {
            if (focusWidget() == txtFields_0)
                txtFields_KeyDown(0, KeyEnter, 0);
            SendTab();
        }
        KeyCode = 0;
        break;
    case KeyEscape:
        Unload();
        KeyCode = 0;
        break;
    default:
        break;
    }
}

// The source document of the current line in its entry screen; the ledger is built again after.
void frmCariHesapDefteriGenel::OpenSource()
{
    if (!blnHesapYuklendi || datDefter->recordCount() == 0)
        return;
    // Kind and key are read before an entry screen opens: a save there can raise the change
    // notice, which rebuilds this ledger and moves it to its first row.
    const int kind = CurrentKind();
    const auto id = qint32(CurrentKey());
    switch (kind) {
    case DefterMal: {
        // A goods document is looked up before its screen opens, as the line may have outlived it;
        // the other two kinds are opened directly. A missing row and a failed read both lack a
        // row, so found.ok() picks the message.
        const dao::ScalarRead found =
            dbAktifFirma.scalarRead(QStringLiteral("SELECT HareketID FROM tblMalHareketUst WHERE HareketID = ?"), {id});
        if (!found.row) {
            ShowError(found.ok() ? QStringLiteral("Kayıt bulunamadı.") : found.error);
            return;
        }
        if (Acicilar.Mal) {
            ui::Hourglass();
            Acicilar.Mal(id);
        }
        break;
    }
    case DefterPara:
        if (Acicilar.OdemeTahsilat) {
            ui::Hourglass();
            Acicilar.OdemeTahsilat(id);
        }
        break;
    case DefterStoksuz:
        if (Acicilar.Stoksuz) {
            ui::Hourglass();
            Acicilar.Stoksuz(id);
        }
        break;
    default:
        break;
    }
    Rebuild();
}

void frmCariHesapDefteriGenel::DeleteSource()
{
    if (ui::MsgBox(QStringLiteral("Bu kaydı silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    // Three outcomes are told apart: a failure shows its message and leaves the ledger alone, a
    // refusal explains itself and rebuilds, and anything else raises the change notice and
    // rebuilds.
    const DefterSilmeSonucu r = DeleteDefterKaynagi(dbAktifFirma, CurrentKind(), CurrentKey());
    if (r.kind == DefterSilmeSonucu::Failed) {
        ShowError(r.message);
        return;
    }
    // Tells the other open screens that show this account; the ledger itself listens too, while
    // its code box still holds the shown code.
    if (r.kind != DefterSilmeSonucu::Refused)
        CariBildirimi::HareketlerDegisti({m_shownCode});
    if (r.kind == DefterSilmeSonucu::Refused) {
        ui::NormalPointer();
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Information);
    }
    Rebuild();
    grCari->setFocus();
    ui::NormalPointer();
}

// The code for a new document: the box has precedence, then the current line's account. With
// neither, the answer is empty and the callers do nothing.
QString frmCariHesapDefteriGenel::HandedCode() const
{
    if (!txtFields_0->text().isEmpty())
        return txtFields_0->text();
    return datDefter->recordCount() > 0 ? datDefter->value(QStringLiteral("mCariID")).asString() : QString();
}

void frmCariHesapDefteriGenel::NewGoods()
{
    const QString code = HandedCode();
    // Given up before the pointer changes, so no hourglass is left behind when there is no code or
    // no opener.
    if (code.isEmpty() || !Acicilar.YeniMal)
        return;
    ui::Hourglass();
    Acicilar.YeniMal(code);
}

void frmCariHesapDefteriGenel::NewPayment()
{
    const QString code = HandedCode();
    if (code.isEmpty() || !Acicilar.YeniOdemeTahsilat)
        return;
    Acicilar.YeniOdemeTahsilat(code);
}

void frmCariHesapDefteriGenel::Reprice()
{
    if (!blnHesapYuklendi)
        return;
    frmCariYenidenFiyatlandir* repricing = Screens::get<frmCariYenidenFiyatlandir>();
    repricing->strSource = QStringLiteral("frmCariHesapDefteriGenel");
    // The screen is loaded before its box is filled, so its own loading cannot come after the
    // code. ShowModal stands last because it returns only when the screen is closed.
    repricing->Load();
    repricing->txtFields_0->setText(txtFields_0->text());
    repricing->txtFields_KeyPress(0, KeyEnter);
    repricing->ShowModal();
}

void frmCariHesapDefteriGenel::OpenCard()
{
    const QString code = txtFields_0->text();
    if (code.isEmpty())
        return;
    frmCariTanitimi* card = Screens::get<frmCariTanitimi>();
    card->blnAddNewMode = false;
    // A card that is already open has to be switched out of add mode explicitly; for one not
    // loaded yet, the flag is in place before Show.
    if (card->isLoaded())
        card->ApplyMode();
    card->Show();
    card->FindPerson(code);
}

void frmCariHesapDefteriGenel::PrintDefter()
{
    ui::Hourglass();
    // An empty condition means every line, and then the Where has to be left out altogether, since
    // a bare Where is not valid SQL.
    const QString where = DefterSuzmeSql(DefterSuzme(Suzme()));
    const QString genel = where.isEmpty() ? QStringLiteral("Select * from tblCariDefter Order by Sno")
                                          : QStringLiteral("Select * from tblCariDefter Where %1 Order by Sno").arg(where);
    PrepareCriteria();
    ReportFormulas formulas = {
        {QStringLiteral("Sirketim"), strSirketAdi},
        {QStringLiteral("Adresim"), strSirketTelefon + QLatin1Char(' ') + strSirketIlce + QStringLiteral(" / ") + strSirketIl},
        {QStringLiteral("HesapAdi"), dbcListe_0->currentText()},
    };
    // Telephone and address come from the account row, so without one nothing is printed.
    if (!rstHesap.isOpen() || rstHesap.recordCount() == 0) {
        ShowError(QStringLiteral("Cari hesap kaydı bulunamadı."));
        return;
    }
    // The query orders by Sno, so the positions have to be in the work table before the report
    // reads it; the paint may not have come yet, or may have skipped the numbering because the
    // ledger was not current.
    if (!WriteNumbers())
        return;
    const QString telefon = rstHesap.value(QStringLiteral("Telefon")).asString();
    // An empty telephone or address adds no formula at all instead of an empty one.
    if (!telefon.isEmpty())
        formulas.push_back({QStringLiteral("Telefon"), telefon});
    const QString adres = rstHesap.value(QStringLiteral("Adres")).asString();
    if (!adres.isEmpty())
        formulas.push_back({QStringLiteral("Adres"), RemoveLineBreaks(adres)});
    // Without its sign, as in label 105; this also lets the rounding below add a half without a
    // separate case for negative amounts.
    const dao::Currency net = curNetBakiye < dao::Currency() ? -curNetBakiye : curNetBakiye;
    formulas.push_back({QStringLiteral("Bakiye"), lbletiket[105]->text()});
    // Whole part in digits without grouping, and two decimals after a comma when there are any.
    const qint64 kurus = (net.raw() + 50) / 100;
    // raw() counts ten-thousandths, and adding 50 before dividing by 100 rounds to hundredths:
    // 1234.565 is 12345650, which gives 123457 and the text "1234,57". The padding keeps 5.05 as
    // "5,05" and not "5,5", and an even 5 stays "5".
    QString plain = QString::number(kurus / 100);
    if (kurus % 100 != 0)
        plain += QLatin1Char(',') + QStringLiteral("%1").arg(kurus % 100, 2, 10, QLatin1Char('0'));
    formulas.push_back({QStringLiteral("YaziIle"), FormatAmountText(plain).value()});
    formulas.push_back({QStringLiteral("Criteria"), strKriter});
    const failure::Result<bool> run = RunReport(QStringLiteral("rptcariHesapDefteriOzel.rpt"), formulas, genel);
    if (!run.ok()) {
        ShowError(run.error());
        return;
    }
    ui::NormalPointer();
}
