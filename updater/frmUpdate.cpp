/*
 * Runs the update wizard: it closes the running main program, lists the server's packages, then
 * downloads, unpacks and installs them. The caption of the first button holds the wizard's place,
 * and a click on it starts the next part. Slow parts run through work() on another thread with
 * their own copy of the package list; what they want shown passes through a mutex-guarded Shown,
 * and their result comes back to a callback that starts the following part. Ending the program
 * while a part is running stops that part first, and its completion then ends the process.
 */
#include "updater/frmUpdate.h"

#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/errors/Show.h"
#include "platform/net/Stop.h"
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
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
    // The default case serves DownloadedPackage, which packageChanged sets once a package has
    // arrived.
    QStyle* style = QApplication::style();
    switch (picture) {
    case frmUpdate::InstalledPart: return style->standardIcon(QStyle::SP_ComputerIcon);
    case frmUpdate::ServerPackage: return style->standardIcon(QStyle::SP_ArrowDown);
    default: return style->standardIcon(QStyle::SP_DialogApplyButton);
    }
}

void setPicture(QTreeWidgetItem* item, int picture)
{
    // The picture's number is stored beside the icon, because a QIcon does not tell which standard
    // picture it was made from.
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

// What a step on its thread has to show, until the window takes it.
struct frmUpdate::Shown {
    // Guards the three fields below, which the step's thread fills and the window's thread
    // empties.
    QMutex mutex;
    // Status and bar keep just the latest value: two texts set between two visits of the window
    // show as the second one.
    std::optional<QString> status;
    std::optional<double> bar;
    // Changes are queued in order rather than overwritten, since each may concern another package.
    // The state is stored by value, so the window never reads the step's own list.
    QList<std::pair<int, Package::State>> changes;
};

// work() hands back a single value, so a step's result and the package list it has changed travel
// together.
struct frmUpdate::StepRun {
    update::StepResult result;
    QList<Package> packages;
};

namespace {

// The view of a step that runs off the window's thread: what it shows waits for the window, and
// its waits sleep, looking at the stop between short naps.
class WorkView final : public update::StepView {
public:
    WorkView(dao::WorkState& state, std::shared_ptr<frmUpdate::Shown> shown, double bar, const QList<Package>& packages)
        : m_state(state), m_shown(std::move(shown)), m_bar(bar), m_packages(packages)
    {
    }
    void setStatus(const QString& text) override
    {
        const QMutexLocker guard(&m_shown->mutex);
        m_shown->status = text;
    }
    void setBar(double percent) override
    {
        // m_bar belongs to the step's thread alone and needs no lock; it lets bar() answer at
        // once, without asking the progress bar, which may be touched only on the window's thread.
        m_bar = percent;
        const QMutexLocker guard(&m_shown->mutex);
        m_shown->bar = percent;
    }
    double bar() const override { return m_bar; }
    void packageChanged(int index) override
    {
        // An index outside the list is ignored, so that at() below is not called out of range.
        if (index < 0 || index >= m_packages.size())
            return;
        const QMutexLocker guard(&m_shown->mutex);
        m_shown->changes.append({index, m_packages.at(index).state});
    }
    bool letEventsRun() override { return !m_state.stopped(); }
    bool wait(std::chrono::milliseconds duration) override
    {
        QElapsedTimer waited;
        waited.start();
        // The time left is worked out anew from the clock after each nap, so naps that run long do
        // not add up. A wait of 25 ms naps 10, 10 and about 5 ms. A stop is noticed after one nap
        // of about 10 ms, and a duration of zero does not sleep at all.
        for (qint64 left = duration.count(); left > 0 && !m_state.stopped(); left = duration.count() - waited.elapsed())
            QThread::msleep(ulong(std::min<qint64>(left, 10)));
        // False means that the wait was cut short by a stop, or that the stop came just as it
        // ended; the step should then go no further.
        return !m_state.stopped();
    }

private:
    dao::WorkState& m_state;
    std::shared_ptr<frmUpdate::Shown> m_shown;
    double m_bar;
    const QList<Package>& m_packages;
};

} // namespace

frmUpdate::frmUpdate(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("TALNIX Otomatik Güncelleme"));
    // How the process ends, kept in a member that can be replaced. _Exit runs no destructors or
    // atexit handlers and need not flush stdio buffers, hence the flush of the output streams
    // before it.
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
    // Stays hidden on the first page; CloseRunningProgram shows it once the main program is out of
    // the way.
    frProgress->hide();

    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Yüklemeye başlamal için"));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Yükle"), true);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("tuşunu tıklatınız."));
    // makeLabel turns word wrap on; these three are pieces of one sentence laid side by side and
    // must stay on one line.
    for (QLabel* label : {Label4, Label5, Label6})
        label->setWordWrap(false);
    ui::makeControls(cmdButtons, this, QStringLiteral("cmdButtons"));
    cmdButtons[0]->setText(CaptionNext);
    cmdButtons[1]->setText(QStringLiteral("&İptal"));
    cmdButtons[2]->setText(QStringLiteral("Y&ardım"));
    // The index is captured by value, because i is gone by the time a button is clicked.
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
    // At 15 twips to the pixel (96 dpi), 7095 / 15 = 473 and 5370 / 15 = 358. The size must be set
    // before Form_Load, which centres the window by it.
    setFixedSize(473, 358); // 7095 x 5370 twips

    Form_Load();
}

