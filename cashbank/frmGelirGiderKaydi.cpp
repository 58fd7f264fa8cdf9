/*
 * Records one cash income or expense in tblKasaIslem, or corrects an existing one. The opener sets
 * blnEditMode, lngRecordNumber and strKasaKaynak before showing the screen; Form_Load then runs
 * Prepare, which fills the lists and defaults and lets LoadEntry overwrite them with the entry to
 * correct. m_editing carries that choice on to Save, where 0 means a new row. After a new entry
 * the screen stays open for the next; after a correction it unloads, and Form_Unload resets the
 * edit state and refreshes the cash ledger if that was the opener.
 */
#include "cashbank/frmGelirGiderKaydi.h"

#include "cashbank/FrmKasaIslemListesi.h"
#include "cashbank/frmKasaIslemleri.h"
#include "cashbank/mdlKasa.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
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

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The first two constants index dbcListe, the other three MskEdit; the equal values belong to
// different arrays.
constexpr int kIslem = 0;
constexpr int kKasa = 1;
constexpr int kTarih = 0;
constexpr int kOdeme = 1;
constexpr int kTahsilat = 2;

// An amount box shows its number in the money format; a text that is no number stays as typed.
void formatAmountBox(QLineEdit* box)
{
    if (const std::optional<dao::Currency> value = dao::parseAmount(box->text()))
        box->setText(dao::formatAmount(*value, strTutarFormat));
}

} // namespace

frmGelirGiderKaydi::frmGelirGiderKaydi() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("KASA GELİR GİDER KAYDI"));
    setWindowTitle(QStringLiteral("KASA GELİR GİDER KAYDI"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    ToolBar = CreateScreenToolbar(this);
    ui::makeControls(MskEdit, this, QStringLiteral("MskEdit"));
    // The underscore after the semicolon is the character shown in places not yet filled.
    MskEdit[kTarih]->setInputMask(QStringLiteral("99.99.9999;_"));
    ui::makeControls(dbcListe, this, QStringLiteral("dbcListe"));
    txtAciklama = ui::makeControl<QLineEdit>(this, QStringLiteral("txtAciklama"));
    txtAciklama->setMaxLength(255);
    chkMaliyet = ui::makeControl<QCheckBox>(this, QStringLiteral("chkMaliyet"));
    chkMaliyet->setText(QStringLiteral("&BU İŞLEMİ MALİYETE DAHİL ET"));

    auto frame = new QGroupBox(this);
    auto form = new QFormLayout(frame);
    form->addRow(QStringLiteral("TARİH"), MskEdit[kTarih]);
    form->addRow(QStringLiteral("KASA ADI"), dbcListe[kKasa]);
    form->addRow(QStringLiteral("KASA İŞLEMİ ADI"), dbcListe[kIslem]);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtAciklama);
    form->addRow(QStringLiteral("ÖDEME TUTARI"), MskEdit[kOdeme]);
    form->addRow(QStringLiteral("TAHSİLAT TUTARI"), MskEdit[kTahsilat]);
    form->addRow(QString(), chkMaliyet);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(frame, 1);
    resize(520, 360);

    // All three boxes are watched, but only the two amounts get number entry; the date has its
    // mask.
    for (QLineEdit* box : MskEdit)
        box->installEventFilter(this);
    ui::readNumbers(MskEdit[kOdeme], ui::NumberKind::Amount);
    ui::readNumbers(MskEdit[kTahsilat], ui::NumberKind::Amount);
}

bool frmGelirGiderKaydi::eventFilter(QObject* watched, QEvent* event)
{
    // Amounts are formatted on entering and on leaving, and an empty one stays empty, so an unused
    // payment or collection is not turned into a zero. The date is checked only on leaving, where
    // one that does not parse becomes today's date.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == MskEdit[kOdeme] || watched == MskEdit[kTahsilat]) {
            auto box = static_cast<QLineEdit*>(watched);
            if (!box->text().isEmpty())
                formatAmountBox(box);
        } else if (watched == MskEdit[kTarih] && event->type() == QEvent::FocusOut) {
            if (!dao::parseDate(MskEdit[kTarih]->text()).isValid())
                MskEdit[kTarih]->setText(dao::formatDate(QDate::currentDate()));
        }
    }
    return Screen::eventFilter(watched, event);
}

void frmGelirGiderKaydi::Form_Load()
{
    CenterForm(this, 7);
    Prepare();
    ui::NormalPointer();
}

void frmGelirGiderKaydi::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmGelirGiderKaydi::Form_Unload()
{
    // The opener's settings are dropped, so the next opening starts as a new entry unless they are
    // set again.
    blnEditMode = false;
    m_editing = 0;
    // Tested before the name is cleared on the next line; the result is kept for the refresh
    // below.
    const bool fromLedger = strKasaKaynak == QLatin1String("frmKasaIslemleri");
    strKasaKaynak.clear();
    if (fromLedger) {
        frmKasaIslemleri* ledger = Screens::get<frmKasaIslemleri>();
        // Loaded before its data is read again, so the ledger shows the entry as it now stands.
        ledger->Load();
        ledger->SuckDatas();
    }
    PrepareMainToolbar();
}

void frmGelirGiderKaydi::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Kasa Islemleri", "separator", "Kaydet", "separator", "Kapat"};
}

void frmGelirGiderKaydi::ShowError(const QString& description)
{
    failure::show(description);
}

