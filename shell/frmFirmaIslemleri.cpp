/*
 * Registers a company whose data lives in an .mdb file the user picks. ChooseFile takes the
 * company code from the file's name and notes the folder, whether the file exists and whether it
 * is to be replaced; Save passes these with the typed fields to CreateCompany and turns its answer
 * into a message. The registry connection opened in Form_Load serves that call. A successful save
 * restarts the program, and closing the screen without one leads back to the company selection.
 */
#include "shell/frmFirmaIslemleri.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/MdlFirmaAc.h"
#include "shell/mdlFirmaKayit.h"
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
#include <QVBoxLayout>

frmFirmaIslemleri::frmFirmaIslemleri() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmFirmaIslemleri"));
    setWindowTitle(QStringLiteral("Firma İşlemleri"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->hide();

    Frame1 = ui::makeControl<QGroupBox>(this, QStringLiteral("Frame1"));
    Frame1->setTitle(QStringLiteral("Firma Bilgileri"));
    lblPath = ui::makeControl<QLabel>(Frame1, QStringLiteral("lblPath"));
    lblPath->setMinimumWidth(300);
    lblPath->setFrameShape(QFrame::StyledPanel);
    // Save reads these by index: 0 the code, 1 the name, 2 the password, 3 the password again.
    ui::makeControls(txtFields, Frame1, QStringLiteral("txtFields"));
    // The code is the chosen file's name, so the registry always points at that file.
    txtFields[0]->setReadOnly(true);
    txtFields[2]->setEchoMode(QLineEdit::Password);
    txtFields[3]->setEchoMode(QLineEdit::Password);
    chkGizli = ui::makeControl<QCheckBox>(Frame1, QStringLiteral("chkGizli"));
    chkGizli->setText(QStringLiteral("&Görünür "));
    // Ticked means visible: the state goes unchanged into company.visible, so a company is saved
    // as visible unless the user clears the box.
    chkGizli->setChecked(true);
    ui::makeControls(cmbButtons, this, QStringLiteral("cmbButtons"));
    cmbButtons[0]->setText(QStringLiteral("&Kaydet"));
    // Button 1 is hidden and gets no click handler, but it keeps its place in the array, so the
    // indices 0, 2 and 3 used in cmbButtons_Click stay as they are.
    cmbButtons[1]->hide();
    cmbButtons[2]->setText(QStringLiteral("K&apat"));
    // The buttons are made as children of the screen; this one moves into the frame, whose layout
    // places it beside the path.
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
    // The window takes its size from the layout's size hint and cannot be resized, so no size in
    // pixels is set for it.
    main->setSizeConstraint(QLayout::SetFixedSize);

    setCancelButton(cmbButtons[2]);

    for (int i : {0, 2, 3})
        connect(cmbButtons[i], &QPushButton::clicked, this, [this, i] { cmbButtons_Click(i); });
}

void frmFirmaIslemleri::Form_Load()
{
    dao::OpenError e;
    m_registry = dao::Database::open(RegistryPath(), &e);
    // A failed opening is told, but the screen stays open with m_registry closed.
    if (!m_registry.isOpen())
        ui::MsgBox(e.message);
    CenterForm(this, 2);
    cmbButtons[3]->setFocus(); // the file first: the code comes from its name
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

// Clears together what ChooseFile sets, so that Save cannot pair the code of one file with the
// folder or flags of another. The name and the passwords do not depend on the file and stay.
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
    // The save dialog is used because the file need not exist yet: a new name stands for a new
    // company.
    QString path = ui::GetSaveFileName(this, dialog);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".mdb")))
        path += QStringLiteral(".mdb");
    const QFileInfo file(path);
    // The path ends in ".mdb" by now, so cutting four characters leaves the bare name: "abc"
    // became "abc.mdb" and gives the code "abc".
    const QString code = file.fileName().chopped(4);
    // Cancelling the dialog returned above and kept the earlier choice. From here on that choice
    // is gone, so a name refused below leaves nothing chosen.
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
    // A new file needs no question: DropChoice has left m_exists and m_replace false, which is
    // what Save needs for it.
    if (!file.exists()) {
        txtFields[1]->setFocus();
        return;
    }
    const ui::Answer answer = ui::MsgBox(
        lblPath->text()
            + QStringLiteral(" dosyası daha önceden kaydedilmiş. Bu dosyayı kullanmak için EVET, Silip yeni bir dosya "
                             "oluşturmak için HAYIR, Bu işlemi iptal etmek için İPTAL düğmesini tıklayınız"),
        ui::Buttons::YesNoCancel, ui::Icon::Information, QStringLiteral("Firma Dosyayı Kaydı"));
    // The file is inspected after the question but before the answer is acted on. One that cannot
    // be inspected, or is Foreign, is therefore refused whatever the answer was, so "No" does not
    // replace such a file either.
    const failure::Result<CompanyFile> kind = InspectCompanyFile(file.absoluteFilePath());
    if (!kind.ok()) {
        DropChoice();
        ui::NormalPointer();
        ui::MsgBox(kind.error());
        return;
    }
    if (kind.value() == CompanyFile::Foreign) {
        DropChoice();
        ui::MsgBox(QStringLiteral("Seçilen veritabanının versiyonu uyuşmuyor veyada uygun veritabanı değil."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (answer == ui::Answer::Cancel) {
        DropChoice();
        return;
    }
    // Yes gives m_exists true and m_replace false, No gives both true, and a file that was not
    // there keeps both false.
    m_exists = true;
    m_replace = answer == ui::Answer::No;
    txtFields[1]->setFocus();
}

// Tests none of the fields itself. CreateCompany answers in two ways: a failed result carries an
// error text to show, while a good one carries a kind, which may still be a refusal of what was
// entered. Every kind but Saved returns from the switch, leaving the screen open for a correction.
void frmFirmaIslemleri::Save()
{
    NewCompany company;
    company.code = txtFields[0]->text();
    company.name = txtFields[1]->text();
    company.password = txtFields[2]->text();
    company.passwordAgain = txtFields[3]->text();
    company.folder = m_folder;
    company.visible = chkGizli->isChecked();
    company.existing = m_exists;
    company.replace = m_replace;
    const failure::Result<NewCompanyResult> result =
        CreateCompany(m_registry, company, QDir(AppPath()).filePath(QStringLiteral("Bos.mdb")));
    if (!result.ok()) {
        ui::NormalPointer();
        ui::MsgBox(result.error());
        return;
    }

    const QString title = QStringLiteral("Firma kaydı");
    switch (result.value().kind) {
    case NewCompanyResult::Saved:
        break;
    case NewCompanyResult::CodeMissing:
        ui::MsgBox(QStringLiteral("Firma kodunun girilmesi zorunludur."), ui::Buttons::OK, ui::Icon::Information, title);
        txtFields[0]->setFocus();
        return;
    case NewCompanyResult::NameMissing:
        ui::MsgBox(QStringLiteral("Firma adının girilmesi zorunludur."), ui::Buttons::OK, ui::Icon::Information, title);
        txtFields[1]->setFocus();
        return;
    case NewCompanyResult::PasswordsDiffer:
        ui::MsgBox(QStringLiteral("Girdiğiniz şifreler tutarsız lütfen yeniden giriniz"), ui::Buttons::OK,
                   ui::Icon::Information);
        txtFields[2]->setFocus();
        return;
    case NewCompanyResult::FileMissing:
        ui::MsgBox(QStringLiteral("Firmanızın bilgilerinizin tutulacağı dosyanın yolunu belirlemeniz gerekmektedir."),
                   ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    case NewCompanyResult::CodeTaken:
        ui::MsgBox(QStringLiteral("Bu kodla oluşturulumuştur başka bir firma bulunmaktadır. Lütfen başka bir kod "
                                  "belirleyiniz."),
                   ui::Buttons::OK, ui::Icon::Critical);
        // Only the code is emptied. Its field is read-only, so the next code has to come from
        // ChooseFile, that is from a file with another name.
        txtFields[0]->clear();
        txtFields[0]->setFocus();
        return;
    case NewCompanyResult::RegisteredElsewhere:
        ui::MsgBox(QStringLiteral("Bu dosya başka bir firma koduyla kayıtlıdır. Lütfen başka bir dosya seçiniz."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    ui::MsgBox(txtFields[1]->text() + QStringLiteral(" firmanız başarıyla kaydedildi. Programınız yeniden başlatılacaktır."),
               ui::Buttons::OK, ui::Icon::Information);
    // Set before the restart, so that if the screen is unloaded on the way, Form_QueryUnload
    // returns at once instead of bringing up the company selection.
    m_saved = true;
    m_registry.close();
    RestartProgram();
}

// Cancel is left untouched, so this method does not hold the closing back; it only decides whether
// the company selection follows.
void frmFirmaIslemleri::Form_QueryUnload(bool& Cancel)
{
    Q_UNUSED(Cancel)
    if (m_saved)
        return;
    // Closed without saving: back to the company selection.
    hide();
    frmFirmaSec* sec = Screens::get<frmFirmaSec>();
    // Set before ShowModal, so that the selection already has the value when it appears.
    sec->blnUnloadMode = false;
    sec->ShowModal();
}

// Covers closing without a save; after a successful one Save has already closed the registry.
void frmFirmaIslemleri::Form_Unload()
{
    m_registry.close();
}
