/*
 * Takes one payment or collection for an account, checks and saves it and can print its receipt;
 * in edit mode it corrects a stored one. LoadCari fills the account half of the screen,
 * LoadHareket the movement half, and Girdi turns both into the record that CheckOdeme and
 * SaveOdeme receive. For a type other than cash, Kaydet first opens the document dialog, which
 * answers through shared pending variables and BekleyenFis, so the record is built again after it.
 * m_stored holds the movement under correction and m_shown the texts as last filled in;
 * LoadPayment compares against m_shown to detect unsaved input, Girdi to keep stored values.
 * ResetEntry has to run before LoadHareket, which lays the stored values over the defaults.
 */
#include "payments/frmOdemeTahsilatKayit.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "payments/frmOdemeTahsilatBelgeKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "printing/MdlPrintings.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Written to the note when the matching box is ticked, and again by the event filter if the note
// is found empty while the tick stands.
const QString kKasasiz = QStringLiteral("KASASIZ İŞLEM");
const QString kGirdiSilinsinMi =
    QStringLiteral("Ekranda kaydedilmemiş bilgiler var. Bu bilgiler silinip seçtiğiniz kayıt açılsın mı?");
// The entry's fields in EntryTexts().
enum Alan { kYon, kTutar, kTip, kIskonto, kKasa, kTarih, kReferans, kNot, kKasasizAlan, kMaas, kFaiz, kAlanSayisi };
// Captions for the sign of the balance, since ShowBalance prints the figure itself without one.
const QString kAlacakli = QStringLiteral("BAKİYE (ALACAKLI)");
const QString kBorclu = QStringLiteral("BAKİYE (BORÇLU)");

// Gives the receipt a dash for an account detail that is empty or only blanks; other text passes
// through untrimmed.
QString orDash(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

// Builds one tick box in the first column of the given row. The red text is a separate label
// beside it, because a style on the box would colour its whole caption; a null red leaves the
// label out.
QCheckBox* flag(QWidget* parent, const char* name, const char* text, const char* red, QGridLayout* grid, int row)
{
    auto box = ui::makeControl<QCheckBox>(parent, QString::fromLatin1(name));
    box->setText(QString::fromUtf8(text));
    grid->addWidget(box, row, 0);
    if (red) {
        auto label = new QLabel(QString::fromUtf8(red), parent);
        label->setStyleSheet(QStringLiteral("color: red"));
        grid->addWidget(label, row, 1);
    }
    return box;
}

} // namespace

// Maps the name of an opening screen to the function that refreshes it. The table is a local
// static, created at the first call, so an entry can be registered at any time, even during static
// initialisation. Callers get the table itself and change it directly.
std::map<QString, std::function<void()>>& frmOdemeTahsilatKayit::KaynakYenileyiciler()
{
    static std::map<QString, std::function<void()>> table;
    return table;
}

