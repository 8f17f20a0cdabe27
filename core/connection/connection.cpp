#include "core/connection/connection.h"
#include "core/connection/connectionstring.h"
#include "core/connection/description.h"
#include "core/connection/passwordprompt.h"
#include "core/connection/registry.h"
#include "core/connection/secrets.h"
#include "core/helpers/unshownrows.h"
#include "core/msgbox.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace Connection {

namespace {

QString base(const QString &name, const QString &def = QString()) { return Module1::ReadRegistryValue(BaseSection, name, def); }

// A hidden file counts as missing, as the original's listing of ordinary files did.
bool fileExists(const QString &path)
{
    QFileInfo fi(path);
    return fi.isFile() && !fi.isHidden() && !fi.fileName().isEmpty();
}

// Something other than a file stands at the path (a folder, a link to nothing), or a folder on
// the way may not be looked into: the open then says which and why.
bool somethingElseStands(const QString &path)
{
    const QFileInfo fi(path);
    struct stat st = {};
    if (fi.fileName().isEmpty() || fi.isHidden())
        return false;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    return !fi.isFile();
}

void closeShared()
{
    SharedRecordset.close();
    NestedRecordset.close();
    if (SharedDatabase) {
        SharedDatabase->close();
        SharedDatabase.reset();
    }
    DatabaseReady = false;
}

bool finalSteps()
{
    if (!CreateOrUpgradeSchema()) {
        closeShared();
        return false;
    }
    if (DatabaseJustCreated)
        WriteDescription();
    else
        ReadDescription();
    DateDelimiter = QStringLiteral("'");
    return true;
}

void reportNotADatabase(const QString &text)
{
    Msg::MsgBox(text + QLatin1Char('\n') + AccessDatabasePath, Msg::Critical, QStringLiteral("Erreur"));
}

bool openExistingFile()
{
    const QString stored = Secrets::Load(ProtectSection, QStringLiteral("MDP"));
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(AccessDatabasePath, stored, false, &err);
    if (SharedDatabase)
        return finalSteps();
    if (err.notADatabase) {
        reportNotADatabase(QStringLiteral("Ce fichier n'est pas une base de données :"));
        return false;
    }
    if (err.passwordRefused) {
        DialogResult.clear();
        AskFilePassword();
        const QString typed = DialogResult;
        if (typed.isEmpty()) {
            Msg::MsgBox(QStringLiteral("Mot de passe non valide"), Msg::Exclamation, QStringLiteral("Incorrect"));
            return false;
        }
        SharedDatabase = Db::openSqliteFile(AccessDatabasePath, typed, false, &err);
        if (!SharedDatabase) {
            // A keyed file and a file of another kind look alike until the right key reads it.
            if (err.passwordRefused)
                reportNotADatabase(QStringLiteral("Ce fichier n'est pas une base de données, ou son mot de passe est incorrect :"));
            else
                Msg::MsgBox(Db::describeOpenFailure(err));
            return false;
        }
        Secrets::Store(ProtectSection, QStringLiteral("MDP"), typed);
        return finalSteps();
    }
    Msg::MsgBox(Db::describeOpenFailure(err));
    return false;
}

bool createFile()
{
    const QString question = QStringLiteral("Voulez vous créer cette base de donnée ?") + QLatin1Char('\n') + AccessDatabasePath;
    if (Msg::MsgBox(question, Msg::YesNo | Msg::Question | Msg::Default1, QStringLiteral("Création")) != Msg::ResYes)
        return false;
    DialogResult.clear();
    AskNewFilePassword(AccessDatabasePath);
    if (DialogResult == CreationCancelMarker()) {
        Msg::MsgBox(QStringLiteral("Création de la base de données annulée"), Msg::Information, QStringLiteral("Annulation"));
        return false;
    }
    const QString password = DialogResult;
    // The file is made here, exclusively and private: one that appeared meanwhile is never
    // taken over.
    Db::DbError err;
    if (!Db::createPrivateFile(AccessDatabasePath, &err)) {
        Msg::MsgBox(Db::describeOpenFailure(err), Msg::Exclamation, QStringLiteral("Erreur"));
        return false;
    }
    std::unique_ptr<Db::Database> created = Db::openSqliteFile(AccessDatabasePath, password, true, &err);
    if (!created) {
        QFile::remove(AccessDatabasePath);
        Msg::MsgBox(Db::describeOpenFailure(err));
        return false;
    }
    created->close();
    created.reset();
    Secrets::Store(ProtectSection, QStringLiteral("MDP"), password);
    DatabaseJustCreated = true;
    return OpenDatabase(false);
}

bool openDataSource(const QString &dsn, const QString &database, const QString &user, const QString &password)
{
    Db::DbError err;
    SharedDatabase = Db::openOdbc(BuildConnectionString(7, dsn, database, user, password), &err);
    if (!SharedDatabase) {
        qWarning("data source open failed: %d %s", err.number, qPrintable(err.description));
        Msg::MsgBox(QStringLiteral("Impossible de se connecter à la source de données ") + dsn, Msg::Exclamation, QStringLiteral("Erreur"));
        return false;
    }
    SharedRecordset.close();
    return finalSteps();
}

} // namespace

bool IsMySqlDriver(const QString &driver)
{
    const QString u = driver.toUpper();
    return u.contains(QLatin1String("MYSQL")) || u.contains(QLatin1String("MARIADB"));
}

bool OpenDatabase(bool offerCreate)
{
    if (SharedDatabase)
        SharedDatabase->clearError();
    const bool odbc = base(QStringLiteral("ODBC"), QStringLiteral("0")) == QLatin1String("1");
    const QString driver = base(QStringLiteral("Driver"));
    const QString dsn = base(QStringLiteral("DSN Name"));
    const QString database = base(QStringLiteral("NomBase"));
    const QString user = base(QStringLiteral("Utilisateur"));
    const QString path = base(QStringLiteral("Chemin"));

    // Nothing to open: the previous connection, and the flags that describe it, stay.
    if (!odbc && path.isEmpty())
        return false;

    IsAccessDatabase = !odbc;
    IsMySqlDatabase = odbc && IsMySqlDriver(driver);
    DatabaseKind = IsAccessDatabase ? Db::BackendKind::SqliteFile
                 : IsMySqlDatabase  ? Db::BackendKind::MySql
                                    : Db::BackendKind::SqlServer;
    AccessDatabasePath = path;
    closeShared();
    UnshownRows::Forget();

    if (!IsAccessDatabase)
        return openDataSource(dsn, database, user, Secrets::Load(BaseSection, QStringLiteral("Pass")));
    // A name that no file can have is refused by the open, with its reason, before any file is
    // looked at: cut short at a NUL, it would name another file.
    if (!Db::NamesAFile(AccessDatabasePath) || fileExists(AccessDatabasePath) || somethingElseStands(AccessDatabasePath))
        return openExistingFile();
    if (!offerCreate) {
        Msg::MsgBox(QStringLiteral("La base de donnée est mal définie ou inaccessible"), Msg::Critical, QStringLiteral("QUIBRIX"));
        return false;
    }
    return createFile();
}

} // namespace Connection
