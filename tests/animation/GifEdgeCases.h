#pragma once
// Streams at the edges of the format: valid ones with sizes and positions above 32767, and damaged or
// excessive ones that the decoder refuses, each with the reason it gives.
#include "GifBuilder.h"
#include "cGIF.h"

#include <ostream>
#include <string>
#include <vector>

namespace giftest {

struct WideCase {
    std::string name;
    Bytes bytes;
    int screenWidth, screenHeight;
    int left, top, width, height; // of the one frame
};

struct RefusedCase {
    std::string name;
    Bytes bytes;
    cGIF::Error error;
};

std::vector<WideCase> wideStreams();
std::vector<RefusedCase> refusedStreams();

// Test output names a case only: some streams are large.
inline void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

} // namespace giftest
