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
    bool isOpen() const override { return m_dbc != nullptr; }
    void close() override;
    bool execute(const SqlStatement &stmt) override;
    bool query(const SqlStatement &stmt, Recordset &rs) override;
    bool queryRows(const SqlStatement &stmt, const RowHandler &handler) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    QString databaseName() const override;
    QString dbmsName() const { return m_dbms; }

protected:
    bool rawExecute(const QString &sql) override;

private:
    OdbcDatabase() = default;
    bool run(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler);

    void *m_env = nullptr;
    void *m_dbc = nullptr;
    BackendKind m_kind = BackendKind::SqlServer;
    QString m_dbms;
    QString m_secret; // the password of the connect text, kept out of every message
    qint64 m_rowsAffected = 0;
};

// Splits "A=1;B={x;y};" into pairs, honouring braces ("}}" inside braces is one "}").
QList<QPair<QString, QString>> parseConnectText(const QString &text);

} // namespace Db
