#include "platform/secrets/SecretStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace secrets {

namespace {

// Every secret of the program lives under this service name in the keyring.
const QString Service = QStringLiteral("Velmora");

// Runs a keyring job to its end; the job reports back through the event loop.
void runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class KeyringStore : public SecretStore {
public:
    failure::Result<QString> read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(Service);
        job.setKey(key);
        runJob(job);
        if (job.error() == QKeychain::NoError)
            return job.textData();
        if (job.error() == QKeychain::EntryNotFound)
            return QString();
        return failure::Failed{job.errorString()};
    }

    failure::Result<> write(const QString& key, const QString& value) override
    {
        QKeychain::WritePasswordJob job(Service);
        job.setKey(key);
        job.setTextData(value);
        runJob(job);
        if (job.error() == QKeychain::NoError)
            return {};
        return failure::Failed{job.errorString()};
    }
};

SecretStore* g_replacement = nullptr;

} // namespace

SecretStore& store()
{
    static KeyringStore keyring;
    return g_replacement ? *g_replacement : keyring;
}

void setStore(SecretStore* replacement)
{
    g_replacement = replacement;
}

} // namespace secrets
