/*
 * Holds the lock that keeps the program to one running copy, reads numbers and intervals out of
 * setting texts, and builds the default database on a first start. ConfigureDefaultDatabase works
 * on a side file, with the shared database variables turned to it for the time of the build, then
 * puts them back, links the file under its final name and records the path in section Base. The
 * settings are written last, so they name only a file that is in place.
 */
#include "shell/startup.h"

#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"
#include "core/helpers/general.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace Startup {
namespace {
// The lock lives in a function static, so it stays held between calls and is dropped at the end of
// the process if nobody releases it.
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
    // A repeated call in the process that holds the lock succeeds here; a second QLockFile on the
    // same path would be refused by our own lock.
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

// Takes comma and point alike: "0,5" becomes "0.5" and gives 0.5. A text with both, such as
// "1.234,5", becomes "1.234.5", which is no number and gives 0.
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

// Characters other than digits are dropped before the comparison: "60 s" gives 60, "1 min 20"
// gives 120, while "45" is not in the list and gives 30.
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

namespace Startup {

namespace {
void removeFileWithJournals(const QString &path)
{
    // The empty suffix stands for the file itself; the others are the companions that may lie
    // beside it. QFile::remove on a missing one merely returns false.
    for (const char *suffix : {"", "-wal", "-shm", "-journal", "-turns"})
        QFile::remove(path + QLatin1String(suffix));
}
} // namespace

bool ConfigureDefaultDatabase()
{
    if (!NoDatabaseConfigured())
        return true;
    const QString path = DefaultDatabasePath();
    // Built under another name and put in place whole: a start stopped half-way leaves no
    // file that a later start would take for a configured database. A start stopped between
    // putting the file in place and removing its other name leaves that name: dropped here.
    const QString building = path + QStringLiteral(".creation");
    if (QFileInfo::exists(path))
        removeFileWithJournals(building);
    if (!QFileInfo::exists(path)) {
        removeFileWithJournals(building);
        Db::DbError err;
        std::unique_ptr<Db::Database> db = Db::openSqliteFile(building, QString(), true, &err);
        if (!db)
            return false;
        // CreateOrUpgradeSchema takes no database argument, so the shared variables describe the
        // new file while it runs. Both outcomes pass through the restore below; a return added in
        // between would leave them on the side file.
        std::unique_ptr<Db::Database> previous = std::move(SharedDatabase);
        const bool wasAccess = IsAccessDatabase;
        const bool wasMySql = IsMySqlDatabase;
        const Db::BackendKind wasKind = DatabaseKind;
        const QString wasPath = AccessDatabasePath;
        SharedDatabase = std::move(db);
        IsAccessDatabase = true;
        IsMySqlDatabase = false;
        DatabaseKind = Db::BackendKind::SqliteFile;
        AccessDatabasePath = building;
        bool ok = Connection::CreateOrUpgradeSchema();
        if (ok) {
            // One workstation, one user to begin with: no login until users are managed.
            ok = SharedDatabase->execute(Db::SqlStatement(
                QStringLiteral("insert into qx_description (description, geslogin, afflogin, blocauto) values ('/', 0, 1, 0)")));
            SharedDatabase->clearError();
        }
        if (ok) {
            // Everything into the file itself, which alone is put in place.
            Db::Recordset mode;
            ok = SharedDatabase->query(Db::SqlStatement("PRAGMA journal_mode = DELETE"), mode) && mode.recordCount() == 1;
            SharedDatabase->clearError();
        }
        SharedDatabase->close();
        SharedDatabase = std::move(previous);
        IsAccessDatabase = wasAccess;
        IsMySqlDatabase = wasMySql;
        DatabaseKind = wasKind;
        AccessDatabasePath = wasPath;
        DatabaseReady = false;
        // No clobbering: a file that appeared meanwhile is kept, and this one dropped.
        if (ok && ::link(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST)
            ok = false;
        removeFileWithJournals(building);
        if (!ok)
            return false;
    }
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("ODBC"), QStringLiteral("0"));
    Module1::WriteRegistryValue(QStringLiteral("Base"), QStringLiteral("Chemin"), path);
    // The new file was created without a password, so one kept from an earlier database must not
    // be offered to it.
    Secrets::Remove(QStringLiteral("Protect"), QStringLiteral("MDP"));
    return true;
}

} // namespace Startup
