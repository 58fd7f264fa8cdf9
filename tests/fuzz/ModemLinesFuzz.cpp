// The modem's data as the caller-ID screen reads it: in pieces, cut into lines, each line read.
#include "Scratch.h"
#include "communication/mdlArayan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces the port hands over.
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    arayan::ModemSatirlari lines;
    for (std::size_t at = 1; at < size; at += piece) {
        const QString chunk = QString::fromLatin1(fuzz::bytes(data + at, std::min(piece, size - at)));
        for (const QString& line : lines.ekle(chunk)) {
            if (!line.endsWith(QLatin1Char('\n')))
                qFatal("a line without its line break");
            const arayan::ModemSatiri read = arayan::SatirOku(line);
            (void)arayan::NumaraDeseni(read.numara);
            (void)arayan::SonOnHane(read.numara);
        }
        if (lines.bekleyen() > arayan::ModemSatirlari::SatirSiniri)
            qFatal("the waiting data passed its bound");
    }
    return 0;
}
