#include "shell/frmBackUpDatabase.h"

#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilisMain.h"
#include "shell/mdlGenel.h"
#include "shell/mdlVeritabani.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/errors/Failure.h"
#include "platform/errors/Show.h"
#include "platform/files/SafeFiles.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "platform/zip/Zip.h"

#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// Waits ms, or less once the work is stopped.
void pause(int ms, const dao::WorkState& state)
{
    for (int waited = 0; waited < ms && !state.stopped(); waited += 10)
        QThread::msleep(10);
}

QString compressFailureText(int code)
{
    switch (code) {
    case 2:
    case 15:
        return QStringLiteral("Yedek alacağınız disket yazmaya karşı korumalı veya disket sürücüsünde disket yok. "
                              "Bu yüzden bilgilerinizi yedekleyemiyorum.");
    case 11:
        return QStringLiteral("Yedek alacağınız disket hasar görmüş veya bozulmuş. Bu yüzden bilgilerinizi yedekleyemiyorum.");
    default:
        return {};
    }
}

// While the company's file is closed and rewritten on a work, nothing else reads it: the company's
// commands are off, the other open screens take no input and their timers start nothing.
class CompanyAway {
public:
    explicit CompanyAway(QWidget* keep)
    {
        FrmAnaMenu* main = FrmAnaMenu::existing();
        if (!main)
            return;
        main->SetCompanyMenusEnabled(false);
        if (QMdiArea* mdi = main->mdiArea())
            for (QMdiSubWindow* sub : mdi->subWindowList())
                if (sub->widget() != keep && sub->isEnabled()) {
                    sub->setEnabled(false);
                    m_off.append(sub);
                }
    }
    ~CompanyAway()
    {
        for (const QPointer<QMdiSubWindow>& sub : std::as_const(m_off))
            if (sub)
                sub->setEnabled(true);
        if (FrmAnaMenu* main = FrmAnaMenu::existing())
            main->SetCompanyMenusEnabled(dbAktifFirma.isOpen());
    }
    CompanyAway(const CompanyAway&) = delete;
    CompanyAway& operator=(const CompanyAway&) = delete;

private:
    const ScreensAtRest m_rest;
    QList<QPointer<QMdiSubWindow>> m_off;
};

// What a work on the closed company file needs of the screens' side: the file's name and its
// lock, held while the screens' connection is closed, and the rest of the program kept off it.
struct CompanyClosed {
    explicit CompanyClosed(QWidget* keep)
        : away(keep), lock(HoldCompanyLock(dbAktifFirma)), path(dbAktifFirma.path())
    {
        dbAktifFirma.close();
    }
    CompanyAway away;
    dao::Database lock;
    QString path;
};

} // namespace

frmBackUpDatabase::frmBackUpDatabase() : Screen(ScreenKind::MdiChild)
{
    setObjectName(QStringLiteral("frmBackUpDatabase"));
    setWindowTitle(QStringLiteral("Veritabanı Yedekleme.."));
    ui::setWindowButtons(this, ui::CloseOnly);
    setFixedSize(506, 313);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Label31->hide();

    Image2 = ui::makeControl<QLabel>(this, QStringLiteral("Image2"));
    Image2->setFixedWidth(90);
    lblLabel = ui::makeControl<QLabel>(this, QStringLiteral("lblLabel"));
    lblLabel->setText(QStringLiteral("Klasörü Seçin ve Üzerine Tıklatın"));
    lblLabel->setStyleSheet(QStringLiteral("color: red;"));
    Label1_1 = ui::makeControl<QLabel>(this, ui::controlName(QStringLiteral("Label1"), 1));
    Label1_1->setText(QStringLiteral("Yedekleme Yapılacak Klasörü Seçin"));
    txtPath = ui::makeControl<QLineEdit>(this, QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    txtPath->setFont(QFont(QStringLiteral("Verdana"), 9, QFont::Bold));
    txtPath->setStyleSheet(QStringLiteral("color: blue;"));
    cmdBul = ui::makeControl<QPushButton>(this, QStringLiteral("cmdBul"));
    cmdBul->setText(QStringLiteral("..."));
    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    pbBar->setTextVisible(false);
    lblStatus = ui::makeControl<QLabel>(this, QStringLiteral("lblStatus"));
    ui::makeControls(lvbButtons, this, QStringLiteral("lvbButtons"));
    lvbButtons[0]->setText(QStringLiteral("&Yedekle"));
    lvbButtons[1]->setText(QStringLiteral("&Kapat"));
    setDefaultButton(lvbButtons[0]);
    setCancelButton(lvbButtons[1]);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Image2, 0, 0, 7, 1);
    grid->addWidget(lblLabel, 0, 1, 1, 3);
    grid->addWidget(Label1_1, 1, 1, 1, 3);
    grid->addWidget(txtPath, 2, 1, 1, 2);
    grid->addWidget(cmdBul, 2, 3);
    grid->addWidget(pbBar, 3, 1, 1, 3);
    grid->addWidget(lblStatus, 4, 1, 1, 3);
    grid->addWidget(lvbButtons[0], 6, 2);
    grid->addWidget(lvbButtons[1], 6, 3);
    grid->setRowStretch(5, 1);

    connect(cmdBul, &QPushButton::clicked, this, [this] { cmdBul_Click(); });
    connect(txtPath, &QLineEdit::textChanged, this, [this] { txtPath_Change(); });
    for (int i = 0; i < int(lvbButtons.size()); ++i)
        connect(lvbButtons[i], &QPushButton::clicked, this, [this, i] { lvbButtons_Click(i); });
}

