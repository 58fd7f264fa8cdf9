/*
 * Puts up a warning box whose text comes from the shared StrMetin or from a caller that writes
 * into the label. The constructor builds a blue and a white panel around heading, text and button.
 * Loading copies StrMetin into the label, and showing the box queues the sound. Set StrMetin
 * before the box loads, as a later change does not reach the label by itself.
 */
#include "shell/FrmUyarilar.h"

#include "shell/mdlGenel.h"
#include "platform/sound/Sound.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmUyarilar::FrmUyarilar() : Screen(ScreenKind::TopLevel)
{
    setWindowTitle(QStringLiteral("UYARI!!!"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(5550 / 15, 3555 / 15);
    Label31->hide();

    auto frame = ui::makeControl<QWidget>(this, QStringLiteral("Picture1"));
    frame->setAutoFillBackground(true);
    QPalette blue = frame->palette();
    blue.setColor(QPalette::Window, QColor(0x4F, 0x73, 0xD2));
    frame->setPalette(blue);
    auto inner = ui::makeControl<QWidget>(frame, QStringLiteral("Picture2"));
    inner->setAutoFillBackground(true);
    QPalette white = inner->palette();
    white.setColor(QPalette::Window, Qt::white);
    inner->setPalette(white);

    LblBaslik = ui::makeControl<QLabel>(inner, QStringLiteral("LblBaslik"));
    LblBaslik->setText(QStringLiteral("UYARI  .  .  ."));
    LblBaslik->setFont(QFont(QStringLiteral("Times New Roman"), 16, QFont::Bold));
    m_lblText = ui::makeControl<QLabel>(inner, QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    m_lblText->setFont(QFont(QStringLiteral("MS Sans Serif"), 10, QFont::Bold));
    QPalette red = m_lblText->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    m_lblText->setPalette(red);
    // 262 by 112 pixels (3930 / 15 and 1680 / 15) whatever the text: word wrap breaks long lines
    // inside this width, so the box keeps its size.
    m_lblText->setFixedSize(3930 / 15, 1680 / 15);

    cmdOK = ui::makeControl<QPushButton>(frame, QStringLiteral("cmdOK"));
    cmdOK->setText(QStringLiteral("Tamam"));
    setDefaultButton(cmdOK); // "Tamam" is the default and the cancel button
    setCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Unload(); });

    auto labels = new QVBoxLayout(inner);
    labels->addWidget(LblBaslik);
    labels->addWidget(m_lblText, 1);
    auto frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(inner, 1);
    frameLayout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    auto layout = new QVBoxLayout(this);
    // No margin here, so the blue panel reaches the window's edge; the margins of frameLayout
    // leave it visible around the white one.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

QLabel* FrmUyarilar::lblText()
{
    // Must come before the label is handed out: if the box loaded later, Form_Load would overwrite
    // the caller's text.
    Load();
    return m_lblText;
}

void FrmUyarilar::Form_Load()
{
    CenterForm(this, 3);
    m_lblText->setText(StrMetin);
}

void FrmUyarilar::Form_Activate()
{
    ui::NormalPointer();
}

void FrmUyarilar::showEvent(QShowEvent* event)
{
    Screen::showEvent(event);
    // Right after the box is on the screen.
    QMetaObject::invokeMethod(this, &FrmUyarilar::tmrWave_Timer, Qt::QueuedConnection);
}

void FrmUyarilar::tmrWave_Timer()
{
    sound::PlayWave(QDir(AppPath()).filePath(QStringLiteral("uyari.wav")));
}