// A step still under way stops with the window, leaving no half-written file behind.
frmUpdate::~frmUpdate()
{
    // The callbacks of a running work hold this window's pointer, so the work must be over before
    // the members are destroyed.
    data::Work::stopAndWait();
}

void frmUpdate::Form_Load()
{
    for (const QString& part : InstalledParts) {
        auto item = new QTreeWidgetItem(lwWiev, {part});
        setPicture(item, InstalledPart);
    }
    // Puts the middle of the window on the middle of the usable screen area. With an area of 1920
    // x 1040 at the origin the centres are (959, 519) and (236, 178), so the window moves to (723,
    // 341).
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    cmdButtons[0]->setDefault(true);
}

void frmUpdate::cmdButtons_Click(int index)
{
    // The second button ends the program whatever its caption says, so it still works after
    // FinishWizard has renamed it.
    if (index == 1) {
        EndProgram();
        return;
    }
    if (index != 0)
        return; // "Y&ardım" has no help behind it
    // The caption is the wizard's state: code that changes it must use one of the three constants,
    // or the click does nothing.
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
    // Revision 0 counts as a program that has never been run; there is then nothing to compare the
    // server's packages with, and the wizard ends.
    intRevision = update::InstalledRevision(m_programFolder);
    if (intRevision == 0) {
        ui::MsgBox(QStringLiteral("TALNIX Update programının çalışabilmesi için önce programınızı en az 1 defa "
                                  "çalıştırmanız gerekmektedir. Aksi taktirde talnix update programı çalışmayacaktır."),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("TALNIX Update Uyarı"));
        EndProgram();
        return;
    }
    m_server = update::ReadServerSettings(m_programFolder);
    // Without a password the wizard stays on its first page with the button still enabled, so that
    // the user can try again.
    if (!ObtainPassword(m_server))
        return;
    CloseRunningProgram();
}

template <class T>
void frmUpdate::work(std::function<T(update::StepView&, QList<Package>&)> job, std::function<void(const T&)> done)
{
    // Shared by the job and both callbacks, so it lives until the last of them has let go of it.
    auto shown = std::make_shared<Shown>();
    // The bar's value and the package list are copied here, on the window's thread. The job
    // changes its own copy; a change reaches the window's list only if the job returns it, as
    // runStep does.
    const bool started = data::Work::start<T>(
        nullptr, nullptr,
        [job = std::move(job), shown, bar = bar(), packages = packages](dao::WorkState& state) mutable -> failure::Result<T> {
            WorkView view(state, shown, bar, packages);
            const net::StopWhen stop([&state] { return state.stopped(); });
            return job(view, packages);
        },
        [this, shown, done = std::move(done)](const failure::Result<T>& r) {
            // Takes what was left since the last progress signal, so that the final status and
            // pictures are in place before done() changes the window again.
            takeShown(*shown);
            // This is the second half of EndProgram: the step has now stopped, so the process may
            // end, and done() must not start another part.
            if (m_ended) {
                endProgram();
                return;
            }
            if (r.ok())
                done(r.value());
        });
    // Connected only when this call started the work; otherwise current() could be somebody else's
    // work or null.
    if (started)
        connect(data::Work::current(), &data::Work::progressed, this, [this, shown] { takeShown(*shown); });
}

void frmUpdate::takeShown(Shown& shown)
{
    // Each value is taken out as it is shown, so the next visit does not show it again. The
    // setters called here are the window's own and do not take this mutex, so holding it cannot
    // lock the thread against itself.
    const QMutexLocker guard(&shown.mutex);
    if (shown.status)
        setStatus(*std::exchange(shown.status, std::nullopt));
    if (shown.bar)
        setBar(*std::exchange(shown.bar, std::nullopt));
    for (const auto& [index, state] : std::exchange(shown.changes, {}))
        packageChanged(index, state);
}

