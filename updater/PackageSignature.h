#pragma once

#include <QString>

namespace update {

struct SignatureCheck {
    bool valid = false;
    QString error; // why the package is refused
};

// Checks a package against its detached Ed25519 signature with the distributor's public key, a PEM
// file. The signature (64 bytes) covers the package's file name, a line feed and the whole file, so
// that an older package cannot be passed off under a newer revision's name.
SignatureCheck VerifyPackage(const QString& packagePath, const QString& signaturePath, const QString& publicKeyPath);

} // namespace update