frmOdemeTahsilatKayit::frmOdemeTahsilatKayit() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("ÖDEME / TAHSİLAT KAYDI EKRANI"));
    setWindowTitle(QStringLiteral("ÖDEME / TAHSİLAT KAYDI"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    ToolBar = CreateScreenToolbar(this);

    // The account.
    auto cari = new QGroupBox(QStringLiteral("CARİ HESAP BİLGİLERİ"), this);
    auto cg = new QGridLayout(cari);
    // 0 is the account code, 1 the amount, 2 the discount and 3 the reference, which may run to
    // 200 characters. The note is a separate multi-line box, although its control name continues
    // this series.
    for (int i = 0; i < 4; ++i) {
        txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
        txtFields[i]->setMaxLength(i == 3 ? 200 : 30);
    }
    txtFields[0]->setParent(cari);
    ui::readNumbers(txtFields[1], ui::NumberKind::Amount);
    ui::readNumbers(txtFields[2], ui::NumberKind::Amount);
    // The discount carries no sign; the amount does (a negative one is stored as typed).
    ui::setUnsigned(txtFields[2]);
    dbcListe[0] = ui::makeControl<data::DataCombo>(cari, ui::controlName(QStringLiteral("dbcListe"), 0));
    dbcListe[1] = ui::makeControl<data::DataCombo>(cari, ui::controlName(QStringLiteral("dbcListe"), 1));
    // The account's address and numbers give way to the screen's size: elided, never widening it.
    lblAdres = ui::makeControl<ui::ElidedLabel>(cari, ui::controlName(QStringLiteral("lblEtiket"), 8));
    lblBakiyeBaslik = ui::makeControl<QLabel>(cari, ui::controlName(QStringLiteral("lblEtiket"), 12));
    lblBakiyeBaslik->setText(QStringLiteral("BAKİYE"));
    lblBakiye = ui::makeControl<QLabel>(cari, ui::controlName(QStringLiteral("lblEtiket"), 4));
    QFont big = lblBakiye->font();
    big.setPointSize(12);
    big.setBold(true);
    lblBakiye->setFont(big);
    lblBakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBakiye->setText(QStringLiteral("0,00"));
    lblTelefon = ui::makeControl<ui::ElidedLabel>(cari, ui::controlName(QStringLiteral("lblEtiket"), 1));
    lblMobil = ui::makeControl<ui::ElidedLabel>(cari, ui::controlName(QStringLiteral("lblEtiket"), 2));
    cg->addWidget(new QLabel(QStringLiteral("CARİ HES. KODU"), cari), 0, 0);
    cg->addWidget(txtFields[0], 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("CARİ HESAP ADI"), cari), 1, 0);
    cg->addWidget(dbcListe[1], 1, 1, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("YETKİLİ KİŞİ"), cari), 2, 0);
    cg->addWidget(dbcListe[0], 2, 1, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("ADRESİ"), cari), 3, 0);
    cg->addWidget(lblAdres, 3, 1, 1, 3);
    cg->addWidget(lblBakiyeBaslik, 0, 2);
    cg->addWidget(lblBakiye, 0, 3);
    cg->addWidget(new QLabel(QStringLiteral("TELEFON"), cari), 4, 0);
    cg->addWidget(lblTelefon, 4, 1);
    cg->addWidget(new QLabel(QStringLiteral("MOBİL"), cari), 4, 2);
    cg->addWidget(lblMobil, 4, 3);

    // The movement.
    auto hareket = new QGroupBox(QStringLiteral("ÖDEME / TAHSİLAT BİLGİLERİ"), this);
    auto hg = new QGridLayout(hareket);
    optCikis[0] = ui::makeControl<QRadioButton>(hareket, ui::controlName(QStringLiteral("optCikis"), 0));
    optCikis[0]->setText(QStringLiteral("&TAHSİLAT"));
    optCikis[1] = ui::makeControl<QRadioButton>(hareket, ui::controlName(QStringLiteral("optCikis"), 1));
    optCikis[1]->setText(QStringLiteral("&ÖDEME"));
    optCikis[0]->setChecked(true);
    txtFields[1]->setParent(hareket);
    txtFields[2]->setParent(hareket);
    txtFields[3]->setParent(hareket);
    cmbTipi = ui::makeControl<QComboBox>(hareket, ui::controlName(QStringLiteral("cmbText"), 1));
    dbcKasa = ui::makeControl<data::DataCombo>(hareket, ui::controlName(QStringLiteral("dbcText"), 0));
    mskTarih = ui::makeControl<QLineEdit>(hareket, ui::controlName(QStringLiteral("mskText"), 0));
    mskTarih->setInputMask(QStringLiteral("99.99.9999"));
    txtNot = ui::makeControl<QPlainTextEdit>(hareket, ui::controlName(QStringLiteral("txtFields"), 5));
    ui::setMaxLength(txtNot, 200);
    txtNot->setTabChangesFocus(true);
    txtNot->setMaximumHeight(60);
    auto direction = new QHBoxLayout;
    direction->addWidget(optCikis[0]);
    direction->addWidget(optCikis[1]);
    hg->addWidget(new QLabel(QStringLiteral("İŞLEM YÖNÜ"), hareket), 0, 0);
    hg->addLayout(direction, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("İŞLEM TUTARI"), hareket), 1, 0);
    hg->addWidget(txtFields[1], 1, 1);
    hg->addWidget(new QLabel(QStringLiteral("ÖDEME TİPİ"), hareket), 1, 2);
    hg->addWidget(cmbTipi, 1, 3);
    hg->addWidget(new QLabel(QStringLiteral("İSKONTO TUTARI"), hareket), 2, 0);
    hg->addWidget(txtFields[2], 2, 1);
    hg->addWidget(new QLabel(QStringLiteral("KASA ADI"), hareket), 2, 2);
    hg->addWidget(dbcKasa, 2, 3);
    hg->addWidget(new QLabel(QStringLiteral("İŞLEM TARİHİ"), hareket), 3, 0);
    hg->addWidget(mskTarih, 3, 1);
    hg->addWidget(new QLabel(QStringLiteral("REFERANS KODU"), hareket), 3, 2);
    hg->addWidget(txtFields[3], 3, 3);
    hg->addWidget(new QLabel(QStringLiteral("AÇIKLAMA"), hareket), 4, 0);
    hg->addWidget(txtNot, 4, 1, 1, 3);
    auto flags = new QGridLayout;
    chkKasasiz = flag(hareket, "chkKasasiz", "&BU İŞLEM BİR ", "KASASIZ İŞLEMDİR", flags, 0);
    chkMaas = flag(hareket, "chkMaas", "B&U İŞLEM BİR ", "MAAŞ İŞLEMİDİR", flags, 1);
    chkFaiz = flag(hareket, "chkFaiz", "&BU İŞLE&M BİR ", "VADE FARKI İŞLEMİDİR", flags, 2);
    chkYazici = flag(hareket, "chkYazici", "T&AHSİLAT / TEDİYE MAKBUZU KES", nullptr, flags, 3);
    hg->addLayout(flags, 5, 0, 1, 4);

    // The panels are numbered from 1. These texts hold until ShowTotals writes the loaded
    // account's figures.
    Bar = new ui::PanelBar(3, this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setPanelText(1, QStringLiteral("ÖDEME : 0,00"));
    Bar->setPanelText(2, QStringLiteral("TAHSİLAT : 0,00"));
    Bar->setPanelText(3, QStringLiteral("FARK : 0,00"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(cari);
    layout->addWidget(hareket, 1);
    layout->addWidget(Bar);
    // The movement's boxes are read a column at a time: the amounts and the date on the left,
    // then the type, the cash box and the reference on the right.
    setFieldOrder({txtFields[0], dbcListe[1], dbcListe[0], optCikis[0], optCikis[1], txtFields[1], txtFields[2], mskTarih, cmbTipi,
                   dbcKasa, txtFields[3]});
    setFixedSize(Twips(10080), Twips(7800));

    // The index ties each list to its column: 0 searches Yetkili, 1 searches Adi. Both i and field
    // are captured by value because the handler outlives the loop.
    for (int i = 0; i < 2; ++i) {
        const QString field = i == 0 ? QStringLiteral("Yetkili") : QStringLiteral("Adi");
        connect(dbcListe[i], &data::DataCombo::Click, this, [this, i, field](int) {
            if (!dbcListe[i]->currentText().isEmpty())
                LoadCari(field, dbcListe[i]->currentText());
        });
    }
    // Connected to clicked, which setChecked() does not emit. LoadHareket and ResetEntry can
    // therefore set the tick without touching the note, while a user's click replaces the note:
    // with the fixed text when ticked, with nothing when unticked.
    connect(chkKasasiz, &QCheckBox::clicked, this, [this](bool on) { txtNot->setPlainText(on ? kKasasiz : QString()); });
    // A save anywhere in the program changes the loaded account's figures.
    CariBildirimi::Dinle(this, [this] { return m_cariID; }, [this] {
        ShowTotals();
        ShowBalance();
    });
}

void frmOdemeTahsilatKayit::Form_Load()
{
    cmbTipi->clear();
    // The position in this list doubles as the stored type number: Girdi saves currentIndex() and
    // LoadHareket selects by it. The entries must keep the order of CariHareketTipleri(), and the
    // card type may only follow the first three.
    cmbTipi->addItems(CariHareketTipleri().mid(0, 3));
    const failure::Result<bool> pos = HasPosBankasi(dbAktifFirma);
    if (!pos.ok())
        ShowError(pos.error());
    if (pos.value())
        cmbTipi->addItem(CariHareketTipleri().at(HareketPos));
    // Defaults come first in either mode; a correction is then laid over them.
    ResetEntry();
    if (blnEditMode)
        LoadHareket();
    CenterForm(this, 7);
    ui::NormalPointer();
}

void frmOdemeTahsilatKayit::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmOdemeTahsilatKayit::Form_Unload()
{
    // The refresher is looked up before strOdemeTahsilatKaynak is cleared below, since that name
    // is its key. A name without an entry, or with an empty function, is passed over.
    const auto& refreshers = KaynakYenileyiciler();
    if (const auto it = refreshers.find(strOdemeTahsilatKaynak); it != refreshers.end() && it->second)
        it->second();
    // Left set, the flag would make the next opening for a new entry load the old movement,
    // because Form_Load goes by it.
    blnEditMode = false;
    strOdemeTahsilatKaynak.clear();
    PrepareMainToolbar();
}

void frmOdemeTahsilatKayit::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Kaydet", "separator", "Kapat", "separator"};
}

void frmOdemeTahsilatKayit::ShowError(const QString& description)
{
    failure::show(description);
}

// Brings a stored movement into the screen, whether or not it is loaded yet, and returns false if
// the user prefers to keep the unsaved input. In that case the mode, the record number and the
// source name all stay as they were.
bool frmOdemeTahsilatKayit::LoadPayment(qint32 HareketID, const QString& kaynak)
{
    if (isLoaded() && EntryTexts() != m_shown) {
        ui::NormalPointer();
        if (ui::MsgBox(kGirdiSilinsinMi, ui::Buttons::YesNo, ui::Icon::Question, {}, ui::DefaultNo) != ui::Answer::Yes)
            return false;
    }
    // Set before Load(), because Form_Load reads the mode and the record number to decide whether
    // to fetch the movement. A screen already loaded does not pass through Form_Load again, so the
    // same two steps are run by hand below.
    blnEditMode = true;
    lngRecordNumber = HareketID;
    strOdemeTahsilatKaynak = kaynak;
    if (!isLoaded()) {
        Load();
        return true;
    }
    ResetEntry();
    LoadHareket();
    return true;
}

void frmOdemeTahsilatKayit::OpenPayment(qint32 HareketID, const QString& kaynak, bool modal)
{
    // Read before loading, to tell a screen that was already open from one opened by this call.
    // Only the latter can be shown modally; an open one is just shown again. That also happens
    // when the user declined the change, and the screen then still holds the earlier input.
    const bool open = isVisible();
    LoadPayment(HareketID, kaynak);
    if (modal && !open)
        ShowModal();
    else
        Show();
}

// Takes a snapshot of the movement's boxes as text, so that two states can be compared field by
// field. The account and the receipt tick are not part of it: changing just those does not count
// as unsaved input in LoadPayment.
QStringList frmOdemeTahsilatKayit::EntryTexts() const
{
    const auto tick = [](const QAbstractButton* b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList t(kAlanSayisi);
    // One button is enough, as the two directions exclude each other.
    t[kYon] = tick(optCikis[1]);
    t[kTutar] = txtFields[1]->text();
    t[kTip] = QString::number(cmbTipi->currentIndex());
    t[kIskonto] = txtFields[2]->text();
    t[kKasa] = dbcKasa->currentText();
    t[kTarih] = mskTarih->text();
    t[kReferans] = txtFields[3]->text();
    t[kNot] = txtNot->toPlainText();
    t[kKasasizAlan] = tick(chkKasasiz);
    t[kMaas] = tick(chkMaas);
    t[kFaiz] = tick(chkFaiz);
    return t;
}

// Puts the movement's boxes back to a new entry and refills the lists. The account, the direction
// and the receipt tick are not touched, so after a save the next movement starts with the same
// ones.
void frmOdemeTahsilatKayit::ResetEntry()
{
    const auto fill = [this](data::DataCombo* box, const QString& sql) {
        if (!box->setRowSource(dbAktifFirma, sql))
            ShowError(box->lastError());
    };
    fill(dbcListe[1], QStringLiteral("Select Adi from tblCari where Silindi=False order by Adi"));
    fill(dbcListe[0], QStringLiteral("Select Yetkili from tblCari where Silindi=False order by Yetkili"));
    fill(dbcKasa, QStringLiteral("Select Adi from tblKasa Order by Adi"));
    // The default cash box, else the first one.
    const QString kasa = dbAktifFirma.scalar(QStringLiteral("SELECT Adi FROM tblKasa ORDER BY DefaultKasa DESC, Adi LIMIT 1")).asString();
    dbcKasa->setEditText(kasa);
    cmbTipi->setCurrentIndex(HareketNakit);
    mskTarih->setText(dao::formatDate(QDate::currentDate()));
    txtFields[1]->setText(QStringLiteral("0"));
    txtFields[2]->setText(QStringLiteral("0"));
    txtFields[3]->clear();
    txtNot->clear();
    for (QCheckBox* box : {chkKasasiz, chkMaas, chkFaiz})
        box->setChecked(false);
    // Both belong to a card payment made through the dialog. Without this, the voucher and
    // instalment count of one payment would be carried into the next.
    intTaksitSayisi = 1;
    BekleyenFis = {};
    // Taken last, once the defaults are in place; a snapshot made earlier would report them as
    // user input.
    m_shown = EntryTexts();
}

// Enter in the account code box loads that account. Form_KeyDown and LoadHareket call it with an
// Enter of their own, so the lookup by code goes through one place. Zeroing KeyAscii marks the key
// as used.
void frmOdemeTahsilatKayit::txtFields_KeyPress(int Index, int& KeyAscii)
{
    if (Index != 0 || KeyAscii != KeyEnter || txtFields[0]->text().isEmpty())
        return;
    LoadCari(QStringLiteral("CariID"), txtFields[0]->text());
    KeyAscii = 0;
}

// Finds an account by CariID, Adi or Yetkili and fills the account half from it. One row at most
// is read; if several match, it is the one with the lowest rowid.
void frmOdemeTahsilatKayit::LoadCari(const QString& field, const QString& value)
{
    ui::Hourglass();
    // field is one of three fixed names; the value is bound.
    dao::Query q = dbAktifFirma.query(QStringLiteral("SELECT CariID, Adi, Yetkili, Adres, Telefon, Mobil, Aciklama FROM tblCari "
                                                     "WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(field),
                                      {value});
    // A failed query and an empty result are treated alike: the message appears and the account is
    // cleared. m_cariID has to go too, because Girdi saves under it and not under what the code
    // box shows.
    if (!q.isValid() || !q.next()) {
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("Bu hesap koduna uygun bir kayıt bulunamadı"), ui::Buttons::OK, ui::Icon::Critical);
        m_cariID.clear();
        m_adres.clear();
        m_telefon.clear();
        m_aciklama.clear();
        txtFields[0]->clear();
        dbcListe[1]->setEditText({});
        dbcListe[0]->setEditText({});
        lblAdres->clear();
        lblAdres->setToolTip({});
        lblTelefon->clear();
        lblMobil->clear();
        lblBakiye->setText(QStringLiteral("0,00"));
        lblBakiyeBaslik->setText(kAlacakli);
        txtFields[0]->setFocus();
        return;
    }
    // Set before ShowTotals and ShowBalance, which both read their figures for m_cariID.
    m_cariID = q.value(0).asString();
    m_adres = q.value(3).asString();
    m_telefon = q.value(4).asString();
    m_aciklama = q.value(6).asString();
    // After a search by name, this is what brings the matching code into the box.
    txtFields[0]->setText(m_cariID);
    dbcListe[1]->setEditText(q.value(1).asString());
    dbcListe[0]->setEditText(q.value(2).asString());
    lblAdres->setText(m_adres);
    lblAdres->setToolTip(m_adres);
    lblTelefon->setText(m_telefon);
    lblMobil->setText(q.value(5).asString());
    ShowTotals();
    optCikis[0]->setFocus();
    ShowBalance();
    ui::NormalPointer();
}

void frmOdemeTahsilatKayit::ShowBalance()
{
    // A positive balance is captioned as debit, zero or a negative one as credit, and the figure
    // is shown without its sign: -150 appears as 150 under BAKİYE (ALACAKLI). If the calculation
    // fails, the label keeps its previous content.
    const failure::Result<dao::Currency> result = CalcCariBalance(m_cariID, kAcikBaslangic, kAcikBitis, false);
    if (result.ok()) {
        const dao::Currency bakiye = result.value();
        lblBakiye->setText(dao::formatAmount(bakiye < dao::Currency() ? -bakiye : bakiye, strTutarFormat));
        lblBakiyeBaslik->setText(bakiye > dao::Currency() ? kBorclu : kAlacakli);
    }
}

void frmOdemeTahsilatKayit::ShowTotals()
{
    // On a failed read the panels keep what they show, without a message; this also runs whenever
    // a save elsewhere is announced.
    const failure::Result<OdemeToplamlari> totals = ReadOdemeToplamlari(dbAktifFirma, m_cariID);
    if (!totals.ok())
        return;
    const OdemeToplamlari& t = totals.value();
    // Shown without its sign: payments of 300 against collections of 500 give -200, displayed as
    // 200. Which side is larger can be read from the other two panels.
    const dao::Currency fark = t.Odeme - t.Tahsilat;
    Bar->setPanelText(1, QStringLiteral("ÖDEME : ") + dao::formatAmount(t.Odeme, strTutarFormat));
    Bar->setPanelText(2, QStringLiteral("TAHSİLAT : ") + dao::formatAmount(t.Tahsilat, strTutarFormat));
    Bar->setPanelText(3, QStringLiteral("FARK : ") + dao::formatAmount(fark < dao::Currency() ? -fark : fark, strTutarFormat));
}

void frmOdemeTahsilatKayit::LoadHareket()
{
    // Fetches the movement named by lngRecordNumber and fills the screen from it. If there is
    // none, m_stored stays empty and the defaults set by ResetEntry remain, which Girdi then
    // treats as a new entry.
    const failure::Result<std::optional<KayitliOdeme>> stored = LoadOdeme(dbAktifFirma, lngRecordNumber);
    m_stored = stored.value();
    if (!stored.ok())
        ShowError(stored.error());
    if (!m_stored)
        return;
    const KayitliOdeme& o = *m_stored;
    txtFields[0]->setText(o.CariID);
    // The key goes in by reference and is zeroed there, so it needs a variable of its own.
    int enter = KeyEnter;
    txtFields_KeyPress(0, enter);
    optCikis[o.Cikis ? 1 : 0]->setChecked(true);
    txtFields[1]->setText(dao::formatAmount(o.Miktar, strTutarFormat));
    if (o.Tipi >= 0 && o.Tipi < cmbTipi->count())
        cmbTipi->setCurrentIndex(o.Tipi);
    txtFields[2]->setText(dao::formatAmount(o.Iskonto, strTutarFormat));
    dbcKasa->setEditText(o.KasaAdi);
    mskTarih->setText(dao::formatDate(o.Tarih));
    txtFields[3]->setText(o.BelgeNo);
    chkKasasiz->setChecked(o.Kasasiz);
    chkMaas->setChecked(o.Maas);
    chkFaiz->setChecked(o.VadeFarki);
    txtNot->setPlainText(o.Aciklama);
    // Types above 0 come with document details. They go into the shared pending variables because
    // the document dialog shows the stored values from there and Girdi reads them back from there.
    if (o.Tipi > 0) {
        intBankalarID = qint16(o.Belge.BankalarID);
        strBelgeDurumu = o.Belge.Durumu;
        dtmBelgeVade = o.Belge.Vade;
    }
    // Replaces the snapshot of the defaults with one of the stored movement; Girdi relies on it to
    // tell which boxes were changed.
    m_shown = EntryTexts();
}

// Collects the screen and the pending document into one record. It is called twice per save,
// before the dialog for the checks and after it for the save, so it must not change anything.
OdemeGirdisi frmOdemeTahsilatKayit::Girdi() const
{
    OdemeGirdisi g;
    // 0 stands for a new movement. The mode alone is not enough, as the stored record may not have
    // been found.
    g.HareketID = blnEditMode && m_stored ? m_stored->HareketID : 0;
    g.CariID = m_cariID;
    // Date, amount and discount are passed on even when they do not parse, as an invalid date or
    // an empty optional.
    g.Tarih = dao::parseDate(mskTarih->text());
    g.Miktar = dao::parseAmount(txtFields[1]->text());
    g.Iskonto = dao::parseAmount(txtFields[2]->text());
    g.KasaAdi = dbcKasa->currentText();
    g.Cikis = optCikis[1]->isChecked();
    g.Tipi = qint16(cmbTipi->currentIndex());
    g.Aciklama = txtNot->toPlainText();
    g.BelgeNo = txtFields[3]->text();
    g.Kasasiz = chkKasasiz->isChecked();
    g.VadeFarki = chkFaiz->isChecked();
    g.Maas = chkMaas->isChecked();
    if (g.Tipi == HareketCek || g.Tipi == HareketSenet)
        g.Belge = {dtmBelgeVade, strBelgeDurumu, intBankalarID};
    // The dialog delivers the instalment count and the account date both inside the voucher and in
    // the pending variables; the variables have the last word here.
    if (g.Tipi == HareketPos) {
        g.Pos = BekleyenFis;
        g.Pos.TaksitAdedi = intTaksitSayisi;
        g.Pos.HesapTarihi = dtmBelgeVade;
    }
    if (g.HareketID > 0) {
        // A box left as it was shown keeps the stored value, which its text may only round.
        const QStringList now = EntryTexts();
        // With a two-decimal format, a stored 12,3456 is shown as 12,35. If the box still reads
        // 12,35, 12,3456 is saved again; once the text differs, the typed value counts.
        if (now[kTutar] == m_shown[kTutar])
            g.Miktar = m_stored->Miktar;
        if (now[kIskonto] == m_shown[kIskonto])
            g.Iskonto = m_stored->Iskonto;
        if (now[kReferans] == m_shown[kReferans])
            g.BelgeNo = m_stored->BelgeNo;
        if (now[kNot] == m_shown[kNot])
            g.Aciklama = m_stored->Aciklama;
    }
    return g;
}

void frmOdemeTahsilatKayit::FocusField(OdemeAlani field)
{
    switch (field) {
    case OdemeAlani::Cari:
        txtFields[0]->setFocus();
        break;
    case OdemeAlani::Miktar:
        txtFields[1]->setFocus();
        break;
    case OdemeAlani::Iskonto:
        txtFields[2]->setFocus();
        break;
    case OdemeAlani::Tarih:
        mskTarih->setFocus();
        break;
    // A result that names no box of this screen leaves the focus where it is.
    default:
        break;
    }
}

// F5: the checks, the question, the document dialog for a document kind, the save.
void frmOdemeTahsilatKayit::Kaydet()
{
    // Text that does not parse yields no amount here and passes this test; it reaches CheckOdeme
    // as an empty value.
    const std::optional<dao::Currency> amount = dao::parseAmount(txtFields[1]->text());
    if (amount && amount->isZero()) {
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("İşlem tutarını girmek zorunludur"), ui::Buttons::OK, ui::Icon::Critical);
        txtFields[1]->setFocus();
        return;
    }
    // Checked before the question and the dialog, so the user does not fill in a document for an
    // entry that would be turned down for its account, amount or date.
    if (const OdemeSonucu check = CheckOdeme(dbAktifFirma, Girdi(), false); !check.ok()) {
        ShowError(check.message);
        FocusField(check.field);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Bu bilgileri kaydetmek istediğinize emin misiniz?"), ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    // Cash has no document and goes straight to the save.
    if (cmbTipi->currentIndex() != HareketNakit) {
        frmOdemeTahsilatBelgeKayit* dialog = Screens::get<frmOdemeTahsilatBelgeKayit>();
        // The dialog decides from its mode whether to show the stored document, so mode, voucher
        // number and type are set before it opens. The type counts from 1 there and from 0 in the
        // list: index 2 is handed over as 3.
        dialog->blnEditMode = blnEditMode;
        dialog->lngRecordNumber = blnEditMode && m_stored ? m_stored->PosID : 0;
        dialog->TypeOfDocument = quint8(cmbTipi->currentIndex() + 1);
        dialog->ShowModal();
        // The dialog raises this flag after handing over its values and lowers it on cancelling. A
        // cancelled dialog ends the save with the entry still on the screen.
        if (!blnBelgeOnaylandi) {
            ui::NormalPointer();
            return;
        }
    }
    // After a failed save the entry stays as it is, so it can be corrected and saved again; the
    // boxes are emptied only on success.
    if (!OdemeKaydet())
        return;
    ResetEntry();
    txtFields[0]->setFocus();
    ui::NormalPointer();
}

bool frmOdemeTahsilatKayit::OdemeKaydet()
{
    ui::Hourglass();
    // Built afresh, since the dialog may have written the note, the reference, the amount and the
    // pending document after the first check.
    const OdemeGirdisi g = Girdi();
    const OdemeSonucu r = SaveOdeme(dbAktifFirma, g);
    if (!r.ok()) {
        ShowError(r.message);
        FocusField(r.field);
        return false;
    }
    lngPosID = r.PosID;
    // The approval is good for one save; the next document has to be confirmed again.
    blnBelgeOnaylandi = false;
    // A correction can move the movement to another account, which changes the figures of both.
    // With the account unchanged, it is listed twice.
    QStringList changed{g.CariID};
    if (m_stored && !m_stored->CariID.isEmpty())
        changed << m_stored->CariID;
    CariBildirimi::HareketlerDegisti(changed);
    // A corrected movement is done with: the next entry is a new one.
    blnEditMode = false;
    // Cleared only after the old account has been read from it for the notice above.
    m_stored.reset();
    // Printed before Kaydet calls ResetEntry, because the receipt takes the payment type's name
    // from the list, which the reset puts back to cash.
    if (chkYazici->isChecked())
        PrintReceipt(g);
    return true;
}

// Combines the saved record with the account details kept by LoadCari. The address, telephone and
// description come from the members, so the receipt does not depend on how the labels shorten
// them.
void frmOdemeTahsilatKayit::PrintReceipt(const OdemeGirdisi& g)
{
    MakbuzBilgisi m;
    m.strCariAdi = dbcListe[1]->currentText();
    m.strAdres = orDash(m_adres);
    m.strTelefon = orDash(m_telefon);
    m.dtmTarih = g.Tarih;
    m.strCariAciklama = orDash(m_aciklama);
    m.curTutar = g.Miktar.value_or(dao::Currency());
    m.strAciklama = g.Aciklama;
    m.strOdemeTipi = cmbTipi->currentText();
    m.blnTahsilat = !g.Cikis;
    PrintMakbuz(m);
}

void frmOdemeTahsilatKayit::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        KeyCode = 0;
        // LoadCari moves the focus itself, to the direction buttons or back to the code box, so no
        // Tab is sent in this branch. With an empty code, Enter just moves on.
        if (focusWidget() == txtFields[0] && !txtFields[0]->text().isEmpty()) {
            // KeyCode has already been zeroed to mark the key as used, so the call needs a fresh
            // Enter.
            int key = KeyEnter;
            txtFields_KeyPress(0, key);
        } else {
            SendTab();
        }
        break;
    case KeyF1:
        KeyCode = 0;
        ui::Hourglass();
        // Names this screen as the caller, and has to be set before the modal search starts.
        strKaynakForm = QStringLiteral("frmOdemeTahsilatKayit");
        Screens::get<frmCariBul>()->ShowModal();
        break;
    case KeyF5:
        KeyCode = 0;
        Kaydet();
        break;
    case KeyEscape:
        KeyCode = 0;
        Unload();
        break;
    default:
        break;
    }
}

