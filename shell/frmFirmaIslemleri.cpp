#include "shell/frmFirmaIslemleri.h"

#include "platform/secrets/PasswordHash.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "platform/files/SafeFiles.h"
#include "shell/MdlFirmaAc.h"
#include "shell/mdlGenel.h"
#include "shell/frmFirmaSec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

bool IsValidFirmaKodu(const QString& code)
{
    static const QRegularExpression allowed(QStringLiteral("^[\\p{L}0-9_-]+$"));
    return allowed.match(code).hasMatch();
}

frmFirmaIslemleri::frmFirmaIslemleri() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmFirmaIslemleri"));
    setWindowTitle(QStringLiteral("Firma İşlemleri"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Label31->hide();

    Frame1 = ui::makeControl<QGroupBox>(this, QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral("Firma Bilgileri"));
    lblPath = ui::makeControl<QLabel>(Frame1, QStringLiteral("lblPath"));
    lblPath->setMinimumWidth(300);
    lblPath->setFrameShape(QFrame::StyledPanel);
    ui::makeControls(txtFields, Frame1, QStringLiteral("txtFields"));
    // The code is the chosen file's name, so the registry always points at that file.
    txtFields[0]->setReadOnly(true);
    txtFields[2]->setEchoMode(QLineEdit::Password);
    txtFields[3]->setEchoMode(QLineEdit::Password);
    chkGizli = ui::makeControl<QCheckBox>(Frame1, QStringLiteral("chkGizli"));
    chkGizli->setText(QStringLiteral("&Görünür "));
    chkGizli->setChecked(true);
    ui::makeControls(cmbButtons, this, QStringLiteral("cmbButtons"));
    cmbButtons[0]->setText(QStringLiteral("&Kaydet"));
    cmbButtons[1]->hide();
    cmbButtons[2]->setText(QStringLiteral("K&apat"));
    cmbButtons[3]->setParent(Frame1);
    cmbButtons[3]->setText(QStringLiteral("..."));

    auto pathRow = new QHBoxLayout;
    pathRow->addWidget(cmbButtons[3]);
    pathRow->addWidget(lblPath, 1);
    auto form = new QFormLayout(Frame1);
    form->addRow(QStringLiteral("Dosya Yolu"), pathRow);
    form->addRow(QStringLiteral("Firma Kodu"), txtFields[0]);
    form->addRow(QString(), chkGizli);
    form->addRow(QStringLiteral("Firma Adı"), txtFields[1]);
    form->addRow(QStringLiteral("Şifresi"), txtFields[2]);
    form->addRow(QStringLiteral("Şifre Onay"), txtFields[3]);
    auto buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmbButtons[0]);
    buttons->addWidget(cmbButtons[2]);
    auto main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    for (int i : {0, 2, 3})
        connect(cmbButtons[i], &QPushButton::clicked, this, [this, i] { cmbButtons_Click(i); });
}

void frmFirmaIslemleri::Form_Load()
{
    dao::OpenError e;
    m_registry = dao::Database::open(RegistryPath(), &e);
    if (!m_registry.isOpen())
        ui::MsgBox(e.message);
    CenterForm(this, 2);
}

void frmFirmaIslemleri::cmbButtons_Click(int Index)
{
    switch (Index) {
    case 0:
        Save();
        break;
    case 2:
        Unload();
        break;
    case 3:
        ChooseFile();
        break;
    }
}

void frmFirmaIslemleri::DropChoice()
{
    lblPath->clear();
    m_folder.clear();
    txtFields[0]->clear();
    m_exists = false;
    m_replace = false;
}

