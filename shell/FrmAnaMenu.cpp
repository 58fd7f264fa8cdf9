#include "shell/FrmAnaMenu.h"

#include "shell/MdlAcilisMain.h"
#include "shell/frmLogOut.h"

#include "platform/dao/Dates.h"
#include "platform/data/Work.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"
#include "platform/winapi/Keyboard.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/Version.h"
#include "shell/mdlMenu.h"
#include "shell/mdlPictures.h"
#include "shell/mdlToolbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

QString strArkaplanResmi;

namespace {

FrmAnaMenu* g_main = nullptr;

const char* const kCapsPanel = "Caps";
const char* const kNumPanel = "Num";
const char* const kNeedsCompany = "needsCompany";
const char* const kHasCommand = "hasCommand";
// The restored main window: room for the menus, the toolbar and a screen, within the work area.
constexpr QSize kRestoredSize(1024, 700);

struct MainButton {
    const char* caption;
    const char* tooltip;
    int picture;
    const char* item;
};

const MainButton kMainButtons[] = {
    {"Yeni İlaç Kaydet", "Yeni İlaç Kaydı", 1, "mnuStokTanitimi"},
    {"İlaç Kayıt Düzelt", "Kaydedilmiş İlacı Düzelt", 4, "mnuIlacBilgileriniDuzeltme"},
    {"Yeni Cari Kartı", "Yeni Cari Hesap Aç", 2, "mnuCariHesapTanitimi"},
    {"Cari Kart Düzelt", "Açılmış Cari Hesabı Düzelt", 6, "mnuCariHesapDuzeltme"},
    {"Cari Hesap Defteri", "Cari Hesap Defteri", 5, "mnuCariHesapDefteri"},
    {"Yeni Fatura", "Alış veya Satış Faturası Kes", 3, "mnuYeniCariHareket"},
    {"Kesilmiş Faturalar", "Kesilmiş Faturaları Göster", 8, "mnuEskiCariHareketler"},
    {"Dosya Gönderme", "İlçe Tarım İçin Dosya Hazırla", 9, "mnuVeriAktarimiHazirla"},
    {"Hakkında", "TALNIX Yazılım Velmora Hakkında", 10, "mnuHakkinda"},
};

// Caps Lock given up while the focus is on a path.
std::unique_ptr<winapi::CapsLockReleased>& typingPath()
{
    static std::unique_ptr<winapi::CapsLockReleased> released;
    return released;
}

// While the main window is the active one, its caption names the screen in front of it and its
// status bar shows that screen's keys, or the main panels for a screen without a toolbar; with no
// screen in it, the caption is the program's. A window of its own in front keeps the bar it built.
void FollowFrontScreen()
{
    FrmAnaMenu* main = FrmAnaMenu::existing();
    if (!main || QApplication::activeWindow() != main)
        return;
    if (CountMdiChildren(main) == 0) {
        if (main->windowTitle() != QLatin1String("Velmora"))
            main->setWindowTitle(QStringLiteral("Velmora"));
        return;
    }
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    auto screen = sub ? qobject_cast<Screen*>(sub->widget()) : nullptr;
    if (!screen || !screen->isLoaded())
        return;
    QStringList keys;
    if (auto toolbar = screen->findChild<QToolBar*>(QStringLiteral("ToolBar")))
        for (const QAction* a : toolbar->actions())
            if (!a->isSeparator() && !a->menu() && !qobject_cast<const QWidgetAction*>(a))
                keys << a->statusTip();
    if (keys.isEmpty()) {
        main->PrepareMainToolbar();
    } else if (PanelTexts(main->Bar) != keys) {
        ClearPanels(main->Bar);
        QFont font = main->Bar->font();
        font.setFamily(QStringLiteral("Times New Roman"));
        font.setBold(true);
        main->Bar->setFont(font);
        for (const QString& key : keys)
            AddPanel(main->Bar, key, key, true);
    }
    const QString header = screen->Label31->text().isEmpty() ? screen->windowTitle() : screen->Label31->text();
    const QString title = QStringLiteral("Velmora - [") + header + QStringLiteral("]");
    if (main->windowTitle() != title)
        main->setWindowTitle(title);
}

} // namespace

FrmAnaMenu* FrmAnaMenu::instance()
{
    if (!g_main)
        g_main = new FrmAnaMenu();
    return g_main;
}

FrmAnaMenu* FrmAnaMenu::existing()
{
    return g_main;
}

void FrmAnaMenu::destroy()
{
    delete g_main;
    g_main = nullptr;
}

