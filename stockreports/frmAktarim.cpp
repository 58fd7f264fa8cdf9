#include "stockreports/frmAktarim.h"

#include "platform/dao/Dates.h"
#include "platform/data/LongWork.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/FrmUyarilar.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "stockreports/mdlAktarim.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

frmAktarim::frmAktarim() : Screen(ScreenKind::MdiChild)
{
    Label31->hide();
    setWindowTitle(QStringLiteral("Veri Aktarım Dosyası"));
    ui::setWindowButtons(this, ui::CloseOnly);
    auto title = ui::makeControl<QLabel>(this, QStringLiteral("Label1"));
    title->setText(QStringLiteral("Tarih Aralığı"));
    ui::makeControls(mskText, this, QStringLiteral("mskText"));
    for (QLineEdit* box : mskText) {
        box->setInputMask(QStringLiteral("99.99.9999;_"));
        box->installEventFilter(this);
    }
    ui::makeControls(lblLabels, this, QStringLiteral("lblLabels"));
    const char* const captions[] = {"Bayi bilgileri aktarılıyor..", "Cari hesap bilgileri aktarılıyor..",
                                    "İlaç ve teknik bilgileri aktarılıyor.."};
    auto steps = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        lblLabels[i]->setText(QString::fromUtf8(captions[i]));
        lblLabels[i + 3]->setText(QString(QChar(0x25A0)));
        lblLabels[i + 3]->setStyleSheet(QStringLiteral("color: darkblue"));
        steps->addWidget(lblLabels[i + 3], i, 0);
        steps->addWidget(lblLabels[i], i, 1);
    }
    lblLabels[6]->setText(QStringLiteral("İşleme başlamak için oluştur'u tıklatın"));
    lblLabels[6]->setAlignment(Qt::AlignCenter);
    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    pbBar->setTextVisible(false);
    cmdOlustur = ui::makeControl<QPushButton>(this, QStringLiteral("cmdOlustur"));
    cmdOlustur->setText(QStringLiteral("&Oluştur"));
    cmdKapat = ui::makeControl<QPushButton>(this, QStringLiteral("cmdKapat"));
    cmdKapat->setText(QStringLiteral("&Kapat"));
    setDefaultButton(cmdOlustur);
    setCancelButton(cmdKapat);

    auto dates = new QHBoxLayout;
    dates->addWidget(title);
    dates->addWidget(mskText[0]);
    dates->addWidget(mskText[1]);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOlustur);
    buttons->addWidget(cmdKapat);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(steps);
    layout->addWidget(lblLabels[6]);
    layout->addWidget(pbBar);
    layout->addLayout(buttons);

    connect(cmdOlustur, &QPushButton::clicked, this, &frmAktarim::cmdOlustur_Click);
    connect(cmdKapat, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmAktarim::Form_Load()
{
    CenterForm(this, 7);
    for (QLineEdit* box : mskText)
        box->setText(dao::formatDate(QDate::currentDate()));
}

bool frmAktarim::eventFilter(QObject* watched, QEvent* event)
{
    // A date box left with a text that is not a date shows today again.
    if (event->type() == QEvent::FocusOut)
        for (QLineEdit* box : mskText)
            if (watched == box && !dao::parseDate(box->text()).isValid())
                box->setText(dao::formatDate(QDate::currentDate()));
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : mskText)
            if (watched == box)
                box->selectAll();
    return Screen::eventFilter(watched, event);
}

void frmAktarim::SetBusy(bool busy)
{
    cmdOlustur->setEnabled(!busy);
    cmdKapat->setEnabled(!busy);
}

void frmAktarim::cmdOlustur_Click()
{
    if (ui::MsgBox(mskText[0]->text() + QStringLiteral(" - ") + mskText[1]->text()
                       + QStringLiteral(" tarihleri arası bilgilerin aktarım dosyasını hazırlamak istediğinize eminmisiniz?"),
                   ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    AktarimResult r;
    {
        // The file is written to its end: Esc asks nothing.
        data::LongWork work;
        work.holdEscape();
        work.paintNow();
        bool started = false;
        r = WriteAktarimDosyasi(
            dbAktifFirma, AppPath(), dao::parseDate(mskText[0]->text()), dao::parseDate(mskText[1]->text()),
            QDate::currentDate(), [this, &started, &work](int position, int count) {
                if (!started) {
                    started = true;
                    SetBusy(true);
                    lblLabels[6]->setText(QStringLiteral("Veri aktarımı dosyası oluşturlmaya başladı.."));
                    pbBar->setMaximum(count);
                }
                pbBar->setValue(position);
                if (position % 50 == 0)
                    work.paintNow();
            });
    }
    pbBar->setValue(0);
    SetBusy(false);
    ui::NormalPointer();
    switch (r.kind) {
    case AktarimResult::NoDocuments:
        lblLabels[6]->setText(QStringLiteral("Gönderilecek kayıt bulunamadı"));
        ui::MsgBox(QStringLiteral("Gönderilecek kayıt bulunamadı"), ui::Buttons::OK, ui::Icon::Information);
        return;
    case AktarimResult::Failed:
        lblLabels[6]->setText(QStringLiteral("Aktarım dosyası oluşturulamadı."));
        ui::MsgBox(AktarimHataMetni(r), ui::Buttons::OK, ui::Icon::Critical);
        return;
    case AktarimResult::Written:
        break;
    }
    const QString name = QString::fromLatin1(AktarimDosyasi);
    lblLabels[6]->setText(name + QStringLiteral(" dosyası başrıyla oluşturuldu."));
    for (const QString& warning : r.warnings)
        ui::MsgBox(warning, ui::Buttons::OK, ui::Icon::Exclamation);
    FrmUyarilar::StrMetin = QStringLiteral("İlçe tarıma müdürlüğe gönderecek olduğunuz ") + name
        + QStringLiteral(" dosyası başarıyla oluşturulmultur. ") + QStringLiteral("Bu dosyayı CD'ye veya Diskete kopyalayınız. ");
    Screens::get<FrmUyarilar>()->ShowModal();
    const QString folder = QDir(AppPath()).filePath(QString::fromLatin1(AktarimKlasoru));
    if (OpenFolder)
        OpenFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
