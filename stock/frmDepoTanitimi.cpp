#include "stock/frmDepoTanitimi.h"
#include "stock/mdlStok.h"

#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Grid columns: every field of tblDepo in table order.
const QList<data::GridColumn> kColumns = {{"DepoID", "DepoID"},   {"Adi", "Adi"},   {"Yetkili", "Yetkili"},
                                          {"Adres", "Adres"},     {"Aciklama", "Aciklama"}, {"Arac", "Arac"},
                                          {"DefaultDepo", "DefaultDepo"}, {"Silindi", "Silindi"}};
const QStringList kTextFields = {"Adi", "Yetkili", "Adres", "Aciklama"};
// The last two columns keep their field names as titles.
constexpr int kCaptionedColumns = 6;

const QString kLockMessage = QStringLiteral("Bu işlemi yapabilmeniz için önce kayıt kilidini açmanız gerekmektedir.");

} // namespace

frmDepoTanitimi::frmDepoTanitimi() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("DEPO TANITIMI"));
    setWindowTitle(QStringLiteral("DEPO TANITIMI"));
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    datDepo = new data::RecordSource(this);

    txtFields[0] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    txtFields[2] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 2));
    txtAdres = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 1));
    txtNote = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 13));
    txtFields[0]->setMaxLength(50);
    txtFields[2]->setMaxLength(50);
    ui::setMaxLength(txtAdres, 255);
    ui::setMaxLength(txtNote, 255);
    chkArac = ui::makeControl<QCheckBox>(this, QStringLiteral("chkArac"));
    chkArac->setText(QStringLiteral("ARAÇ"));
    chkDefault = ui::makeControl<QCheckBox>(this, QStringLiteral("chkDefault"));
    chkDefault->setText(QStringLiteral("VARSAYILAN DEPO"));
    cmdDefault = ui::makeControl<QPushButton>(this, QStringLiteral("cmdDefault"));
    cmdDefault->setText(QStringLiteral("..."));
    cmdDefault->setFixedWidth(30);
    ui::makeControls(optLocking, this, QStringLiteral("optLocking"));
    optLocking[0]->setText(QStringLiteral("Kayıtları &Kilitle"));
    optLocking[1]->setText(QStringLiteral("Kayıt &Değişikliklerine izin Ver"));
    optLocking[0]->setChecked(true);
    pcbLocking = ui::makeControl<QLabel>(this, QStringLiteral("pcbLocking"));
    grDepo = ui::makeControl<data::DataGrid>(this, QStringLiteral("grDepo"));
    grDepo->setSource(datDepo);
    grDepo->setColumns(kColumns);

    // Layout: header band, toolbar, lock options, the card, the grid at the bottom.
    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20); // 300 twips
    auto locks = new QHBoxLayout;
    locks->addStretch(1);
    locks->addWidget(optLocking[0]);
    locks->addWidget(optLocking[1]);
    locks->addWidget(pcbLocking);
    locks->addSpacing(20);
    auto card = new QGroupBox(QStringLiteral("GENEL BİLGİLER"), this);
    auto form = new QFormLayout(card);
    form->addRow(QStringLiteral("DEPO ADI"), txtFields[0]);
    form->addRow(QStringLiteral("YETKİLİ KİŞİ"), txtFields[2]);
    form->addRow(QStringLiteral("ADRESİ"), txtAdres);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtNote);
    auto flags = new QHBoxLayout;
    flags->addWidget(chkArac);
    flags->addWidget(chkDefault);
    flags->addWidget(cmdDefault);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    auto list = new QGroupBox(QStringLiteral("DEPO BİLGİLERİ"), this);
    auto listLayout = new QVBoxLayout(list);
    listLayout->addWidget(grDepo);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addLayout(locks);
    layout->addWidget(card);
    layout->addWidget(list, 1);

    datDepo->bind(txtFields[0], QStringLiteral("Adi"));
    datDepo->bind(txtFields[2], QStringLiteral("Yetkili"));
    datDepo->bind(txtAdres, QStringLiteral("Adres"));
    datDepo->bind(txtNote, QStringLiteral("Aciklama"));
    datDepo->bind(chkArac, QStringLiteral("Arac"));
    datDepo->bind(chkDefault, QStringLiteral("DefaultDepo"));
    connect(datDepo, &data::RecordSource::Reposition, this, &frmDepoTanitimi::datDepo_Reposition);
    connect(grDepo, &data::DataGrid::HeadClick, this, &frmDepoTanitimi::grDepo_HeadClick);
    connect(cmdDefault, &QPushButton::clicked, this, &frmDepoTanitimi::cmdDefault_Click);
    for (int i = 0; i < 2; ++i)
        connect(optLocking[i], &QRadioButton::clicked, this, [this, i] { optLocking_Click(i); });

    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(100);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        datDepo_Reposition();
        for (int i = 0; i < kCaptionedColumns; ++i) {
            const QString caption = dbAktifFirma.fieldCaption(QStringLiteral("tblDepo"), kColumns[i].field);
            if (!caption.isEmpty())
                grDepo->gridModel()->setHeader(i, caption);
        }
        ui::NormalPointer();
    });
}

