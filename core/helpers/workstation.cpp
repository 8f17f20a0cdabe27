/*
 * Supplies the workstation's name, the data folders and a list window's starting values. The name
 * is looked up once, from the setting, then the host name, then the machine id, and is kept in the
 * cache and in ComputerName, which are set together. DataFolder creates its folder when missing;
 * the icon folder is made by EnsureIconFolder alone.
 */
#include "core/helpers/general.h"
#include "core/connection/registry.h"
#include "core/sharedstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace General {
namespace {
QString &nameCache() { static QString cache; return cache; }
constexpr int kMaxNameLength = 52;   // the change stamp adds 8 characters in a column of 60
}

QString GetComputerName()
{
    QString &cache = nameCache();
    if (!cache.isEmpty())
        return cache;
    QString name = Module1::ReadRegistryValue(QStringLiteral("UTIL"), QStringLiteral("Poste")).trimmed();
    if (name.isEmpty())
        name = QSysInfo::machineHostName().trimmed();
    if (name.isEmpty()) {
        // Never empty: locks, stamps and audit columns store it.
        const QByteArray id = QSysInfo::machineUniqueId();
        name = id.isEmpty() ? QStringLiteral("POSTE") : QStringLiteral("POSTE-") + QString::fromLatin1(id.left(12));
    }
    cache = name.left(kMaxNameLength);
    ComputerName = cache;
    return cache;
}

// Replaces the cached name at once; an empty name makes the next GetComputerName look it up again.
void SetComputerNameForTests(const QString &name)
{
    nameCache() = name.left(kMaxNameLength);
    ComputerName = nameCache();
}

QString DataFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quibrix");
    // The folder holds the default database: its owner's alone.
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString IconFolder()
{
    return DataFolder() + QStringLiteral("/Icones");
}

void EnsureIconFolder()
{
    const QString path = IconFolder();
    // exists() follows links, so a dangling link needs the second test to be left alone. A plain
    // mkdir suffices because IconFolder has gone through DataFolder, which makes the parent.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        QDir().mkdir(path);
}

ListWindowSetup NewListWindowSetup()
{
    ListWindowSetup s;
    s.Used.fill(false);
    s.Kind.fill(QStringLiteral("L"));
    s.Width.fill(1500);
    s.Chosen = false;
    s.Icon = 1;
    return s;
}

} // namespace General
