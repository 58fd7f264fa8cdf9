/*
 * Builds the card for one row of tblBanka on top of CardScreen, which gets the table, its key and
 * the column list. The constructor makes the controls, lays them out and binds them to columns
 * through datBanka, so values pass between row and box without copying code here. The overrides
 * supply what differs for bank accounts: the name check, the delete question, the report and which
 * boxes can be edited. ShowCurrent paints what is not bound, namely the two default flags. The
 * bank name comes from a list read from tblBankalar, filled before the base class loads and again
 * after a save.
 */
#include "cashbank/frmBankaTanitimi.h"

#include "platform/data/Convert.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumberBox.h"
#include "shell/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every field of tblBanka in table order; the titles become the fields' captions once the list is open.
const QList<data::GridColumn> kColumns = {
    {"BankaID", "BankaID"}, {"Adi", "Adi"},           {"Mudur", "Mudur"},           {"Yetkili", "Yetkili"},
    {"HesapNo", "HesapNo"}, {"Adres", "Adres"},       {"Telefon", "Telefon"},       {"Fax", "Fax"},
    {"Aciklama", "Aciklama"}, {"Pos", "Pos"},         {"KesintiOrani", "KesintiOrani"}, {"Gun", "Gun"},
    {"DefaultPos", "DefaultPos"}, {"DefaultBanka", "DefaultBanka"}, {"Silindi", "Silindi"}};

} // namespace