FrmAnaMenu::FrmAnaMenu()
{
    setObjectName(QStringLiteral("FrmAnaMenu"));
    setWindowTitle(QStringLiteral("Velmora"));
    // Caps Lock is held only while a window of the program is active and no path is typed; file
    // and folder dialogs of the program switch it off themselves too.
    keepCapsLockOn = [] {
        const bool active = QApplication::activeWindow() != nullptr;
        if (active && winapi::takesPath(QApplication::focusWidget())) {
            if (!typingPath())
                typingPath() = std::make_unique<winapi::CapsLockReleased>();
        } else {
            typingPath().reset();
        }
        if (active && winapi::holdCapsLock())
            SetCapsLock(true);
        else
            winapi::releaseCapsLock();
    };
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (keepCapsLockOn)
            keepCapsLockOn();
        FollowFrontScreen();
    });
    // Within a window only a move onto or off a path matters.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (keepCapsLockOn && winapi::takesPath(now) != (typingPath() != nullptr))
            keepCapsLockOn();
    });
    exitMaintenance = ShowLogOut;
    ui::MenuMnemonics::install();

    auto central = new QWidget(this);
    auto layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcbToolBar = new QWidget(central);
    pcbToolBar->setObjectName(QStringLiteral("pcbToolBar"));
    auto holder = new QVBoxLayout(pcbToolBar);
    holder->setContentsMargins(0, 0, 0, 0);
    myToolBar = new QToolBar(pcbToolBar);
    myToolBar->setObjectName(QStringLiteral("myToolBar"));
    holder->addWidget(myToolBar);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(Qt::white);
    m_mdi->viewport()->installEventFilter(this);
    layout->addWidget(pcbToolBar);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    Screens::setMdiArea(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [] { FollowFrontScreen(); });

    Bar = new QStatusBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    setStatusBar(Bar);

    BuildMenus();
    BuildMainToolbar();
    UpdateCommandStates();
    PrepareMainToolbar();
    PrepareMainWindow();
    // Maximised when first shown, over the restored size just given.
    setWindowState(Qt::WindowMaximized);

    m_tmrSettings = new QTimer(this);
    m_tmrSettings->setObjectName(QStringLiteral("tmrSettings"));
    m_tmrSettings->setInterval(500);
    connect(m_tmrSettings, &QTimer::timeout, this, &FrmAnaMenu::tmrSettings_Timer);
    m_tmrSettings->start();
}

FrmAnaMenu::~FrmAnaMenu()
{
    typingPath().reset();
    if (Screens::mdiArea() == m_mdi)
        Screens::setMdiArea(nullptr);
}

QAction* FrmAnaMenu::menuItem(const QString& name) const
{
    if (auto menu = findChild<QMenu*>(name))
        return menu->menuAction();
    return findChild<QAction*>(name);
}

void FrmAnaMenu::BuildMenus()
{
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    for (const MenuEntry& e : MainMenuTable()) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        if (e.kind == MenuKind::Menu || e.kind == MenuKind::Submenu) {
            QMenu* parent = e.kind == MenuKind::Menu ? nullptr : menu;
            auto m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(name);
            (e.kind == MenuKind::Menu ? menu : submenu) = m;
            continue;
        }
        QMenu* target = e.kind == MenuKind::SubItem ? submenu : menu;
        QAction* action = e.kind == MenuKind::Separator ? target->addSeparator() : target->addAction(caption);
        action->setObjectName(name);
        if (e.kind == MenuKind::Separator)
            continue;
        action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        if (*e.icon)
            action->setIcon(MenuIcon(QString::fromLatin1(e.icon)));
        action->setProperty(kNeedsCompany, e.needsCompany);
        action->setProperty(kHasCommand, e.command != nullptr);
        if (e.command) {
            const MenuCommand command = e.command;
            const bool hourglass = e.hourglass;
            connect(action, &QAction::triggered, this, [command, hourglass] {
                if (hourglass)
                    ui::Hourglass();
                command();
                FollowFrontScreen(); // a screen already in front may show another report now
            });
        }
    }
}

void FrmAnaMenu::BuildMainToolbar()
{
    myToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    myToolBar->setIconSize(QSize(32, 32));
    myToolBar->setMovable(false);
    int position = 0;
    for (const MainButton& b : kMainButtons) {
        QAction* item = menuItem(QString::fromLatin1(b.item));
        auto button = myToolBar->addAction(MainToolbarPicture(b.picture), QString::fromUtf8(b.caption));
        button->setObjectName(QStringLiteral("Button%1").arg(++position));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        connect(button, &QAction::triggered, item, &QAction::trigger);
    }
}

