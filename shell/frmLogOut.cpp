#include "shell/frmLogOut.h"

#include "shell/mdlGenel.h"
#include "shell/FrmAnaMenu.h"
#include "shell/mdlVeritabani.h"
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void pause(int ms)
{
    QThread::msleep(ms);
}

} // namespace

frmLogOut::frmLogOut() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmLogOut"));
    setWindowTitle(QStringLiteral("Program kapanırken lütfen bekleyiniz..."));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(346, 84);
    setWindowState(Qt::WindowMinimized);
    Label31->hide();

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
    if (!m_done && !Timer1->isActive())
        Timer1->start();
}

void frmLogOut::Form_QueryUnload(bool& Cancel)
{
    Cancel = !m_done;
}

void frmLogOut::Timer1_Timer()
{
    Timer1->stop();
    if (m_done)
        return;
    Bar->setValue(0);
    const auto status = [this](const QString& text) {
        LblDurum->setText(text);
        LblDurum->repaint();
    };
    ExitMaintenance([&](MaintenanceStep step) {
        switch (step) {
        case MaintenanceStep::Repairing:
            status(QStringLiteral("VERİTABANI ONARILIYOR . . ."));
            break;
        case MaintenanceStep::Checked:
            Bar->setValue(Bar->maximum() / 2);
            pause(200);
            break;
        case MaintenanceStep::Compacting:
            status(QStringLiteral("VERİTABANI DOSYASI KÜÇÜLTÜLÜYOR . . ."));
            break;
        case MaintenanceStep::Compacted:
            pause(200);
            Bar->setValue(Bar->maximum() / 5);
            break;
        case MaintenanceStep::Replacing:
            pause(200);
            Bar->setValue(Bar->maximum() / 3);
            break;
        case MaintenanceStep::BackingUp:
            status(QStringLiteral("VERİTABANI DOSYASI YEDEKLENİYOR . . ."));
            break;
        case MaintenanceStep::BackedUp:
            pause(200);
            Bar->setValue(Bar->maximum());
            break;
        case MaintenanceStep::Finished:
            pause(500);
            break;
        }
    });
    m_done = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<FrmAnaMenu*>(w))
            main->showMinimized();
    }
    Unload();
    QuitProgram();
}

void ShowLogOut()
{
    frmLogOut* screen = Screens::get<frmLogOut>();
    screen->setWindowState(Qt::WindowNoState);
    screen->ShowModal();
}
