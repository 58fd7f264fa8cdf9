#pragma once

#include <QImage>
#include <QMainWindow>

#include <functional>

class QAction;
class QMdiArea;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;

// Full path of the background picture in use.
extern QString strArkaplanResmi;

// The program's one MDI main window: menus, main toolbar, status bar Bar, background picture,
// the shared report control.
class FrmAnaMenu : public QMainWindow {
    Q_OBJECT

public:
    // The one main window, created on first use.
    static FrmAnaMenu* instance();
    // Destroys the main window (program end, tests).
    static void destroy();
    // The main window when it has been created, otherwise nullptr.
    static FrmAnaMenu* existing();

    // Puts back the main status-bar layout and the caption "Velmora", unless the first panel
    // already shows the company name.
    void PrepareMainToolbar();
    // Applies the company's settings after a login: background, the open screens side by side, the
    // delivery-note switch, the usage counter. The restored window keeps the size the dealer gave it.
    void ApplySettings();
    // Company commands are available only while a company is open.
    void SetCompanyMenusEnabled(bool enabled);

    QMdiArea* mdiArea() const { return m_mdi; }
    // A menu item or menu by its name ("mnuHakkinda", "mnuCekSenetRapor_1"); nullptr when unknown.
    QAction* menuItem(const QString& name) const;

    QWidget* pcbToolBar = nullptr;
    QToolBar* myToolBar = nullptr;
    QStatusBar* Bar = nullptr;

    // Run by the upkeep timer first and whenever the program gains or loses the focus: keeps Caps
    // Lock on (start-up's SetCapsLock) while the program is active, else gives the user's state back.
    std::function<void()> keepCapsLockOn;
    // Run after a confirmed exit, before the program ends: the closing screen's exit maintenance.
    std::function<void()> exitMaintenance;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmAnaMenu();
    ~FrmAnaMenu() override;

    void BuildMenus();
    void BuildMainToolbar();
    void UpdateCommandStates();
    void PrepareMainWindow();
    // The restored window's place: the one kept from the last run, else centred at its usual size.
    QRect RestoredGeometry() const;
    void KeepRestoredGeometry() const;
    void PaintBackground();
    bool m_closing = false; // the exit's maintenance runs
    void ArrangeSideBySide();
    void ChooseBackground();
    void tmrSettings_Timer();
    void RefreshLockPanels();

    QMdiArea* m_mdi = nullptr;
    QTimer* m_tmrSettings = nullptr;
    QImage m_picSource;
    bool m_companyOpen = false;
    bool m_restoredSizeGiven = false;
    bool m_restoredOnce = false;
};