void frmFirmaIslemleri::ChooseFile()
{
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("Firma dosyasını ve yolunu belirleyiniz.");
    dialog.filter = QStringLiteral("Access Dosyası (*.mdb)|*.mdb");
    dialog.defaultExt = QStringLiteral("mdb");
    QString path = ui::GetSaveFileName(this, dialog);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".mdb")))
        path += QStringLiteral(".mdb");
    const QFileInfo file(path);
    const QString code = file.fileName().chopped(4);
    DropChoice();
    if (!IsValidFirmaKodu(code)) {
        ui::MsgBox(QStringLiteral("Firma kodu yalnızca harf, rakam, \"-\" ve \"_\" içerebilir. Lütfen dosyaya başka bir "
                                  "ad veriniz."),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Firma kaydı"));
        return;
    }
    lblPath->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
    m_folder = QDir::toNativeSeparators(file.absolutePath() + QLatin1Char('/'));
    txtFields[0]->setText(code);
    if (!file.exists()) {
        txtFields[1]->setFocus();
        return;
    }
    const ui::Answer answer = ui::MsgBox(
        lblPath->text()
            + QStringLiteral(" dosyası daha önceden kaydedilmiş. Bu dosyayı kullanmak için EVET, Silip yeni bir dosya "
                             "oluşturmak için HAYIR, Bu işlemi iptal etmek için İPTAL düğmesini tıklayınız"),
        ui::Buttons::YesNoCancel, ui::Icon::Information, QStringLiteral("Firma Dosyayı Kaydı"));
    dao::OpenError e;
    dao::Database db = dao::Database::open(file.absoluteFilePath(), &e);
    if (!db.isOpen()) {
        DropChoice();
        ui::NormalPointer();
        ui::MsgBox(e.message);
        return;
    }
    bool marked = false;
    for (const QString& table : db.tableNames())
        marked = marked || table.toUpper() == QLatin1String("TBLCARIDEFTER2");
    db.close();
    if (!marked) {
        DropChoice();
        ui::MsgBox(QStringLiteral("Seçilen veritabanının versiyonu uyuşmuyor veyada uygun veritabanı değil."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (answer == ui::Answer::Cancel) {
        DropChoice();
        return;
    }
    m_exists = true;
    m_replace = answer == ui::Answer::No;
    txtFields[1]->setFocus();
}

// A file that the registry already holds under another code.
bool frmFirmaIslemleri::RegisteredElsewhere(const QString& file, const QString& code)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    dao::Query q = m_registry.query(QStringLiteral("SELECT FirmaID, Path FROM tblFirma"));
    while (q.next()) {
        const QString id = q.value(0).asString();
        const QString folder = q.value(1).asString();
        if (id == code || folder.isEmpty())
            continue;
        if (QFileInfo(QDir(folder).filePath(id + QStringLiteral(".mdb"))).canonicalFilePath() == target)
            return true;
    }
    return false;
}

void frmFirmaIslemleri::Save()
{
    const QString title = QStringLiteral("Firma kaydı");
    const QString code = txtFields[0]->text();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("Firma kodunun girilmesi zorunludur."), ui::Buttons::OK, ui::Icon::Information, title);
        txtFields[0]->setFocus();
        return;
    }
    if (txtFields[1]->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Firma adının girilmesi zorunludur."), ui::Buttons::OK, ui::Icon::Information, title);
        txtFields[1]->setFocus();
        return;
    }
    if (txtFields[2]->text() != txtFields[3]->text()) {
        ui::MsgBox(QStringLiteral("Girdiğiniz şifreler tutarsız lütfen yeniden giriniz"), ui::Buttons::OK,
                   ui::Icon::Information);
        txtFields[2]->setFocus();
        return;
    }
    if (m_folder.isEmpty()) {
        ui::MsgBox(QStringLiteral("Firmanızın bilgilerinizin tutulacağı dosyanın yolunu belirlemeniz gerekmektedir."),
                   ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    if (!m_registry.isOpen()) {
        ui::MsgBox(m_registry.lastError());
        return;
    }
    if (m_registry.scalar(QStringLiteral("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?"), {code}).asLong() > 0) {
        ui::MsgBox(QStringLiteral("Bu kodla oluşturulumuştur başka bir firma bulunmaktadır. Lütfen başka bir kod "
                                  "belirleyiniz."),
                   ui::Buttons::OK, ui::Icon::Critical);
        txtFields[0]->clear();
        txtFields[0]->setFocus();
        return;
    }
    const QString path = QDir(m_folder).filePath(code + QStringLiteral(".mdb"));
    if (m_exists && RegisteredElsewhere(path, code)) {
        ui::MsgBox(QStringLiteral("Bu dosya başka bir firma koduyla kayıtlıdır. Lütfen başka bir dosya seçiniz."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }

    const QString bos = QDir(AppPath()).filePath(QStringLiteral("Bos.mdb"));
    QString error;
    bool copied = true;
    if (!m_exists) {
        QFile templ(bos);
        copied = templ.copy(path);
        if (copied)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
        else
            error = templ.errorString();
    } else if (m_replace) {
        copied = files::copyOver(bos, path, &error);
    }
    if (!copied) {
        ui::NormalPointer();
        ui::MsgBox(error);
        return;
    }
    if (!m_registry.execute(
            QStringLiteral("INSERT INTO tblFirma (FirmaID, Adi, Sifre, Path, Gizli) VALUES (?, ?, ?, ?, ?)"),
            {code, txtFields[1]->text(), secrets::hashPassword(txtFields[2]->text()), m_folder, !chkGizli->isChecked()})) {
        ui::NormalPointer();
        ui::MsgBox(m_registry.lastError());
        return;
    }
    ui::MsgBox(txtFields[1]->text() + QStringLiteral(" firmanız başarıyla kaydedildi. Programınız yeniden başlatılacaktır."),
               ui::Buttons::OK, ui::Icon::Information);
    m_saved = true;
    EndProgram();
}

void frmFirmaIslemleri::Form_QueryUnload(bool& Cancel)
{
    Q_UNUSED(Cancel)
    if (m_saved)
        return;
    // Closed without saving: back to the company selection.
    hide();
    frmFirmaSec* sec = Screens::get<frmFirmaSec>();
    sec->blnUnloadMode = false;
    sec->ShowModal();
}

void frmFirmaIslemleri::Form_Unload()
{
    m_registry.close();
}
