/*
 * Starts the Qt application, then runs a session, a preview or the registered benchmarks,
 * whichever is asked for.
 */
#include "LargeCompany.h"
#include "shell/ScreenLinks.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char* argv[])
{
    // Set before QApplication is built, which picks its platform then; a value already given is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LinkScreens(); // the screens reach each other as in the program
    if (bench::sessionRequested())
        return bench::runSession();
    if (bench::previewRequested())
        return bench::runPreview();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
