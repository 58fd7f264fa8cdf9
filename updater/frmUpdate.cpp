#include "updater/frmUpdate.h"

#include "platform/data/LongWork.h"
#include "platform/errors/Show.h"
#include "platform/secrets/SecretStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/winapi/Processes.h"
#include "shell/mdlKillProg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using update::Package;

// Captions of cmdButtons(0), which decide what it does next.
const QString CaptionNext = QStringLiteral("İl&eri >");
const QString CaptionLoad = QStringLiteral("&Yükle");
const QString CaptionLast = QStringLiteral("&Son");

// The wizard's own parts of the installation, listed before the server is asked.
const QStringList InstalledParts = {
    QStringLiteral("Velmora çalışabilir dosyası"), QStringLiteral("Velmora veritabanı"),
    QStringLiteral("Velmora rapor tanımları"),     QStringLiteral("Sorgu ve Tablolar"),
    QStringLiteral("Grafik nesneleri"),             QStringLiteral("Yardım ve listeleri"),
};

// FTP reply of a refused login: the stored password is wrong.
constexpr long LoginRefused = 530;

QIcon pictureIcon(int picture)
{
    QStyle* style = QApplication::style();
    switch (picture) {
    case frmUpdate::InstalledPart: return style->standardIcon(QStyle::SP_ComputerIcon);
    case frmUpdate::ServerPackage: return style->standardIcon(QStyle::SP_ArrowDown);
    default: return style->standardIcon(QStyle::SP_DialogApplyButton);
    }
}

void setPicture(QTreeWidgetItem* item, int picture)
{
    item->setIcon(0, pictureIcon(picture));
    item->setData(0, frmUpdate::PictureRole, picture);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool bold = false)
{
    auto label = ui::makeControl<QLabel>(parent, name);
    label->setText(text);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QFrame* makeLine(QWidget* parent, const QString& name)
{
    auto line = ui::makeControl<QFrame>(parent, name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmUpdate::frmUpdate(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("TALNIX Otomatik Güncelleme"));
    endProgram = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };

    auto Image1 = ui::makeControl<QLabel>(this, QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Otomatik güncellemeye hoşgeldiniz."), true);
    lblTopLabel = makeLabel(this, QStringLiteral("lblTopLabel"),
                            QStringLiteral("Aşağıdaki TALNIX Yazılım ürünleri bilgisayrınızda kurulu olarak bulunmuştur."));
    lwWiev = ui::makeControl<QTreeWidget>(this, QStringLiteral("lwWiev"));
    lwWiev->setColumnCount(2);
    lwWiev->setHeaderHidden(true);
    lwWiev->setRootIsDecorated(false);
    lwWiev->header()->setStretchLastSection(false);
    lwWiev->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lwWiev->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    Label3 = makeLabel(this, QStringLiteral("Label3"),
                       QStringLiteral("Otomatik Güncelleme bilgisayarınızda kurulu olan TALNIX ürünlerinin güncellemelerini "
                                      "ve yamalarını internet aracılığıyla arayarak bilgisayarınıza yükleyecektir."));

    frProgress = ui::makeControl<QFrame>(this, QStringLiteral("frProgress"));
    frProgress->setFrameShape(QFrame::NoFrame);
    lblDownLabel = makeLabel(frProgress, QStringLiteral("lblDownLabel"), {});
    lblStatus = makeLabel(frProgress, QStringLiteral("lblStatus"), {});
    lblStatus->setAlignment(Qt::AlignCenter);
    pbBar = ui::makeControl<QProgressBar>(frProgress, QStringLiteral("pbBar"));
    pbBar->setRange(0, 1000); // tenths of a percent
    pbBar->setTextVisible(false);
    auto progressLayout = new QVBoxLayout(frProgress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(lblDownLabel);
    progressLayout->addWidget(lblStatus);
    progressLayout->addWidget(pbBar);
    frProgress->hide();

    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Yüklemeye başlamal için"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Yükle"), true);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("tuşunu tıklatınız."));
    for (QLabel* label : {Label4, Label5, Label6})
        label->setWordWrap(false);
    ui::makeControls(cmdButtons, this, QStringLiteral("cmdButtons"));
    cmdButtons[0]->setText(CaptionNext);
    cmdButtons[1]->setText(QStringLiteral("&İptal"));
    cmdButtons[2]->setText(QStringLiteral("Y&ardım"));
    for (int i = 0; i < int(cmdButtons.size()); ++i)
        connect(cmdButtons[i], &QPushButton::clicked, this, [this, i] { cmdButtons_Click(i); });

    auto top = new QHBoxLayout;
    auto heading = new QVBoxLayout;
    heading->addWidget(Label1);
    heading->addWidget(lblTopLabel);
    top->addLayout(heading, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto hint = new QHBoxLayout;
    hint->addWidget(Label4);
    hint->addWidget(Label5);
    hint->addWidget(Label6);
    hint->addStretch();
    auto buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : cmdButtons)
        buttons->addWidget(button);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(makeLine(this, QStringLiteral("Line1")));
    layout->addWidget(lwWiev, 1);
    layout->addWidget(Label3);
    layout->addWidget(frProgress);
    layout->addLayout(hint);
    layout->addWidget(makeLine(this, QStringLiteral("Line2")));
    layout->addLayout(buttons);
    layout->addWidget(makeLine(this, QStringLiteral("Line3")));
    setFixedSize(473, 358); // 7095 x 5370 twips

    Form_Load();
}

