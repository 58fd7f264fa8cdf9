#pragma once

#include "platform/errors/Result.h"

#include <QString>

namespace update {

// Checks a package against its detached Ed25519 signature with the distributor's public key, a PEM
// file. The signature (64 bytes) covers the package's file name, a line feed and the whole file, so
// that an older package cannot be passed off under a newer revision's name. A failure says why the
// package is refused.
failure::Result<> VerifyPackage(const QString& packagePath, const QString& signaturePath, const QString& publicKeyPath);

} // namespace update