void frmGelirGiderKaydi::Prepare()
{
    MskEdit[kTarih]->setText(dao::formatDate(QDate::currentDate()));
    // The operation names offered are those already used in tblKasaIslem, each once; there is no
    // separate table of names. If either list fails, the method stops before the defaults and
    // LoadEntry.
    if (!dbcListe[kIslem]->setRowSource(dbAktifFirma, QStringLiteral("Select distinct(Islem) from tblKasaIslem order by Islem"))
        || !dbcListe[kKasa]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi from tblKasa order by Adi"))) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    dbcListe[kIslem]->setEditText(QString());
    // The default cash box is proposed; without one the box stays empty.
    dbcListe[kKasa]->setEditText(dbAktifFirma.scalar(QStringLiteral("Select Adi from tblKasa where DefaultKasa order by Adi")).asString());
    // Must come last: for a correction it replaces the date and cash box proposed above with those
    // of the entry.
    LoadEntry();
}

void frmGelirGiderKaydi::LoadEntry()
{
    // Cleared first, so an earlier correction does not carry over when the screen is loaded for a
    // new entry.
    m_editing = 0;
    if (!blnEditMode)
        return;
    // The left join keeps the entry even when its KasaID matches no cash box; an inner join would
    // make such an entry look missing.
    dao::Query q = dbAktifFirma.query(QStringLiteral("Select i.Tarih, i.Islem, i.Aciklama, i.Gelir, i.Gider, i.Maliyet, k.Adi "
                                                     "from tblKasaIslem as i left join tblKasa as k on k.KasaID = i.KasaID "
                                                     "where i.KasaIslemID = ?"),
                                      {lngRecordNumber});
    if (!q.isValid()) {
        ShowError(q.lastError());
        return;
    }
    // A missing entry leaves the fields as for a new one, and its save fails.
    m_editing = lngRecordNumber;
    if (!q.next())
        return;
    // The positions follow the select list: 3 is Gelir and goes to the collection box, 4 is Gider
    // and goes to the payment box. Changing the select means changing these numbers.
    MskEdit[kTarih]->setText(dao::formatDate(q.value(0).asDate()));
    dbcListe[kIslem]->setEditText(q.value(1).asString());
    txtAciklama->setText(q.value(2).asString());
    MskEdit[kTahsilat]->setText(dao::formatAmount(q.value(3).asCurrency(), strTutarFormat));
    MskEdit[kOdeme]->setText(dao::formatAmount(q.value(4).asCurrency(), strTutarFormat));
    chkMaliyet->setChecked(q.value(5).asBool());
    dbcListe[kKasa]->setEditText(q.value(6).asString());
}

void frmGelirGiderKaydi::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        // Enter moves on like Tab; the zeroed code, together with Form_KeyPress, marks the key as
        // used.
        SendTab();
        KeyCode = 0;
        break;
    case KeyF1:
        // Names this screen as the caller before the list of cash operations is shown.
        strKaynakForm = QStringLiteral("frmGelirGiderKaydi");
        Screens::get<FrmKasaIslemListesi>()->Show();
        break;
    case KeyF5:
        Save();
        break;
    case KeyEscape:
        // Leaves without saving; Form_Unload still runs the ledger refresh when the ledger opened
        // the screen.
        Unload();
        break;
    default:
        break;
    }
}

void frmGelirGiderKaydi::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmGelirGiderKaydi::Save()
{
    KasaIslemInput in;
    in.Tarih = dao::parseDate(MskEdit[kTarih]->text());
    in.KasaAdi = dbcListe[kKasa]->currentText();
    in.Islem = dbcListe[kIslem]->currentText();
    in.Aciklama = txtAciklama->text();
    in.Odeme = MskEdit[kOdeme]->text();
    in.Tahsilat = MskEdit[kTahsilat]->text();
    in.Maliyet = chkMaliyet->isChecked();
    // Taken from m_editing, not lngRecordNumber, so the save applies to the entry LoadEntry last
    // took up, even if the opener's field has changed since.
    in.KasaIslemID = m_editing;
    ui::Hourglass();
    const KasaIslemResult r = SaveKasaIslem(dbAktifFirma, in);
    // The normal pointer is back before any of the messages below can appear.
    ui::NormalPointer();
    // A refused entry keeps its fields. The focus goes to the payment box if that was the reason
    // and to the operation name for any other field; the cast gives both branches the common type
    // QWidget.
    if (r.kind == KasaIslemResult::Refused) {
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Critical);
        (r.field == KasaIslemField::Odeme ? static_cast<QWidget*>(MskEdit[kOdeme]) : dbcListe[kIslem])->setFocus();
        return;
    }
    if (txtAciklama->text().isEmpty())
        txtAciklama->setText(QStringLiteral("-"));
    if (r.kind == KasaIslemResult::Failed) {
        ShowError(r.message);
        return;
    }
    // The date and the cash box are kept on purpose of the flow: several entries for the same day
    // and cash box can be typed in a row.
    dbcListe[kIslem]->setEditText(QString());
    txtAciklama->clear();
    MskEdit[kOdeme]->clear();
    MskEdit[kTahsilat]->clear();
    chkMaliyet->setChecked(false);
    // The list comes from tblKasaIslem itself, so a name used for the first time in this save can
    // be offered from now on.
    dbcListe[kIslem]->refresh();
    dbcListe[kIslem]->setFocus();
    // A correction is finished after one save, while a new entry leaves the screen open.
    if (m_editing != 0)
        Unload();
}
