#include "shell/FrmAnaMenu.h"

#include "platform/ui/Screen.h"

#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

namespace {
FrmAnaMenu* g_main = nullptr;
}

FrmAnaMenu* FrmAnaMenu::instance()
{
    if (!g_main)
        g_main = new FrmAnaMenu();
    return g_main;
}

void FrmAnaMenu::destroy()
{
    delete g_main;
    g_main = nullptr;
}

FrmAnaMenu::FrmAnaMenu()
{
    setWindowTitle(QStringLiteral("Velmora"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    Screens::setMdiArea(m_mdi);
    pcbToolBar = new QWidget(this);
    myToolBar = new QToolBar(pcbToolBar);
    Bar = new QStatusBar(this);
    setStatusBar(Bar);
}

FrmAnaMenu::~FrmAnaMenu()
{
    if (Screens::mdiArea() == m_mdi)
        Screens::setMdiArea(nullptr);
}

void FrmAnaMenu::PrepareMainToolbar()
{
    setWindowTitle(QStringLiteral("Velmora"));
}

void FrmAnaMenu::ApplySettings() {}

void FrmAnaMenu::SetCompanyMenusEnabled(bool) {}
