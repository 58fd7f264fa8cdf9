/*
 * Reprices what one current account has bought within a date range, either by moving the sales to
 * another price level or by applying a percentage. Enter in the code box runs LoadCari, which
 * fills the name and balance and stores the found code in m_loadedCode, and ShowSatisListesi then
 * lists the sales for that code and the two dates. The preview and cmdUygula_Click both work from
 * m_loadedCode, not from the text in the box, so an account has to be loaded before anything can
 * be applied. After a successful apply the change is announced and the balance and list are read
 * again.
 */
#include "accounts/frmCariYenidenFiyatlandir.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/mdlCariRaporlari.h"
#include "platform/dao/Currency.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The field names do double duty: a click on a column head passes that column's field to
// ShowSatisListesi as the sort field. Keep them in step with the fields of the sales query and
// with the order of kWidths.
const QList<data::GridColumn> kColumns = {
    {"Tarih", "TARİH"}, {"Adi", "İLAÇ ADI"}, {"Adet", "ADET"}, {"FiyatSeviyesi", "FİY.NO"},
    {"Fiyat", "FİYAT", true, data::Format::Grouped2},
};
// One width per entry of kColumns, in twips; the constructor divides by 15 to get pixels, so 1155
// becomes 77 and 3000 becomes 200.
const int kWidths[] = {1155, 3000, 600, 750, 1005};

} // namespace

