/*
 * Sets up the card screen for warehouses: a list of tblDepo beside the fields of the current
 * record. CardScreen is given the table, key and columns and creates the grid and record source;
 * this class adds the controls, binds them to fields and overrides the steps that differ, such as
 * the name check, the delete question and the report. The default flag takes its own path:
 * ShowCurrent displays it and a button changes it through MakeDefault.
 */
#include "stock/frmDepoTanitimi.h"

#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Grid columns: every field of tblDepo in table order; the titles become the fields' captions once the list is open.
const QList<data::GridColumn> kColumns = {{"DepoID", "DepoID"},   {"Adi", "Adi"},   {"Yetkili", "Yetkili"},
                                          {"Adres", "Adres"},     {"Aciklama", "Aciklama"}, {"Arac", "Arac"},
                                          {"DefaultDepo", "DefaultDepo"}, {"Silindi", "Silindi"}};

} // namespace

frmDepoTanitimi::frmDepoTanitimi()
    : CardScreen(QStringLiteral("DEPO TANITIMI"), QStringLiteral("grDepo"), QStringLiteral("datDepo"),
                 {QStringLiteral("tblDepo"), QStringLiteral("DepoID"), kColumns})
{
    // Other names for the grid and record source that the base constructor has already made, not
    // second objects.
    grDepo = m_grid;
    datDepo = m_list;
    // 1 is the position of Adi in kColumns, counted from zero, and must follow if the columns are
    // reordered.
    ui::ColumnFit::of(grDepo)->setSubjectColumns({1}); // warehouses are told apart by name
    ui::setWindowButtons(this, ui::MaximiseButton);

    txtFields[0] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 0));
    txtFields[2] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), 2));
    // The address and note boxes carry the control names txtFields 1 and 13 but are members of
    // their own, being multi-line; the txtFields array is filled here at 0 and 2.
    txtAdres = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 1));
    txtNote = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 13));
    txtFields[0]->setMaxLength(50);
    txtFields[2]->setMaxLength(50);
    ui::setMaxLength(txtAdres, 255);
    ui::setMaxLength(txtNote, 255);
    // In a multi-line box Tab would otherwise insert a tab character instead of moving to the next
    // field.
    txtAdres->setTabChangesFocus(true);
    txtNote->setTabChangesFocus(true);
    chkArac = ui::makeControl<QCheckBox>(this, QStringLiteral("chkArac"));
    chkArac->setText(QStringLiteral("ARAÇ"));
    chkDefault = ui::makeControl<QCheckBox>(this, QStringLiteral("chkDefault"));
    chkDefault->setText(QStringLiteral("VARSAYILAN DEPO"));
    cmdDefault = ui::makeControl<QPushButton>(this, QStringLiteral("cmdDefault"));
    cmdDefault->setText(QStringLiteral("..."));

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
    LayOut(card, QStringLiteral("DEPO BİLGİLERİ"));

    datDepo->bind(txtFields[0], QStringLiteral("Adi"));
    datDepo->bind(txtFields[2], QStringLiteral("Yetkili"));
    datDepo->bind(txtAdres, QStringLiteral("Adres"));
    datDepo->bind(txtNote, QStringLiteral("Aciklama"));
    // chkArac is bound like the text boxes, but chkDefault is not: it shows DefaultDepo through
    // ShowCurrent.
    datDepo->bind(chkArac, QStringLiteral("Arac"));
    connect(cmdDefault, &QPushButton::clicked, this, [this] { MakeDefault(QStringLiteral("DefaultDepo")); });
}

QWidget* frmDepoTanitimi::NameField() const
{
    return txtFields[0];
}

// False means the record lacks a name; the user is told so and the focus goes back to the name
// box.
bool frmDepoTanitimi::ValidateRecord()
{
    if (!txtFields[0]->text().isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Depo Adını belirleyiniz. Aksi taktirde bu kaydı "
                              "yapamazsınız."),
               ui::Buttons::OK, ui::Icon::Critical);
    txtFields[0]->setFocus();
    return false;
}

QString frmDepoTanitimi::DeleteQuestion() const
{
    return QStringLiteral("Bu Depo Kaydını Silmek İstediğinize Emin misiniz ?");
}

void frmDepoTanitimi::Report()
{
    PrintList(QStringLiteral("rptDepoGenel.rpt"));
}

// Text boxes become read-only rather than disabled, so their text can still be selected and
// copied. A check box has no read-only state, hence setEnabled.
void frmDepoTanitimi::SetEditable(bool on)
{
    for (QLineEdit* box : {txtFields[0], txtFields[2]})
        box->setReadOnly(!on);
    txtAdres->setReadOnly(!on);
    txtNote->setReadOnly(!on);
    chkArac->setEnabled(on);
}

void frmDepoTanitimi::ShowCurrent()
{
    // Empty() is tested first, so no value is read without a current record, and the box is
    // unticked when the list has none.
    chkDefault->setChecked(!Empty() && datDepo->value(QStringLiteral("DefaultDepo")).asBool());
}