frmBankaTanitimi::frmBankaTanitimi()
    : CardScreen(QStringLiteral("BANKA HESABI TANITIMI"), QStringLiteral("grBanka"), QStringLiteral("datBanka"),
                 {QStringLiteral("tblBanka"), QStringLiteral("BankaID"), kColumns})
{
    // Second names for the list and record source held by the base class, not new objects. They
    // must be set before the bind calls below use datBanka.
    grBanka = m_grid;
    datBanka = m_list;

    dbcListe[0] = ui::makeControl<QComboBox>(this, ui::controlName(QStringLiteral("dbcListe"), 0));
    // The indexes left out, 0, 4 and 7, stay null in txtFields: 4 and 7 are the multi-line boxes
    // made below, which need another type. Code that walks the whole array has to test for null.
    for (int i : {1, 2, 3, 5, 6, 8, 9})
        txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
    txtFields[1]->setMaxLength(90);
    txtFields[2]->setMaxLength(50);
    txtFields[3]->setMaxLength(50);
    txtFields[5]->setMaxLength(20);
    txtFields[6]->setMaxLength(20);
    txtFields[8]->setMaxLength(20);
    txtFields[9]->setMaxLength(20);
    txtAdres = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 4));
    txtAciklama = ui::makeControl<QPlainTextEdit>(this, ui::controlName(QStringLiteral("txtFields"), 7));
    for (QPlainTextEdit* box : {txtAdres, txtAciklama}) {
        ui::setMaxLength(box, 255);
        // Without this, Tab would type a tab character into the text instead of moving to the next
        // field.
        box->setTabChangesFocus(true);
    }
    chkPos = ui::makeControl<QCheckBox>(this, QStringLiteral("chkPos"));
    chkPos->setText(QStringLiteral("BU HESAP POS CİHAZI HESABIDIR"));
    ui::makeControls(chkDefault, this, QStringLiteral("chkDefault"));
    chkDefault[0]->setText(QStringLiteral("VARSAYILAN POS"));
    chkDefault[1]->setText(QStringLiteral("VARSAYILAN BANKA HESABI"));
    ui::makeControls(cmdDefault, this, QStringLiteral("cmdDefault"));
    for (QPushButton* button : cmdDefault) {
        button->setText(QStringLiteral("..."));
        setEnterPresses(button);
    }

    // Two columns: the list of accounts below takes the height that is left.
    auto card = new QGroupBox(QStringLiteral("GENEL BİLGİLER"), this);
    auto columns = new QHBoxLayout(card);
    auto form = new QFormLayout;
    auto name = new QLabel(QStringLiteral("BANKA ADI"), card);
    // 128 is hexadecimal 80; with red in the lowest byte of the colour number that gives red 80,
    // green 00, blue 00.
    name->setStyleSheet(QStringLiteral("color: #800000")); // colour 128
    form->addRow(name, dbcListe[0]);
    form->addRow(QStringLiteral("MÜDÜRÜ"), txtFields[1]);
    form->addRow(QStringLiteral("YETKİLİ KİŞİ"), txtFields[2]);
    form->addRow(QStringLiteral("HESAP NUMARASI"), txtFields[3]);
    form->addRow(QStringLiteral("TELEFON"), txtFields[5]);
    form->addRow(QStringLiteral("FAX"), txtFields[6]);
    auto bankDefault = new QHBoxLayout;
    bankDefault->addWidget(chkDefault[1]);
    bankDefault->addWidget(cmdDefault[1]);
    bankDefault->addStretch(1);
    form->addRow(QString(), bankDefault);
    auto notes = new QFormLayout;
    notes->addRow(QStringLiteral("ADRES"), txtAdres);
    notes->addRow(QStringLiteral("AÇIKLAMA"), txtAciklama);
    notes->addRow(QString(), chkPos);
    fraPos = ui::makeControl<QGroupBox>(card, QStringLiteral("fraPos"));
    auto pos = new QGridLayout(fraPos);
    pos->addWidget(new QLabel(QStringLiteral("KESİNTİ ORANI"), fraPos), 0, 0);
    pos->addWidget(txtFields[8], 0, 1);
    auto posDefault = new QHBoxLayout;
    posDefault->addWidget(chkDefault[0]);
    posDefault->addWidget(cmdDefault[0]);
    posDefault->addStretch(1);
    pos->addLayout(posDefault, 0, 2);
    auto days = new QHBoxLayout;
    days->addWidget(new QLabel(QStringLiteral("PARA, İŞLEMDEN"), fraPos));
    days->addWidget(txtFields[9]);
    days->addWidget(new QLabel(QStringLiteral("GÜN SONRA HESABA GEÇER"), fraPos));
    days->addStretch(1);
    // Row 1 spans all three grid columns, so the long sentence around the days box does not widen
    // the columns of the rate row above.
    pos->addLayout(days, 1, 0, 1, 3);
    notes->addRow(fraPos);
    columns->addLayout(form, 1);
    columns->addLayout(notes, 1);
    LayOut(card, QStringLiteral("BANKA HESABI BİLGİLERİ"));

    // Of the fifteen columns, eleven are bound here. BankaID, DefaultPos, DefaultBanka and Silindi
    // have no bound control; the two default flags are shown by ShowCurrent instead.
    datBanka->bind(dbcListe[0], QStringLiteral("Adi"));
    datBanka->bind(txtFields[1], QStringLiteral("Mudur"));
    datBanka->bind(txtFields[2], QStringLiteral("Yetkili"));
    datBanka->bind(txtFields[3], QStringLiteral("HesapNo"));
    datBanka->bind(txtAdres, QStringLiteral("Adres"));
    datBanka->bind(txtFields[5], QStringLiteral("Telefon"));
    datBanka->bind(txtFields[6], QStringLiteral("Fax"));
    datBanka->bind(txtAciklama, QStringLiteral("Aciklama"));
    datBanka->bind(chkPos, QStringLiteral("Pos"));
    datBanka->bind(txtFields[8], QStringLiteral("KesintiOrani"));
    datBanka->bind(txtFields[9], QStringLiteral("Gun"));
    ui::readNumbers(txtFields[8], ui::NumberKind::Rate);
    ui::readNumbers(txtFields[9], ui::NumberKind::Quantity);

    // The POS frame follows the box, ticked by the user or shown for another account.
    connect(chkPos, &QCheckBox::toggled, fraPos, &QWidget::setEnabled);
    // toggled fires only when the state changes, and a new check box starts unticked, so the
    // starting state of the frame has to be set by hand.
    fraPos->setEnabled(false);
    // Leaving the rate or the days: a text that is no number is cleared.
    for (int i : {8, 9}) {
        // The pointer is copied into the lambda, so each box checks its own text. An empty box is
        // left alone, which lets the rate and the days stay blank.
        QLineEdit* box = txtFields[i];
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (!box->text().isEmpty() && !data::fromText(box->text(), dao::FieldType::Double))
                box->clear();
        });
    }
    // Both buttons share one routine of the base class and differ only in the flag column they
    // name: index 0 is the POS default, index 1 the bank default, as in chkDefault.
    connect(cmdDefault[0], &QPushButton::clicked, this, [this] { MakeDefault(QStringLiteral("DefaultPos")); });
    connect(cmdDefault[1], &QPushButton::clicked, this, [this] { MakeDefault(QStringLiteral("DefaultBanka")); });

    // The flags show which account is proposed first; only their buttons set them.
    for (QCheckBox* flag : chkDefault) {
        // Two steps are needed: no focus keeps the keyboard away and the mouse attribute lets
        // clicks pass through. Disabling the boxes instead would grey them.
        flag->setFocusPolicy(Qt::NoFocus);
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Tab and Enter take the lock switch, then the fields as they are read: the left column down,
    // then the right one.
    setFieldOrder({optLocking[0], optLocking[1], dbcListe[0], txtFields[1], txtFields[2], txtFields[3], txtFields[5], txtFields[6],
                   cmdDefault[1], txtAdres, txtAciklama, chkPos, txtFields[8], cmdDefault[0], txtFields[9]});
}