void frmUpdate::CloseRunningProgram()
{
    // Only the main program of this folder, run by this user: another installation's copy or
    // another user's is none of this updater's business.
    const QString executable = QDir(m_programFolder).filePath(mainProgram);
    // The job gets copies of the path, the grace time and the name, and so does not touch the
    // window from its thread. It returns the text of a refusal, or an empty string when the wizard
    // may go on. A stopped job returns an empty string as well; after EndProgram it is m_ended,
    // tested in work(), that keeps the list from being fetched.
    work<QString>(
        [executable, grace = closeGrace, name = mainProgram](update::StepView& view, QList<Package>&) -> QString {
            // Asked first, so that it closes its company database itself; ended by force only when
            // it has not gone within the grace time.
            const QList<qint64> running = winapi::ownProcessesOf(executable);
            if (!running.isEmpty()) {
                view.setStatus(QStringLiteral("Çalışmakta olan programlar kapatılıyor.."));
                for (qint64 pid : running)
                    winapi::requestEnd(pid);
                QElapsedTimer waited;
                waited.start();
                const auto allEnded = [&] {
                    // Watches just the processes that were asked to end; one started during the
                    // wait is left to the loop below.
                    return std::all_of(running.cbegin(), running.cend(), [](qint64 pid) { return winapi::hasEnded(pid); });
                };
                while (!allEnded() && waited.elapsed() < grace.count()) {
                    if (!update::WaitSeconds(100ms, view, 100ms))
                        return {};
                }
            }
            // The processes are looked up again on each round, so a copy started in the meantime
            // is caught too, and the loop is left normally only when none remains. A process that
            // cannot be killed ends it with a message instead of an endless retry.
            for (QList<qint64> left = winapi::ownProcessesOf(executable); !left.isEmpty();
                 left = winapi::ownProcessesOf(executable)) {
                view.setStatus(QStringLiteral("Çalışmakta olan programlar kapatılıyor.."));
                if (!KillProcessID(qint32(left.first())))
                    return name + QStringLiteral(" programı kapatılamıyor. Lütfen bu programı kaptıp tekrar deneyin");
                if (!view.letEventsRun())
                    return {};
            }
            return {};
        },
        [this](const QString& refused) {
            if (!refused.isEmpty()) {
                ui::MsgBox(refused, ui::Buttons::OK, ui::Icon::Critical);
                // The button has not been disabled yet, so the user can close the program by hand
                // and press it again.
                return;
            }
            cmdButtons[0]->setEnabled(false);
            frProgress->show();
            ListUpdates();
        });
}

void frmUpdate::ListUpdates()
{
    setBar(0.1);
    // Rows and packages are emptied together: packageChanged finds a package's row by its index in
    // the list, so the installed parts shown so far must go before Listed adds the packages.
    lwWiev->clear();
    packages.clear();
    setBar(30);
    lblStatus->setText(QStringLiteral("TALNIX Update sitesine bağlanılıyor.."));
    work<update::Listing>(
        [server = m_server, revision = intRevision, limits = limits](update::StepView& view, QList<Package>&) {
            return update::ListUpdates(server, revision, limits, [&view] { return view.letEventsRun(); });
        },
        [this](const update::Listing& listing) { Listed(listing); });
}

void frmUpdate::Listed(const update::Listing& listing)
{
    if (!listing.connected) {
        ui::MsgBox(QStringLiteral("Bilgisayarınızdan bağlantı kurulmaya çalışıldı ancak başarılı olunamadı. lütfen "
                                  "internet bağlantınızı kontrol edit tekrar deneyiniz. \r\n")
                   + listing.error);
        EndProgram();
        return;
    }
    // Adds one row per package in list order, which makes row and index match. On a failed listing
    // packages stays empty, as ListUpdates left it, and the button below becomes the last one.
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
    // A store that cannot be read is not taken for an empty one: the user is told and not asked
    // for a password.
    if (!stored.ok()) {
        ui::MsgBox(QStringLiteral("FTP şifresi güvenli depodan okunamadı. ") + stored.error(), ui::Buttons::OK,
                   ui::Icon::Critical);
        return false;
    }
    // An empty value counts as no password, which is also what Listed writes after a refused
    // login.
    if (!stored.value().isEmpty()) {
        server.ftpPassword = stored.value();
        return true;
    }
    const QString typed = ui::InputBox(QStringLiteral("Güncelleme sunucusunun FTP şifresini giriniz."),
                                       windowTitle(), {}, true);
    if (typed.isEmpty())
        return false;
    // A failure to store the password is no reason to stop: the typed one is still used for this
    // run, and the next one asks again.
    if (const failure::Result<> kept = store.write(QLatin1String(update::PasswordKey), typed); !kept.ok())
        ui::MsgBox(QStringLiteral("FTP şifresi güvenli depoya kaydedilemedi; bir sonraki güncellemede yeniden "
                                  "sorulacaktır. ")
                       + kept.error(),
                   ui::Buttons::OK, ui::Icon::Exclamation);
    server.ftpPassword = typed;
    return true;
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
        cmdButtons[0]->setEnabled(true);
        cmdButtons[0]->setText(CaptionLast);
        return;
    }
    // A download that failed leaves nothing to unpack: no package is installed past a gap.
    runStep(&update::DownloadUpdates, [this](const update::StepResult& result) {
        if (result.ok)
            Extract();
        else
            Finished();
    });
}