void FrmAnaMenu::SetCompanyMenusEnabled(bool enabled)
{
    m_companyOpen = enabled;
    UpdateCommandStates();
}

void FrmAnaMenu::UpdateCommandStates()
{
    for (QAction* a : findChildren<QAction*>()) {
        if (!a->property(kHasCommand).isValid())
            continue;
        a->setEnabled(a->property(kHasCommand).toBool()
                      && (m_companyOpen || !a->property(kNeedsCompany).toBool()));
    }
    int position = 0;
    for (const MainButton& b : kMainButtons)
        if (QAction* button = findChild<QAction*>(QStringLiteral("Button%1").arg(++position)))
            button->setEnabled(menuItem(QString::fromLatin1(b.item))->isEnabled());
}

void FrmAnaMenu::PrepareMainToolbar()
{
    const QList<QLabel*> panels = Panels(Bar);
    if (!panels.isEmpty() && panels.first()->text() == strSirketAdi)
        return;
    ClearPanels(Bar);
    QFont f(QStringLiteral("Times New Roman"), 10);
    f.setBold(true);
    Bar->setFont(f);
    const QDate today = QDate::currentDate();
    // A long company name takes the room the other panels leave, on two lines where it must.
    AddPanel(Bar, QStringLiteral("Firma"), strSirketAdi, true)->setWordWrap(true);
    AddPanel(Bar, QStringLiteral("Saat"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), false);
    AddPanel(Bar, QStringLiteral("Gun"), QLocale().toString(today, QStringLiteral("dddd")), false);
    AddPanel(Bar, QStringLiteral("Tarih"), dao::formatDate(today), false);
    AddPanel(Bar, kCapsPanel, QStringLiteral("CAPS"), false);
    AddPanel(Bar, kNumPanel, QStringLiteral("NUM"), false);
    RefreshLockPanels();
    setWindowTitle(QStringLiteral("Velmora"));
}

void FrmAnaMenu::RefreshLockPanels()
{
    if (auto caps = Bar->findChild<QLabel*>(kCapsPanel, Qt::FindDirectChildrenOnly))
        caps->setEnabled(winapi::capsLockOn());
    if (auto num = Bar->findChild<QLabel*>(kNumPanel, Qt::FindDirectChildrenOnly))
        num->setEnabled(winapi::numLockOn());
}

void FrmAnaMenu::tmrSettings_Timer()
{
    if (keepCapsLockOn)
        keepCapsLockOn();
    RefreshLockPanels();
    if (CountMdiChildren(this) == 0) {
        pcbToolBar->setVisible(true);
        PrepareMainToolbar();
    }
    FollowFrontScreen();
}

void FrmAnaMenu::ApplySettings()
{
    PrepareMainWindow();
    ArrangeSideBySide();
    namespace P = FirmaIni::Parametre;
    blnTutarsizFis = ReadFirmaIni(P::Section, P::TutarsizFis) == QLatin1String("1");

    namespace S = FirmaIni::Sayac;
    // The number at the start of the stored text; none counts as 0.
    const QString stored = ReadFirmaIni(S::Section, S::Sayac);
    qsizetype digits = 0;
    while (digits < stored.size() && stored[digits].isDigit())
        ++digits;
    const qint64 count = stored.left(digits).toLongLong() + 1;
    WriteFirmaIni(S::Section, S::Sayac, QString::number(count));
    WriteFirmaIni(S::Section, S::Baslama, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    if (ReadFirmaIni(S::Section, S::IlkTarih).isEmpty())
        WriteFirmaIni(S::Section, S::IlkTarih, dao::formatDate(QDate::currentDate()));
}

void FrmAnaMenu::PrepareMainWindow()
{
    // The restored window is given its size once, before it is first shown maximised (the window
    // system keeps it for the restore); from then on it keeps what the dealer gives it.
    if (!m_restoredSizeGiven) {
        m_restoredSizeGiven = true;
        setGeometry(RestoredGeometry());
    }
    strArkaplanResmi = ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::MainPicture);
    if (strArkaplanResmi.isEmpty())
        strArkaplanResmi = QDir(AppPath()).filePath(QStringLiteral("1.jpg"));
    QImage picture;
    if (picture.load(strArkaplanResmi))
        m_picSource = picture;
    PaintBackground();
}