frmCariYenidenFiyatlandir::frmCariYenidenFiyatlandir() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("CARİ HESAP YENİDEN FİYATLANDIRMA"));
    setWindowTitle(QStringLiteral("CARİ HESAP YENİDEN FİYATLANDIRMA"));
    resize(Twips(10725), Twips(7365));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    ui::setWindowButtons(this, ui::MinimiseButton);
    ToolBar = CreateScreenToolbar(this);

    auto account = new QGroupBox(QStringLiteral("CARİ HESAP BİLGİLERİ"), this);
    auto a = new QGridLayout(account);
    txtFields_0 = ui::makeControl<QLineEdit>(account, QStringLiteral("txtFields_0"));
    txtFields_0->setMaxLength(30);
    lblEtiket_9 = ui::makeControl<QLabel>(account, QStringLiteral("lblEtiket_9"));
    lblEtiket_5 = ui::makeControl<QLabel>(account, QStringLiteral("lblEtiket_5"));
    lblEtiket_12 = ui::makeControl<QLabel>(account, QStringLiteral("lblEtiket_12"));
    lblEtiket_12->setText(QStringLiteral("BAKİYE"));
    lblEtiket_4 = ui::makeControl<QLabel>(account, QStringLiteral("lblEtiket_4"));
    lblEtiket_4->setText(QStringLiteral("0,00"));
    lblEtiket_4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    a->addWidget(new QLabel(QStringLiteral("CARİ HES. KODU"), account), 0, 0);
    a->addWidget(txtFields_0, 0, 1);
    a->addWidget(new QLabel(QStringLiteral("CARİ HESAP ADI"), account), 1, 0);
    a->addWidget(lblEtiket_9, 1, 1);
    a->addWidget(new QLabel(QStringLiteral("YETKİLİ KİŞİ"), account), 2, 0);
    a->addWidget(lblEtiket_5, 2, 1);
    a->addWidget(lblEtiket_12, 3, 0);
    a->addWidget(lblEtiket_4, 3, 1);

    datStok = new data::RecordSource(this);
    drStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("drStok"));
    drStok->setSource(datStok);
    drStok->setColumns(kColumns);
    drStok->setEditTriggers(QAbstractItemView::NoEditTriggers); // the preview shows, the apply changes
    // The bound must match both kColumns and kWidths; a column added there needs a width and a
    // higher limit here.
    for (int i = 0; i < 5; ++i)
        drStok->setColumnWidth(i, kWidths[i] / 15);
    auto list = new QGroupBox(QStringLiteral("SATIŞ LİSTESİ"), this);
    (new QVBoxLayout(list))->addWidget(drStok);

    auto options = new QGroupBox(QStringLiteral("YENİ FİYAT SEÇENEKLERİ"), this);
    auto o = new QGridLayout(options);
    dtTarih1 = ui::makeControl<QDateEdit>(options, QStringLiteral("dtTarih1"));
    dtTarih2 = ui::makeControl<QDateEdit>(options, QStringLiteral("dtTarih2"));
    for (QDateEdit* e : {dtTarih1, dtTarih2}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
    }
    o->addWidget(new QLabel(QStringLiteral("İLK TARİH"), options), 0, 0);
    o->addWidget(dtTarih1, 0, 1);
    o->addWidget(new QLabel(QStringLiteral("SON TARİH"), options), 1, 0);
    o->addWidget(dtTarih2, 1, 1);
    for (int i = 0; i < 2; ++i)
        optOptions[i] = ui::makeControl<QRadioButton>(options, ui::controlName(QStringLiteral("optOptions"), i));
    auto lbl1 = ui::makeControl<QLabel>(options, QStringLiteral("lbl1"));
    lbl1->setText(QStringLiteral("YENİ FİYAT NO"));
    auto lbl2 = ui::makeControl<QLabel>(options, QStringLiteral("lbl2"));
    lbl2->setText(QStringLiteral("YENİ FİYAT ZAM ORANI %"));
    cmbFiyat = ui::makeControl<QComboBox>(options, QStringLiteral("cmbFiyat"));
    // Each text equals its own index, which lets cmdUygula_Click use currentIndex() directly as
    // the price level. Reordering the items or inserting one in front would break that.
    cmbFiyat->addItems({"0", "1", "2", "3", "4"});
    txtFields_1 = ui::makeControl<QLineEdit>(options, QStringLiteral("txtFields_1"));
    txtFields_1->setAlignment(Qt::AlignRight);
    o->addWidget(optOptions[0], 2, 0);
    o->addWidget(lbl1, 2, 1);
    o->addWidget(cmbFiyat, 2, 2);
    o->addWidget(optOptions[1], 3, 0);
    o->addWidget(lbl2, 3, 1);
    o->addWidget(txtFields_1, 3, 2);
    cmdUygula = ui::makeControl<QPushButton>(options, QStringLiteral("cmdUygula"));
    cmdUygula->setText(QStringLiteral("&FİYAT DEĞİŞİKLİKLERİNİ UYGULA"));
    cmdUygula->setAutoDefault(false); // Enter in a box never applies
    o->addWidget(cmdUygula, 4, 0, 1, 3);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(account);
    layout->addWidget(list, 1);
    layout->addWidget(options);

    // clicked is emitted for user clicks but not for setChecked(), which is why Form_Load calls
    // optOptions_Click itself after preselecting a button.
    for (int i = 0; i < 2; ++i)
        connect(optOptions[i], &QRadioButton::clicked, this, [this, i] { optOptions_Click(i); });
    connect(cmdUygula, &QPushButton::clicked, this, &frmCariYenidenFiyatlandir::cmdUygula_Click);
    // Changing either date queries the list again at once and returns it to date order, dropping a
    // sort chosen by column head.
    connect(dtTarih1, &QDateEdit::dateChanged, this, [this] { ShowSatisListesi(QStringLiteral("Tarih")); });
    connect(dtTarih2, &QDateEdit::dateChanged, this, [this] { ShowSatisListesi(QStringLiteral("Tarih")); });
    connect(drStok, &data::DataGrid::HeadClick, this, [this](int col) { ShowSatisListesi(drStok->columnField(col)); });
    txtFields_1->installEventFilter(this);
    ui::readNumbers(txtFields_1, ui::NumberKind::Rate);
}

// Starts with the range from 1 January of this year to today, the percentage option at zero, no
// price level picked and no account loaded.
void frmCariYenidenFiyatlandir::Form_Load()
{
    CenterForm(this, 2);
    // Setting the dates would otherwise fire dateChanged and query the list for each box. The
    // blockers last until the function returns.
    const QSignalBlocker b1(dtTarih1);
    const QSignalBlocker b2(dtTarih2);
    dtTarih1->setDate(QDate(QDate::currentDate().year(), 1, 1));
    dtTarih2->setDate(QDate::currentDate());
    optOptions[1]->setChecked(true);
    cmbFiyat->setCurrentIndex(-1);
    txtFields_1->setText(QStringLiteral("0,00"));
    optOptions_Click(1);
    m_loadedCode.clear();
}

