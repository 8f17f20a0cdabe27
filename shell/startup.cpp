#include "shell/startup.h"

#include "core/connection/registry.h"
#include "core/helpers/general.h"

#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace Startup {
namespace {
std::unique_ptr<QLockFile> &lockSlot()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}
}

QString InstanceLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/quibrix.lock");
}

bool AcquireInstanceLock()
{
    if (lockSlot() && lockSlot()->isLocked())
        return true;
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    lock->setStaleLockTime(0); // only a dead owner makes it stale, never its age
    if (!lock->tryLock(0)) {
        lockSlot().reset();
        return false;
    }
    lockSlot() = std::move(lock);
    return true;
}

void ReleaseInstanceLock()
{
    if (lockSlot())
        lockSlot()->unlock();
    lockSlot().reset();
}

double NumericValue(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

QString RegionalDecimalSeparator()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? QStringLiteral(",") : QStringLiteral(".");
}

int PollSecondsFromSetting(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    static const QStringList accepted = {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"),
                                         QStringLiteral("180"), QStringLiteral("240"), QStringLiteral("300")};
    return accepted.contains(digits) ? digits.toInt() : 30;
}

QString DefaultDatabasePath() { return General::DataFolder() + QStringLiteral("/quibrix.db"); }

bool NoDatabaseConfigured()
{
    const QString base = QStringLiteral("Base");
    return Module1::ReadRegistryValue(base, QStringLiteral("Chemin")).isEmpty()
        && Module1::ReadRegistryValue(base, QStringLiteral("ODBC"), QStringLiteral("0")) != QLatin1String("1");
}

} // namespace Startup
