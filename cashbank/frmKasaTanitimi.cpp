/*
 * Supplies the cash box details to the general card screen: the table and its key, the input
 * fields, the checks and the texts. CardScreen owns the list and the grid and calls the overrides
 * here; the fields are bound to the list, so moving to another record refills them. The default
 * flag is the exception: it is not bound, and ShowCurrent sets its check box from the current
 * record.
 */
#include "cashbank/frmKasaTanitimi.h"

#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Every field of tblKasa in table order; the titles become the fields' captions once the list is open.
const QList<data::GridColumn> kColumns = {{"KasaID", "KasaID"},           {"Adi", "Adi"},
                                          {"Yetkili", "Yetkili"},         {"Aciklama", "Aciklama"},
                                          {"DefaultKasa", "DefaultKasa"}, {"Silindi", "Silindi"}};

} // namespace

frmKasaTanitimi::frmKasaTanitimi()
    : CardScreen(QStringLiteral("KASA HESABI TANITIMI"), QStringLiteral("grKasa"), QStringLiteral("datKasa"),
                 {QStringLiteral("tblKasa"), QStringLiteral("KasaID"), kColumns})
{
    // Second names for the list and grid made by the base class. They point to the same objects,
    // so they are usable only after the base constructor has run and must not be deleted here.
    grKasa = m_grid;
    datKasa = m_list;

    // Only places 0 and 2 are filled. Place 1 stays null, so a loop over txtFields has to test
    // each pointer.
    txtFields[0] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    txtFields[2] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 2));
    txtFields[0]->setMaxLength(50);
    txtFields[2]->setMaxLength(50);
    txtAciklama = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 13));
    ui::setMaxLength(txtAciklama, 255);
    // Tab moves to the next field instead of putting a tab character into the text.
    txtAciklama->setTabChangesFocus(true);
    chkDefault = ui::makeControl<QCheckBox>(this, QStringLiteral("chkDefault"));
    chkDefault->setText(QStringLiteral("VARSAYILAN KASA HESABI"));
    cmdDefault = ui::makeControl<QPushButton>(this, QStringLiteral("cmdDefault"));
    cmdDefault->setText(QStringLiteral("..."));

    auto card = new QGroupBox(QStringLiteral("GENEL BİLGİLER"), this);
    auto form = new QFormLayout(card);
    auto name = new QLabel(QStringLiteral("KASA ADI"), card);
    // In a colour number the lowest byte is red: 128 is hex 80 there, with green and blue 0, which
    // is #800000 in a style sheet.
    name->setStyleSheet(QStringLiteral("color: #800000")); // colour 128
    form->addRow(name, txtFields[0]);
    form->addRow(QStringLiteral("YETKİLİ KİŞİ"), txtFields[2]);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtAciklama);
    auto flags = new QHBoxLayout;
    flags->addWidget(chkDefault);
    flags->addWidget(cmdDefault);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    LayOut(card, QStringLiteral("KASA HESABI BİLGİLERİ"));

    datKasa->bind(txtFields[0], QStringLiteral("Adi"));
    datKasa->bind(txtFields[2], QStringLiteral("Yetkili"));
    datKasa->bind(txtAciklama, QStringLiteral("Aciklama"));
    // The button hands the field name to the base class, which does the change of the default
    // record.
    connect(cmdDefault, &QPushButton::clicked, this, [this] { MakeDefault(QStringLiteral("DefaultKasa")); });
}

QString frmKasaTanitimi::LockSwitchSql() const
{
    return QStringLiteral("Select * from tblKasa order by Adi");
}

QWidget* frmKasaTanitimi::NameField() const
{
    return txtFields[0];
}

// Refuses a record whose name is empty, then puts the cursor into the name field so the user can
// go on typing there.
bool frmKasaTanitimi::ValidateRecord()
{
    if (!txtFields[0]->text().isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Kasa Adını belirleyiniz. Aksi taktirde bu kaydı "
                              "yapamazsınız."),
               ui::Buttons::OK, ui::Icon::Critical);
    txtFields[0]->setFocus();
    return false;
}

QString frmKasaTanitimi::DeleteQuestion() const
{
    return QStringLiteral("Bu Kasa Hesabı Kaydını Silmek İstediğinize Emin misiniz ?");
}

void frmKasaTanitimi::SetEditable(bool on)
{
    txtFields[0]->setReadOnly(!on);
    txtFields[2]->setReadOnly(!on);
    txtAciklama->setReadOnly(!on);
}

void frmKasaTanitimi::ShowCurrent()
{
    // The value is read only when the list has rows and a current one; otherwise the box is simply
    // unchecked.
    chkDefault->setChecked(!Empty() && datKasa->hasCurrent() && datKasa->value(QStringLiteral("DefaultKasa")).asBool());
}
