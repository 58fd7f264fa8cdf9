// The update server's name listing, read for the packages newer than the installed revision.
#include "Scratch.h"
#include "updater/mdlUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int installed = data[0];
    const QList<update::Package> packages = update::ParseListing(fuzz::bytes(data + 1, size - 1), installed);
    for (qsizetype i = 0; i < packages.size(); ++i)
        if (packages[i].revision <= installed || (i > 0 && packages[i - 1].revision >= packages[i].revision))
            qFatal("a package listed out of order or not newer than the installed one");
    return 0;
}