void frmUpdate::Extract()
{
    // A failed unpacking does not end the chain as a failed download does: runStep has already
    // shown the error, and the install step receives the list as unpacking left it.
    runStep(&update::ExtractItems, [this](const update::StepResult&) { InstallPackages(); });
}

void frmUpdate::InstallPackages()
{
    runStep(&update::InstallUpdates, [this](const update::StepResult&) { Finished(); });
}

void frmUpdate::Finished()
{
    // Reached after the install step or straight after a failed download, so the closing text is
    // made from the packages as they now stand.
    setBar(0.1);
    lblStatus->setText(update::FinalMessage(packages));
    cmdButtons[0]->setEnabled(true);
    cmdButtons[0]->setText(CaptionLast);
}

// One step of the run over the packages as a work: its failure is shown before the next step,
// and a cancelled step goes no further.
void frmUpdate::runStep(update::StepResult (*step)(const update::Run&, QList<Package>&, update::StepView&),
                        const std::function<void(const update::StepResult&)>& then)
{
    // The step gets its settings by value in Run and works on the list that work() copied for it.
    // A step that fails returns ok as false inside StepRun and so still reaches the callback below
    // with its list.
    work<StepRun>(
        [step, run = update::Run{m_programFolder, m_server, limits, timings, maxPackageBytes}](update::StepView& view,
                                                                                               QList<Package>& list) {
            StepRun out;
            out.result = step(run, list, view);
            out.packages = list;
            return out;
        },
        [this, then](const StepRun& done) {
            // Taken over before then() is called, because the next step copies its list from this
            // member. A cancelled step hands over its list as well, but shows no error and starts
            // nothing.
            packages = done.packages;
            if (!done.result.cancelled && !done.result.ok)
                showStepError(done.result);
            if (!done.result.cancelled)
                then(done.result);
        });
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
    // The first button was disabled just before this call, so closing is what the buttons still
    // offer.
    cmdButtons[1]->setText(QStringLiteral("&Kapat"));
}

void frmUpdate::EndProgram()
{
    // Set before the stop is asked for, since the completion callback in work() reads it to decide
    // whether the process ends.
    m_ended = true;
    // A step under way stops first (its transfer within a moment); the program then ends.
    if (data::Work* running = data::Work::current())
        running->stop();
    else
        endProgram();
}

double frmUpdate::bar() const
{
    // The inverse of setBar, exact to a tenth of a percent: a value of 333 gives 33.3.
    return pbBar->value() / 10.0;
}

void frmUpdate::setBar(double percent)
{
    // The bar counts tenths, so 0.1 becomes 1 and 33.33 becomes 333. Values out of range are held
    // at the ends: 150 would be 1500 and becomes 1000.
    pbBar->setValue(qBound(0, qRound(percent * 10.0), 1000));
}

void frmUpdate::setStatus(const QString& text)
{
    lblStatus->setText(text);
}

void frmUpdate::packageChanged(int index, Package::State state)
{
    QTreeWidgetItem* item = lwWiev->topLevelItem(index);
    // A row that does not exist gives null, and the change is dropped.
    if (!item)
        return;
    // Any other state shows the server's arrow, so a package that falls back from one of these
    // three loses its tick.
    const bool arrived = state == Package::State::Downloaded || state == Package::State::Unpacked
        || state == Package::State::Installed;
    setPicture(item, arrived ? DownloadedPackage : ServerPackage);
}

void frmUpdate::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled button means that a part is running or the wizard is over; the key is then
        // swallowed.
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
    // Reached when the window is closed from code, or when EndProgram has returned because a step
    // is still stopping; the window then closes first and the process ends from the step's
    // completion.
    QWidget::closeEvent(event);
}
