#pragma once

#include <QMainWindow>

class QMdiArea;
class QStatusBar;
class QToolBar;
class QWidget;

// The program's one MDI main window: menus, main toolbar, status bar Bar, background picture,
// the shared report control.
class FrmAnaMenu : public QMainWindow {
    Q_OBJECT

public:
    // The one main window, created on first use.
    static FrmAnaMenu* instance();
    // Destroys the main window (program end, tests).
    static void destroy();

    // Puts back the main status-bar layout and the caption "Velmora".
    void PrepareMainToolbar();
    // Applies the company's settings after a login.
    void ApplySettings();
    // Company commands are available only while a company is open.
    void SetCompanyMenusEnabled(bool enabled);

    QMdiArea* mdiArea() const { return m_mdi; }

    QWidget* pcbToolBar = nullptr;
    QToolBar* myToolBar = nullptr;
    QStatusBar* Bar = nullptr;

private:
    FrmAnaMenu();
    ~FrmAnaMenu() override;
    QMdiArea* m_mdi = nullptr;
};
