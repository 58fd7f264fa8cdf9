#pragma once

#include <QString>

// The platform's protected storage for user secrets (passwords the program must send to a server).
// There is no clear-text fallback: when the storage cannot be reached, reads and writes fail.
namespace secrets {

struct SecretRead {
    bool ok = false; // false: the storage could not be read (value empty, error says why)
    QString value;   // "" when nothing is stored under the key
    QString error;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretRead read(const QString& key) = 0;
    // Stores value under key, replacing what was there; false with error when it cannot.
    virtual bool write(const QString& key, const QString& value, QString* error = nullptr) = 0;
};

// The store the program uses: the desktop's keyring unless a test put another in its place.
SecretStore& store();
// Puts store in place of the keyring (nullptr puts the keyring back); the caller keeps ownership.
void setStore(SecretStore* store);

} // namespace secrets
