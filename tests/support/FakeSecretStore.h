#pragma once

#include "platform/secrets/SecretStore.h"

#include <QHash>

namespace testing_engine {

// An in-memory stand-in for the keyring, in place for the object's lifetime. With reachable off it
// fails as a keyring without a running service does.
class FakeSecretStore : public secrets::SecretStore {
public:
    FakeSecretStore() { secrets::setStore(this); }
    ~FakeSecretStore() override { secrets::setStore(nullptr); }
    FakeSecretStore(const FakeSecretStore&) = delete;
    FakeSecretStore& operator=(const FakeSecretStore&) = delete;

    failure::Result<QString> read(const QString& key) override
    {
        if (!reachable)
            return failure::Failed{QStringLiteral("no keyring service")};
        return values.value(key);
    }

    failure::Result<> write(const QString& key, const QString& value) override
    {
        if (!reachable)
            return failure::Failed{QStringLiteral("no keyring service")};
        values.insert(key, value);
        return {};
    }

    QHash<QString, QString> values;
    bool reachable = true;
};

} // namespace testing_engine
