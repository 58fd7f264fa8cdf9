/*
 * Checks a package file against a separate Ed25519 signature through OpenSSL. VerifyPackage opens
 * the key, the signature and the package in turn and returns a failure at the first one it cannot
 * use. The OpenSSL objects sit in unique_ptrs with their own deleters, so that an early return
 * frees them too.
 */
#include "updater/PackageSignature.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace update {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

constexpr qsizetype SignatureSize = 64;

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(const QByteArray& pem)
{
    // The BIO reads straight from pem's bytes without copying them, so pem must outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM file may hold another kind of key, such as RSA; it is dropped here and reported like
    // an unreadable one.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}

} // namespace

failure::Result<> VerifyPackage(const QString& packagePath, const QString& signaturePath, const QString& publicKeyPath)
{
    const QString package = QFileInfo(packagePath).fileName();
    QFile keyFile(publicKeyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return failure::Failed{QStringLiteral("İmza anahtarı bulunamadı: %1").arg(publicKeyPath)};
    const auto key = readPublicKey(keyFile.readAll());
    if (!key)
        return failure::Failed{QStringLiteral("İmza anahtarı okunamadı: %1").arg(publicKeyPath)};

    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return failure::Failed{QStringLiteral("%1 paketinin imzası bulunamadı; paket reddedildi.").arg(package)};
    // One byte too many is asked for so that an overlong file shows: 64 bytes pass the size check
    // below, while a longer file comes back as 65 and fails.
    const QByteArray signature = signatureFile.read(SignatureSize + 1);

    QFile packageFile(packagePath);
    if (!packageFile.open(QIODevice::ReadOnly))
        return failure::Failed{QStringLiteral("%1 okunamadı: %2").arg(package, packageFile.errorString())};
    // The name is signed with the content, so that a package cannot pass for another revision.
    const QByteArray message = package.toUtf8() + '\n' + packageFile.readAll();

    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, hence the null digest and the one-shot verify call.
    const bool valid = signature.size() == SignatureSize && context
        && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size()))
            == 1;
    if (!valid)
        return failure::Failed{QStringLiteral("%1 paketinin imzası geçersiz; paket reddedildi.").arg(package)};
    return {};
}

} // namespace update
