/*
 * Checks the old password against the company's row in the registry database and writes the new
 * one there. Form_Load opens the connection that cmbOK_Click uses for both the reading and the
 * writing, and it is closed after a successful change or in Form_Unload. The checks run from the
 * cheapest on: equal entries, a row found, the old password verified, the user's consent. A check
 * that fails ends the attempt but leaves the screen open for another.
 */
#include "shell/frmChangePass.h"

#include "shell/mdlGenel.h"
#include "platform/secrets/PasswordHash.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlFirmaAc.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmChangePass::frmChangePass() : Screen(ScreenKind::MdiChild)
{
    setObjectName(QStringLiteral("frmChangePass"));
    setWindowTitle(QStringLiteral("Şifre Değiştir.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Label31->hide();
    setFixedSize(300, 164);

    ui::makeControls(txtFields, this, QStringLiteral("txtFields"));
    ui::makeControls(lblFields, this, QStringLiteral("lblFields"));
    const char* captions[] = {"Eski Şifre", "Yeni Şifre", "Yeni Şifre Tekrar"};
    auto grid = new QGridLayout(this);
    // The order of the captions settles what each index means to cmbOK_Click: 0 the old password,
    // 1 the new one, 2 its repetition.
    for (int i = 0; i < 3; ++i) {
        lblFields[i]->setText(QString::fromUtf8(captions[i]));
        txtFields[i]->setEchoMode(QLineEdit::Password);
        grid->addWidget(lblFields[i], i, 0);
        grid->addWidget(txtFields[i], i, 1);
    }
    cmbOK = ui::makeControl<QPushButton>(this, QStringLiteral("cmbOK"));
    cmbOK->setText(QStringLiteral("&Kaydet"));
    grid->addWidget(cmbOK, 3, 1, Qt::AlignRight);
    connect(cmbOK, &QPushButton::clicked, this, &frmChangePass::cmbOK_Click);
}

void frmChangePass::Form_Load()
{
    dao::OpenError e;
    m_registry = dao::Database::open(RegistryPath(), &e);
    if (!m_registry.isOpen())
        ui::MsgBox(e.message);
    CenterForm(this, 7);
}

void frmChangePass::Form_Activate()
{
    ui::NormalPointer();
}

// KeyCode is a reference, and both keys used here hand it back as 0. Enter moves on like Tab, so
// pressing it in a field does not save.
void frmChangePass::Form_KeyDown(int& KeyCode, int Shift)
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

void frmChangePass::cmbOK_Click()
{
    // For wrong entries: both new fields are emptied, so the pair is typed again together, while
    // the old password keeps its text.
    auto refuse = [this](const QString& text) {
        ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
        txtFields[1]->clear();
        txtFields[2]->clear();
        txtFields[1]->setFocus();
    };
    auto failure = [](const QString& text) {
        ui::NormalPointer();
        ui::MsgBox(text, ui::Buttons::OK);
    };
    if (txtFields[1]->text() != txtFields[2]->text()) {
        refuse(QStringLiteral("Girdiğiniz yeni şifre ve şifre tekrarı birbiri ile uyuşmuyor. Lütfen yeniden deneyiniz."));
        return;
    }
    dao::Query row = m_registry.query(QStringLiteral("SELECT Sifre FROM tblFirma WHERE FirmaID = ?"), {aktifFirma.files().code});
    if (!row.isValid()) {
        failure(row.lastError());
        return;
    }
    // A query that ran but found no row ends here; one that could not run was told above with its
    // own error.
    if (!row.next()) {
        failure(QStringLiteral("Firma kaydı bulunamadı."));
        return;
    }
    if (!secrets::verifyPassword(txtFields[0]->text(), row.value(0).asString())) {
        refuse(QStringLiteral("Yanlış şifre girdiniz. Lütfen yeniden deneyiniz.."));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Şifreyi değiştirmek istediğinizden emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    // The lambda named failure does not hide the namespace here, because a name before :: is
    // looked up only among namespaces and types.
    if (const failure::Result<> written = WriteCompanyPassword(m_registry, aktifFirma.files().code, txtFields[1]->text()); !written.ok()) {
        failure(written.error());
        return;
    }
    // Closed before the message, so the registry is not held open while the user reads it.
    m_registry.close();
    ui::MsgBox(QStringLiteral("Şifreniz başarıyla değiştirildi."), ui::Buttons::OK, ui::Icon::Information);
    Unload();
}

void frmChangePass::Form_Unload()
{
    m_registry.close();
}
