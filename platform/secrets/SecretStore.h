#pragma once

#include "platform/errors/Result.h"

#include <QString>

// The platform's protected storage for user secrets (passwords the program must send to a server).
// There is no clear-text fallback: when the storage cannot be reached, reads and writes fail.
namespace secrets {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The value stored under key, "" when there is none; fails when the storage cannot be read.
    virtual failure::Result<QString> read(const QString& key) = 0;
    // Stores value under key, replacing what was there; fails when it cannot.
    virtual failure::Result<> write(const QString& key, const QString& value) = 0;
};

// The store the program uses: the desktop's keyring unless a test put another in its place.
SecretStore& store();
// Puts store in place of the keyring (nullptr puts the keyring back); the caller keeps ownership.
void setStore(SecretStore* store);

} // namespace secrets
