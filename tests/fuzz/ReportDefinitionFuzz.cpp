// A report definition file of the program folder, read and parsed as a report run reads it.
#include "Scratch.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchPath(QStringLiteral("rapor.rpt"));
    fuzz::writeInput(path, data, size);
    const failure::Result<report::ReportDefinition> def = report::loadReportDefinition(path);
    if (def.ok()) {
        (void)def.value().fields();
        (void)def.value().hasSums();
        (void)report::sortsRows(def.value());
    }
    return 0;
}