// LocalToolBar sets strToolBarKeys first, so the keys of this screen are in place when
// PrepareLocalToolbar runs.
void frmCariYenidenFiyatlandir::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    ui::NormalPointer();
}

// When the ledger screen opened this one and is still open, it is sent Enter in its field 0.
// Cancel is left untouched, so this handler does not hold up closing.
void frmCariYenidenFiyatlandir::Form_QueryUnload(bool& Cancel)
{
    Q_UNUSED(Cancel)
    if (strSource == QLatin1String("frmCariHesapDefteriGenel"))
        if (auto ledger = Screens::find<frmCariHesapDefteriGenel>())
            ledger->txtFields_KeyDown(0, KeyEnter, 0);
    strSource.clear();
    PrepareMainToolbar();
}

void frmCariYenidenFiyatlandir::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Kapat", "separator"};
}

// Rewrites the percentage in the common amount format when the box loses focus; text that is not a
// number becomes 0,00. The event is still passed on, so the box handles its focus change as usual.
bool frmCariYenidenFiyatlandir::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFields_1 && event->type() == QEvent::FocusOut) {
        const std::optional<double> rate = dao::parseNumber(txtFields_1->text());
        txtFields_1->setText(rate ? dao::formatAmount(dao::Currency::fromDouble(*rate), strTutarFormat) : QStringLiteral("0,00"));
    }
    return Screen::eventFilter(watched, event);
}

// Index 0 selects the price level, 1 the percentage; the inputs of the other choice are disabled.
// Enabling comes before setFocus because a disabled widget cannot take the focus. The two captions
// are not members and are found by the object names given in the constructor, so a rename must be
// made in both places.
void frmCariYenidenFiyatlandir::optOptions_Click(int index)
{
    const bool level = index == 0;
    findChild<QLabel*>(QStringLiteral("lbl1"))->setEnabled(level);
    cmbFiyat->setEnabled(level);
    findChild<QLabel*>(QStringLiteral("lbl2"))->setEnabled(!level);
    txtFields_1->setEnabled(!level);
    if (level)
        cmbFiyat->setFocus();
    else
        txtFields_1->setFocus();
}

// Reacts only to Enter in a non-empty code box. The list is queried even when the lookup fails,
// because LoadCari has then emptied m_loadedCode and the list has to follow it.
void frmCariYenidenFiyatlandir::txtFields_KeyPress(int Index, int KeyAscii)
{
    if (Index != 0 || KeyAscii != KeyEnter || txtFields_0->text().isEmpty())
        return;
    LoadCari(txtFields_0->text());
    ShowSatisListesi(QStringLiteral("Tarih"));
}

// Looks up the account, shows its names and balance and sets m_loadedCode, or clears all of these
// except the balance caption when nothing is found. The code is kept as the database returns it,
// not as typed.
void frmCariYenidenFiyatlandir::LoadCari(const QString& code)
{
    ui::Hourglass();
    dao::Recordset rs = dbAktifFirma.openRecordset(QStringLiteral("SELECT Adi, Yetkili, CariID FROM tblCari WHERE CariID = ?"),
                                                   dao::Database::Snapshot, {code});
    QString balanceCode;
    if (!rs.isOpen() || rs.recordCount() == 0) {
        ui::MsgBox(QStringLiteral("Bu hesap koduna uygun bir kayıt bulunamadı"), ui::Buttons::OK, ui::Icon::Critical);
        txtFields_0->clear();
        lblEtiket_9->clear();
        lblEtiket_5->clear();
        txtFields_0->setFocus();
        m_loadedCode.clear();
    } else {
        lblEtiket_9->setText(rs.value(QStringLiteral("Adi")).asString());
        lblEtiket_5->setText(rs.value(QStringLiteral("Yetkili")).asString());
        m_loadedCode = rs.value(QStringLiteral("CariID")).asString();
        balanceCode = m_loadedCode;
        drStok->setFocus();
    }
    // With no account found, the balance is a plain zero and CalcCariBalance is not called.
    const failure::Result<dao::Currency> balance =
        balanceCode.isEmpty() ? dao::Currency() : CalcCariBalance(balanceCode, kAcikBaslangic, kAcikBitis, false);
    if (!balance.ok()) {
        // A balance that could not be computed is not shown as one.
        lblEtiket_4->clear();
        lblEtiket_12->setText(QStringLiteral("BAKİYE"));
        failure::show(balance.error());
        return;
    }
    const dao::Currency b = balance.value();
    // The amount is shown without its sign, and the caption carries the direction: 150 reads as
    // 150 BORÇLU, -150 as 150 ALACAKLI.
    lblEtiket_4->setText(dao::formatAmount(b < dao::Currency() ? -b : b, strTutarFormat));
    lblEtiket_12->setText(b > dao::Currency() ? QStringLiteral("BAKİYE (BORÇLU)") : QStringLiteral("BAKİYE (ALACAKLI)"));
    ui::NormalPointer();
}

