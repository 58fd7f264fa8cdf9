/*
 * Shows a small read-only window with the open company's stored usage figures and two running
 * times. The constructor builds the labels and the close button but leaves the values empty.
 * Form_Load then fills them once from the company settings file, the tick count and the clock, so
 * they stand still while the window is open. The two static formatters touch no member and need no
 * window.
 */
#include "shell/FrmSayac.h"

#include "shell/mdlGenel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WindowButtons.h"
#include "platform/winapi/Ticks.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace {

QLabel* valueBox(QWidget* parent, const char* name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto l = ui::makeControl<QLabel>(parent, QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without this the yellow set below would not be painted, since a child label leaves its
    // background to its parent.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::yellow);
    l->setPalette(p);
    l->setAlignment(align);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

FrmSayac::FrmSayac() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral("PROGRAM SAYACI"));
    setMinimumSize(5190 / 15, 3855 / 15);
    ui::setWindowButtons(this, ui::MinimiseButton);
    Label31->setText(QStringLiteral("PROGRAM SAYACI"));

    auto frame = new QGroupBox(QStringLiteral("PROGRAM SAYACI"), this);
    auto grid = new QGridLayout(frame);
    lblIlk = valueBox(frame, "lblIlk");
    lblSon = valueBox(frame, "lblSon");
    lblSayac = valueBox(frame, "lblSayac");
    lblSistem = valueBox(frame, "lblSistem", Qt::AlignCenter);
    lblTALNIX = valueBox(frame, "lblTALNIX", Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Programın ilk kullanım tarihi:"), frame), 0, 0);
    grid->addWidget(lblIlk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Programın son kullanım tarihi:"), frame), 1, 0);
    grid->addWidget(lblSon, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Programın kullanım adedi:"), frame), 2, 0);
    grid->addWidget(lblSayac, 2, 1);
    auto line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Sisteminiz"), frame), 4, 0);
    grid->addWidget(lblSistem, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("saattir çalışıyor."), frame), 4, 2);
    grid->addWidget(lblTALNIX, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("saattir çalışıyor."), frame), 5, 2);
    cmdKapat = ui::makeControl<QPushButton>(frame, QStringLiteral("cmdKapat"));
    cmdKapat->setText(QStringLiteral("&Kapat"));
    cmdKapat->setDefault(true);
    grid->addWidget(cmdKapat, 6, 2);
    connect(cmdKapat, &QPushButton::clicked, this, &FrmSayac::cmdKapat_Click);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(frame);
    // Ties the window to the layout's size hint: the user cannot resize it, and it adapts when
    // Form_Load puts in longer texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

QString FrmSayac::FormatRunningTime(qint64 milliseconds)
{
    // For 90061000 ms the hours are 25 and the minutes 1501 % 60 = 1, giving "25:01"; leftover
    // seconds are dropped, not rounded.
    const qint64 hours = milliseconds / 3600000;
    const qint64 minutes = (milliseconds / 60000) % 60;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString FrmSayac::SinceLogin(const QTime& now, const QString& baslama)
{
    const QTime start = QTime::fromString(baslama, QStringLiteral("hh:mm:ss"));
    // An empty or unreadable start time leaves the label blank.
    if (!start.isValid())
        return {};
    constexpr int Day = 24 * 3600;
    // From 23:50:00 to 00:10:00 secsTo gives -85200; adding a day makes 1200, shown as "00:20:00".
    // The second % brings a positive difference back below one day. Only times of day are
    // compared, so a login 25 hours ago reads "01:00:00".
    const int seconds = ((start.secsTo(now) % Day) + Day) % Day;
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

void FrmSayac::Form_Load()
{
    CenterForm(this, 12);
    namespace S = FirmaIni::Sayac;
    const qint64 ticks = winapi::GetTickCount();
    lblIlk->setText(ReadFirmaIni(S::Section, S::IlkTarih));
    lblSon->setText(ReadFirmaIni(S::Section, S::SonTarih));
    lblSayac->setText(ReadFirmaIni(S::Section, S::Sayac));
    lblSistem->setText(FormatRunningTime(ticks));
    lblTALNIX->setText(SinceLogin(QTime::currentTime(), ReadFirmaIni(S::Section, S::Baslama)));
}

void FrmSayac::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyEscape) {
        KeyCode = 0;
        Unload();
    } else if (KeyCode == KeyEnter) { // the default button
        KeyCode = 0;
        cmdKapat_Click();
    }
}

void FrmSayac::cmdKapat_Click()
{
    // Outside an MDI subwindow the cast gives null and the form is just unloaded. Enter comes
    // through here too, while Escape calls Unload() directly and skips the minimising.
    if (auto sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    Unload();
}
