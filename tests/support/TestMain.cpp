#include "platform/data/Work.h"
#include "platform/ui/Script.h"
#include "shell/ScreenLinks.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::script::setEnabled(true); // no box or dialog ever waits for a user
    LinkScreens();
    // A small list's read ends within its moment on a busy machine too; tests of late reads set
    // their own (testing_ui::ReadMoment).
    data::Work::setQuickMs(testing_ui::kSuiteReadMomentMs);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
