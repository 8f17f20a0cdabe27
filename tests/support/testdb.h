#pragma once
// Databases for tests: a fresh SQLite file or a fresh database on the MariaDB test server
// (started by scripts/run-tests), opened into SharedDatabase with the per-connection
// globals set as the opener sets them.

#include "core/database.h"
#include "core/schema/schema.h"
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

namespace QxTest {

// A new file in freshDir(), opened into SharedDatabase; withSchema runs the schema routine.
bool openFreshSqlite(QString *path = nullptr, bool withSchema = true);

// True when the test server answers (QX_TEST_MARIADB_DSN/USER/PASSWORD, ODBCINI).
bool mariaDbAvailable();
// The connect text of the test server, for a database (empty: the data source's own).
QString mariaDbConnectText(const QString &dbName = QString());
// A new database on the test server, opened into SharedDatabase.
bool openFreshMariaDb(QString *dbName = nullptr, bool withSchema = true);

// Another connection to the database of the last fresh open ("another workstation").
std::unique_ptr<Db::Database> openSecondConnection();

// True when the first node of the test cluster answers (QX_TEST_GALERA_DSNS, one data source
// per node, and QX_TEST_GALERA_USER/PASSWORD, set by scripts/run-tests).
bool galeraAvailable();
// The connect texts of the cluster's nodes, for a database (empty: the data sources' own).
QStringList galeraConnectTexts(const QString &dbName = QString());
// A new database on the cluster, opened into SharedDatabase on its first node.
bool openFreshGalera(QString *dbName = nullptr, bool withSchema = true);
// A connection to the database of the last fresh cluster open on one node (0, 1, 2), opened
// once the node has applied every commit of the cluster.
std::unique_ptr<Db::Database> openGaleraNode(int node);

// A node of the test cluster (0, 1, 2) lost with SIGKILL, as a crash, and started again, Synced
// with the others (through scripts/galera-node and QX_TEST_GALERA_DIR, set by scripts/run-tests).
bool galeraNodesRestart(); // whether this run can
bool killGaleraNode(int node);
bool startGaleraNode(int node);

// The server going away for SharedDatabase alone and coming back: SharedDatabase is opened
// again on the last fresh MariaDB database under an account of its own; down() kills the
// account's connections and refuses it new ones until back().
class ServerOutage {
public:
    ServerOutage();
    ~ServerOutage();
    ServerOutage(const ServerOutage &) = delete;
    ServerOutage &operator=(const ServerOutage &) = delete;
    bool ready() const { return m_ready; }
    bool down();
    bool back();
private:
    bool admin(const QString &sql);
    QString m_account;
    bool m_ready = false;
};

// "sqlite" or "mariadb".
bool openFreshBackend(const QString &backend, bool withSchema = true);
QStringList backends();
// For _data() tables: the column "backend" ...
void addBackendColumn();
// ... and one row per back-end, tagged "<tag>/<backend>" (or "<backend>").
void addBackendRows(const QString &tag = QString());

// For the windows that enter a task or a leave ending at 00:00 of a later day: the columns
// "backend", "way" (board, typed, late, slot), "endDay" (in March 2026), "days" and "hours"
// (the counts stored), and a row per way and back-end.
void addMidnightEndRows();

// For the roads that take a day and a time on the nights the clock changes in Paris: the
// columns "backend", "day", "start" and "end" ("hh:mm", the same day), a row per time and
// back-end: the minutes either side of the spring gap (29/03/2026, 02:00 to 03:00) and of the
// autumn's repeated hour (25/10/2026, 02:00 to 03:00), and times inside them.
void addClockChangeRows();

// Closes SharedDatabase and resets the per-connection globals to the file road.
void closeSharedDatabase();

// Plain SQL inserts of the rows an older build left: a client (%1 its number, %2 its name) and
// a contact of client 7 (%1 its number, %2 its name).
extern const char *const ClientRowInsert;
extern const char *const ContactRowInsert;

// The unique key the schema gives table (the last one listed), nullptr when it has none.
const Schema::IndexDef *uniqueKeyOf(const QString &table);

// Rows of table as a workstation of a build before the keys could leave them (a number or a
// code stored twice): the table's key dropped, the statements run, then (unless thenIndex is
// false) the index step of the next open, which ranks what the rows share. False when a
// statement failed.
bool storeAsOlderBuild(const QString &table, const QStringList &statements, bool thenIndex = true);
// Rows of table as the build before this one left them once its index step had ranked them
// (after storeAsOlderBuild without the index step): the rank column added, the rows that each
// condition selects given the ranks 1, 2 … in the order given, and the table's key made over its
// columns and the rank. False when a statement failed.
bool rankAsPreviousBuild(const QString &table, const QStringList &ranked);
// The statements run on the file of the last fresh SQLite open as a build before the file's
// text order did: its indexes on text in that order (case folded, accents kept) and its version
// stamped 3. The next open builds the indexes again (Connection::CreateOrUpgradeSchema).
bool writeAsOlderFile(const QStringList &statements);
// A leave type's insert, code and label as given, for the fixtures above.
QString leaveTypeInsert(const QString &code, const QString &label);
// A code table's rows as an older build left them (storeAsOlderBuild): "Ab" and "AB", "CAFÉ"
// and "CAFE", stored apart before the text comparison made each pair equal, the first of a pair
// ranked first; labelled "Zêta", "Alpha Ω", "Crème" and "Beurre", which list them in another
// order. The open's message, which names the pairs, is checked and answered (outside a
// MsgRecorder of the caller's).
bool storeEqualCodes(const QString &table);

// The permission bits of a file (0644, 0600 ...), -1 when it does not exist.
int fileMode(const QString &path);
// The usual umask (022) for its lifetime, so that a file made without a mode of its own is
// readable by every user, as on most machines.
class UsualUmask {
public:
    UsualUmask();
    ~UsualUmask();
private:
    unsigned m_previous;
};

// The statements a read state (Db::ReadState) adds on SharedDatabase: its begin and its end,
// and on a server the isolation of its transaction.
int readStateStatements();

// The statements SharedDatabase sends to its engine while the log lives.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    const QStringList &texts() const { return m_texts; }
    // Those whose text matches the pattern (case ignored).
    QStringList matching(const QString &pattern) const;
    void clear() { m_texts.clear(); }
private:
    QStringList m_texts;
};

} // namespace QxTest

#define QX_REQUIRE_MARIADB() \
    do { \
        if (!QxTest::mariaDbAvailable()) \
            QSKIP("MariaDB test server not available (run the tests through scripts/run-tests)"); \
    } while (0)

#define QX_REQUIRE_GALERA() \
    do { \
        if (!QxTest::galeraAvailable()) \
            QSKIP("Galera test cluster not available (run the tests through scripts/run-tests)"); \
    } while (0)

// In a test whose _data() has the "backend" column: opens a fresh database on it,
// skipping the row when MariaDB is not there.
#define QX_OPEN_BACKEND(withSchema) \
    QFETCH(QString, backend); \
    if (backend == QLatin1String("mariadb")) \
        QX_REQUIRE_MARIADB(); \
    QVERIFY2(QxTest::openFreshBackend(backend, withSchema), qPrintable(QStringLiteral("cannot open ") + backend))
