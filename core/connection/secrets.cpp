#include "core/connection/secrets.h"
#include "core/connection/registry.h"
#include "core/connection/scrambler.h"
#include "core/database.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace Secrets {

namespace {

const int KeyringTimeoutMs = 3000;
const QString Service = QStringLiteral("Quibrix");
bool g_keyringDead = false;

QString keyOf(const QString &section, const QString &name) { return (section + QLatin1Char('/') + name).toLower(); }

// The settings file's form: the UTF-8 bytes scrambled, after a mark, so that any text comes
// back as it was. A value without the mark is of the older form (the text's own codes).
const QString Utf8Mark = QStringLiteral("u8:");

QString fileForm(const QString &value) { return Utf8Mark + Codage::EncodeBytes(value.toUtf8()); }

QString fromFileForm(const QString &stored)
{
    if (stored.startsWith(Utf8Mark)) {
        const QByteArray bytes = Codage::DecodeBytes(stored.mid(Utf8Mark.size()));
        return Db::textFromUtf8(bytes.constData(), bytes.size());
    }
    return Codage::DecodeText(stored);
}

// Runs a keychain job to its end, or gives up after the timeout (the job then deletes
// itself whenever it finishes). True when the job finished without error.
bool runJob(QKeychain::Job *job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] { finished = true; loop.quit(); });
    QTimer::singleShot(KeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        g_keyringDead = true;
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return false;
    }
    const QKeychain::Error err = job->error();
    if (err == QKeychain::NoBackendAvailable || err == QKeychain::NotImplemented || err == QKeychain::AccessDeniedByUser
        || err == QKeychain::AccessDenied)
        g_keyringDead = true;
    return err == QKeychain::NoError;
}

} // namespace

bool KeyringEnabled()
{
    if (g_keyringDead || !qEnvironmentVariableIsEmpty("QX_NO_KEYRING"))
        return false;
    return Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("NoKeyring")) != QLatin1String("1");
}

bool Store(const QString &section, const QString &name, const QString &value)
{
    if (!value.isEmpty() && KeyringEnabled()) {
        auto *job = new QKeychain::WritePasswordJob(Service);
        job->setAutoDelete(false);
        job->setKey(keyOf(section, name));
        job->setTextData(value);
        bool ok = runJob(job);
        if (!job->autoDelete())
            delete job;
        if (ok) {
            // No scrambled copy stays behind once the keyring holds the value.
            Module1::DeleteRegistryEntry(section, name);
            return true;
        }
    }
    if (value.isEmpty() && KeyringEnabled())
        Remove(section, name);
    return Module1::WriteRegistryValue(section, name, value.isEmpty() ? QString() : fileForm(value));
}

QString Load(const QString &section, const QString &name)
{
    if (KeyringEnabled()) {
        auto *job = new QKeychain::ReadPasswordJob(Service);
        job->setAutoDelete(false);
        job->setKey(keyOf(section, name));
        bool ok = runJob(job);
        QString value = ok ? job->textData() : QString();
        if (!job->autoDelete())
            delete job;
        if (ok)
            return value;
    }
    const QString stored = Module1::ReadRegistryValue(section, name);
    return stored.isEmpty() ? QString() : fromFileForm(stored);
}

void Remove(const QString &section, const QString &name)
{
    if (KeyringEnabled()) {
        auto *job = new QKeychain::DeletePasswordJob(Service);
        job->setAutoDelete(false);
        job->setKey(keyOf(section, name));
        runJob(job);
        if (!job->autoDelete())
            delete job;
    }
    Module1::DeleteRegistryEntry(section, name);
}

} // namespace Secrets
