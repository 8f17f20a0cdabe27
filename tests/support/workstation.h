#pragma once
// Another workstation, a process of its own (tests/programs/workstation.cpp, which says what
// each command does), on the database of a test: a file's path or a server's connect text, as
// openForTwoWorkstations gives it. One that does one action is in actionworkstation.h.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

namespace QxTest {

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

// Runs one action to its end: its lines, empty when it failed.
QStringList runAction(const QString &db, const QStringList &args);

} // namespace QxTest
