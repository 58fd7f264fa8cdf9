/*
 * Records a new warehouse transfer or corrects a stored one: date, source, target, stock item,
 * quantity and note. blnEditMode and lngRecordNumber decide whether PrepareTransfer leaves a blank
 * entry or LoadFromLedger fills it from the ledger's rows, and whether the save carries a transfer
 * number. A change in a list leads to ShowAvailability, which turns the chosen names into ids and
 * shows what the source warehouse holds. SaveTransfer hands the names themselves to
 * SaveDepoTransfer and acts on the kind of result it gets back. After a successful save the screen
 * prepares itself for the next entry instead of closing.
 */
#include "stock/frmDepoTransfer.h"

#include "platform/dao/Dates.h"
#include "platform/data/Convert.h"
#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmStokBul.h"
#include "stock/mdlStok.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Positions in dbcListe and the values GetListeID takes as its Index. The hand-back in frmStokBul
// writes the chosen item to dbcListe[1] by number, so kStock has to stay 1 unless that line
// changes too.
constexpr int kTarget = 0;
constexpr int kStock = 1;
constexpr int kSource = 2;

// The value of Tag that makes Form_Unload reload the ledger.
const char* const kLedger = "frmDepoDefteri";

} // namespace

// Builds and arranges the controls without reading data; the lists get their rows in
// PrepareTransfer, which Form_Load calls. The form shows source before target although their
// positions in dbcListe are 2 and 0, so code must go by the constants and not by the order on
// screen.
frmDepoTransfer::frmDepoTransfer() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("YENİ DEPO TRANSFERİ"));
    setWindowTitle(QStringLiteral("DEPO TRANSFERİ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    Toolbar = CreateScreenToolbar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    mskTarih = ui::makeControl<QLineEdit>(this, QStringLiteral("mskTarih"));
    mskTarih->setInputMask(QStringLiteral("99.99.9999"));
    for (int i = 0; i < 3; ++i)
        dbcListe[i] = ui::makeControl<data::DataCombo>(this, ui::controlName(QStringLiteral("dbcListe"), i));
    txtMiktar = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 1));
    txtMiktar->setMaxLength(20);
    ui::readNumbers(txtMiktar, ui::NumberKind::Quantity);
    txtNote = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    ui::setMaxLength(txtNote, 250);
    // Tab leaves the note for the next field instead of putting a tab character into the text.
    txtNote->setTabChangesFocus(true);
    sbBar = new ui::PanelBar(2, this);
    sbBar->setObjectName(QStringLiteral("sbBar"));

    auto frame = new QGroupBox(QStringLiteral("TRANSFER DETAYI"), this);
    auto form = new QFormLayout(frame);
    form->addRow(QStringLiteral("İŞLEM TARİH"), mskTarih);
    form->addRow(QStringLiteral("KAYNAK DEPO ADI"), dbcListe[kSource]);
    form->addRow(QStringLiteral("HEDEF DEPO ADI"), dbcListe[kTarget]);
    form->addRow(QStringLiteral("İLAÇ ADI"), dbcListe[kStock]);
    form->addRow(QStringLiteral("İŞLEM MİKTARI"), txtMiktar);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtNote);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(Toolbar);
    layout->addWidget(frame, 1);
    layout->addWidget(sbBar);
    resize(560, 420);

    // Change and Click lead to the same slot, so the availability follows the list however its
    // text came about. The target is connected as well, although ShowAvailability reads only the
    // item and the source.
    for (data::DataCombo* list : dbcListe) {
        connect(list, &data::DataCombo::Change, this, &frmDepoTransfer::ShowAvailability);
        connect(list, &data::DataCombo::Click, this, &frmDepoTransfer::ShowAvailability);
    }
}

void frmDepoTransfer::Form_Load()
{
    CenterForm(this, 7);
    PrepareTransfer();
}

void frmDepoTransfer::Form_Activate()
{
    ShowLocalToolbar(this, Toolbar);
}

// Closing from the ledger reads the ledger again, so that it lists what was saved here. The edit
// mode and the number are cleared so that they cannot turn a later new entry on this object into a
// correction; an opener that wants a correction sets them again.
void frmDepoTransfer::Form_Unload()
{
    if (Tag == QLatin1String(kLedger)) {
        frmDepoDefteri* ledger = Screens::get<frmDepoDefteri>();
        ledger->Load();
        ledger->PrepareSQL();
    }
    blnEditMode = false;
    lngRecordNumber = 0;
    PrepareMainToolbar();
}

