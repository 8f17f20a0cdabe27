#pragma once
// The server road: a data source through the unixODBC driver manager.

#include "core/database.h"

namespace Db {

class OdbcDatabase : public Database {
public:
    ~OdbcDatabase() override;

    // connectText: "ATTR=value;..." pairs; a leading "ODBC;" is dropped, and attributes
    // with an empty value are left out so that the data source's own values apply.
    static std::unique_ptr<OdbcDatabase> open(const QString &connectText, DbError *error);

    BackendKind kind() const override { return m_kind; }
    // Open from a successful open until close(), also while a lost connection waits to be
    // opened again.
    bool isOpen() const override { return m_open; }
    void close() override;
    bool reconnect() override;
    bool transactionLost() const override { return m_transactionLost && transactionDepth() > 0; }
    bool transactionRaced() const override { return m_raced && transactionDepth() > 0; }
    bool clusterNode() const override { return m_cluster; }
    void setNoteIfLanded(const QString &text, const QString &title) override;
    bool execute(const SqlStatement &stmt) override;
    bool query(const SqlStatement &stmt, Recordset &rs) override;
    bool queryRows(const SqlStatement &stmt, const RowHandler &handler) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    QString databaseName() const override;
    QString dbmsName() const { return m_dbms; }

protected:
    bool rawExecute(const QString &sql) override;
    bool beginOutermost() override;
    bool commitOutermost() override;
    void outermostEnded() override;

private:
    OdbcDatabase() = default;
    bool connect(DbError *error);
    void dropHandles();
    bool reopen(const SqlStatement &cause);
    bool run(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler);
    bool runOnce(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler, bool *handed);
    void failLost();
    bool transactionGone();
    void markRaced(DbError e);
    bool readMark(qint64 session, qint64 *serial);
    bool markVerdict(qint64 session, qint64 serial, bool *landed);
    void settleDoubt();
    void changeLeftInDoubt();
    void deleteMarks();

    void *m_env = nullptr;
    void *m_dbc = nullptr;
    bool m_open = false;
    BackendKind m_kind = BackendKind::SqlServer;
    QString m_dbms;
    QString m_catalog;     // the database the session works in, as the connection opened it
    // The database as the program's connections tell it apart: a cluster's, whichever node the
    // connection reaches, or the server's of the connect text.
    QString m_where;
    QString m_connectText; // kept for reopening a lost connection; never shown or logged
    QString m_secret;      // the password of the connect text, kept out of every message
    qint64 m_rowsAffected = 0;
    // A lost connection inside a transaction: every statement fails until its rollback.
    bool m_transactionLost = false;
    // A lost race inside a transaction: every statement fails with it until the outermost rollback.
    bool m_raced = false;
    DbError m_race;
    // A reopening that failed: the statements of the same operation fail without trying again.
    qint64 m_heldSince = -1;
    quint64 m_heldTurn = 0;
    // The commit mark: a row of this session's in qx_commits, rewritten by each outermost
    // transaction that wrote, so that a commit whose answer was lost can be looked up.
    qint64 m_session = 0;
    qint64 m_serial = 0;
    bool m_wrote = false;
    bool m_markTable = true;
    // A node of a cluster: its transactions are guarded (see beginOutermost), the open one when
    // m_guarded, by the session's temporary table once m_guardMade.
    bool m_cluster = false;
    bool m_guardMade = false;
    bool m_guarded = false;
    bool m_marked = false; // the session has written its row
    bool m_closing = false;
    QString m_landedNote, m_landedTitle; // see setNoteIfLanded
    bool m_sent = false; // the last statement's run was asked of the server
};

// The table of commit marks (one row per open session, with the time of its last mark),
// created by the schema routine's index step on servers, where rows a day old go.
inline constexpr const char *CommitMarkTable = "qx_commits";
// How long the verdict on a commit whose answer was lost waits for the old session's
// transaction to end (10 s), in seconds. Test seam: a test that lets the old session go once it
// sees the verdict wait makes that moment certain on a loaded machine with a longer wait.
int verdictWaitSeconds();
void setVerdictWaitSeconds(int seconds);
// The temporary table of a cluster node's session that holds one row while a transaction is open.
inline constexpr const char *GuardTable = "qx_entx";

// Splits "A=1;B={x;y};" into pairs, honouring braces ("}}" inside braces is one "}").
QList<QPair<QString, QString>> parseConnectText(const QString &text);

} // namespace Db
