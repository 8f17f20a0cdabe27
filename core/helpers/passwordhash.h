#pragma once
// User passwords are kept as salted slow hashes, never in a recoverable form.
// Stored text: "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>".

#include <QString>

namespace PasswordHash {

// A new hash of plain, with a fresh random salt (two hashes of one password differ).
QString Hash(const QString &plain);
// Same, with a chosen work factor (tests and benchmarks; never below 1).
QString Hash(const QString &plain, int iterations);
// True when plain gives stored. Anything that is not a hash of ours gives false.
bool Verify(const QString &plain, const QString &stored);
// True when stored has the form that Hash writes.
bool IsHash(const QString &stored);

// The work factor of new hashes (about a third of a second here). Tests lower it to stay fast;
// each stored hash carries its own count, so older hashes keep verifying.
int DefaultIterations();
void SetDefaultIterations(int iterations);

} // namespace PasswordHash