void frmDepoTransfer::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Stok Bul", "separator", "Kaydet", "separator", "Kapat"};
}

void frmDepoTransfer::ShowError(const QString& description)
{
    failure::show(description);
}

// Sets the row sources anew on each call, which also runs after a save. The texts of the three
// lists are not among the fields reset here: SaveTransfer counts on them when it calls
// ShowAvailability afterwards. LoadFromLedger comes last because it overwrites the defaults set
// above it.
void frmDepoTransfer::PrepareTransfer()
{
    dbcListe[kSource]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi From tblDepo order by Adi"));
    dbcListe[kTarget]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi From tblDepo order by Adi"));
    dbcListe[kStock]->setRowSource(dbAktifFirma, QStringLiteral("Select Adi From tblStok order by Adi"));
    mskTarih->setText(dao::formatDate(QDate::currentDate()));
    txtMiktar->setText(QStringLiteral("0,00"));
    txtNote->clear();
    if (blnEditMode)
        LoadFromLedger();
}

// Shows the transfer being corrected as the ledger lists it.
void frmDepoTransfer::LoadFromLedger()
{
    // Without an open ledger there is no row to copy, and the defaults from PrepareTransfer stay.
    frmDepoDefteri* ledger = Screens::find<frmDepoDefteri>();
    if (!ledger)
        return;
    const data::RecordSource* rows = ledger->datDefter;
    const int id = rows->fieldIndex(QStringLiteral("IslemID"));
    // Searches the ledger's rows one by one for the transfer number and stops at the first match.
    // If no row carries the number, the defaults stay in the fields.
    for (int row = 0; row < rows->recordCount(); ++row) {
        if (rows->valueAt(row, id).asLong() != lngRecordNumber)
            continue;
        // Looks a column up by its name in the matching row, so the order of the ledger's columns
        // does not matter here.
        const auto field = [&](const char* name) { return rows->valueAt(row, rows->fieldIndex(QString::fromLatin1(name))); };
        mskTarih->setText(dao::formatDate(field("Tarih").asDate()));
        dbcListe[kSource]->setEditText(field("KaynakDepo").asString());
        dbcListe[kTarget]->setEditText(field("HedefDepo").asString());
        dbcListe[kStock]->setEditText(field("Adi").asString());
        txtMiktar->setText(dao::formatAmount(field("Miktar").asCurrency(), strTutarFormat));
        txtNote->setPlainText(field("Aciklama").asString());
        return;
    }
}

void frmDepoTransfer::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        // A zero marks the key as used up, so Enter only moves to the next field.
        KeyCode = 0;
        break;
    case KeyEscape:
        Unload();
        break;
    case KeyF2:
        OpenFinder();
        break;
    case KeyF5:
        SaveTransfer();
        break;
    default:
        break;
    }
}

// Opens the stock finder for the item list. strKaynakForm must be set before ShowModal, because
// the finder looks up by that name where the chosen row goes; for this screen it writes the item's
// name into dbcListe[kStock].
void frmDepoTransfer::OpenFinder()
{
    ui::Hourglass();
    strKaynakForm = QStringLiteral("frmDepoTransfer");
    Screens::get<frmStokBul>()->ShowModal();
}

// Answers with text for both kinds of id, because a StokID is text while a DepoID is a number. A
// warehouse with id 7 comes back as "7", and ShowAvailability turns it into the number again. A
// failed lookup is shown to the user before "0" is returned.
QString frmDepoTransfer::GetListeID(int Index)
{
    const QString name = dbcListe[Index]->currentText();
    if (name.isEmpty())
        return QStringLiteral("0");
    if (Index == kStock) {
        const failure::Result<QString> stok = GetStokID(dbAktifFirma, name);
        if (!stok.ok()) {
            ShowError(stok.error());
            return QStringLiteral("0");
        }
        return stok.value();
    }
    const failure::Result<qint32> depo = GetDepoID(dbAktifFirma, name);
    if (!depo.ok()) {
        ShowError(depo.error());
        return QStringLiteral("0");
    }
    return QString::number(depo.value());
}

