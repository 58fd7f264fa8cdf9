#pragma once

#include <QString>

// Replaces target with a copy of source: the copy is written under a temporary name in the
// target's folder and renamed over the target, so a failed copy leaves the target as it was.
// On failure error (if given) tells why.
bool ReplaceFile(const QString& source, const QString& target, QString* error = nullptr);
