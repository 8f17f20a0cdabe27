/*
 * Makes fresh databases for tests, in a file or on a server, and puts each in the place of the
 * program's shared connection, with the globals that belong to its kind. An open closes the shared
 * database first, then creates the new one, sets the globals and may build the schema. What was
 * opened last is remembered, so that second connections, the writer of older files and the outage
 * work on the same database. Databases made on a server are noted by name and dropped when the
 * application object ends. The other helpers store rows that a unique key would refuse, add rows
 * of test data and record statements.
 */
#include "tests/support/testdb.h"
#include "tests/support/testsupport.h"
#include "core/schema/schema.h"
#include "core/sharedstate.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <functional>
#include <sqlcipher/sqlite3.h>

#include <sys/stat.h>

namespace QxTest {

namespace {
// Says which database openSecondConnection opens again. After an open on the cluster it is None,
// as that has openGaleraNode.
enum class Last { None, Sqlite, MariaDb };
Last g_last = Last::None;
// These names outlive closeSharedDatabase, so the last database can still be reached once the
// shared connection is closed.
QString g_lastSqlitePath;
QString g_lastMariaDb;
QString g_lastCluster;

// A test server: the connection without a database that creates and drops the tests' databases.
struct TestServer {
    std::unique_ptr<Db::Database> admin;
    QStringList databases;
    int state = -1; // not tried yet, 0 down, 1 up

