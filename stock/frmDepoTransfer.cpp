#include "stock/frmDepoTransfer.h"

#include "platform/dao/Dates.h"
#include "platform/data/Convert.h"
#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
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

constexpr int kTarget = 0;
constexpr int kStock = 1;
constexpr int kSource = 2;

const char* const kLedger = "frmDepoDefteri";

} // namespace

frmDepoTransfer::frmDepoTransfer() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("YENİ DEPO TRANSFERİ"));
    setWindowTitle(QStringLiteral("DEPO TRANSFERİ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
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
    txtNote = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    ui::setMaxLength(txtNote, 250);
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
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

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
    frmDepoDefteri* ledger = Screens::find<frmDepoDefteri>();
    if (!ledger)
        return;
    const data::RecordSource* rows = ledger->datDefter;
    const int id = rows->fieldIndex(QStringLiteral("IslemID"));
    for (int row = 0; row < rows->recordCount(); ++row) {
        if (rows->valueAt(row, id).asLong() != lngRecordNumber)
            continue;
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

void frmDepoTransfer::OpenFinder()
{
    ui::Hourglass();
    strKaynakForm = QStringLiteral("frmDepoTransfer");
    Screens::get<frmStokBul>()->ShowModal();
}

QString frmDepoTransfer::GetListeID(int Index)
{
    const QString name = dbcListe[Index]->currentText();
    if (name.isEmpty())
        return QStringLiteral("0");
    try {
        return Index == kStock ? GetStokID(name) : QString::number(GetDepoID(name));
    } catch (const LookupError& e) {
        ShowError(QString::fromUtf8(e.what()));
        return QStringLiteral("0");
    }
}

// What the warehouse holds of the item by its goods documents; nullopt after a shown error.
std::optional<dao::Currency> frmDepoTransfer::OnHand(const QString& StokID, const QString& DepoID)
{
    const dao::Recordset rs = GetDepoStock(StokID, qint16(DepoID.toInt()));
    if (!rs.isOpen()) {
        ShowError(dbAktifFirma.lastError());
        return std::nullopt;
    }
    return rs.recordCount() > 0 ? dao::Currency::fromDouble(rs.value(QStringLiteral("Net")).asDouble()) : dao::Currency();
}

void frmDepoTransfer::ShowAvailability()
{
    if (dbcListe[kStock]->currentText().isEmpty() || dbcListe[kSource]->currentText().isEmpty())
        return;
    const std::optional<dao::Currency> net = OnHand(GetListeID(kStock), GetListeID(kSource));
    if (!net)
        return;
    sbBar->setPanelText(1, dbcListe[kStock]->currentText());
    sbBar->setPanelText(2, dao::formatAmount(*net, strTutarFormat));
}

bool frmDepoTransfer::Refuse(const QString& message, QWidget* focus)
{
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Critical);
    focus->setFocus();
    return false;
}

void frmDepoTransfer::SaveTransfer()
{
    const QString stock = dbcListe[kStock]->currentText();
    const QString source = dbcListe[kSource]->currentText();
    const QString target = dbcListe[kTarget]->currentText();
    if (stock.isEmpty()) {
        Refuse(QStringLiteral("Stok adını seçmeden işleminizi kaydedemezsiniz."), dbcListe[kStock]);
        return;
    }
    if (source.isEmpty()) {
        Refuse(QStringLiteral("Kaynak depoyu seçmeden işleminizi kaydedemezsiniz."), dbcListe[kSource]);
        return;
    }
    if (target.isEmpty()) {
        Refuse(QStringLiteral("Hedef depoyu seçmeden işleminizi kaydedemezsiniz."), dbcListe[kTarget]);
        return;
    }
    const std::optional<dao::Currency> quantity = dao::parseAmount(txtMiktar->text());
    if (!quantity) {
        ShowError(data::conversionError(QStringLiteral("Miktar")));
        return;
    }
    if (quantity->raw() <= 0) {
        Refuse(QStringLiteral("İşlem miktarını belirlemeden işleminizi kaydedemezsiniz."), txtMiktar);
        return;
    }
    if (source == target) {
        Refuse(QStringLiteral("Kaynak depo ile hedef depo aynı olamaz."), dbcListe[kTarget]);
        return;
    }
    // Names that match no row are refused, never stored as id 0.
    const QString stokId = GetListeID(kStock);
    if (!Found(stokId)) {
        Refuse(stock + QStringLiteral(" adında bir stok kaydı bulunmamaktadır. Transfer gerçekleştirilemez."), dbcListe[kStock]);
        return;
    }
    const QString sourceId = GetListeID(kSource);
    if (!Found(sourceId)) {
        Refuse(source + QStringLiteral(" adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez."), dbcListe[kSource]);
        return;
    }
    const QString targetId = GetListeID(kTarget);
    if (!Found(targetId)) {
        Refuse(target + QStringLiteral(" adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez."), dbcListe[kTarget]);
        return;
    }
    const std::optional<dao::Currency> net = OnHand(stokId, sourceId);
    if (!net)
        return;
    if (net->raw() < quantity->raw()) {
        Refuse(stock + QStringLiteral(" stoğundan ") + source
                   + QStringLiteral(" deposunda istenen miktarda bulunmamaktadır. Transfer gerçekleştirilemez."),
               txtMiktar);
        return;
    }
    const QDate date = dao::parseDate(mskTarih->text());
    if (!date.isValid()) {
        ShowError(data::conversionError(QStringLiteral("Tarih")));
        return;
    }

    ui::Hourglass();
    // A correction writes only into the transfer handed over, found again by its number.
    rstDepoIslem = dbAktifFirma.openRecordset(QStringLiteral("Select * from tblDepoIslem where IslemID=?"),
                                              dao::Database::Dynaset, {blnEditMode ? lngRecordNumber : 0});
    if (!rstDepoIslem.isOpen()) {
        ShowError(rstDepoIslem.lastError());
        return;
    }
    if (blnEditMode && rstDepoIslem.recordCount() == 0) {
        ShowError(QStringLiteral("Düzeltilecek depo transferi bulunamadı."));
        return;
    }
    const bool ok = (blnEditMode ? rstDepoIslem.edit() : rstDepoIslem.addNew())
        && rstDepoIslem.setValue(QStringLiteral("Tarih"), date)
        && rstDepoIslem.setValue(QStringLiteral("KaynakDepoID"), sourceId.toInt())
        && rstDepoIslem.setValue(QStringLiteral("HedefDepoID"), targetId.toInt())
        && rstDepoIslem.setValue(QStringLiteral("StokID"), stokId)
        && rstDepoIslem.setValue(QStringLiteral("Miktar"), QVariant::fromValue(*quantity))
        && rstDepoIslem.setValue(QStringLiteral("Aciklama"), txtNote->toPlainText()) && rstDepoIslem.update();
    if (!ok) {
        const QString error = rstDepoIslem.lastError();
        rstDepoIslem.cancelUpdate();
        ShowError(error);
        return;
    }
    blnEditMode = false;
    PrepareTransfer();
    ui::NormalPointer();
    ui::MsgBox(QStringLiteral("Yapılan devir kaydedildi."), ui::Buttons::OK, ui::Icon::Information);
}

void frmDepoTransfer::TidyDate()
{
    if (!dao::parseDate(mskTarih->text()).isValid())
        mskTarih->setText(dao::formatDate(QDate::currentDate()));
}

void frmDepoTransfer::TidyQuantity()
{
    txtMiktar->setText(dao::formatAmount(dao::parseAmount(txtMiktar->text()).value_or(dao::Currency()), strTutarFormat));
}

bool frmDepoTransfer::eventFilter(QObject* watched, QEvent* event)
{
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
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == mskTarih)
                TidyDate();
            else if (watched == txtMiktar)
                TidyQuantity();
        }
    }
    return handled;
}