QString frmBackUpDatabase::BackupArchivePath(const QString& folder)
{
    const QString name = QStringLiteral("TALNIX") + aktifFirma.files().code + QStringLiteral(".zip");
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QDir::separator() + name;
}

void frmBackUpDatabase::Form_Load()
{
    CenterForm(this, 8);
    lvbButtons[0]->setEnabled(false);
}

void frmBackUpDatabase::Form_Activate()
{
    ui::NormalPointer();
}

void frmBackUpDatabase::cmdBul_Click()
{
    txtPath->setText(BrowseForFolder(this, QStringLiteral("Yedek almak istediğiniz directoy'i seçiniz..")));
}

void frmBackUpDatabase::txtPath_Change()
{
    lvbButtons[0]->setEnabled(!txtPath->text().isEmpty());
}

void frmBackUpDatabase::lvbButtons_Click(int Index)
{
    if (Index == 0)
        BackUp();
    else
        Unload();
}

void frmBackUpDatabase::ShowStatus(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->repaint();
}

void frmBackUpDatabase::BackUp()
{
    if (data::Work::running())
        return;
    pbBar->setMaximum(100);
    ShowStatus(aktifFirma.files().dbName + QStringLiteral(" Onarılıyor.."));
    auto closed = std::make_shared<CompanyClosed>(this);
    // The step reached, for the bar and the status: the bar stands at a fraction of its length
    // after each, a moment apart so that each can be seen.
    auto reached = std::make_shared<std::atomic<int>>(-1);
    // Esc in the screen stops the check and the compaction, leaving the database as it was; the
    // screen's closing stops nothing, so that the company is always opened again.
    const bool started = data::Work::start<bool>(
        nullptr, nullptr,
        [path = closed->path, reached](dao::WorkState& state) -> failure::Result<bool> {
            dao::Database db = dao::Database::open(path, nullptr, dao::Database::NoCheck);
            const failure::Result<> prepared = PrepareBackup(db, [&](MaintenanceStep step) {
                switch (step) {
                case MaintenanceStep::Checked:
                    reached->store(int(step));
                    pause(200, state);
                    break;
                case MaintenanceStep::Compacting:
                    reached->store(int(step));
                    break;
                case MaintenanceStep::Compacted:
                case MaintenanceStep::Replacing:
                    pause(200, state);
                    reached->store(int(step));
                    break;
                case MaintenanceStep::Finished:
                    pause(200, state);
                    reached->store(int(step));
                    pause(500, state);
                    break;
                default:
                    break;
                }
            }, [&state] { return state.stopped(); });
            if (state.stopped()) {
                if (prepared.ok())
                    files::removeFile(CompanyFiles(path).snapshotPath);
                return data::Work::stopped();
            }
            if (!prepared.ok())
                return failure::Failed{prepared.error()};
            return true;
        },
        [self = QPointer<frmBackUpDatabase>(this), closed](const failure::Result<bool>& prepared) mutable {
            // Stopped, the file is the one the opening checked, or its checked compaction.
            const bool stopped = prepared.ended() == failure::Ended::stopped;
            ReopenCompanyDatabase(dbAktifFirma, stopped);
            closed.reset();
            if (stopped) {
                if (self) {
                    self->ShowStatus(QString());
                    self->pbBar->setValue(0);
                }
                return;
            }
            if (!prepared.ok()) {
                PreparationFailed(prepared.error());
                return;
            }
            if (self)
                self->WriteArchive();
            else
                files::removeFile(CompanyFiles(dbAktifFirma.path()).snapshotPath);
        });
    if (!started) {
        closed.reset();
        ReopenCompanyDatabase(dbAktifFirma);
        return;
    }
    data::Work::current()->hearEscapeIn(this);
    connect(data::Work::current(), &data::Work::progressed, this, [this, reached] {
        switch (MaintenanceStep(reached->load())) {
        case MaintenanceStep::Checked:
            pbBar->setValue(pbBar->maximum() / 2);
            break;
        case MaintenanceStep::Compacting:
            ShowStatus(aktifFirma.files().dbName + QStringLiteral(" dosyası küçültülüyor.."));
            break;
        case MaintenanceStep::Compacted:
            pbBar->setValue(pbBar->maximum() / 5);
            break;
        case MaintenanceStep::Replacing:
            pbBar->setValue(pbBar->maximum() / 3);
            break;
        case MaintenanceStep::Finished:
            pbBar->setValue(pbBar->maximum());
            break;
        default:
            break;
        }
    });
}

