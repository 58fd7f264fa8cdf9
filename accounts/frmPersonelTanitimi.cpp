/*
 * Edits one staff member's working details in a small dialog and hands them back through the
 * global udtPersonel. Form_Load takes the account code from the open account card and, when that
 * account has stored details, fills the boxes from udtPersonel. While the salary is typed,
 * FormatSalary regroups its digits. cmdTamam_Click checks the salary and the entry date before it
 * writes to udtPersonel; cancelling or Escape closes the window without touching it.
 */
#include "accounts/frmPersonelTanitimi.h"

#include "accounts/frmCariTanitimi.h"
#include "platform/dao/Currency.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

PersonelBilgisi udtPersonel;

namespace {

// The input mask leaves its dots in text(): an untouched box reads as "..", not as an empty
// string, so callers judge by whether the date is valid.
QDate maskedDate(const QLineEdit* box)
{
    return dao::parseDate(box->text());
}

QString maskedText(const QDate& d)
{
    return d.isValid() ? dao::formatDate(d) : QString();
}

} // namespace

frmPersonelTanitimi::frmPersonelTanitimi() : Screen(ScreenKind::TopLevel)
{
    setWindowTitle(QStringLiteral(" "));
    // These flags give a title bar without a close button; the way out is one of the two buttons
    // or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    Label31->setText(QStringLiteral("PERSONEL ÇALIŞMA BİLGİLERİ"));

    dbcListe[0] = ui::makeControl<data::DataCombo>(this, ui::controlName(QStringLiteral("dbcListe"), 0));
    // Places 1, 3 and 4 of the array get no control and stay null, so a loop over txtFields must
    // test the pointer.
    for (int i : {0, 2, 5}) {
        txtFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("txtFields"), i));
        txtFields[i]->setMaxLength(20);
    }
    for (int i = 0; i < 2; ++i) {
        mskFields[i] = ui::makeControl<QLineEdit>(this, ui::controlName(QStringLiteral("mskFields"), i));
        mskFields[i]->setInputMask(QStringLiteral("00.00.0000;_"));
    }
    cmdIptal = ui::makeControl<QPushButton>(this, QStringLiteral("cmdIptal"));
    cmdIptal->setText(QStringLiteral("&İptal"));
    cmdTamam = ui::makeControl<QPushButton>(this, QStringLiteral("cmdTamam"));
    cmdTamam->setText(QStringLiteral("&Tamam"));

    auto form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    auto salaryRow = new QHBoxLayout;
    salaryRow->addWidget(txtFields[5], 1);
    salaryRow->addWidget(new QLabel(QStringLiteral("SATIŞ PİRİMİ %"), this));
    txtFields[0]->setFixedWidth(60);
    salaryRow->addWidget(txtFields[0]);
    form->addRow(QStringLiteral("GÖREVİ"), dbcListe[0]);
    form->addRow(QStringLiteral("MAAŞI"), salaryRow);
    form->addRow(QStringLiteral("GİRİŞ TARİHİ"), mskFields[0]);
    form->addRow(QStringLiteral("ÇIKIŞ TARİHİ"), mskFields[1]);
    txtFields[2]->setMinimumHeight(60);
    form->addRow(QStringLiteral("AÇIKLAMA"), txtFields[2]);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdIptal);
    buttons->addWidget(cmdTamam);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(420, 300);

    txtFields[5]->installEventFilter(this);
    ui::readNumbers(txtFields[5], ui::NumberKind::Amount);
    ui::readNumbers(txtFields[0], ui::NumberKind::Rate);
    // textEdited fires for the user's typing and not for setText, so FormatSalary can rewrite the
    // box without calling itself.
    connect(txtFields[5], &QLineEdit::textEdited, this, &frmPersonelTanitimi::FormatSalary);
    connect(cmdIptal, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdTamam, &QPushButton::clicked, this, &frmPersonelTanitimi::cmdTamam_Click);
}