void frmBankaTanitimi::Form_Load()
{
    // The names go in first, so that the list already holds them when the base class's load step
    // runs.
    ReadBankNames();
    CardScreen::Form_Load();
}

void frmBankaTanitimi::ReadBankNames()
{
    // The text is remembered because clear() below drops the selection; it is found again by name,
    // since its position may change when names are added.
    const QString shown = dbcListe[0]->currentText();
    // The list starts with an empty entry, which stands for no bank chosen; ValidateRecord refuses
    // to save with it.
    QStringList names{QString()};
    dao::Query q = dbAktifFirma.query(QStringLiteral("Select distinct(Adi) from  tblBankalar order by Adi"));
    while (q.next())
        names << q.value(0).asString();
    // Held to the end of the method, so neither clearing, refilling nor reselecting is announced
    // as a change of the bound box.
    const QSignalBlocker quiet(dbcListe[0]);
    dbcListe[0]->clear();
    dbcListe[0]->addItems(names);
    // A name that is no longer in the list gives -1 from findText, which leaves the box with
    // nothing selected.
    dbcListe[0]->setCurrentIndex(dbcListe[0]->findText(shown));
}

QString frmBankaTanitimi::LockSwitchSql() const
{
    return QStringLiteral("Select * from tblBanka order by Adi");
}

QWidget* frmBankaTanitimi::NameField() const
{
    return dbcListe[0];
}

bool frmBankaTanitimi::ValidateRecord()
{
    // Only the bank name is required. The blank first entry and a box with no selection both give
    // an empty text, so both are refused; the focus then goes to the name so it can be chosen.
    if (!dbcListe[0]->currentText().isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Banka Adını belirleyiniz. Aksi taktirde bu kaydı "
                              "yapamazsınız."),
               ui::Buttons::OK, ui::Icon::Critical);
    dbcListe[0]->setFocus();
    return false;
}

QString frmBankaTanitimi::DeleteQuestion() const
{
    return QStringLiteral("Bu Banka Hesabı Kaydını Silmek İstediğinize Emin misiniz ?");
}

void frmBankaTanitimi::Report()
{
    PrintList(QStringLiteral("rptBankaGenel.rpt"));
}

void frmBankaTanitimi::SetEditable(bool on)
{
    // Text boxes become read-only, so their text can still be selected and copied. A combo box and
    // a check box have no such mode and are disabled instead. The POS frame is not touched here:
    // it follows chkPos, so a rate can be typed only when the frame is enabled and its box is not
    // read-only.
    for (QLineEdit* box : txtFields)
        if (box)
            box->setReadOnly(!on);
    txtAdres->setReadOnly(!on);
    txtAciklama->setReadOnly(!on);
    dbcListe[0]->setEnabled(on);
    chkPos->setEnabled(on);
}

void frmBankaTanitimi::ShowCurrent()
{
    // Tested first because the && below then skips reading a value when there is no current row;
    // both flags show unticked in that case.
    const bool row = !Empty() && datBanka->hasCurrent();
    chkDefault[0]->setChecked(row && datBanka->value(QStringLiteral("DefaultPos")).asBool());
    chkDefault[1]->setChecked(row && datBanka->value(QStringLiteral("DefaultBanka")).asBool());
    // Set directly as well, since toggled stays silent when the next account has the same Pos
    // value as the last one.
    fraPos->setEnabled(chkPos->isChecked());
}

void frmBankaTanitimi::AfterSave()
{
    // Reads tblBankalar again, so names added since the last read are offered; ReadBankNames keeps
    // the shown name selected if it still exists.
    ReadBankNames();
}
