/*
 * Hashes passwords, checks them and tells which stored hashes are out of date. New hashes come
 * from libsodium's Argon2id, with PBKDF2-SHA256 as the fallback when libsodium cannot start or its
 * hash fails. The prefix of a stored text decides how it is checked, and its costs are bounded
 * before a key is derived from it. One setting, g_iterations, drives the cost of new hashes and is
 * also what NeedsRehash compares against.
 */
#include "core/helpers/passwordhash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <sodium.h>

namespace PasswordHash {
namespace {
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
const QString kArgonPrefix = QStringLiteral("$argon2id$");
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
constexpr int kMaxIterations = 10000000; // refuses absurd stored values that would hang a login
constexpr int kInteractiveIterations = 100000;
// Stored Argon2id costs beyond these are refused: 1 GiB, 64 passes.
constexpr qint64 kMaxMemoryKib = 1024 * 1024;
constexpr qint64 kMaxPasses = 64;

// Shared by the whole process. For Argon2id it is only a switch: 99999 or less picks the minimum
// limits, 100000 or more the interactive ones.
int g_iterations = kInteractiveIterations;

// sodium_init gives 0 at first success, 1 when already done and -1 on failure, so both good
// outcomes pass; the static keeps the answer for later calls.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

unsigned long long opsLimit()
{
    return g_iterations < kInteractiveIterations ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}
size_t memLimit()
{
    return g_iterations < kInteractiveIterations ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations, kKeyLength);
}

// Goes through every byte even after a difference, so the time taken does not show how many
// leading bytes matched.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// A text like pbkdf2-sha256$100000$<salt>$<key> splits into exactly 4 parts, since base64 has no
// dollar sign. out is complete only when true is returned.
bool parse(const QString &stored, Parsed &out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPrefix)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    // Strict decoding: by default Qt skips characters outside base64, and a damaged text could
    // then pass as some other salt or key.
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyLength)
        return false;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

// An Argon2id text of libsodium's form, with costs within reason.
bool isArgon(const QString &stored)
{
    static const QRegularExpression form(QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=1\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    const QRegularExpressionMatch m = form.match(stored);
    // crypto_pwhash_STRBYTES counts the closing null, so a valid text is shorter than it.
    if (!m.hasMatch() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    // Ten digits at most fit a qint64, so the bounds see the true number: m=65536 passes,
    // m=2097152 is above 1048576 and is refused.
    const qint64 memory = m.captured(1).toLongLong();
    const qint64 passes = m.captured(2).toLongLong();
    return memory >= 8 && memory <= kMaxMemoryKib && passes >= 1 && passes <= kMaxPasses;
}
} // namespace

int DefaultIterations() { return g_iterations; }
void SetDefaultIterations(int iterations) { g_iterations = qBound(1, iterations, kMaxIterations); }

QString Hash(const QString &plain)
{
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady() || crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), opsLimit(), memLimit()) != 0)
        return Hash(plain, kInteractiveIterations); // out of memory: the older form still protects it
    return QString::fromLatin1(out);
}

QString Hash(const QString &plain, int iterations)
{
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    // Overwrites all 16 uninitialised bytes as 4 words of 32 bits, so kSaltLength must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltLength / 4);
    const QByteArray key = derive(plain, salt, iterations);
    return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool Verify(const QString &plain, const QString &stored)
{
    if (stored.startsWith(kArgonPrefix)) {
        if (!isArgon(stored) || !sodiumReady())
            return false;
        const QByteArray pw = plain.toUtf8();
        return crypto_pwhash_str_verify(stored.toLatin1().constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
    }
    Parsed p;
    if (!parse(stored, p))
        return false;
    return constantTimeEquals(derive(plain, p.salt, p.iterations), p.key);
}

bool IsHash(const QString &stored)
{
    if (stored.startsWith(kArgonPrefix))
        return isArgon(stored);
    Parsed p;
    return parse(stored, p);
}

bool NeedsRehash(const QString &stored)
{
    // A PBKDF2 text, or one that cannot be read, fails isArgon and so counts as outdated.
    if (!isArgon(stored) || !sodiumReady())
        return true;
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), opsLimit(), memLimit()) != 0;
}

} // namespace PasswordHash
