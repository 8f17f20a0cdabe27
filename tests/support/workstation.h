#pragma once
// Other workstations for the tests, each a process of its own (tests/programs/workstation.cpp,
// which says what each command does), on the database of a test: a file's path or a server's
// connect text. One that does one action is in actionworkstation.h.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

namespace QxTest {

// A workstation that works windows (its "windows" mode): one command a line on its standard
// input, each answered up to its "." line. It has settings of its own (or those of the folder
// configHome, another copy of the program on the same settings file) and has read the database
// at its start; its message boxes are kept apart.
class Workstation {
public:
    Workstation(const QString &name, const QString &db, const QString &configHome = QString());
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

// The database's description row with user management off, as the workstations read it at
// their start: no login, and every right (the tests that use it test no right).
bool withoutUserManagement();

// A fresh database on backend ("sqlite" or "mariadb": the caller skips when its server is not
// there) for workstations, user management off; *db receives what a workstation opens it by.
bool openForWorkstations(const QString &backend, QString *db);

// A statement's rows on SharedDatabase, each as its texts joined by "|" (one "<failed>" when
// the read failed).
QStringList storedRowList(const QString &sql);
// The same joined by ";".
QString storedRows(const QString &sql);

} // namespace QxTest
