#pragma once

#include <QString>

// Stored form of a password: one text "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash
// in base64), PBKDF2-HMAC-SHA256 with a random salt. An empty text stands for "no password";
// any other text that is not in this form is a clear-text password of an older registry.
namespace secrets {

enum class StoredForm { Empty, Hash, ClearText };

StoredForm storedForm(const QString& stored);

// A new salted hash of password; "" for an empty password.
QString hashPassword(const QString& password);

// The typed text against the stored value: an empty value takes only an empty text, a hash is
// recomputed with its salt and cost, clear text must equal exactly. Letter case always counts.
bool verifyPassword(const QString& typed, const QString& stored);

} // namespace secrets
