/*
 * Shows the splash picture and the version for one and a half seconds, then brings up the main
 * window and starts the company selection. The constructor prepares a single-shot timer, and
 * Form_Load fills the window and starts it. The timer's handler does the rest and closes the
 * splash.
 */
#include "shell/frmSplash98.h"

#include "platform/ui/Controls.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/mdlGenel.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

frmSplash98::frmSplash98() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmSplash98"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Label31->hide();
    setFixedSize(454, 107);
    imgSplash = ui::makeControl<QLabel>(this, QStringLiteral("imgSplash"));
    imgSplash->setGeometry(0, 0, 454, 106);
    imgSplash->setScaledContents(true);
    lblVersion = ui::makeControl<QLabel>(this, QStringLiteral("lblVersion"));
    lblVersion->setGeometry(39, 78, 106, 19);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    tmrStarter = new QTimer(this);
    tmrStarter->setObjectName(QStringLiteral("tmrStarter"));
    tmrStarter->setInterval(1500);
    tmrStarter->setSingleShot(true);
    connect(tmrStarter, &QTimer::timeout, this, &frmSplash98::tmrStarter_Timer);
}

void frmSplash98::Form_Load()
{
    // A missing picture leaves the window plain; the start goes on.
    imgSplash->setPixmap(QPixmap(AppPath() + QStringLiteral("/Graphics/Splash.jpg")));
    CenterForm(this, 2);
    lblVersion->setText(VersionText());
    tmrStarter->start();
}

void frmSplash98::tmrStarter_Timer()
{
    // The main window comes up before the splash goes, so there is no gap without a window.
    FrmAnaMenu::instance()->show();
    // The splash may be gone when the call queued below runs; qApp as its context keeps that call
    // independent of this screen.
    Unload();
    // The selection runs its own loop; it starts once this handler has returned.
    QTimer::singleShot(0, qApp, &StartCompanySelection);
}
