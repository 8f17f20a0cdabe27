#pragma once
// User passwords are kept as salted slow hashes, never in a recoverable form.
// New hashes are Argon2id (libsodium's crypto_pwhash_str: "$argon2id$v=19$m=...,t=...,p=1$salt$key");
// the older form "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" still verifies and
// is rewritten at the next successful login.

#include <QString>

namespace PasswordHash {

// A new Argon2id hash of plain, with a fresh random salt (two hashes of one password differ).
QString Hash(const QString &plain);
// The older PBKDF2 form with a chosen work factor (never below 1): for reading tests.
QString Hash(const QString &plain, int iterations);
// True when plain gives stored. Anything that is not a hash of ours gives false, and so does
// a stored hash whose work factor is beyond reason (it would hang the login).
bool Verify(const QString &plain, const QString &stored);
// True when stored has one of the forms above.
bool IsHash(const QString &stored);
// True when stored is not a hash of the current kind and cost (it is then rewritten after
// the next successful check).
bool NeedsRehash(const QString &stored);

// The work factor of new hashes: Argon2id at libsodium's interactive limits (64 MiB, about a
// tenth of a second). Tests lower it to stay fast: an iteration count below the default
// selects the smallest Argon2id limits; each stored hash carries its own cost, so older
// hashes keep verifying.
int DefaultIterations();
void SetDefaultIterations(int iterations);

} // namespace PasswordHash