void frmUpdate::Form_Load()
{
    for (const QString& part : InstalledParts) {
        auto item = new QTreeWidgetItem(lwWiev, {part});
        setPicture(item, InstalledPart);
    }
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    cmdButtons[0]->setDefault(true);
}

void frmUpdate::cmdButtons_Click(int index)
{
    if (index == 1) {
        EndProgram();
        return;
    }
    if (index != 0)
        return; // "Y&ardım" has no help behind it
    const QString caption = cmdButtons[0]->text();
    if (caption == CaptionNext) {
        Next();
    } else if (caption == CaptionLoad) {
        Install();
    } else if (caption == CaptionLast) {
        cmdButtons[0]->setEnabled(false);
        FinishWizard();
    }
}

void frmUpdate::Next()
{
    intRevision = update::InstalledRevision(m_programFolder);
    if (intRevision == 0) {
        ui::MsgBox(QStringLiteral("TALNIX Update programının çalışabilmesi için önce programınızı en az 1 defa "
                                  "çalıştırmanız gerekmektedir. Aksi taktirde talnix update programı çalışmayacaktır."),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("TALNIX Update Uyarı"));
        EndProgram();
        return;
    }
    m_server = update::ReadServerSettings(m_programFolder);
    if (!ObtainPassword(m_server) || !CloseRunningProgram())
        return;
    cmdButtons[0]->setEnabled(false);
    frProgress->show();
    {
        const auto working = beginWork();
        ListUpdates();
    }
    if (m_ended)
        return;
    cmdButtons[0]->setEnabled(true);
    cmdButtons[0]->setText(CaptionLoad);
    if (!packages.isEmpty()) {
        lblTopLabel->setText(QStringLiteral("Aşağıdaki TALNIX Yazılım ürün güncellemeleri ") + m_server.webHost
                             + QStringLiteral(" sitesinde bulunmuştur."));
        lblDownLabel->setText(QStringLiteral("Güncellemeleri yüklemek için Yükle butonuna tıklayınız."));
    } else {
        cmdButtons[0]->setText(CaptionLast);
    }
    setBar(0.1);
}

