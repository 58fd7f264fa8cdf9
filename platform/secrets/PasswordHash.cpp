/*
 * Turns passwords into salted PBKDF2 texts and checks typed passwords against stored ones.
 * hashPassword() draws a salt, derives the key and joins both with the iteration count into one
 * text. verifyPassword() lets storedForm() choose the comparison and, for a hash, repeats derive()
 * with the salt and count that parse() reads back.
 */
#include "platform/secrets/PasswordHash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace secrets {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Applies to new hashes only, since verification uses the count in the stored text. It must not
// exceed kMaxIterations, or parse() would reject the hashes made here.
constexpr int kIterations = 310000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// "$scheme$iterations$salt$hash"; false when stored is not in that form.
bool parse(const QString& stored, Parsed& out)
{
    // The leading "$" gives an empty first part, so a valid text splits into five parts, not four.
    const QStringList parts = stored.split('$');
    if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[2].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[4].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact length matters because verifyPassword() compares kHashBytes bytes of this hash.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    out.salt = *salt;
    out.hash = *hash;
    return true;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kHashBytes, '\0');
    PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                      reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

} // namespace

StoredForm storedForm(const QString& stored)
{
    if (stored.isEmpty())
        return StoredForm::Empty;
    Parsed p;
    return parse(stored, p) ? StoredForm::Hash : StoredForm::ClearText;
}

QString hashPassword(const QString& password)
{
    if (password.isEmpty())
        return {};
    QByteArray salt(kSaltBytes, '\0');
    // The generator fills whole 32-bit words, 4 for the 16 bytes, so kSaltBytes must stay a
    // multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray hash = derive(password, salt, kIterations);
    return QStringLiteral("$%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString& typed, const QString& stored)
{
    switch (storedForm(stored)) {
    case StoredForm::Empty:
        return typed.isEmpty();
    case StoredForm::ClearText:
        return typed == stored;
    case StoredForm::Hash:
        break;
    }
    Parsed p;
    // The result needs no check: storedForm() returned Hash because this same text parsed.
    parse(stored, p);
    const QByteArray computed = derive(typed, p.salt, p.iterations);
    // The comparison takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(computed.constData(), p.hash.constData(), kHashBytes) == 0;
}

} // namespace secrets