void frmBackUpDatabase::WriteArchive()
{
    cmdBul->setEnabled(false);
    lvbButtons[0]->setEnabled(false);
    const QString archivePath = BackupArchivePath(txtPath->text());
    ShowStatus(aktifFirma.files().dbName + QStringLiteral(" dosyası yedekleniyor..."));
    // Where the start-up looks for the leftovers of a backup that was cut off.
    static_cast<void>(ini::write(aktifFirma.files().iniPath, FirmaIni::Yedek::Section, FirmaIni::Yedek::SonArsiv, archivePath));
    // The bar moves with the bytes packed; Esc stops the packing and leaves no archive.
    pbBar->setValue(0);
    data::Work::start<ArchiveResult>(
        this, pbBar,
        [path = dbAktifFirma.path(), archivePath](dao::WorkState& state) -> failure::Result<ArchiveResult> {
            dao::Database db = dao::Database::open(path, nullptr, dao::Database::NoCheck);
            return WriteBackupArchive(db, archivePath, &state);
        },
        [this](const failure::Result<ArchiveResult>& written) {
            if (!written.ok()) {
                if (data::Work::shows(written)) {
                    ShowStatus(QString());
                    failure::show(written.error());
                    return;
                }
                // Stopped: nothing was written; the dealer may start it again.
                ShowStatus(QString());
                pbBar->setValue(0);
                cmdBul->setEnabled(true);
                lvbButtons[0]->setEnabled(!txtPath->text().isEmpty());
                return;
            }
            const ArchiveResult& result = written.value();
            if (result.code == archive::ZipOk) {
                ShowStatus(aktifFirma.files().dbName + QStringLiteral(" dosyası yedeklendi."));
                return;
            }
            // A cause the system names (a full disk) gets its sentence, the component's text in brackets.
            const int errnum = failure::errnoOfText(result.errorText);
            if (compressFailureText(result.code).isEmpty() && errnum != 0)
                failure::show(failure::file(errnum, result.errorText, {}));
            else
                ui::MsgBox(compressFailureText(result.code) + QStringLiteral("\n") + result.errorText, ui::Buttons::OK,
                           ui::Icon::Critical);
        });
}

void frmBackUpDatabase::PreparationFailed(const QString& why)
{
    if (!dbAktifFirma.isOpen())
        ReopenCompanyDatabase(dbAktifFirma);
    // A full disk is told as such; with the company open again the dealer may make room and retry.
    if (failure::tellsDiskFull(why) && dbAktifFirma.isOpen()) {
        failure::show(why);
        return;
    }
    const QString text = QStringLiteral("Firma dosyalarınız başka bir kullanıcı tarafından kullanıldığı için kapatılamıyor. "
                         "Bu yüzeden program sonlanacak. Eğer verilerinizi güvenli bir şekilde saklamak istiyorsanız "
                         "tüm programları kapatıp, TALNIX Drenovanı tekrar başlatınız..");
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
    QuitProgram();
}

namespace {

QString extractFailureText(int code)
{
    switch (code) {
    case archive::ZipDamagedArchive:
        return QStringLiteral("Yedek aldığınız disket hasar görmüş veya diskette yedekli bulunan dosyalarınız bozulmuş. "
                              "Bu yüzden bilgilerinizi geri yükleyemiyorum.");
    case archive::ZipArchiveMissing:
        return QStringLiteral("Disket sürücüsüne yedek disketi takılmamış veyada takılan disket yedek disketi değil. "
                              "Bu yüzden bilgilerinizi geri yükleyemiyorum.");
    default:
        return {};
    }
}

// Tells how the restore went.
void Restored(const failure::Result<RestoreResult>& restore, const failure::Result<CompanyUpgrade>& upgraded);

} // namespace