bool frmUpdate::ObtainPassword(update::ServerSettings& server)
{
    secrets::SecretStore& store = secrets::store();
    const failure::Result<QString> stored = store.read(QLatin1String(update::PasswordKey));
    if (!stored.ok()) {
        ui::MsgBox(QStringLiteral("FTP şifresi güvenli depodan okunamadı. ") + stored.error(), ui::Buttons::OK,
                   ui::Icon::Critical);
        return false;
    }
    if (!stored.value().isEmpty()) {
        server.ftpPassword = stored.value();
        return true;
    }
    const QString typed = ui::InputBox(QStringLiteral("Güncelleme sunucusunun FTP şifresini giriniz."),
                                       windowTitle(), {}, true);
    if (typed.isEmpty())
        return false;
    if (const failure::Result<> kept = store.write(QLatin1String(update::PasswordKey), typed); !kept.ok())
        ui::MsgBox(QStringLiteral("FTP şifresi güvenli depoya kaydedilemedi; bir sonraki güncellemede yeniden "
                                  "sorulacaktır. ")
                       + kept.error(),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    server.ftpPassword = typed;
    return true;
}

bool frmUpdate::CloseRunningProgram()
{
    // Only the main program of this folder, run by this user: another installation's copy or
    // another user's is none of this updater's business.
    const QString executable = QDir(m_programFolder).filePath(mainProgram);
    // Asked first, so that it closes its company database itself; ended by force only when it
    // has not gone within the grace time.
    const QList<qint64> running = winapi::ownProcessesOf(executable);
    if (!running.isEmpty()) {
        lblStatus->setText(QStringLiteral("Çalışmakta olan programlar kapatılıyor.."));
        for (qint64 pid : running)
            winapi::requestEnd(pid);
        QElapsedTimer waited;
        waited.start();
        const auto allEnded = [&] {
            return std::all_of(running.cbegin(), running.cend(), [](qint64 pid) { return winapi::hasEnded(pid); });
        };
        while (!allEnded() && waited.elapsed() < closeGrace.count()) {
            if (!update::WaitSeconds(100ms, *this, 100ms))
                return false;
        }
    }
    for (QList<qint64> left = winapi::ownProcessesOf(executable); !left.isEmpty();
         left = winapi::ownProcessesOf(executable)) {
        lblStatus->setText(QStringLiteral("Çalışmakta olan programlar kapatılıyor.."));
        if (!KillProcessID(qint32(left.first()))) {
            ui::MsgBox(mainProgram + QStringLiteral(" programı kapatılamıyor. Lütfen bu programı kaptıp tekrar deneyin"),
                       ui::Buttons::OK, ui::Icon::Critical);
            return false;
        }
        if (!letEventsRun())
            return false;
    }
    return true;
}

void frmUpdate::ListUpdates()
{
    setBar(0.1);
    lwWiev->clear();
    packages.clear();
    setBar(30);
    lblStatus->setText(QStringLiteral("TALNIX Update sitesine bağlanılıyor.."));
    if (!letEventsRun())
        return;
    const update::Listing listing =
        update::ListUpdates(m_server, intRevision, limits, [this] { return letEventsRun(); });
    if (m_ended)
        return;
    if (!listing.connected) {
        ui::MsgBox(QStringLiteral("Bilgisayarınızdan bağlantı kurulmaya çalışıldı ancak başarılı olunamadı. lütfen "
                                  "internet bağlantınızı kontrol edit tekrar deneyiniz. \r\n")
                   + listing.error);
        EndProgram();
        return;
    }
    if (listing.ok) {
        lblStatus->setText(QStringLiteral("İstek başarıyla tamamlandı."));
        packages = listing.packages;
        for (const Package& package : std::as_const(packages))
            addPackageEntry(package);
    } else {
        lblStatus->setText(QStringLiteral("Hata Oluştu, Hata Kodu : ") + QString::number(listing.reply)
                           + QStringLiteral("\r Hata Tanımı : ") + listing.error);
        // A wrong password is forgotten, so that the next start asks for it again.
        if (listing.reply == LoginRefused)
            static_cast<void>(secrets::store().write(QLatin1String(update::PasswordKey), {}));
    }
    setBar(100);
}

void frmUpdate::addPackageEntry(const Package& package)
{
    auto item = new QTreeWidgetItem(lwWiev, {package.text(), package.fileName});
    setPicture(item, ServerPackage);
}

void frmUpdate::Install()
{
    lblDownLabel->setText(QStringLiteral("Bu işlem internet hızınıza göre birkaç dakika sürebilir.."));
    cmdButtons[0]->setEnabled(false);
    if (packages.isEmpty()) {
        lblStatus->setText(QStringLiteral("Yüklenecek güncelleme bulunamadı.."));
        setBar(100);
    } else {
        const auto working = beginWork();
        const update::Run run{m_programFolder, m_server, limits, timings, maxPackageBytes};
        update::StepResult result = update::DownloadUpdates(run, packages, *this);
        // A download that failed leaves nothing to unpack: no package is installed past a gap.
        if (!result.cancelled && !result.ok)
            showStepError(result);
        if (result.ok) {
            result = update::ExtractItems(run, packages, *this);
            if (!result.cancelled && !result.ok)
                showStepError(result);
            if (!result.cancelled) {
                result = update::InstallUpdates(run, packages, *this);
                if (!result.cancelled && !result.ok)
                    showStepError(result);
            }
        }
        if (m_ended || result.cancelled)
            return;
        setBar(0.1);
        lblStatus->setText(update::FinalMessage(packages));
    }
    cmdButtons[0]->setEnabled(true);
    cmdButtons[0]->setText(CaptionLast);
}

void frmUpdate::showStepError(const update::StepResult& result)
{
    // A refused package is said so in its own words: it is no fault of the connection.
    if (result.refused)
        failure::show(result.error);
    else
        ui::MsgBox(QStringLiteral("Beklenmeyen bir durum oluştu. Durum tanımı : \r\n") + result.error);
}

void frmUpdate::FinishWizard()
{
    cmdButtons[1]->setText(QStringLiteral("&Kapat"));
}

void frmUpdate::EndProgram()
{
    m_ended = true;
    if (m_working == 0)
        endProgram();
}

// The work stops at its next look at the window's events once the program is to end; the program
// then ends when the work has returned.
QScopeGuard<std::function<void()>> frmUpdate::beginWork()
{
    ++m_working;
    return qScopeGuard(std::function<void()>([this] {
        if (--m_working == 0 && m_ended)
            endProgram();
    }));
}

double frmUpdate::bar() const
{
    return pbBar->value() / 10.0;
}

void frmUpdate::setBar(double percent)
{
    pbBar->setValue(qBound(0, qRound(percent * 10.0), 1000));
}

void frmUpdate::setStatus(const QString& text)
{
    lblStatus->setText(text);
}

void frmUpdate::packageChanged(int index)
{
    QTreeWidgetItem* item = lwWiev->topLevelItem(index);
    if (!item)
        return;
    const Package::State state = packages.at(index).state;
    const bool arrived = state == Package::State::Downloaded || state == Package::State::Unpacked
        || state == Package::State::Installed;
    setPicture(item, arrived ? DownloadedPackage : ServerPackage);
}

bool frmUpdate::whileWorking(const std::function<void(data::LongWork&)>& meanwhile)
{
    data::LongWork work;
    work.holdEscape();
    work.letThrough(cmdButtons[1]);
    meanwhile(work);
    return !m_ended;
}

bool frmUpdate::letEventsRun()
{
    return whileWorking([](data::LongWork& work) { work.paintNow(); });
}

bool frmUpdate::wait(std::chrono::milliseconds duration)
{
    return whileWorking([duration](data::LongWork& work) { work.pause(duration.count()); });
}

void frmUpdate::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cmdButtons[0]->isEnabled())
            cmdButtons[0]->click();
        return;
    case Qt::Key_Escape:
        cmdButtons[2]->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmUpdate::closeEvent(QCloseEvent* event)
{
    // Closing the window is "&İptal": the program ends at once.
    if (event->spontaneous())
        EndProgram();
    QWidget::closeEvent(event);
}
