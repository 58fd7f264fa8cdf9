#pragma once

// Version of the main program; the revision is what the updater compares.
inline constexpr int AppVersionMajor = 1;
inline constexpr int AppVersionMinor = 0;
inline constexpr int AppVersionRevision = 0;