// Needs an item and a source; while one of them is empty the panels keep their texts. They also
// stay as they are when the quantity cannot be read, after the error has been shown.
void frmDepoTransfer::ShowAvailability()
{
    if (dbcListe[kStock]->currentText().isEmpty() || dbcListe[kSource]->currentText().isEmpty())
        return;
    const failure::Result<dao::Currency> net =
        GetDepoNet(dbAktifFirma, GetListeID(kStock), qint16(GetListeID(kSource).toInt()));
    if (!net.ok()) {
        ShowError(net.error());
        return;
    }
    // Panels are counted from 1, unlike the lists.
    sbBar->setPanelText(1, dbcListe[kStock]->currentText());
    sbBar->setPanelText(2, dao::formatAmount(net.value(), strTutarFormat));
}

// The message box is closed before the focus moves, so the cursor ends up in the field the message
// is about.
bool frmDepoTransfer::Refuse(const QString& message, QWidget* focus)
{
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Critical);
    focus->setFocus();
    return false;
}

void frmDepoTransfer::SaveTransfer()
{
    DepoTransferInput t;
    t.StokAdi = dbcListe[kStock]->currentText();
    t.KaynakDepo = dbcListe[kSource]->currentText();
    t.HedefDepo = dbcListe[kTarget]->currentText();
    // Quantity and date are parsed here without a check of their own. SaveDepoTransfer judges them
    // and answers BadValue for one it cannot use.
    t.Miktar = dao::parseAmount(txtMiktar->text());
    t.Tarih = dao::parseDate(mskTarih->text());
    t.Aciklama = txtNote->toPlainText();
    // Number 0 stands for a new transfer.
    t.IslemID = blnEditMode ? lngRecordNumber : 0;
    // A correction must still name a transfer; the handed-over number is never 0 then.
    if (blnEditMode && t.IslemID == 0) {
        ShowError(QStringLiteral("Düzeltilecek depo transferi bulunamadı."));
        return;
    }

    ui::Hourglass();
    const TransferResult result = SaveDepoTransfer(dbAktifFirma, t);
    switch (result.kind) {
    case TransferResult::Refused: {
        ui::NormalPointer();
        // Fields other than item, source and target lead to the quantity box. The casts give the
        // branches one common type, which the conditional operator needs for pointers to different
        // widget classes.
        QWidget* focus = result.field == TransferField::Stock ? static_cast<QWidget*>(dbcListe[kStock])
            : result.field == TransferField::Source           ? static_cast<QWidget*>(dbcListe[kSource])
            : result.field == TransferField::Target           ? static_cast<QWidget*>(dbcListe[kTarget])
                                                              : static_cast<QWidget*>(txtMiktar);
        Refuse(result.message, focus);
        return;
    }
    case TransferResult::BadValue:
        ShowError(data::conversionError(result.field == TransferField::Date ? QStringLiteral("Tarih") : QStringLiteral("Miktar")));
        return;
    case TransferResult::Failed:
        ShowError(result.message);
        return;
    case TransferResult::Saved:
        break;
    }
    // Edit mode has to end before PrepareTransfer; otherwise that call would load the corrected
    // transfer from the ledger again, and the next save would correct it once more.
    blnEditMode = false;
    PrepareTransfer();
    ShowAvailability(); // the source now holds less
    ui::NormalPointer();
    ui::MsgBox(QStringLiteral("Yapılan devir kaydedildi."), ui::Buttons::OK, ui::Icon::Information);
}

// Puts today's date in place of a text that parseDate does not accept, such as a half-filled mask.
void frmDepoTransfer::TidyDate()
{
    if (!dao::parseDate(mskTarih->text()).isValid())
        mskTarih->setText(dao::formatDate(QDate::currentDate()));
}

// Rewrites the quantity in the common amount format; a text that cannot be read becomes the
// default Currency value.
void frmDepoTransfer::TidyQuantity()
{
    txtMiktar->setText(dao::formatAmount(dao::parseAmount(txtMiktar->text()).value_or(dao::Currency()), strTutarFormat));
}

bool frmDepoTransfer::eventFilter(QObject* watched, QEvent* event)
{
    // The base class sees the event first and its answer is returned unchanged, so the selecting
    // and tidying below never swallow an event.
    const bool handled = Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, this, [this, watched] {
            if (watched == txtNote)
                txtNote->selectAll();
            else if (auto box = qobject_cast<QLineEdit*>(watched))
                box->selectAll();
        });
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu or switching to another window also takes the focus away. The
        // user is not done with the field then, so a half-typed date or quantity is left as it is.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == mskTarih)
                TidyDate();
            else if (watched == txtMiktar)
                TidyQuantity();
        }
    }
    return handled;
}
