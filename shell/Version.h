#pragma once

// Version of the main program; the revision is what the updater compares.
struct ProgramVersion {
    int major = 1;
    int minor = 0;
    int revision = 0;
};

inline constexpr ProgramVersion CurrentVersion()
{
    return {};
}
