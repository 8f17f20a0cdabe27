#pragma once
// The database as the program's first start makes it, for the tests of what a new user meets:
// the program's own start (its main window's load) on new settings. On the file it creates the
// default database; on a server the settings name a new empty database, which the start's
// first connection fills (the schema, the administrators' group and "Admin"), and its login is
// answered as a new user answers it ("Admin", the initial empty password). Nothing is seeded:
// every catalogue is empty but what the start itself writes.

#include "tests/support/testdb.h"

#include <QString>
#include <memory>

class Principal;

namespace QxTest {

class FirstStart {
public:
    // backend: "sqlite" or "mariadb" (the caller skips when the server is not there).
    explicit FirstStart(const QString &backend);
    // The program's end: its windows unloaded, the database closed.
    ~FirstStart();
    FirstStart(const FirstStart &) = delete;
    FirstStart &operator=(const FirstStart &) = delete;
    // The start went through: the database open, the user logged in where the start asks.
    bool ready() const { return m_ready; }
    // What another workstation opens the database by (a file's path, a server's connect text).
    QString target() const { return m_target; }
    Principal *main() const { return m_main.get(); }

private:
    std::unique_ptr<Principal> m_main;
    QString m_target;
    bool m_ready = false;
    int m_iterations = 0; // the hashes' cost before, given back at the end
};

} // namespace QxTest

// In a test whose _data() has the "backend" column: the program's first start on it (a
// FirstStart named name), the row skipped when MariaDB is not there.
#define QX_FIRST_START(name) \
    QFETCH(QString, backend); \
    if (backend == QLatin1String("mariadb")) \
        QX_REQUIRE_MARIADB(); \
    QxTest::FirstStart name(backend); \
    QVERIFY(name.ready())