    // Runs as a post routine of the application. It leaves admin null while state may still be 1,
    // which is why serverUp tests both.
    void dropDatabases()
    {
        if (admin)
            for (const QString &name : databases)
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `") + name + QLatin1Char('`'));
        databases.clear();
        admin.reset();
    }
};
TestServer g_server;  // the single server
TestServer g_cluster; // the cluster, through its first node

// ODBC reads a value in braces as it stands, so a semicolon in a password does not end it. A
// closing brace is doubled: p}w;1 becomes {p}}w;1}.
QString braced(const QString &v) { return QLatin1Char('{') + QString(v).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}'); }

// The text ends in a semicolon, so further keys can be put after it. Without dbName it names no
// database, as the admin connection needs, which is there before any database is.
QString connectText(const QString &dsn, const char *userVar, const char *passwordVar, const QString &dbName)
{
    QString text = QStringLiteral("DSN=") + braced(dsn) + QStringLiteral(";UID=") + braced(qEnvironmentVariable(userVar))
                   + QStringLiteral(";PWD=") + braced(qEnvironmentVariable(passwordVar)) + QLatin1Char(';');
    if (!dbName.isEmpty())
        text += QStringLiteral("DATABASE=") + braced(dbName) + QLatin1Char(';');
    return text;
}

// Opens the server's admin connection once; the databases the tests made go at the end.
bool serverUp(TestServer &server, const QString &adminText, const char *what, void (*drop)())
{
    if (server.state < 0) {
        // Set before the try, so a server that does not answer is tried once in the whole run and
        // not again by each test.
        server.state = 0;
        if (!adminText.isEmpty()) {
            Db::DbError err;
            server.admin = Db::openOdbc(adminText, &err);
            if (server.admin)
                server.state = 1;
            else
                qWarning("%s does not answer: %s", what, qPrintable(err.description));
            // The routine is a plain function without arguments, so each server passes its own
            // lambda without captures.
            qAddPostRoutine(drop);
        }
    }
    return server.state == 1 && server.admin;
}

// The kind of database is held in several globals that must agree; this function and
// setFileGlobals set them together.
void setServerGlobals()
{
    IsAccessDatabase = false;
    IsMySqlDatabase = true;
    DatabaseKind = Db::BackendKind::MySql;
    AccessDatabasePath.clear();
}

// Creates a database of a fresh name on the server and makes it the shared connection.
bool openFreshOn(TestServer &server, const QString &prefix, const std::function<QString(const QString &)> &textFor, QString *created)
{
    // The id has 32 hex digits, of which 16 are kept: with "qxt_" the name has 20 characters. A
    // random name keeps runs on the same server out of each other's way.
    const QString name = prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (!server.admin->execute(QStringLiteral("CREATE DATABASE `") + name + QStringLiteral("` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"))) {
        qWarning("cannot create database %s: %s", qPrintable(name), qPrintable(server.admin->lastError().description));
        server.admin->clearError();
        return false;
    }
    // Noted before the open, so that a database that was created but cannot be opened is dropped
    // at the end too.
    server.databases << name;
    Db::DbError err;
    SharedDatabase = Db::openOdbc(textFor(name), &err);
    if (!SharedDatabase) {
        qWarning("cannot open database %s: %s", qPrintable(name), qPrintable(err.description));
        return false;
    }
    setServerGlobals();
    *created = name;
    return true;
}

// Waits until the node of the connect text has applied every commit of the cluster.
bool nodeCaughtUp(const QString &connectText, const QString &dbName)
{
    Db::DbError err;
    std::unique_ptr<Db::Database> db = Db::openOdbc(connectText, &err);
    Db::Recordset rs;
    Db::SqlStatement seen(QStringLiteral("select count(*) from information_schema.schemata where schema_name = "));
    seen.rawText(dbName);
    // The count itself is not looked at. With wsrep_sync_wait set, the query is answered only
    // after the node has caught up, so its success is the sign; without the setting it could be
    // answered from an older state.
    return db && db->execute(Db::SqlStatement("set session wsrep_sync_wait = 15")) && db->query(seen, rs);
}

void setFileGlobals(const QString &path)
{
    IsAccessDatabase = true;
    IsMySqlDatabase = false;
    DatabaseKind = Db::BackendKind::SqliteFile;
    AccessDatabasePath = path;
}

void setCommonGlobals()
{
    DateDelimiter = QStringLiteral("'");
    WriteDateFormat = QStringLiteral("yyyy-mm-dd");
    QueryDateFormat = QStringLiteral("yyyy-mm-dd");
    DisplayDateFormat = QStringLiteral("dd/mm/yyyy");
    EmptyDate = QStringLiteral("01/01/1900");
    LikeWildcard = QStringLiteral("%");
    // Put back here so that a value left by an earlier database does not carry over into this one.
    DatabaseJustCreated = false;
}

// The last step of each open. When the schema fails, the shared connection is dropped again, so a
// false return leaves no database open.
bool finishOpen(bool withSchema)
{
    // Comes before the schema step, which then runs with these formats in place.
    setCommonGlobals();
    if (withSchema && !Connection::CreateOrUpgradeSchema()) {
        SharedDatabase.reset();
        DatabaseReady = false;
        return false;
    }
    DatabaseReady = true;
    return true;
}
} // namespace

void closeSharedDatabase()
{
    // The shared recordsets are closed first, so that neither outlives the connection it was read
    // from.
    SharedRecordset.close();
    NestedRecordset.close();
    SharedDatabase.reset();
    DatabaseReady = false;
    Schema::ForgetRankColumns();
    setFileGlobals(QString());
}

// %1 is a number and stands bare; %2 stands between quotes, so a quote in the name must be doubled
// by the caller. The dates are the day that EmptyDate names.
const char *const ClientRowInsert =
    "insert into qx_societes (noidsoc,typesoc,libsoc,groupesoc,secteursoc,sexecont,prenomcont,nomcont,dtnaisscont,"
    "adrsoc,adrcompsoc,cpsoc,villesoc,payssoc,etatsoc,telsoc,mobsoc,faxsoc,mailsoc,websoc,commentsoc,dtsaisie,"
    "ordisaisie,dtmodif,ordimodif,coulfond,coultexte) values (%1,0,'%2','/','/',0,'/','/','1900-01-01 00:00:00',"
    "'/','/','/','/','/','/','/','/','/','/','/','/','1900-01-01 00:00:00','P','1900-01-01 00:00:00','P',0,0)";
// The contact belongs to client 7, whatever the arguments; %1 is the contact's own number.
const char *const ContactRowInsert =
    "insert into qx_contactsoc (noidsoc,idcontact,civilitecont,nomcont,prenomcont,fonctioncont,servicecont,telcont,"
    "faxcont,mobcont,mailcont,dtnaisscont,hierar,commentcont,dtsaisie,ordisaisie,dtmodif,ordimodif) values "
    "(7,%1,0,'%2','/','/','/','/','/','/','/','1900-01-01 00:00:00',0,'/','1900-01-01 00:00:00','P','1900-01-01 00:00:00','P')";

// Null when the table has no unique index, which the callers test for. With several, the last one
// listed is taken.
const Schema::IndexDef *uniqueKeyOf(const QString &table)
{
    const Schema::IndexDef *key = nullptr;
    for (const Schema::IndexDef &d : Schema::indexes())
        if (d.unique && d.table == table)
            key = &d;
    return key;
}

// Drops the table's unique key first, so that the statements can store rows that are equal under
// it. Without thenIndex the table stays without that key.
bool storeAsOlderBuild(const QString &table, const QStringList &statements, bool thenIndex)
{
    const Schema::IndexDef *key = uniqueKeyOf(table);
    if (!key || !SharedDatabase)
        return false;
    // The key is an index with a name in the file, but the primary key on the server, so each
    // needs its own statement.
    const QString drop = DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("drop index ") + key->name
                                                                      : QStringLiteral("alter table ") + table + QStringLiteral(" drop primary key");
    bool ok = SharedDatabase->execute(Db::SqlStatement(drop));
    // After the first failure the others are not run, so lastError below still tells of the one
    // that failed.
    for (const QString &s : statements)
        if (ok && !SharedDatabase->execute(Db::SqlStatement(s)))
            ok = false;
    if (!ok)
        qWarning("older rows of %s: %s", qPrintable(table), qPrintable(SharedDatabase->lastError().description));
    SharedDatabase->clearError();
    // Runs after a failed statement too, since the key has been dropped by then.
    if (thenIndex)
        Schema::EnsureIndexes();
    return ok;
}

// Gives the table a rank column and a unique key that includes it, so rows with equal codes can
// stand side by side. Each entry of ranked is the condition of one update. The table's own key
// must be gone before, as storeAsOlderBuild leaves it without thenIndex: the new key takes its
// name in the file and its place as primary key on the server.
bool rankAsPreviousBuild(const QString &table, const QStringList &ranked)
{
    const Schema::IndexDef *key = uniqueKeyOf(table);
    if (!key || !SharedDatabase)
        return false;
    const QString rank = QLatin1String(Schema::DuplicateRankColumn);
    QStringList statements;
    Db::Recordset probe;
    // Reads no row; it only fails when the column is not there, and then the column is added.
    if (!SharedDatabase->query(Db::SqlStatement(QStringLiteral("select ") + rank + QStringLiteral(" from ") + table + QStringLiteral(" where 1 = 0")), probe))
        statements << QStringLiteral("alter table ") + table + QStringLiteral(" add ") + rank + QStringLiteral(" integer not null default 0");
    // The probe's failure is expected and must not stay behind as the connection's last error.
    SharedDatabase->clearError();
    // The first condition gives rank 1, the second rank 2. In a column just added, rows that no
    // condition meets keep 0. The condition is put in last, so a percent sign in it is not taken
    // for a place to fill.
    for (int i = 0; i < ranked.size(); ++i)
        statements << QStringLiteral("update %1 set %2 = %3 where %4").arg(table, rank).arg(i + 1).arg(ranked.at(i));
    const QString cols = (key->columns + QStringList{rank}).join(QLatin1Char(','));
    statements << (DatabaseKind == Db::BackendKind::SqliteFile ? QStringLiteral("create unique index %1 on %2 (%3)").arg(key->name, table, cols)
                                                               : QStringLiteral("alter table %1 add primary key (%2)").arg(table, cols));
    for (const QString &s : statements)
        if (!SharedDatabase->execute(Db::SqlStatement(s))) {
            qWarning("%s: %s", qPrintable(s), qPrintable(SharedDatabase->lastError().description));
            SharedDatabase->clearError();
            return false;
        }
    return true;
}

namespace {
// How a build before the file's text order compared: case folded, accents kept.
int olderCompare(void *, int n1, const void *v1, int n2, const void *v2)
{
    // SQLite passes the texts with their lengths and without an ending null, so the sizes must be
    // given.
    const QString a = QString::fromUtf8(static_cast<const char *>(v1), n1);
    const QString b = QString::fromUtf8(static_cast<const char *>(v2), n2);
    const int r = a.compare(b, Qt::CaseInsensitive);
    return (r > 0) - (r < 0);
}
} // namespace

// Writes through a plain SQLite connection of its own, with olderCompare under the name of the
// program's collation, so that index entries are laid down in the older order. It works on the
// file that openFreshSqlite made last.
bool writeAsOlderFile(const QStringList &statements)
{
    sqlite3 *raw = nullptr;
    bool ok = sqlite3_open_v2(g_lastSqlitePath.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_create_collation(raw, Db::SqliteNoCaseCollation, SQLITE_UTF8, nullptr, olderCompare) == SQLITE_OK;
    // The version is set last and only when all before it went well, so a file with a failed
    // statement keeps its number.
    for (const QString &s : statements + QStringList{QStringLiteral("update qx_versions set numver = 3 where nomtable = 'qx'")}) {
        char *error = nullptr;
        if (ok && sqlite3_exec(raw, s.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            qWarning("%s: %s", qPrintable(s), error);
            ok = false;
        }
        // Freeing null does nothing, so this is right after a success too.
        sqlite3_free(error);
    }
    // SQLite can hand out a handle even when the open failed, so it is closed in both cases.
    sqlite3_close(raw);
    return ok;
}

QString leaveTypeInsert(const QString &code, const QString &label)
{
    // Doubles the quotes, so L'été becomes 'L''été'.
    auto literal = [](QString t) { return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    // Both texts are filled in by one call of arg, so a label that holds %1 or %2 is stored as it
    // is.
    return QStringLiteral("insert into qx_conges (code,libelle,dtdebut,dtfin,nombre,coulfond,coultexte) values (%1,%2,"
                          "'1900-01-01 00:00:00','1900-12-31 00:00:00',0,0,0)")
        .arg(literal(code), literal(label));
}

bool storeEqualCodes(const QString &table)
{
    // Two pairs: the first differs in case alone, the second in an accent alone. None holds a
    // quote, so the inserts below can take them as they are.
    const std::pair<const char *, const char *> rows[] = {{"Ab", "Zêta"}, {"AB", "Alpha Ω"}, {"CAFÉ", "Crème"}, {"CAFE", "Beurre"}};
    QStringList inserts;
    for (const auto &[code, label] : rows) {
        const QString c = QString::fromUtf8(code), l = QString::fromUtf8(label);
        if (table == QLatin1String("qx_conges"))
            inserts << leaveTypeInsert(c, l);
        else if (table == QLatin1String("qx_urgences"))
            inserts << QStringLiteral("insert into qx_urgences (code,libelle,coulfond,coultexte) values ('%1','%2',255,0)").arg(c, l);
        else if (table == QLatin1String("qx_contrats"))
            inserts << QStringLiteral("insert into qx_contrats (code,libelle,duree) values ('%1','%2',0)").arg(c, l);
        else
            inserts << QStringLiteral("insert into %1 (code,libelle) values ('%2','%3')").arg(table, c, l);
    }
    // The index step names the pairs in its one message.
    MsgRecorder told;
    const bool ok = storeAsOlderBuild(table, inserts);
    // Each pair is expected in sorted order, AB before Ab and CAFE before CAFÉ, though the rows
    // are stored the other way round. The spaces inside the guillemets are non-breaking ones.
    const QString pairs = QStringLiteral(" :\n«\u00a0AB\u00a0», «\u00a0Ab\u00a0»\n«\u00a0CAFE\u00a0», «\u00a0CAFÉ\u00a0»\n\n");
    // A missing, repeated or different message makes the result false even when the rows were
    // stored.
    if (told.count() != 1 || !told.contains(pairs)) {
        qWarning("the open did not name the codes of %s once: %s", qPrintable(table), qPrintable(told.texts().join(QLatin1Char('|'))));
        return false;
    }
    return ok;
}

bool openFreshSqlite(QString *path, bool withSchema)
{
    closeSharedDatabase();
    const QString file = freshDir(QStringLiteral("db")) + QStringLiteral("/quibrix.db");
    Db::DbError err;
    SharedDatabase = Db::openSqliteFile(file, QString(), true, &err);
    if (!SharedDatabase) {
        qWarning("cannot create %s: %s", qPrintable(file), qPrintable(err.description));
        return false;
    }
    setFileGlobals(file);
    // Set only after the file has opened, so a failed open leaves the last database as it was. The
    // path is handed out before the schema step and is known to the caller even when that step
    // fails.
    g_last = Last::Sqlite;
    g_lastSqlitePath = file;
    if (path)
        *path = file;
    return finishOpen(withSchema);
}

QString mariaDbConnectText(const QString &dbName)
{
    return connectText(qEnvironmentVariable("QX_TEST_MARIADB_DSN"), "QX_TEST_MARIADB_USER", "QX_TEST_MARIADB_PASSWORD", dbName);
}

bool mariaDbAvailable()
{
    // With no data source named, the text is empty and the server counts as down without a
    // warning.
    return serverUp(g_server, qEnvironmentVariableIsEmpty("QX_TEST_MARIADB_DSN") ? QString() : mariaDbConnectText(), "MariaDB test server",
                    [] { g_server.dropDatabases(); });
}

bool openFreshMariaDb(QString *dbName, bool withSchema)
{
    closeSharedDatabase();
    QString name;
    // The availability test must come first: openFreshOn uses the admin connection without testing
    // it.
    if (!mariaDbAvailable() || !openFreshOn(g_server, QStringLiteral("qxt_"), [](const QString &n) { return mariaDbConnectText(n); }, &name))
        return false;
    g_last = Last::MariaDb;
    g_lastMariaDb = name;
    if (dbName)
        *dbName = name;
    return finishOpen(withSchema);
}

// The caller owns the connection. Null without a warning means that neither a file nor a database
// on the single server was opened last.
std::unique_ptr<Db::Database> openSecondConnection()
{
    Db::DbError err;
    std::unique_ptr<Db::Database> db;
    switch (g_last) {
    case Last::Sqlite: db = Db::openSqliteFile(g_lastSqlitePath, QString(), false, &err); break;
    case Last::MariaDb: db = Db::openOdbc(mariaDbConnectText(g_lastMariaDb), &err); break;
    case Last::None: break;
    }
    if (!db && g_last != Last::None)
        qWarning("second connection refused: %s", qPrintable(err.description));
    return db;
}

// One text for each name in the variable, parted by spaces, so the place in the list is the node's
// number from 0. An unset variable gives an empty list.
QStringList galeraConnectTexts(const QString &dbName)
{
    QStringList out;
    for (const QString &dsn : qEnvironmentVariable("QX_TEST_GALERA_DSNS").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out << connectText(dsn, "QX_TEST_GALERA_USER", "QX_TEST_GALERA_PASSWORD", dbName);
    return out;
}

bool galeraAvailable()
{
    const QStringList nodes = galeraConnectTexts();
    // A single node does not count as a cluster: at least two must be named. The first one carries
    // the admin connection.
    return serverUp(g_cluster, nodes.size() > 1 ? nodes.first() : QString(), "Galera test cluster", [] { g_cluster.dropDatabases(); });
}

bool openFreshGalera(QString *dbName, bool withSchema)
{
    closeSharedDatabase();
    QString name;
    if (!galeraAvailable()
        || !openFreshOn(g_cluster, QStringLiteral("qxg_"), [](const QString &n) { return galeraConnectTexts(n).first(); }, &name))
        return false;
    // Keeps openSecondConnection and ServerOutage from taking a database that an earlier test
    // opened on the single server.
    g_last = Last::None;
    g_lastCluster = name;
    if (dbName)
        *dbName = name;
    return finishOpen(withSchema);
}

std::unique_ptr<Db::Database> openGaleraNode(int node)
{
    const QStringList nodes = galeraConnectTexts();
    // The first connection names no database, because a node that has not yet applied its creation
    // would refuse one that does. Once the node has caught up, it is opened by name below.
    if (node < 0 || node >= nodes.size() || g_lastCluster.isEmpty() || !nodeCaughtUp(nodes[node], g_lastCluster))
        return nullptr;
    Db::DbError err;
    std::unique_ptr<Db::Database> db = Db::openOdbc(galeraConnectTexts(g_lastCluster).at(node), &err);
    if (!db)
        qWarning("node %d refused: %s", node, qPrintable(err.description));
    return db;
}

namespace {
bool galeraNode(const char *action, int node)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // The tests count nodes from 0 and the script from 1, so node 0 is passed as 1.
    p.start(QStringLiteral(QX_SOURCE_DIR "/scripts/galera-node"), {QString::fromLatin1(action), QString::number(node + 1)});
    // Waits three minutes at most. A script that does not start, crashes, or ends with another
    // code than 0 gives false as well.
    return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

bool galeraNodesRestart() { return galeraAvailable() && !qEnvironmentVariableIsEmpty("QX_TEST_GALERA_DIR"); }
bool killGaleraNode(int node) { return galeraNode("kill", node); }
bool startGaleraNode(int node) { return galeraNode("start", node); }

// Moves the shared connection to an account made for this object, so that locking it leaves the
// admin connection alone. It needs openFreshMariaDb to have been the last open; otherwise m_ready
// stays false.
ServerOutage::ServerOutage()
{
    if (!mariaDbAvailable() || g_last != Last::MariaDb)
        return;
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    // Set before the account is made, so the destructor also drops it when the grant or the open
    // fails. The name takes the first 12 of 32 hex digits and the password the last 16, so they
    // share none, and hex digits need no escaping.
    m_account = QStringLiteral("'qxo_%1'@'127.0.0.1'").arg(id.left(12));
    const QString password = id.right(16);
    if (!admin(QStringLiteral("CREATE USER ") + m_account + QStringLiteral(" IDENTIFIED BY '") + password + QLatin1Char('\''))
        || !admin(QStringLiteral("GRANT ALL PRIVILEGES ON `") + g_lastMariaDb + QStringLiteral("`.* TO ") + m_account))
        return;
    const QString text = QStringLiteral("DSN=") + braced(qEnvironmentVariable("QX_TEST_MARIADB_DSN")) + QStringLiteral(";UID=qxo_")
                         + id.left(12) + QStringLiteral(";PWD=") + password + QStringLiteral(";DATABASE=") + braced(g_lastMariaDb) + QLatin1Char(';');
    Db::DbError err;
    std::unique_ptr<Db::Database> db = Db::openOdbc(text, &err);
    if (!db) {
        qWarning("cannot open the database under its own account: %s", qPrintable(err.description));
        return;
    }
    SharedDatabase = std::move(db);
    m_ready = true;
}

ServerOutage::~ServerOutage()
{
    // An empty name means the constructor stopped early, perhaps because there is no admin
    // connection to use.
    if (!m_account.isEmpty())
        admin(QStringLiteral("DROP USER IF EXISTS ") + m_account);
}

// Needs the admin connection to be open, which the constructor has tested before its first call.
bool ServerOutage::admin(const QString &sql)
{
    if (g_server.admin->execute(Db::SqlStatement(sql)))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(g_server.admin->lastError().description));
    g_server.admin->clearError();
    return false;
}

bool ServerOutage::down()
{
    // The lock comes before the kills, for it stops only new logins and leaves open sessions
    // running. The other way round, the program could connect again in between.
    if (!m_ready || !admin(QStringLiteral("ALTER USER ") + m_account + QStringLiteral(" ACCOUNT LOCK")))
        return false;
    Db::Recordset rs;
    Db::SqlStatement s("select id from information_schema.processlist where user = ");
    s.rawText(m_account.section(QLatin1Char('\''), 1, 1));
    if (!g_server.admin->query(s, rs)) {
        g_server.admin->clearError();
        return false;
    }
    // A kill that fails is only warned of, as a session may have ended since the list was read.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        admin(QStringLiteral("KILL CONNECTION %1").arg(rs.toInt(0)));
    return true;
}

// Allows logins again, but a killed session does not come back: the program has to connect anew.
bool ServerOutage::back() { return m_ready && admin(QStringLiteral("ALTER USER ") + m_account + QStringLiteral(" ACCOUNT UNLOCK")); }

bool openFreshBackend(const QString &backend, bool withSchema)
{
    if (backend == QLatin1String("sqlite"))
        return openFreshSqlite(nullptr, withSchema);
    if (backend == QLatin1String("mariadb"))
        return openFreshMariaDb(nullptr, withSchema);
    // An unknown name opens nothing, and the database that was open stays open.
    return false;
}

QStringList backends() { return {QStringLiteral("sqlite"), QStringLiteral("mariadb")}; }

void addBackendColumn() { QTest::addColumn<QString>("backend"); }

void addBackendRows(const QString &tag)
{
    for (const QString &b : backends()) {
        // The tag "new" gives the rows new/sqlite and new/mariadb; an empty tag gives the bare
        // names.
        const QString name = tag.isEmpty() ? b : tag + QLatin1Char('/') + b;
        QTest::newRow(qPrintable(name)) << b;
    }
}

int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Drops the file type and keeps the permission bits with the set-id and sticky ones: 0100644
    // becomes 0644.
    return int(st.st_mode & 07777);
}

// With 022 a file asked for with 0666 gets 0644, whatever the user's own setting. The mask belongs
// to the whole process, so it is put back at the end.
UsualUmask::UsualUmask() : m_previous(::umask(022)) {}
UsualUmask::~UsualUmask() { ::umask(mode_t(m_previous)); }

void addMidnightEndRows()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("endDay");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("hours");
    for (const QString &b : backends()) {
        // The amounts are texts with a decimal comma. Moving the end from day 17 to day 19 adds
        // two whole days, from 0,50 to 2,50; the "late" row is counted in hours and has no days.
        QTest::newRow(qPrintable("board/" + b)) << b << "board" << 17 << "0,50" << "0,00";
        QTest::newRow(qPrintable("board, three days/" + b)) << b << "board" << 19 << "2,50" << "0,00";
        QTest::newRow(qPrintable("typed/" + b)) << b << "typed" << 17 << "0,50" << "0,00";
        QTest::newRow(qPrintable("typed, two late hours/" + b)) << b << "late" << 17 << "0,00" << "2,00";
        QTest::newRow(qPrintable("predefined slot/" + b)) << b << "slot" << 17 << "0,50" << "0,00";
    }
}

void addClockChangeRows()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    struct Night { const char *name; QDate day; };
    struct Times { const char *what; const char *start; const char *end; };
    // The last Sundays of March and October, when clocks change in the European Union. In central
    // European time the hour from 02:00 is missing in spring and comes twice in autumn, and the
    // times below lie before, on, inside and after its edges. That makes 2 x 5 = 10 rows for each
    // backend.
    const Night nights[] = {{"spring", QDate(2026, 3, 29)}, {"autumn", QDate(2026, 10, 25)}};
    const Times times[] = {{"the minute before", "01:59", "02:29"}, {"its first minute", "02:00", "02:30"},
                           {"inside", "02:30", "04:00"},           {"its last minute", "02:59", "03:29"},
                           {"the minute after", "03:00", "03:30"}};
    for (const QString &b : backends())
        for (const Night &n : nights)
            for (const Times &t : times)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3/%4").arg(QLatin1String(n.name), QLatin1String(t.start), QLatin1String(t.what), b)))
                    << b << n.day << QString::fromLatin1(t.start) << QString::fromLatin1(t.end);
}

StatementLog::StatementLog()
{
    Db::setStatementObserver([this](const QString &sql, bool answered) {
        // The observer is told whether a statement was answered; taking only the calls before the
        // answer keeps one from being listed twice.
        if (!answered)
            m_texts.append(sql);
        return false;
    });
}

// The observer holds this object's address, so it must be taken out before the object goes.
StatementLog::~StatementLog() { Db::setStatementObserver({}); }

// The pattern may match anywhere in a statement, without regard to case.
QStringList StatementLog::matching(const QString &pattern) const
{
    return m_texts.filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

// Without an open database the number is that of the file.
int readStateStatements() { return SharedDatabase && SharedDatabase->kind() == Db::BackendKind::MySql ? 3 : 2; }

} // namespace QxTest