// Rewrites an amount in the common format. Text that does not parse becomes zero, which for the
// payment amount then meets the zero check in Kaydet.
void frmOdemeTahsilatKayit::TidyAmount(QLineEdit* box)
{
    box->setText(dao::formatAmount(dao::parseAmount(box->text()).value_or(dao::Currency()), strTutarFormat));
}

bool frmOdemeTahsilatKayit::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // The box may be gone when the timer fires (a dialog's box closed with it).
        QTimer::singleShot(0, this, [box = QPointer<QLineEdit>(qobject_cast<QLineEdit*>(watched))] {
            if (box)
                box->selectAll();
        });
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A context menu or a switch to another window takes the focus only for a while; nothing
        // is reformatted or filled in until the user really leaves the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return handled;
        if (watched == txtFields[1] || watched == txtFields[2])
            TidyAmount(static_cast<QLineEdit*>(watched));
        else if (watched == mskTarih && !dao::parseDate(mskTarih->text()).isValid())
            mskTarih->setText(dao::formatDate(QDate::currentDate()));
        // Leaving any line edit or the note restores the fixed text if the tick is set and the
        // note is empty. A note with text of its own is kept.
        const bool textBox = qobject_cast<QLineEdit*>(watched) || watched == txtNot;
        if (textBox && chkKasasiz->isChecked() && txtNot->toPlainText().isEmpty())
            txtNot->setPlainText(kKasasiz);
    }
    return handled;
}
