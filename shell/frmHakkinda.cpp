/*
 * Shows the program's title and version in an MDI child window. The constructor builds the
 * controls and their layout, while the texts are filled in when the form loads; the one button
 * serves both Enter and Escape and unloads the screen.
 */
#include "shell/frmHakkinda.h"

#include "shell/mdlGenel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Version.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

frmHakkinda::frmHakkinda() : Screen(ScreenKind::MdiChild)
{
    // The divisions are exact and give 394 by 290 pixels.
    setMinimumSize(5910 / 15, 4350 / 15);
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->hide();
    lblProductio = ui::makeControl<QLabel>(this, QStringLiteral("lblProductio"));
    QFont big = lblProductio->font();
    big.setBold(true);
    big.setPointSize(24);
    lblProductio->setFont(big);
    lblProductio->setAlignment(Qt::AlignCenter);
    lblVersion = ui::makeControl<QLabel>(this, QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    cmdClose = ui::makeControl<QPushButton>(this, QStringLiteral("cmdClose"));
    cmdClose->setText(QStringLiteral("&Kapat"));
    setDefaultButton(cmdClose); // "&Kapat" is the default and the cancel button
    setCancelButton(cmdClose);
    connect(cmdClose, &QPushButton::clicked, this, [this] { Unload(); });

    auto layout = new QVBoxLayout(this);
    layout->addWidget(lblProductio, 1);
    layout->addWidget(lblVersion);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void frmHakkinda::Form_Load()
{
    setWindowTitle(QStringLiteral(" ") + ui::appTitle() + QStringLiteral(" Hakkında"));
    lblProductio->setText(ui::appTitle());
    const ProgramVersion v = CurrentVersion();
    // Major 3, minor 2 and revision 15 read "Ver. 3.2.15"; no part is padded with zeros.
    lblVersion->setText(QStringLiteral("Ver. %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    CenterForm(this, 8);
}

void frmHakkinda::Form_Unload()
{
    // The parent is a QMdiSubWindow when the screen sits in an MDI area; with another parent or
    // none, the cast gives null and nothing is minimised.
    if (auto sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
}