// The sort field goes into the SQL text, while the account and the dates travel as parameters. If
// the query fails, the error is shown and nothing is returned to the caller.
void frmCariYenidenFiyatlandir::ShowSatisListesi(const QString& sortField)
{
    if (!datStok->open(dbAktifFirma, SatisListesiSql(sortField), dao::Database::Snapshot,
                       YenidenFiyatParams(m_loadedCode, dtTarih1->date(), dtTarih2->date())))
        failure::show(datStok->lastError());
}

// Applies the chosen repricing to the loaded account and the dates on screen. If another code is
// typed without Enter, the account loaded earlier is still the one that changes.
void frmCariYenidenFiyatlandir::cmdUygula_Click()
{
    if (m_loadedCode.isEmpty())
        return;
    // Stays empty for the percentage option; that is how ApplyYenidenFiyat is told which kind of
    // repricing to do. Picking "3" under the level option gives 3, and "0" gives a real level 0,
    // not an empty value.
    std::optional<int> level;
    if (optOptions[0]->isChecked()) {
        if (cmbFiyat->currentIndex() < 0)
            return; // no level picked: nothing to apply
        level = cmbFiyat->currentIndex();
    }
    if (ui::MsgBox(QStringLiteral("Bu işlem cari hesaba satılmış olan ilaçların fiyatlarını değiştirecektir. Devam etmek istiyormusunuz?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Değişiklik Onay"), ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    // Read under both options; text that cannot be parsed counts as 0.
    const double rate = dao::parseNumber(txtFields_1->text()).value_or(0);
    const failure::Result<int> r = ApplyYenidenFiyat(dbAktifFirma, m_loadedCode, dtTarih1->date(), dtTarih2->date(), level, rate);
    if (!r.ok()) {
        // The normal pointer comes back before the message box waits for the user. On failure the
        // screen is not reloaded and no change is announced.
        ui::NormalPointer();
        ui::MsgBox(r.error());
        return;
    }
    // A copy is needed because LoadCari takes its argument by reference and itself clears or
    // rewrites m_loadedCode.
    const QString code = m_loadedCode;
    CariBildirimi::HareketlerDegisti({code});
    LoadCari(code);
    ShowSatisListesi(QStringLiteral("Tarih"));
    ui::NormalPointer();
}

// Form_KeyDown has already acted on Enter, so the matching key press is swallowed here.
void frmCariYenidenFiyatlandir::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

// Enter loads the account when the code box has the focus and otherwise moves on like Tab. Setting
// KeyCode to 0 marks a key as used up; other keys pass through unchanged.
void frmCariYenidenFiyatlandir::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        if (focusWidget() == txtFields_0)
            txtFields_KeyPress(0, KeyEnter);
        else
            SendTab();
        KeyCode = 0;
        break;
    case KeyF1: {
        ui::Hourglass();
        // Must be set before the finder opens, so that it can tell which screen called it.
        strKaynakForm = QStringLiteral("frmCariYenidenFiyatlandir");
        Screens::get<frmCariBul>()->ShowModal();
        KeyCode = 0;
        break;
    }
    case KeyEscape:
        Unload();
        KeyCode = 0;
        break;
    default:
        break;
    }
}
