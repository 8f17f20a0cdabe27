#pragma once
// The file road: a SQLite file through SQLCipher. A password encrypts the file.

#include "core/database.h"
#include "core/db/fileturns.h"

#include <memory>

struct sqlite3;

namespace Db {

class SqliteDatabase : public Database {
public:
    ~SqliteDatabase() override;

    // See Db::openSqliteFile.
    static std::unique_ptr<SqliteDatabase> open(const QString &path, const QString &password, bool create, DbError *error);

    BackendKind kind() const override { return BackendKind::SqliteFile; }
    bool isOpen() const override { return m_db != nullptr; }
    void close() override;
    bool execute(const SqlStatement &stmt) override;
    bool query(const SqlStatement &stmt, Recordset &rs) override;
    bool queryRows(const SqlStatement &stmt, const RowHandler &handler) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }
    QString databaseName() const override { return m_path; }

protected:
    bool rawExecute(const QString &sql) override;
    // A writer takes its turn before its IMMEDIATE transaction and ends it with the transaction.
    bool beginOutermost() override;
    void outermostEnded() override;

private:
    SqliteDatabase() = default;
    bool run(const SqlStatement &stmt, Recordset *rs, const RowHandler *handler);
    DbError errorFromCode(int code) const;
    void trimLog();

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unique_ptr<FileTurns> m_turns;
    qint64 m_rowsAffected = 0;
};

} // namespace Db