void frmPersonelTanitimi::Form_Load()
{
    const frmCariTanitimi* card = Screens::find<frmCariTanitimi>();
    const QString code = card ? card->txtFields[0]->text() : QString();
    dbcListe[0]->setRowSource(dbAktifFirma, QStringLiteral("Select distinct(Gorevi) from tblPersonel order by Gorevi"));
    // Only an account with stored details shows them; the boxes of any other stay empty.
    const failure::Result<std::optional<PersonelBilgisi>> stored = LoadPersonel(dbAktifFirma, code);
    if (!stored.ok())
        failure::show(stored.error());
    // The loaded record serves as a yes or no here: the values shown come from udtPersonel, which
    // has to hold this account's details by now.
    if (stored.value()) {
        dbcListe[0]->setEditText(udtPersonel.Gorevi);
        // Rounded to whole lira before the integer division, which would cut the fraction off:
        // 1250.60 shows as 1251, not 1250.
        txtFields[5]->setText(QString::number(qint64(udtPersonel.Maasi.rounded(0).raw() / dao::Currency::Scale)));
        // QString::number writes a decimal point whatever the locale; with the comma put in, 2.5
        // shows as 2,5.
        txtFields[0]->setText(QString::number(udtPersonel.Pirimi).replace(QLatin1Char('.'), QLatin1Char(',')));
        mskFields[0]->setText(maskedText(udtPersonel.GirisTarihi));
        mskFields[1]->setText(maskedText(udtPersonel.CikisTarihi));
        txtFields[2]->setText(udtPersonel.Aciklama);
    }
    CenterForm(this, 2);
}

void frmPersonelTanitimi::Form_Activate()
{
    ui::NormalPointer();
}

bool frmPersonelTanitimi::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = Screen::eventFilter(watched, event);
    // The zero timer puts the work off until the event loop runs again, after a click that gave
    // the focus has placed its cursor. With this as its context, the call is dropped if the window
    // is destroyed first.
    if (watched == txtFields[5] && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, [this] {
            txtFields[5]->selectAll();
            FormatSalary();
        });
    return handled;
}

// "#,#0": whole lira grouped by thousands; a text that is no number stays as typed.
void frmPersonelTanitimi::FormatSalary()
{
    QLineEdit* box = txtFields[5];
    const std::optional<dao::Currency> value = dao::parseAmount(box->text());
    if (!value)
        return;
    const bool selected = box->hasSelectedText() && box->selectedText() == box->text();
    // The next keystroke parses the text grouped here, so parseAmount has to accept the separators
    // that formatAmount writes.
    box->setText(dao::formatAmount(*value, QStringLiteral("#,##0")));
    if (!selected)
        box->end(false);
}

// Enter moves on as Tab does; Escape leaves as cmdIptal does, with udtPersonel unchanged. For both
// keys the caller's own variable is set to 0.
void frmPersonelTanitimi::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyEscape) {
        KeyCode = 0;
        Unload();
    } else if (KeyCode == KeyEnter) {
        KeyCode = 0;
        SendTab();
    }
}

void frmPersonelTanitimi::cmdTamam_Click()
{
    if (dbcListe[0]->currentText().trimmed().isEmpty())
        dbcListe[0]->setEditText(QStringLiteral("-"));
    const std::optional<dao::Currency> maas = dao::parseAmount(txtFields[5]->text());
    if (!maas) {
        ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Personel Maaşını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        txtFields[5]->setFocus();
        return;
    }
    const QDate giris = maskedDate(mskFields[0]);
    // The pay sum in mdlCalculatings.cpp multiplies the days since the entry date by the salary
    // and divides by 30: 45 days at 3000 give 4500. Without an entry date it comes to 0.
    if (!giris.isValid()) {
        ui::MsgBox(QStringLiteral("Şu an ki bilgileri kaydetmek istiyorsanız, Personel Giriş Tarihini belirleyiniz. Aksi taktirde bu kaydı yapamazsınız."),
                   ui::Buttons::OK, ui::Icon::Critical);
        mskFields[0]->setFocus();
        return;
    }
    if (txtFields[2]->text().isEmpty())
        txtFields[2]->setText(QStringLiteral("-"));
    // Both checks have passed, and no early return follows, so the shared record is not left half
    // written by a refused input.
    udtPersonel.Gorevi = dbcListe[0]->currentText();
    udtPersonel.Maasi = *maas;
    // The commission as money (four decimals); an empty box or one that is no number counts as 0.
    udtPersonel.Pirimi = dao::parseAmount(txtFields[0]->text()).value_or(dao::Currency()).toDouble();
    udtPersonel.GirisTarihi = giris;
    if (const QDate cikis = maskedDate(mskFields[1]); cikis.isValid())
        udtPersonel.CikisTarihi = cikis;
    udtPersonel.Aciklama = txtFields[2]->text();
    Unload();
}
