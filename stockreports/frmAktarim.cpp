/*
 * Runs a small form that exports a date range to a transfer file as a background job. The button
 * handler confirms the range, starts the job on its own database connection and connects its
 * progress reports to the bar. When the job ends, its result goes to one method that resets the
 * form and picks the message by result kind. Only one job may run at a time, and the enabled state
 * of the start button doubles as the mark that progress has not yet been shown.
 */
#include "stockreports/frmAktarim.h"

#include "platform/dao/Dates.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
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
#include <QPointer>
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
        // The mask fixes only the shape: 99.99.9999 can be typed although it is no date, so
        // eventFilter checks the text when the box loses focus.
        box->setInputMask(QStringLiteral("99.99.9999;_"));
        box->installEventFilter(this);
    }
    ui::makeControls(lblLabels, this, QStringLiteral("lblLabels"));
    const char* const captions[] = {"Bayi bilgileri aktarılıyor..", "Cari hesap bilgileri aktarılıyor..",
                                    "İlaç ve teknik bilgileri aktarılıyor.."};
    auto steps = new QGridLayout;
    // The seven labels have fixed roles by index: 0 to 2 are the step texts, 3 to 5 the square
    // markers left of them (text i pairs with marker i + 3), and 6 is the status line.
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

    // The inner layouts are made without a parent; adding them to the form's layout below hands
    // over their ownership.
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

// Both boxes start at today, so an untouched form covers a single day.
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
    // Selecting the whole date on entry lets typing replace it instead of editing it in place.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : mskText)
            if (watched == box)
                box->selectAll();
    // Neither branch consumes the event; the base class decides whether it goes on to the box.
    return Screen::eventFilter(watched, event);
}

void frmAktarim::SetBusy(bool busy)
{
    cmdOlustur->setEnabled(!busy);
    cmdKapat->setEnabled(!busy);
}

void frmAktarim::cmdOlustur_Click()
{
    // A job already running ends the click silently, before the question is asked.
    if (data::Work::busy())
        return;
    if (ui::MsgBox(mskText[0]->text() + QStringLiteral(" - ") + mskText[1]->text()
                       + QStringLiteral(" tarihleri arası bilgilerin aktarım dosyasını hazırlamak istediğinize eminmisiniz?"),
                   ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    // The file is written to its end: Esc asks nothing. The window goes on meanwhile; once it
    // is closed, the file is still written but nobody is told.
    const bool started = data::Work::start<AktarimResult>(
        nullptr, nullptr,
        [path = dbAktifFirma.path(), folder = AppPath(), from = dao::parseDate(mskText[0]->text()),
         to = dao::parseDate(mskText[1]->text()), today = QDate::currentDate()](dao::WorkState& state) -> failure::Result<AktarimResult> {
            // The job uses the path, folder and dates captured at the start, so editing the boxes
            // meanwhile does not change the range. It opens its own connection from the path
            // instead of using dbAktifFirma.
            dao::WorkConnection work(state, path);
            // A failed opening is returned as an ordinary result of kind Failed, so Written
            // reports it in the same way as a failed export.
            if (!work.isOpen()) {
                AktarimResult failed;
                failed.kind = AktarimResult::Failed;
                failed.message = work.openError();
                return failed;
            }
            return WriteAktarimDosyasi(work.db(), folder, from, to, today,
                                       [&state](int position, int count) { state.setProgress(position, count); });
        },
        [self = QPointer<frmAktarim>(this)](const failure::Result<AktarimResult>& r) {
            // The pointer is restored before the window is checked, because the hourglass must go
            // even when the form no longer exists and the QPointer is null.
            ui::NormalPointer();
            if (self && r.ok())
                self->Written(r.value());
        });
    if (!started) {
        ui::NormalPointer();
        return;
    }
    // The connection can be made only after the start, when current() is the new job. With the
    // form as context, Qt drops it when the form is destroyed.
    connect(data::Work::current(), &data::Work::progressed, this, [this](qint64 position, qint64 count) {
        // A bar whose minimum and maximum are both 0 shows an endless busy animation, so reports
        // without a total are skipped.
        if (count <= 0)
            return;
        // True only for the first usable report of a run, since SetBusy then disables the button.
        // With a first report of 40 out of 200, the maximum becomes 200 here and the value 40
        // below.
        if (cmdOlustur->isEnabled()) {
            SetBusy(true);
            lblLabels[6]->setText(QStringLiteral("Veri aktarımı dosyası oluşturlmaya başladı.."));
            pbBar->setMaximum(int(count));
        }
        pbBar->setValue(int(position));
    });
}

void frmAktarim::Written(const AktarimResult& r)
{
    // The reset comes before the result is examined, so every outcome leaves the buttons usable
    // for another run.
    pbBar->setValue(0);
    SetBusy(false);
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
    // Warnings do not undo the success: the file is already written, and each one gets its own
    // message box.
    for (const QString& warning : r.warnings)
        ui::MsgBox(warning, ui::Buttons::OK, ui::Icon::Exclamation);
    // The text is shared through the class, so it must be set before the window is shown.
    FrmUyarilar::StrMetin = QStringLiteral("İlçe tarıma müdürlüğe gönderecek olduğunuz ") + name
        + QStringLiteral(" dosyası başarıyla oluşturulmultur. ") + QStringLiteral("Bu dosyayı CD'ye veya Diskete kopyalayınız. ");
    Screens::get<FrmUyarilar>()->ShowModal();
    const QString folder = QDir(AppPath()).filePath(QString::fromLatin1(AktarimKlasoru));
    // An empty std::function throws when called, hence the test; without a replacement the desktop
    // opens the folder.
    if (OpenFolder)
        OpenFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
