#include "shell/frmLogOut.h"

#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/mdlGenel.h"
#include "shell/mdlVeritabani.h"
#include "platform/data/LongWork.h"
#include "platform/errors/Failure.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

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
    m_started = true;
    Bar->setValue(0);
    ui::Hourglass();
    // The work on the closed file runs on a thread of its own while this window paints the step
    // reached and how far the compaction has written.
    MaintenanceMeter meter(strDbPath);
    const auto status = [this](const QString& text) {
        if (LblDurum->text() != text)
            LblDurum->setText(text);
    };
    const auto show = [&] {
        switch (meter.step()) {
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
        return std::pair<qint64, qint64>(meter.permille() * Bar->maximum() / 1000, Bar->maximum());
    };
    data::LongWork work(Bar);
    const failure::Result<> copied = ExitMaintenance(
        dbAktifFirma, blnGirisYapildi, [&](MaintenanceStep step) { meter.reached(step); },
        [&](const std::function<void()>& closedPart) { work.inThread(closedPart, show); });
    ui::NormalPointer();
    m_done = true;
    // The dealer must not believe that a copy of today exists; the program ends either way.
    if (failure::tellsDiskFull(copied.error()))
        ui::MsgBox(QStringLiteral("Diskte yer kalmadığı için veritabanınızın yedek kopyası alınamadı; son yedek kopyası "
                                  "bir önceki çıkıştan kalmadır, diskte yer açınız."),
                   ui::Buttons::OK, ui::Icon::Exclamation);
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
    hide();
    setWindowModality(Qt::ApplicationModal);
    showNormal();
    raise();
    Timer1_Timer();
}

void ShowLogOut()
{
    QPointer<frmLogOut> screen = Screens::get<frmLogOut>();
    screen->setWindowState(Qt::WindowNoState);
    screen->ShowModal();
    if (screen && !screen->done())
        screen->RunNow();
}
