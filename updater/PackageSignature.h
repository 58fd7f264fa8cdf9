#pragma once

#include <QString>

namespace update {

struct SignatureCheck {
    bool valid = false;
    QString error; // why the package is refused
};

// Checks a package against its detached Ed25519 signature (64 bytes over the whole file) with the
// distributor's public key, a PEM file.
SignatureCheck VerifyPackage(const QString& packagePath, const QString& signaturePath, const QString& publicKeyPath);

} // namespace update
