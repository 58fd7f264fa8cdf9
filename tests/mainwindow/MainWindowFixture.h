/*
 * Two fixtures put the shared main window on screen for a test, one over a temporary program
 * folder with no company, one over the fixture company with the company menus enabled. Set-up runs
 * the base first, then shows the window and lets the event loop run once.
 */
#pragma once

#include "platform/ui/Screen.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "tests/support/CompanyFixture.h"

#include <QApplication>

#include <memory>

namespace mainwindow_test {

// The main window shown over a temporary program folder; gone afterwards.
class MainWindowTest : public testing_ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_program = std::make_unique<testing_ui::TempProgramFolder>();
        main = FrmAnaMenu::instance();
        main->show();
        testing_ui::runEventLoopOnce();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FrmAnaMenu::destroy();
        strToolBarKeys.clear();
        // Goes last, so the program folder still exists while the window is destroyed.
        m_program.reset();
    }
    QString programFolder() const { return m_program->path(); }

    FrmAnaMenu* main = nullptr;

private:
    std::unique_ptr<testing_ui::TempProgramFolder> m_program;
};

// The same after a login into the fixture company "TEST FİRMASI".
class LoggedInTest : public testing_ui::CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        strSirketAdi = QStringLiteral("TEST FİRMASI");
        main = FrmAnaMenu::instance();
        main->show();
        main->SetCompanyMenusEnabled(true);
        testing_ui::runEventLoopOnce();
    }
    void TearDown() override
    {
        CompanyTest::TearDown();
        FrmAnaMenu::destroy();
        strToolBarKeys.clear();
        // A global outlives the test; left set, it would carry the company name into the next one.
        strSirketAdi.clear();
    }

    FrmAnaMenu* main = nullptr;
};

} // namespace mainwindow_test
