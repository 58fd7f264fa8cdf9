#pragma once

#include <QString>

// The program's version: the application's version text "major.minor.revision", or the build's
// own version when none is set.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

ProgramVersion CurrentVersion();
