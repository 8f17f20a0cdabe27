#pragma once
// Other workstations for the tests, each a process of its own (tests/programs/workstation.cpp
// in its "windows" mode), working windows on the database of the test, and what the test
// reads of that database after them.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace QxTest {

// A workstation process, with settings of its own, that has read the database at its start.
class Workstation {
public:
    // db: the database file, or a server's connect text.
    Workstation(const QString &name, const QString &db);
    ~Workstation();
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;
    bool ready() const { return m_ready; }
    // Runs the commands in order; the first that fails is in failure().
    bool run(const QStringList &commands);
    // What the control shows ("<none>" when it is not there).
    QString get(const QString &control) { return value(QStringLiteral("get ") + control); }
    // The value a command prints ("get X", "closed"; "<none>" when it prints none).
    QString value(const QString &command);
    // The message boxes shown since the last call, "title|text" each.
    QStringList messages() { return std::exchange(m_messages, {}); }
    QString failure() const { return m_failure; }

private:
    QStringList answer();
    QProcess m_p;
    bool m_ready = false;
    QStringList m_messages;
    QString m_failure;
};

// A fresh database on backend ("sqlite" or "mariadb": the caller skips when its server is not
// there) for workstations, user management off; *db receives what a workstation opens it by.
bool openForWorkstations(const QString &backend, QString *db);

// A statement's rows on SharedDatabase, each as its texts joined by "|", joined by ";"
// ("<failed>" when the read failed).
QString storedRows(const QString &sql);

} // namespace QxTest
