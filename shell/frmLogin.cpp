/*
 * Asks for the password of the company handed over in Sifre and Firma, and opens that company when
 * it is right. Enter in the password box leads to CheckPassword, which counts a wrong entry or
 * starts the opening and leaves the rest to its callback. Two flags steer the closing: m_opening
 * holds the screen while the opening runs, and blnCanUnload tells an ordinary close from one that
 * ends the program. Sifre and Firma must be set before a password is checked.
 */
#include "shell/frmLogin.h"

#include "shell/mdlGenel.h"
#include "shell/frmWarnings.h"

#include "platform/secrets/PasswordHash.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "shell/MdlAcilisMain.h"
#include "shell/MdlFirmaAc.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>

#include <memory>

int frmLogin::bytHataliSifre = 0;

frmLogin::frmLogin() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Kullanıcı Adınızı ve Şifrenizi Giriniz..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->hide();

    Image2 = ui::makeControl<QLabel>(this, QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(AppPath() + QStringLiteral("/Graphics/Login.png")));
    ui::makeControls(Label1, this, QStringLiteral("Label1"));
    Label1[0]->hide();
    Label1[1]->setText(QStringLiteral("Şifre"));
    Label1[2]->setText(QStringLiteral("İşlem Tarihi"));
    dtTarih = ui::makeControl<QDateEdit>(this, QStringLiteral("dtTarih"));
    dtTarih->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    dtTarih->setDisplayFormat(QStringLiteral("dd.MMMM.yyyy"));
    dtTarih->setReadOnly(true);
    dtTarih->setFocusPolicy(Qt::NoFocus);
    txtPassword = ui::makeControl<QLineEdit>(this, QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setFont(QFont(QStringLiteral("Verdana"), 8, QFont::Bold));
    lblChangePass = ui::makeControl<QLabel>(this, QStringLiteral("lblChangePass"));
    ui::setRichCaption(lblChangePass, QStringLiteral("<u>Şifremi Değiştir</u>"));
    lblChangePass->setStyleSheet(QStringLiteral("color: blue"));
    lblChangePass->setCursor(Qt::PointingHandCursor);
    lblChangePass->setEnabled(false);
    chkMask = ui::makeControl<QCheckBox>(this, QStringLiteral("chkMask"));
    chkMask->setText(QStringLiteral("Şifremi Maskele"));
    chkMask->setChecked(true);
    Label2 = ui::makeControl<QLabel>(this, QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Uyarı : Bu programı ilk kurduğunuzda giriş şifresi bulunmamaktadır. "
                                   "ENTER'e basıp girebilirisiniz."));
    Label2->setStyleSheet(QStringLiteral("color: red"));
    Label2->setWordWrap(true);

    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    // Its room is kept: the box keeps its size when the bar comes and goes.
    QSizePolicy room = pbBar->sizePolicy();
    room.setRetainSizeWhenHidden(true);
    pbBar->setSizePolicy(room);
    pbBar->hide();

    auto grid = new QGridLayout(this);
    grid->addWidget(Image2, 0, 0, 4, 1);
    grid->addWidget(Label1[2], 0, 1);
    grid->addWidget(dtTarih, 0, 2);
    grid->addWidget(Label1[1], 1, 1);
    grid->addWidget(txtPassword, 1, 2);
    grid->addWidget(chkMask, 2, 2);
    grid->addWidget(lblChangePass, 3, 2);
    grid->addWidget(Label2, 4, 0, 1, 3);
    grid->addWidget(pbBar, 5, 0, 1, 3);
    // The box takes its size from the layout, which is why the hidden bar has to keep its room and
    // the wrapped warning text needs a minimum width.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    Label2->setMinimumWidth(360);

    connect(chkMask, &QCheckBox::toggled, this,
            [this](bool on) { txtPassword->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); });
}

void frmLogin::Form_Load()
{
    CenterForm(this, 4);
    dtTarih->setDate(QDate::currentDate());
    txtPassword->setFocus();
}

// A KeyCode of 0 swallows the key. While the company opens, Enter and Escape are dropped, so a
// second Enter starts no second opening and Escape does not end the program halfway.
void frmLogin::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (m_opening && (KeyCode == KeyEscape || KeyCode == KeyEnter)) {
        KeyCode = 0;
    } else if (KeyCode == KeyEscape) {
        KeyCode = 0;
        EndProgram();
    } else if (KeyCode == KeyEnter) {
        KeyCode = 0;
        if (focusWidget() == txtPassword)
            CheckPassword();
    }
}

void frmLogin::CheckPassword()
{
    const QString typed = txtPassword->text();
    if (!secrets::verifyPassword(typed, Sifre)) {
        ui::MsgBox(QStringLiteral("Yanlış şifre girdiniz. Lütfen yeniden deneyiniz.."), ui::Buttons::OK,
                   ui::Icon::Critical);
        txtPassword->clear();
        txtPassword->setFocus();
        // The count is static, so it carries over to the next login screen, and a right password
        // does not reset it here. Four wrong entries leave it at 4; the next makes it 5 and ends
        // the program.
        if (++bytHataliSifre >= 5)
            EndProgram();
        return;
    }
    if (secrets::storedForm(Sifre) == secrets::StoredForm::ClearText) {
        // A password of an older registry is stored as a hash from now on; the login goes on either way.
        dao::Database registry = dao::Database::open(RegistryPath());
        if (registry.isOpen())
            static_cast<void>(WriteCompanyPassword(registry, Firma.code, typed));
    }
    // The opening and the screens it shows tell a full company folder once.
    auto oneBox = std::make_shared<OneIniFailureBox>();
    // Set before the call, since keys and a close request may arrive while the checks run.
    m_opening = true;
    const QPointer<frmLogin> self(this);
    // The company is the open one from here; a failed opening leaves none.
    aktifFirma.setFiles(Firma);
    // The callback can outlive the screen. On failure the company is closed before self is tested,
    // because aktifFirma does not belong to the screen.
    OpenActiveCompany(pbBar, [self, oneBox](bool opened) {
        if (!opened)
            aktifFirma.close();
        if (!self)
            return;
        // Cleared before Unload, as Form_QueryUnload would otherwise cancel it.
        self->m_opening = false;
        if (opened) {
            self->hide();
            Screens::get<frmWarnings>()->Show();
        }
        // Without this the Unload below would end the program, after a failed opening too.
        self->blnCanUnload = true;
        self->Unload();
    });
}

void frmLogin::Form_QueryUnload(bool& Cancel)
{
    // The order matters: a close during the opening is refused before blnCanUnload, which is set
    // after it, could end the program.
    if (m_opening) {
        Cancel = true; // the opening goes on to its end
        return;
    }
    if (!blnCanUnload)
        EndProgram();
}