void frmDepoTanitimi::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    Reload();
    ShowLockPicture();
    if (QWidget* box = FrmAnaMenu::instance()->pcbToolBar)
        box->hide();
    m_startTimer->start();
}

void frmDepoTanitimi::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmDepoTanitimi::Form_Unload()
{
    PrepareMainToolbar();
}

void frmDepoTanitimi::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Yeni Kayit", "separator", "Sil", "separator", "Kaydet",
                                 "separator", "Suz", "separator", "Rapor", "separator", "Tum Kayitlar",
                                 "separator", "Detay", "separator", "Kapat"};
}

void frmDepoTanitimi::ShowError(const QString& description)
{
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

bool frmDepoTanitimi::Adding() const
{
    return datDepo->editMode() == data::RecordSource::EditAdd;
}

bool frmDepoTanitimi::Empty() const
{
    return datDepo->recordCount() == 0;
}

bool frmDepoTanitimi::RefuseWhileLocked()
{
    if (m_unlocked)
        return false;
    ui::MsgBox(kLockMessage, ui::Buttons::OK, ui::Icon::Exclamation);
    return true;
}

// Opens the list with the filter and the sort, updatable only while unlocked.
bool frmDepoTanitimi::Reload()
{
    QString sql = QStringLiteral("Select * from tblDepo");
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" where ") + m_filter;
    if (!m_sort.isEmpty())
        sql += QStringLiteral(" order by ") + m_sort + (kTextFields.contains(m_sort, Qt::CaseInsensitive) ? QStringLiteral(" collate TURKISH") : QString());
    m_listSql = sql;
    const bool ok = datDepo->open(dbAktifFirma, sql, m_unlocked ? dao::Database::Dynaset : dao::Database::Snapshot);
    if (!ok)
        ShowError(datDepo->lastError());
    // While locked the fields only show the current warehouse.
    for (QLineEdit* box : {txtFields[0], txtFields[2]})
        box->setReadOnly(!m_unlocked);
    txtAdres->setReadOnly(!m_unlocked);
    txtNote->setReadOnly(!m_unlocked);
    chkArac->setEnabled(m_unlocked);
    chkDefault->setEnabled(m_unlocked);
    return ok;
}

void frmDepoTanitimi::datDepo_Reposition()
{
    if (!Empty() && datDepo->hasCurrent())
        lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(datDepo->absolutePosition() + 1).arg(datDepo->recordCount()));
}

void frmDepoTanitimi::ShowLockPicture()
{
    const QString file = AppPath() + (m_unlocked ? QStringLiteral("/UnLocked.ico") : QStringLiteral("/Locked.ico"));
    pcbLocking->setPixmap(QPixmap(file));
}

void frmDepoTanitimi::optLocking_Click(int Index)
{
    ui::Hourglass();
    if (Adding())
        datDepo->cancelUpdate();
    m_unlocked = Index == 1;
    Reload();
    ShowLockPicture();
    ui::NormalPointer();
}