void RestoreDatabase()
{
    if (data::Work::running())
        return;
    if (ui::MsgBox(QStringLiteral("Bu işlem daha önce yedeklenmiş olan veri dosyanızı yine aynı klasörden geri programınıza yüklemenizi sağlar.\n"
                                  "Ancak bilgisayarınızda şuan var olan bilgileriniz silinecek, son yüklenen yüklenen bilgiler geçerli olacaktır. "
                                  "Devam etmek istiyormusunuz ?"),
                   ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("UYARI"), ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    ui::FileDialog dialog;
    dialog.initialDir = AppPath();
    dialog.filter = QStringLiteral("Sıkıştırılmış Dosya (*.zip)|*.zip");
    dialog.defaultExt = QStringLiteral("zip");
    dialog.title = QStringLiteral("Veritabanı yedek dosyasını seçiniz...");
    const QString archive = ui::GetOpenFileName(nullptr, dialog);
    if (archive.isEmpty())
        return;

    // The restore and the upgrade of what it brought run on a work on the closed company file.
    struct Restore {
        failure::Result<RestoreResult> restore = failure::Failed{failure::unexplained()};
        failure::Result<CompanyUpgrade> upgraded = failure::Failed{failure::unexplained()};
    };
    ui::Hourglass();
    auto closed = std::make_shared<CompanyClosed>(nullptr);
    // The bar stands in the main window's status bar, where Esc stops the unpacking and the check.
    FrmAnaMenu* main = FrmAnaMenu::existing();
    QPointer<QProgressBar> bar;
    if (main && main->Bar) {
        bar = new QProgressBar(main->Bar);
        bar->setObjectName(QStringLiteral("pbGeriYukleme"));
        bar->setTextVisible(false);
        bar->setMaximumWidth(200);
        main->Bar->addPermanentWidget(bar);
    }
    // Set by the work once its own connection has checked the file as the company's reopening would;
    // read after its end.
    auto checked = std::make_shared<bool>(false);
    const bool started = data::Work::start<std::shared_ptr<Restore>>(
        main, bar,
        [path = closed->path, archive, extract = QDir(AppPath()).filePath(QStringLiteral("Extract")),
         empty = QDir(AppPath()).filePath(QStringLiteral("Bos.mdb")), checked](dao::WorkState& state) -> failure::Result<std::shared_ptr<Restore>> {
            auto out = std::make_shared<Restore>();
            dao::Database db = dao::Database::open(path, nullptr, dao::Database::NoCheck);
            out->restore = RestoreDatabase(db, archive, extract, &state);
            // The restore opened its connection again on the file it leaves, with the check.
            *checked = db.isOpen();
            if (state.stopped())
                return failure::Failed{out->restore.error()};
            // A backup of an earlier release is brought to the current schema at once, as a login would.
            if (out->restore.ok() && out->restore.value().kind == RestoreResult::Restored) {
                out->upgraded = UpgradeCompanyDatabase(db, empty);
                // Written since: checked here again rather than on the screens' thread.
                *checked = ReopenCompanyDatabase(db);
            }
            return out;
        },
        [closed, bar, checked](const failure::Result<std::shared_ptr<Restore>>& done) mutable {
            ReopenCompanyDatabase(dbAktifFirma, *checked);
            closed.reset();
            delete bar;
            if (done.ok())
                Restored(done.value()->restore, done.value()->upgraded);
            else
                ui::NormalPointer(); // stopped: the company as it was
        });
    if (!started) {
        delete bar;
        ReopenCompanyDatabase(dbAktifFirma);
        closed.reset();
        ui::NormalPointer();
    }
}

namespace {

void Restored(const failure::Result<RestoreResult>& restore, const failure::Result<CompanyUpgrade>& upgraded)
{
    if (!restore.ok()) {
        ui::NormalPointer();
        if (failure::tellsDiskFull(restore.error()))
            failure::show(restore.error());
        else
            ui::MsgBox(QStringLiteral("Yedekleme beklenmeyen bir durum oluştu"), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    const RestoreResult& result = restore.value();
    switch (result.kind) {
    case RestoreResult::Restored: {
        ui::MsgBox(result.restoredFile + QStringLiteral(" kaynağından yedeklenmiş bilgileriniz başarıyla geri yüklendi."),
                   ui::Buttons::OK, ui::Icon::None);
        ui::NormalPointer();
        if (!upgraded.ok())
            failure::show(upgraded.error());
        break;
    }
    case RestoreResult::ExtractFailed:
        ui::NormalPointer();
        // A cause the system names (a full disk) gets its sentence, the component's text in brackets.
        if (const int errnum = failure::errnoOfText(result.errorText); extractFailureText(result.code).isEmpty() && errnum != 0)
            failure::show(failure::file(errnum, result.errorText, {}));
        else
            ui::MsgBox(extractFailureText(result.code) + QStringLiteral("\n") + result.errorText, ui::Buttons::OK,
                       ui::Icon::Critical);
        break;
    }
}

} // namespace
