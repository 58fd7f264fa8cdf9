#include "shell/frmLogOut.h"

#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "shell/MdlAcilisMain.h"
#include "shell/mdlGenel.h"
#include "shell/mdlVeritabani.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/errors/Failure.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <memory>
#include <optional>

frmLogOut::frmLogOut() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmLogOut"));
    setWindowTitle(QStringLiteral("Program kapanırken lütfen bekleyiniz..."));
    // No window buttons, whatever the window manager would add to a title bar of its own: the
    // screen draws its caption itself (the user cannot close it).
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(346, 84);
    // Not stored minimised: a window made in that state is iconified by the window manager once it
    // is shown, and the opener shows it in the normal state anyway.
    Label31->hide();

    lblCaption = ui::makeControl<QLabel>(this, QStringLiteral("lblCaption"));
    lblCaption->setText(windowTitle());
    lblCaption->setStyleSheet(QStringLiteral("background: #0a246a; color: white; font-weight: bold; padding: 2px 4px;"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("frmLogOut { border: 1px solid #404040; }"));
    LblDurum = ui::makeControl<QLabel>(this, QStringLiteral("LblDurum"));
    LblDurum->setAlignment(Qt::AlignCenter);
    LblDurum->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Bold));
    LblDurum->setStyleSheet(QStringLiteral("color: red;"));
    LblDurum->setText(QStringLiteral("GEREKSİZ DOSYALAR TARANIYOR . . ."));
    Bar = ui::makeControl<QProgressBar>(this, QStringLiteral("Bar"));
    Bar->setTextVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 6);
    layout->addWidget(lblCaption);
    layout->addWidget(LblDurum);
    layout->addWidget(Bar);
}

void frmLogOut::Form_Load()
{
    CenterForm(this, 5);
    Bar->setMaximum(10);
}

void frmLogOut::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    if (!m_started && !Timer1->isActive())
        Timer1->start();
}

void frmLogOut::Form_QueryUnload(bool& Cancel)
{
    Cancel = !m_done;
}

void frmLogOut::Timer1_Timer()
{
    Timer1->stop();
    if (m_started)
        return;
    m_started = true;
    Bar->setValue(0);
    ui::Hourglass();
    // The maintenance runs on a thread of its own, on a connection of its own, while this window
    // paints the step reached and how far the compaction has written. The screens' connection
    // closes first; the lock of the company stays held meanwhile.
    auto meter = std::make_shared<MaintenanceMeter>(aktifFirma.files().dbPath);
    auto lock = std::make_shared<dao::Database>(HoldCompanyLock(dbAktifFirma));
    const bool wasOpen = dbAktifFirma.isOpen();
    const QString path = dbAktifFirma.path();
    dbAktifFirma.close();
    // A company that is not open is maintained on its file all the same; its closed handle only
    // names the file.
    std::optional<dao::Database> closed;
    if (!wasOpen)
        closed = dbAktifFirma;
    const int most = Bar->maximum();
    // Nothing else runs while the program closes.
    data::Work::stopAndWait();
    // The exit maintenance runs to its end: nothing stops it.
    const bool started = data::Work::start<bool>(
        nullptr, nullptr,
        [meter, wasOpen, path, closed, most, login = blnGirisYapildi](dao::WorkState& state) -> failure::Result<bool> {
            dao::Database db = wasOpen ? dao::Database::open(path, nullptr, dao::Database::NoCheck) : *closed;
            const failure::Result<> copied = ExitMaintenance(db, login, [&](MaintenanceStep step) {
                meter->reached(step);
                state.setProgress(meter->permille() * most / 1000, most);
            });
            if (!copied.ok())
                return failure::Failed{copied.error()};
            return true;
        },
        [this, lock](const failure::Result<bool>& copied) { Finished(copied.ok() ? QString() : copied.error()); });
    if (!started)
        return Finished({});
    connect(data::Work::current(), &data::Work::progressed, this, [this, meter, most] {
        switch (meter->step()) {
        case MaintenanceStep::Repairing:
        case MaintenanceStep::Checked:
            status(QStringLiteral("VERİTABANI ONARILIYOR . . ."));
            break;
        case MaintenanceStep::Compacting:
        case MaintenanceStep::Compacted:
        case MaintenanceStep::Replacing:
            status(QStringLiteral("VERİTABANI DOSYASI KÜÇÜLTÜLÜYOR . . ."));
            break;
        default:
            status(QStringLiteral("VERİTABANI DOSYASI YEDEKLENİYOR . . ."));
            break;
        }
        // The compaction's bytes tell how far also between two steps.
        Bar->setRange(0, most);
        Bar->setValue(meter->permille() * most / 1000);
    });
}

void frmLogOut::status(const QString& text)
{
    if (LblDurum->text() != text)
        LblDurum->setText(text);
}

void frmLogOut::Finished(const QString& notCopied)
{
    ui::NormalPointer();
    m_done = true;
    // The dealer must not believe that a copy of today exists; the program ends either way.
    // A settings write that failed before is told too, unless it is the same full disk.
    const bool diskFull = failure::tellsDiskFull(notCopied);
    if (diskFull)
        ui::MsgBox(QStringLiteral("Diskte yer kalmadığı için veritabanınızın yedek kopyası alınamadı; son yedek kopyası "
                                  "bir önceki çıkıştan kalmadır, diskte yer açınız."),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    const QString iniFailure = HeldIniFailure();
    if (!iniFailure.isEmpty() && !(diskFull && iniFailure.contains(failure::file(ENOSPC, {}, {}))))
        ui::MsgBox(iniFailure, ui::Buttons::OK, ui::Icon::None);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<FrmAnaMenu*>(w))
            main->showMinimized();
    }
    Unload();
    QuitProgram();
}

void frmLogOut::RunNow()
{
    if (m_started)
        return;
    Timer1->stop();
    Timer1_Timer();
}

void ShowLogOut()
{
    QPointer<frmLogOut> screen = Screens::get<frmLogOut>();
    screen->setWindowState(Qt::WindowNoState);
    screen->ShowModal();
    // The window manager may hide the window before its first tick or while the maintenance runs,
    // which ends its modal wait: it is shown again until the maintenance has run to its end.
    while (screen && !screen->done()) {
        screen->RunNow();
        if (screen && !screen->done()) {
            screen->setWindowState(Qt::WindowNoState);
            screen->ShowModal();
        }
    }
}
