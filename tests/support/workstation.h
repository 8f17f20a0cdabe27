#pragma once
// Another workstation, a process of its own (tests/programs/workstation.cpp, which says what
// each command does), on the database of a test: a file's path or a server's connect text, as
// openFreshShared gives it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

namespace QxTest {

// A fresh database of the back-end ("sqlite" or "mariadb") with its schema, opened into
// SharedDatabase; *target: what another workstation opens it by.
bool openFreshShared(const QString &backend, QString *target);

// The database's description row with user management off, as the workstations read it at
// their start: no login, and every right (the tests that use it test no right).
bool withoutUserManagement();

// A workstation that works windows: one command a line on its standard input, each answered
// up to its "." line. It has settings of its own; its message boxes are kept apart.
class WindowsWorkstation {
public:
    WindowsWorkstation(const QString &name, const QString &db);
    ~WindowsWorkstation();
    WindowsWorkstation(const WindowsWorkstation &) = delete;
    WindowsWorkstation &operator=(const WindowsWorkstation &) = delete;
    bool ready() const { return m_ready; }
    // Runs the commands in order; the first that fails is in failure().
    bool run(const QStringList &commands);
    // What a control shows ("get"), "<none>" when it said nothing.
    QString get(const QString &control);
    // The message boxes shown since the last call, "title|text" each (questions apart).
    QStringList messages() { return std::exchange(m_messages, {}); }
    QString failure() const { return m_failure; }

private:
    QStringList answer();
    QProcess m_p;
    bool m_ready = false;
    QStringList m_messages;
    QString m_failure;
};

// A workstation that does the one action of its command line and ends: its lines as it prints
// them, and with --hold a stop that release() ends.
class ActionWorkstation {
public:
    ActionWorkstation(const QString &db, const QStringList &args);
    ~ActionWorkstation();
    ActionWorkstation(const ActionWorkstation &) = delete;
    ActionWorkstation &operator=(const ActionWorkstation &) = delete;
    // Waits for a line that begins with prefix; false when the process ended first.
    bool waitFor(const QString &prefix);
    bool finished();
    void release() { m_p.write("\n"); }
    // Everything it printed, once it has ended; empty when it failed.
    QStringList end();

private:
    void read();
    QProcess m_p;
    QByteArray m_out;
    QStringList m_lines;
};

// Runs one action to its end: its lines, empty when it failed.
QStringList runAction(const QString &db, const QStringList &args);

} // namespace QxTest