void frmDepoTanitimi::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEnter:
        SendTab();
        KeyCode = 0;
        break;
    case KeyF3:
        NewWarehouse();
        break;
    case KeyF4:
        if (!(Shift & ShiftMask))
            Delete();
        break;
    case KeyF5:
        Save();
        break;
    case KeyF7:
        if (grDepo->hasFocus() && !Empty())
            FilterByCell();
        break;
    case KeyF9:
        PrintList();
        break;
    case KeyF10:
        m_filter.clear();
        m_sort = QStringLiteral("adi");
        Reload();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void frmDepoTanitimi::NewWarehouse()
{
    if (RefuseWhileLocked())
        return;
    if (!Adding() && !datDepo->addNew()) {
        ShowError(datDepo->lastError());
        return;
    }
    txtFields[0]->setFocus();
}

void frmDepoTanitimi::Save()
{
    if (RefuseWhileLocked())
        return;
    if (Empty() && !Adding()) {
        ui::MsgBox(QStringLiteral("Yeni bir kayıt yapmak için öncek 'YENİ KAYIT (F3)' tuşuna tıklamalısınız veya da klavyeden F3 "
                                  "tuşuna basmalısınız. Aksi taktirde kayıt yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        Unload();
        return;
    }
    if (txtFields[0]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Depo Adını belirleyiniz. Aksi taktirde bu kaydı "
                                  "yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        txtFields[0]->setFocus();
        return;
    }
    if (!datDepo->edit() || !datDepo->update())
        ShowError(datDepo->lastError());
}

void frmDepoTanitimi::Delete()
{
    if (RefuseWhileLocked() || Empty() || Adding())
        return;
    const qint64 id = datDepo->value(QStringLiteral("DepoID")).asLong();
    if (id == 1)
        return;
    if (ui::MsgBox(QStringLiteral("Bu Depo Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo, ui::Icon::Critical)
        != ui::Answer::Yes)
        return;
    datDepo->cancelUpdate();
    dao::QueryDef genel = dbAktifFirma.queryDef(QStringLiteral("Genel"));
    if (!genel.setSql(QStringLiteral("Delete from tblDepo where DepoID=%1").arg(id)) || !genel.execute()) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    Reload();
}

void frmDepoTanitimi::cmdDefault_Click()
{
    if (RefuseWhileLocked() || Empty() || Adding())
        return;
    if (!datDepo->update()) { // a pending change of the current warehouse first
        ShowError(datDepo->lastError());
        return;
    }
    QString error;
    if (!SetDefaultDepo(dbAktifFirma, datDepo->value(QStringLiteral("DepoID")).asLong(), &error)) {
        ShowError(error);
        return;
    }
    m_sort = QStringLiteral("Adi");
    Reload();
}

// Narrows the list to the rows whose field of the grid's current column equals the current cell.
void frmDepoTanitimi::FilterByCell()
{
    const QString field = grDepo->columnField(grDepo->Col());
    const int f = datDepo->fieldIndex(field);
    if (f < 0)
        return;
    const dao::Value v = datDepo->value(field);
    QString condition;
    switch (datDepo->fieldType(f)) {
    case dao::FieldType::Text:
    case dao::FieldType::Memo:
    case dao::FieldType::Date:
        condition = v.isNull() ? field + QStringLiteral(" is null") : field + '=' + dao::quote(v.asString());
        break;
    case dao::FieldType::YesNo:
        condition = field + (v.asBool() ? QStringLiteral("=True") : QStringLiteral("=False"));
        break;
    default:
        condition = v.isNull() ? field + QStringLiteral(" is null") : field + '=' + QString::number(v.asDouble(), 'g', 15);
        break;
    }
    m_filter = m_filter.isEmpty() ? condition : m_filter + QStringLiteral(" and ") + condition;
    Reload();
}

void frmDepoTanitimi::grDepo_HeadClick(int ColIndex)
{
    const QString field = grDepo->columnField(ColIndex);
    if (field.isEmpty())
        return;
    m_sort = field;
    Reload();
}

void frmDepoTanitimi::PrintList()
{
    QString criteria;
    if (!m_filter.isEmpty())
        criteria = QStringLiteral("SÜZME : ") + m_filter + ' ';
    if (!m_sort.isEmpty())
        criteria += QStringLiteral("SIRALAMA : ") + m_sort;
    try {
        RunReport(QStringLiteral("rptDepoGenel.rpt"), {{QStringLiteral("Criteria"), criteria}}, m_listSql);
    } catch (const LookupError& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    ui::NormalPointer();
}