QRect FrmAnaMenu::RestoredGeometry() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The place the dealer gave it in the last run, while it still lies on the screen.
    const QStringList kept = ReadProgramIni(ProgramIni::AnaPencere::Section, ProgramIni::AnaPencere::Yer).split(u',');
    if (kept.size() == 4) {
        int v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            v[i] = kept[i].trimmed().toInt(&ok);
        const QRect place(v[0], v[1], v[2], v[3]);
        if (ok && place.width() >= minimumSizeHint().width() && place.height() >= minimumSizeHint().height()
            && area.contains(place.center()))
            return place.intersected(area);
    }
    QRect restored(QPoint(0, 0), kRestoredSize.boundedTo(area.size()));
    restored.moveCenter(area.center());
    return restored;
}

void FrmAnaMenu::KeepRestoredGeometry() const
{
    const QRect place = normalGeometry();
    if (place.isValid())
        WriteProgramIni(ProgramIni::AnaPencere::Section, ProgramIni::AnaPencere::Yer,
                        QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
}

// The window system may restore a window first shown maximised to a size of its own choosing
// (a few pixels, the menu collapsed): the first restore takes the size given above; later ones
// are the window system's, with the size the dealer gave.
void FrmAnaMenu::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_restoredOnce)
        return;
    const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(static_cast<QWindowStateChangeEvent*>(event)->oldState() & large) || (windowState() & (large | Qt::WindowMinimized)))
        return;
    m_restoredOnce = true;
    const QRect restored = RestoredGeometry();
    if (width() < restored.width() || height() < restored.height())
        setGeometry(restored);
}

void FrmAnaMenu::PaintBackground()
{
    const QSize area = m_mdi->viewport()->size();
    if (m_picSource.isNull() || area.isEmpty()) {
        m_mdi->setBackground(Qt::white);
        return;
    }
    m_mdi->setBackground(QBrush(m_picSource.scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void FrmAnaMenu::ArrangeSideBySide()
{
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    const int width = area.width() / int(windows.size());
    int x = 0;
    for (QMdiSubWindow* w : windows) {
        w->showNormal();
        w->setGeometry(x, 0, width, area.height());
        x += width;
    }
}

void FrmAnaMenu::ChooseBackground()
{
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("Arkaplan dosyasını seçiniz...");
    dialog.initialDir = AppPath();
    dialog.filter = QStringLiteral("Jpg Dosyası (*.jpg)|*.jpg");
    dialog.defaultExt = QStringLiteral("jpg");
    const QString chosen = ui::GetOpenFileName(this, dialog);
    if (chosen.isEmpty())
        return;
    strArkaplanResmi = chosen;
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::MainPicture, chosen);
    QImage picture;
    if (!picture.load(chosen))
        return;
    m_picSource = picture;
    PaintBackground();
}

bool FrmAnaMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdi->viewport()) {
        if (event->type() == QEvent::Resize)
            PaintBackground();
        else if (event->type() == QEvent::MouseButtonDblClick)
            ChooseBackground();
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmAnaMenu::closeEvent(QCloseEvent* event)
{
    // A close asked for again while the exit's maintenance runs is refused without the question.
    if (m_closing) {
        event->ignore();
        return;
    }
    if (ui::MsgBox(QStringLiteral("Programdan çıkmak istediğinize eminmisiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Question, windowTitle())
        != ui::Answer::Yes) {
        event->ignore();
        return;
    }
    // A work still under way (a report, a year-end run) stops first, leaving what a stopped work
    // leaves, so that nothing closes the company under it.
    data::Work::stopAndWait();
    // One fault, one box: the closing screen tells a failed write with what its maintenance found.
    const IniFailureHeld held;
    if (!aktifFirma.files().iniPath.isEmpty())
        WriteFirmaIni(FirmaIni::Sayac::Section, FirmaIni::Sayac::SonTarih, dao::formatDate(QDate::currentDate()));
    WriteProgramIni(ProgramIni::Parametre::Section, ProgramIni::Parametre::Revision,
                    QString::number(CurrentVersion().revision));
    KeepRestoredGeometry();
    if (!exitMaintenance && !HeldIniFailure().isEmpty())
        ui::MsgBox(HeldIniFailure(), ui::Buttons::OK, ui::Icon::None);
    if (exitMaintenance) {
        const ScreensAtRest rest; // the screens left open start nothing on the closing company
        m_closing = true;
        exitMaintenance();
        m_closing = false;
    }
    event->accept();
    QCoreApplication::exit(0);
}
