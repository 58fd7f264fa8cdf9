#pragma once

// The version of the program, kept here and nowhere else. Fendra writes the revision into
// talnix.ini at start-up and at exit, and the updater takes it from there as the installed
// revision, which the update packages (N.zip) are numbered after; the splash and the about box
// show the whole version. Raise the revision with every release.
struct ProgramVersion {
    int major = 1;
    int minor = 0;
    int revision = 1;
};

inline constexpr ProgramVersion CurrentVersion()
{
    return {};
}

// The updater reads a revision of 0 as a program that never ran.
static_assert(CurrentVersion().revision > 0, "the revision of a release is above 0");
